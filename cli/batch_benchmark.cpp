// How fast the batch calculator walks the wizard: one design on a new page
// flow (the plain walk) and on pages created once (ui::Walker), the latter
// also with its CSV row and with a key of the first page varied; sweeps of 100,000 points with their CSV rows
// on one thread and on every CPU the process may use; and the whole command, a 1,000,000-point `sweep vac`
// writing its CSV to a file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "cli/analysis_output.h"
#include "cli/command_line.h"
#include "cli/formats.h"
#include "cli/sweep.h"
#include "wizard/parts.h"

namespace {

namespace cli = corvane::cli;

void PlainWalk(benchmark::State& state) {
  for (auto _ : state) {
    auto design = cli::RunDesign({});
    benchmark::DoNotOptimize(design);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PlainWalk)->Unit(benchmark::kMicrosecond);

// vac from 88 V in steps of 0.00177 V, one design a point.
std::vector<cli::Setting> VacPoint(std::int64_t i) {
  return {{cli::FindKey("vac"), corvane::ShortText(88 + static_cast<double>(i % 100'000) * 0.00177)}};
}

void Walker(benchmark::State& state) {
  corvane::ui::Walker walker;
  std::int64_t i = 0;
  for (auto _ : state) {
    const auto& design = walker.run(VacPoint(i++));
    benchmark::DoNotOptimize(&design);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Walker)->Unit(benchmark::kMicrosecond);

void WalkerWithCsvRow(benchmark::State& state) {
  corvane::ui::Walker walker;
  cli::CsvRowWriter writer(cli::Columns::Keys);
  std::string row;
  std::int64_t i = 0;
  for (auto _ : state) {
    const auto point = VacPoint(i++);
    const auto& design = walker.run(point);
    row.clear();
    writer.append(row, point[0].text, design);
    benchmark::DoNotOptimize(row);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WalkerWithCsvRow)->Unit(benchmark::kMicrosecond);

// The same with the physical analysis's columns (--analysis): without a
// core (0) and on the catalogue's ETD 29/16/10 in N87 (1), whose thermal
// iteration runs at every point.
void WalkerWithAnalysisRow(benchmark::State& state) {
  corvane::ui::Walker walker;
  const corvane::ui::AnalysisSettings settings;
  cli::CsvRowWriter writer(cli::Columns::Keys, &settings);
  std::string row;
  const corvane::ui::PartChoice parts =
      state.range(0) ? corvane::ui::PartChoice{"ETD 29/16/10", "N87"} : corvane::ui::PartChoice{};
  std::int64_t i = 0;
  for (auto _ : state) {
    const auto point = corvane::ui::WithParts(parts, VacPoint(i++));
    const auto& design = walker.run(parts, point);
    row.clear();
    writer.append(row, point.back().text, design);
    benchmark::DoNotOptimize(row);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WalkerWithAnalysisRow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The analysis's cells of a row alone, along 1,000 points of the vac sweep
// analysed beforehand: what --analysis adds to a row beside the analysis the
// feasible column makes; each cell made afresh (0) and by the sweep's
// writer, which keeps the texts of the figures that stay (1).
void AnalysisCells(benchmark::State& state) {
  corvane::ui::Walker walker;
  const corvane::ui::AnalysisSettings settings;
  std::vector<corvane::flyback::analysis::Analysis> analyses;
  for (std::int64_t i = 0; i < 1000; ++i)
    analyses.push_back(cli::AnalysisOf(walker.run(VacPoint(i)), settings));
  cli::AnalysisCsvWriter writer;
  std::string row;
  std::size_t i = 0;
  for (auto _ : state) {
    row.clear();
    const auto& a = analyses[i++ % analyses.size()];
    if (state.range(0)) {
      writer.append(row, a, settings);
    } else {
      cli::AppendAnalysisCsvCells(row, a, settings);
    }
    benchmark::DoNotOptimize(row);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AnalysisCells)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// vac_min, an input of the first page, from 85 V in steps of the
// benchmark's argument in µV: 1,800 µV is a 100,000-point sweep from 85 to
// 265 V, where every page after the first is calculated again at nearly
// every point; at 30 µV the results of the first page read back the same
// for runs of points, so that the later pages' calculations are handed over.
std::vector<cli::Setting> VacMinPoint(std::int64_t i, double step) {
  return {{cli::FindKey("vac_min"), corvane::ShortText(85 + static_cast<double>(i % 100'000) * step)}};
}

void WalkerFirstPageKey(benchmark::State& state) {
  corvane::ui::Walker walker;
  const double step = static_cast<double>(state.range(0)) * 1e-6;
  std::int64_t i = 0;
  for (auto _ : state) {
    const auto& design = walker.run(VacMinPoint(i++, step));
    benchmark::DoNotOptimize(&design);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WalkerFirstPageKey)->Arg(1800)->Arg(30)->Unit(benchmark::kMicrosecond);

// A 100,000-point sweep of vac with its CSV rows, handed on in order.
// With --analysis when the benchmark's second argument is 1.
void Sweep(benchmark::State& state) {
  cli::SweepPlan vac;
  vac.key = cli::FindKey("vac");
  vac.from = 88;
  vac.step = 0.00177;
  vac.count = 100'000;
  const cli::GridPlan grid = cli::GridOf(vac);
  const unsigned threads = state.range(0) == 0 ? cli::AllThreads() : static_cast<unsigned>(state.range(0));
  const corvane::ui::AnalysisSettings settings;
  const corvane::ui::AnalysisSettings* analysis = state.range(1) ? &settings : nullptr;
  for (auto _ : state) {
    std::size_t bytes = 0;
    cli::RunGridRows(
        grid, 0, grid.count, {}, threads, false,
        [analysis]() -> cli::RowWriter {
          return [writer = std::make_shared<cli::CsvRowWriter>(cli::Columns::Keys, analysis)](
                     std::string& out, const std::vector<std::string>& values, const cli::Design& d) {
            writer->append(out, values.back(), d);
          };
        },
        [&](std::size_t, const cli::PointRow& p) { bytes += p.row.size(); });
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(grid.count));
  state.SetLabel(std::to_string(threads) + " threads");
}
// 1: one thread; 0: every CPU the process may use; without and with the
// analysis's columns.
BENCHMARK(Sweep)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole command: a 1,000,000-point sweep of vac, its CSV to a file.
void MillionPointSweepToFile(benchmark::State& state) {
  const std::string path = "/tmp/corvane-benchmark-" + std::to_string(getpid()) + ".csv";
  for (auto _ : state) {
    std::ostringstream out, err;
    const int exit =
        cli::RunCommandLine({"sweep", "vac", "88", "264.999823", "0.000177", "--out", path}, out, err);
    if (exit != 0) state.SkipWithError(err.str().c_str());
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(MillionPointSweepToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
