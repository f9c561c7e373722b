// The bench program: runs every benchmark, then prints each file's summary of
// its figures beside their anchors and targets.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "summary.h"

namespace bench {

int first_level_entry(bool pictures);  // bench_startup.cpp: one sample, in a process of its own

std::vector<Summary>& summaries() {
  static std::vector<Summary> list;
  return list;
}

void print_figure(const char* what, double value, const char* unit, double target) {
  std::printf("%-58s %9.1f %-3s (target: at most %.0f) %s\n", what, value, unit, target,
              value <= target ? "ok" : "OVER");
}

void print_ratio(const char* what, double value, const char* anchor_what, double anchor,
                 const char* unit, double target_ratio) {
  const double ratio = anchor > 0.0 ? value / anchor : 0.0;
  std::printf("%-58s %9.1f %-3s beside %s %.1f %s: %.2f x (target: at most %.2f x) %s\n", what,
              value, unit, anchor_what, anchor, unit, ratio, target_ratio,
              ratio <= target_ratio ? "ok" : "OVER");
}

}  // namespace bench

namespace {

// Prints as usual and keeps each benchmark's time and counters for the summaries.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      const std::string key = run.run_name.args.empty() ? name : name + "/" + run.run_name.args;
      figures[key + ".time"] = run.GetAdjustedRealTime();
      for (const auto& [counter, value] : run.counters) figures[key + "." + counter] = value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  bench::Figures figures;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--first-level-entry") == 0) {
    return bench::first_level_entry(argc >= 3 && std::strcmp(argv[2], "pictures") == 0);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const bench::Summary& summary : bench::summaries()) summary(reporter.figures);
  benchmark::Shutdown();
  return 0;
}
