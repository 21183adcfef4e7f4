// How fast the design search walks, analyses and keeps its candidates, and
// how much memory it holds: the space of every usable catalogue core with
// N87 and eight axes of page 2 and page 3 (12,436,200 candidates with the
// catalogue of 2026-12-25), searched
// whole on every CPU the process may use, a tenth of it, and the same space
// on one core and one thread; and the analysis a feasible column adds to a
// sweep's row.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>

#include <fstream>
#include <string>

#include "cli/search_report.h"
#include "cli/sweep.h"
#include "search/verdict.h"

namespace {

namespace cli = corvane::cli;
namespace search = corvane::search;

cli::PlannedSearch Space(const std::string& cores) {
  cli::SearchRequest request;
  request.parts.material = "N87";
  request.axes = {{"--cores", cores},
                  {"--vary", "n=3:4.5:0.25"},
                  {"--vary", "bmax=0.2:0.3:0.05"},
                  {"--vary", "pri_awg=22:30:2"},
                  {"--vary", "pri_parallel=1:3:1"},
                  {"--vary", "pri_layers=1:3:1"},
                  {"--vary", "sec_awg=18:26:2"},
                  {"--vary", "sec_parallel=1:4:1"},
                  {"--vary", "sec_layers=1:2:1"}};
  return cli::PlanSearch(request, cli::kMaxGridPoints);
}

// The resident memory now, and its peak since the last reset, in MB.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}
double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1e3;  // kB
  }
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Searches `block` tenths of the space on `threads` threads (0: every CPU).
void Run(benchmark::State& state, const cli::PlannedSearch& plan, std::uint64_t end, unsigned threads) {
  search::SearchJob job = plan.job;
  job.end = end;
  search::SearchControl control;
  control.threads = threads == 0 ? cli::AllThreads() : threads;
  double sampled = 0;
  control.progress = [&](const search::SearchProgress&) { sampled = std::max(sampled, ResidentMb()); };
  const double before = ResidentMb();
  ResetPeak();
  std::uint64_t feasible = 0, walked = 0;
  for (auto _ : state) {
    const search::SearchOutcome found = search::Search(job, control);
    feasible = found.findings.feasible;
    walked = found.walked;
    benchmark::DoNotOptimize(found.findings.best.ranked());
  }
  const double candidates = static_cast<double>(std::min(end, plan.candidates));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(candidates));
  state.counters["candidates"] = candidates;
  state.counters["feasible"] = static_cast<double>(feasible);
  state.counters["walked"] = static_cast<double>(walked);
  state.counters["rss_before_MB"] = before;
  state.counters["rss_peak_MB"] = std::max(PeakResidentMb(), sampled);
  state.SetLabel(std::to_string(control.threads) + " threads");
}

// The whole space, 12,436,200 candidates, on every CPU.
void SearchTenMillion(benchmark::State& state) {
  static const cli::PlannedSearch plan = Space("all-usable");
  Run(state, plan, plan.candidates, 0);
}
BENCHMARK(SearchTenMillion)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Its first tenth on every CPU: the memory does not grow with the space.
void SearchOneMillion(benchmark::State& state) {
  static const cli::PlannedSearch plan = Space("all-usable");
  Run(state, plan, plan.candidates / 10, 0);
}
BENCHMARK(SearchOneMillion)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// One core's 37,800 candidates on one thread: the cost of one candidate.
void SearchOneCoreOneThread(benchmark::State& state) {
  static const cli::PlannedSearch plan = Space("PQ 32/30");
  Run(state, plan, plan.candidates, 1);
}
BENCHMARK(SearchOneCoreOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The analysis a sweep's row runs for its feasible column (when the pages
// pass), on the typical design.
void FeasibleColumnAnalysis(benchmark::State& state) {
  const corvane::ui::Design design = corvane::ui::RunDesign({});
  for (auto _ : state) {
    const bool feasible = search::Feasible(design);
    benchmark::DoNotOptimize(feasible);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FeasibleColumnAnalysis)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
