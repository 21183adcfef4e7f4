// How long the analysis of one design takes: the default design with the
// test core and material (thermal iteration, both windings' harmonics), and
// without a core (copper at 100 °C, no thermal estimate).
#include <benchmark/benchmark.h>

#include "flyback/analysis.h"
#include "tests/flyback/analysis_fixture.h"

namespace {

namespace fb = corvane::flyback;

void AnalysisWithCore(benchmark::State& state) {
  auto chain = *fb::testing::Walk();
  fb::analysis::Input in = chain.input();
  const auto core = fb::testing::TestCore();
  const auto material = fb::testing::TestMaterial();
  in.core = &core;
  in.material = &material;
  for (auto _ : state) {
    auto a = fb::analysis::Analyse(in);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AnalysisWithCore)->Unit(benchmark::kMicrosecond);

void AnalysisWithoutCore(benchmark::State& state) {
  auto chain = *fb::testing::Walk();
  const fb::analysis::Input in = chain.input();
  for (auto _ : state) {
    auto a = fb::analysis::Analyse(in);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AnalysisWithoutCore)->Unit(benchmark::kMicrosecond);

// The analysis at 1,000 AC inputs from 88 to 265 V, page 4's operating point
// and both modes.
void AnalysisOverTheInputRange(benchmark::State& state) {
  std::vector<fb::testing::Chain> chains;
  for (int i = 0; i < 100; ++i) {
    fb::testing::Changes c;
    c.vac = corvane::ShortText(88 + 1.77 * i);
    chains.push_back(*fb::testing::Walk(c));
  }
  std::vector<fb::analysis::Input> inputs;
  const auto core = fb::testing::TestCore();
  const auto material = fb::testing::TestMaterial();
  for (auto& c : chains) {
    inputs.push_back(c.input());
    inputs.back().core = &core;
    inputs.back().material = &material;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    auto a = fb::analysis::Analyse(inputs[i++ % inputs.size()]);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AnalysisOverTheInputRange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
