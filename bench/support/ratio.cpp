/*
 * Runs the registered benchmarks through a console reporter that also remembers the best times,
 * then prints the time and ratio lines from them. AddTime and AddRatio only store names, and Main
 * looks these up after the run, so a line may be declared before its benchmark is registered. A
 * name without a recorded time prints n/a. Both kinds of line keep the order of declaration.
 */
#include "bench/support/ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {
namespace {

struct Ratio {
  std::string name, peer, ours;
};

// A function-local static, built on first use: benchmark programs call AddRatio from initializers
// that run before main, when a plain global of this file might not be constructed yet.
std::vector<Ratio>& Ratios() {
  static std::vector<Ratio> r;
  return r;
}

struct Time {
  std::string name, benchmark;
};

std::vector<Time>& Times() {
  static std::vector<Time> t;
  return t;
}

// Keeps the best real time per iteration of every benchmark over its
// repetitions while printing as usual: on a shared machine the minimum is the
// estimate least disturbed by others. Plain output (no colour codes), so that
// the ratio lines start their lines.
class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      // Only real repetitions count: aggregate rows such as mean and median are no measurements of
      // their own.
      if (run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
      const double t = run.GetAdjustedRealTime();
      auto [it, fresh] = times.emplace(run.benchmark_name(), t);
      if (!fresh && t < it->second) it->second = t;
      // The adjusted time is in the benchmark's own unit; 250 us divided by 1e6 gives 0.00025 s.
      const double s = t / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto [at, first] = seconds.emplace(run.benchmark_name(), s);
      if (!first && s < at->second) at->second = s;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // In each benchmark's own unit, so the two sides of a ratio must be registered with the same
  // unit.
  std::map<std::string, double> times;
  std::map<std::string, double> seconds;
};

}  // namespace

void AddRatio(const std::string& name, const std::string& peer, const std::string& ours) {
  Ratios().push_back({name, peer, ours});
}

void AddTime(const std::string& name, const std::string& benchmark) { Times().push_back({name, benchmark}); }

namespace {
bool interleave = false;
}  // namespace

void InterleaveRepetitions() { interleave = true; }

int Main(int argc, char** argv) {
  // Three repetitions unless asked otherwise; the ratios use the best of them.
  std::vector<char*> args(argv, argv + argc);
  // Writable arrays, because args holds char* as argv does.
  static char repetitions[] = "--benchmark_repetitions=3";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  // A prefix test, so "--benchmark_repetitions=10" counts as given whatever its value.
  auto given = [&](const char* flag) {
    for (int i = 1; i < argc; ++i)
      if (std::string(argv[i]).rfind(flag, 0) == 0) return true;
    return false;
  };
  if (!given("--benchmark_repetitions")) args.insert(args.begin() + 1, repetitions);
  if (interleave && !given("--benchmark_enable_random_interleaving")) args.insert(args.begin() + 1, interleaving);
  // Counted before the null is added: argv[argc] must be the terminator. The data pointer is taken
  // last, since an insertion may move the storage.
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  for (const auto& t : Times()) {
    auto s = collector.seconds.find(t.benchmark);
    if (s == collector.seconds.end()) {
      std::printf("time %s n/a\n", t.name.c_str());
      continue;
    }
    std::printf("time %s %.3f ms\n", t.name.c_str(), s->second * 1e3);
  }
  for (const auto& r : Ratios()) {
    auto p = collector.times.find(r.peer);
    auto o = collector.times.find(r.ours);
    // The check for zero keeps the division below defined; a peer time of 6 against our 2 prints
    // 3.000.
    if (p == collector.times.end() || o == collector.times.end() || o->second <= 0) {
      std::printf("ratio %s n/a\n", r.name.c_str());
      continue;
    }
    std::printf("ratio %s %.3f\n", r.name.c_str(), p->second / o->second);
  }
  return 0;
}

}  // namespace bench
