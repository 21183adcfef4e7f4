// How fast the batch calculator walks the wizard: one design with the
// default texts, and a sweep of 10,000 points on one thread and on all.
#include <benchmark/benchmark.h>

#include "cli/sweep.h"

namespace {

using corvane::cli::AllThreads;
using corvane::cli::FindKey;
using corvane::cli::RunDesign;
using corvane::cli::RunSweep;
using corvane::cli::SweepPlan;

void DefaultDesign(benchmark::State& state) {
  for (auto _ : state) {
    auto design = RunDesign({});
    benchmark::DoNotOptimize(design);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DefaultDesign)->Unit(benchmark::kMicrosecond);

// vac from 88 V in steps of 0.0177 V: 10,000 designs up to 264.9823 V.
void Sweep(benchmark::State& state) {
  const SweepPlan plan{FindKey("vac"), 88, 0.0177, 10'000};
  const unsigned threads = state.range(0) == 0 ? AllThreads() : static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    std::size_t complete = 0;
    RunSweep(plan, {}, threads, [&](std::size_t, const std::string&, const corvane::cli::Design& d) {
      complete += d.complete();
    });
    benchmark::DoNotOptimize(complete);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(plan.count));
  state.SetLabel(std::to_string(threads) + " threads");
}
// 1: one thread; 0: every core.
BENCHMARK(Sweep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
