// Benchmark programs compare our code with a well-known library doing the
// same work, and end by printing `ratio NAME VALUE` lines, VALUE being the
// peer's time over ours (above 1: we are faster).
#pragma once
#include <string>

namespace bench {

// Declares a comparison between two registered benchmarks (full names as
// Google Benchmark prints them).
void AddRatio(const std::string& name, const std::string& peerBenchmark, const std::string& ourBenchmark);

// Declares an information line `time NAME VALUE ms`: the best real time per
// iteration of a registered benchmark, printed before the ratio lines.
void AddTime(const std::string& name, const std::string& benchmark);

// Asks for the repetitions of all benchmarks to run in random interleaved
// order (unless the command line says otherwise), so that a program whose
// benchmarks are long sees the machine's load alike in both of a pair.
void InterleaveRepetitions();

// Runs the benchmarks and prints the ratios; use through VELMORA_BENCH_MAIN.
int Main(int argc, char** argv);

}  // namespace bench

#define VELMORA_BENCH_MAIN() \
  int main(int argc, char** argv) { return bench::Main(argc, argv); }
