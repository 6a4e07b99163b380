#include "bench/support/ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace bench {
namespace {

struct Ratio {
  std::string name, peer, ours;
};

std::vector<Ratio>& Ratios() {
  static std::vector<Ratio> r;
  return r;
}

// Keeps the real time per iteration of every run while printing as usual.
// Plain output (no colour codes), so that the ratio lines start their lines.
class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

void AddRatio(const std::string& name, const std::string& peer, const std::string& ours) {
  Ratios().push_back({name, peer, ours});
}

int Main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  for (const auto& r : Ratios()) {
    auto p = collector.times.find(r.peer);
    auto o = collector.times.find(r.ours);
    if (p == collector.times.end() || o == collector.times.end() || o->second <= 0) {
      std::printf("ratio %s n/a\n", r.name.c_str());
      continue;
    }
    std::printf("ratio %s %.3f\n", r.name.c_str(), p->second / o->second);
  }
  return 0;
}

}  // namespace bench
