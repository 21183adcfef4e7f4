#include "cli/sweep_command.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/analysis_output.h"
#include "cli/formats.h"
#include "cli/output_files.h"
#include "cli/plot.h"
#include "cli/standard_output.h"
#include "cli/sweep.h"
#include "cli/text_support.h"
#include "core/atomic_file.h"

namespace corvane::cli {

int SweepCommand(const Options& o, std::ostream& out, std::ostream& err) {
  const std::size_t maxPoints = o.maxPoints.value_or(kMaxSweepPoints);
  GridPlan grid;
  if (!o.varies.empty()) {
    if (!o.positional.empty())
      throw UsageError("unexpected argument " + Shown(o.positional.front()) + " beside --vary");
    grid = PlanGrid(o.varies, maxPoints, o.variesAreLists);
    // A key the design file gives is varied like any other; one given with
    // --set is refused.
    for (std::size_t i = o.fileSettings; i < o.settings.size(); ++i) {
      const Setting& s = o.settings[i];
      for (const SweepPlan& r : grid.ranges) {
        if (s.key == r.key)
          throw UsageError("--set " + ui::NamedField(*s.key) + " is also given with --vary");
      }
    }
    for (const SweepPlan& r : grid.ranges) {
      if ((r.part == ui::kCoreKey && o.coreGiven) || (r.part == ui::kMaterialKey && o.materialGiven)) {
        throw UsageError("--set " + std::string(r.part) + " is also given with --vary-list");
      }
    }
  } else {
    if (o.positional.size() < 4) throw UsageError("sweep needs KEY FROM TO STEP");
    if (o.positional.size() > 4) throw UsageError("unexpected argument " + Shown(o.positional[4]));
    grid = GridOf(PlanSweep(o.positional[0], o.positional[1], o.positional[2], o.positional[3], maxPoints));
    for (std::size_t i = o.fileSettings; i < o.settings.size(); ++i) {
      const Setting& s = o.settings[i];
      if (s.key == grid.ranges[0].key)
        throw UsageError("--set " + ui::NamedField(*s.key) + " is the swept key");
    }
  }
  if (o.plot && grid.ranges.size() > 1) throw UsageError("--plot draws a sweep of one key, not a grid");
  if (o.plot && grid.ranges.back().isList()) throw UsageError("--plot draws a range of numbers, not a list");
  if (o.plot && !grid.ranges.back().key) {
    throw UsageError("--plot draws the pages' losses along a box's key, not along " +
                     std::string(grid.ranges.back().name()));
  }
  // A varied core types its texts at each point: the texts the design file
  // gives the boxes a core types (its own core's among them) are varied
  // with it, as a varied key's text from the file is.
  std::vector<Setting> settings = o.settings;
  if (std::any_of(grid.ranges.begin(), grid.ranges.end(),
                  [](const SweepPlan& r) { return !r.typed.empty(); })) {
    std::vector<const Key*> typedKeys;
    for (const SweepPlan& r : grid.ranges) {
      for (const auto& texts : r.typed) {
        for (const Setting& t : texts) typedKeys.push_back(t.key);
      }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < o.settings.size(); ++i) {
      const bool typed = std::find(typedKeys.begin(), typedKeys.end(), o.settings[i].key) != typedKeys.end();
      if (i >= o.fileSettings || !typed) settings[kept++] = o.settings[i];
    }
    settings.resize(kept);
  }
  grid.parts = o.parts;
  const Shard shard = o.shard.value_or(Shard{});
  const std::size_t begin = shard.begin(grid.count), end = shard.end(grid.count);
  const SweepPlan& last = grid.ranges.back();
  // Every check comes before the first point runs and before any file is
  // touched: a file that cannot be written stops the run at once, not at the end of
  // a long sweep, and an old file is never lost to one.
  const bool csvOut = IsStandardOutput(o.out), plotOut = o.plot && IsStandardOutput(o.plot);
  if (csvOut && plotOut) throw UsageError("the CSV and the plot cannot both go to standard output");
  if (!csvOut) CheckTarget(*o.out);
  if (o.plot && !plotOut) CheckTarget(*o.plot);
  if (!csvOut && o.plot && !plotOut && (*o.out == *o.plot || SameFile(*o.out, *o.plot))) {
    throw UsageError("--out and --plot name the same file");
  }
  const std::unique_ptr<AtomicFileWriter> csvFile = Replacing(o.out);
  const std::unique_ptr<AtomicFileWriter> svgFile = o.plot ? Replacing(o.plot) : nullptr;
  std::ostream& csv = csvFile ? csvFile->stream() : out;
  const std::string csvName = csvFile ? "the CSV " + Shown(*o.out) : "the CSV on standard output";

  std::optional<LossPlot> plot;
  if (o.plot) plot.emplace(*last.key);
  // The varied keys before the last have a column of their own in front.
  // With key columns each varied key's column is "swept_KEY", as the key's
  // own column holds its box's text; the exact columns name boxes by window.
  const std::size_t leading = grid.ranges.size() - 1;
  if (shard.first()) {
    const bool keys = o.columns == Columns::Keys;
    for (std::size_t k = 0; k < leading; ++k) {
      const std::string_view name = grid.ranges[k].name();
      csv << CsvField(keys ? GridColumn(name) : std::string(name)) << ',';
    }
    csv << (leading > 0 && keys ? CsvHeader(last.name(), o.columns, GridColumn(last.name()), o.analysis)
                                : CsvHeader(last.name(), o.columns, kSweptColumn, o.analysis));
  }
  // With --analysis, each row's analysis columns; under --strict too, the
  // points whose physical checks fail, counted on the points' threads.
  // A range of a setting gives each row's analysis its own text of it.
  const bool rowSettings = grid.variesAnalysis();
  const bool strictChecks = o.analysis && o.strict;
  std::atomic<std::size_t> failingPoints{0};
  std::size_t incomplete = 0, withMessages = 0;
  std::vector<std::string> firstMessages;
  constexpr std::size_t kReported = 20;
  {
    // The rows are written by the threads that ran their points; here they
    // go out in order, in blocks, so that a long sweep makes few large writes.
    std::string block;
    constexpr std::size_t kBlock = 1 << 20;
    auto flush = [&] {
      csv.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
      if (!csv) {
        throw FileRefused(csvFile ? csvFile->status().reason()
                                  : "cannot write the CSV to standard output: " + OutputFailureReason(out));
      }
    };
    RunGridRows(
        grid, begin, end, settings, o.jobs.value_or(AllThreads()), plot.has_value(),
        [&]() -> RowWriter {
          // The writer reads the row's settings where `settings` holds them.
          auto settings = std::make_shared<ui::AnalysisSettings>(o.analysisSettings);
          auto writer = std::make_shared<CsvRowWriter>(o.columns, o.analysis ? settings.get() : nullptr,
                                                       settings.get());
          return [writer, settings, &grid, &o, rowSettings, leading, strictChecks, &failingPoints](
                     std::string& row, const std::vector<std::string>& values, const cli::Design& d) {
            if (rowSettings) *settings = grid.analysisOf(values, o.analysisSettings);
            for (std::size_t k = 0; k < leading; ++k) {
              row += CsvField(values[k]);
              row += ',';
            }
            if (writer->append(row, values.back(), d) > 0 && strictChecks) ++failingPoints;
          };
        },
        [&](std::size_t i, const PointRow& p) {
          block += p.row;
          if (block.size() >= kBlock) flush();
          if (plot) plot->add(last.value(i), *p.design);
          if (!p.messages.empty() && withMessages++ == 0) firstMessages = p.messages;
          if (p.complete) return;
          if (++incomplete <= kReported) {
            const std::vector<std::string> values = grid.valueTexts(i);
            std::string point;
            for (std::size_t k = 0; k < values.size(); ++k) {
              point += (k ? " " : "") + std::string(grid.ranges[k].name()) + '=' + values[k];
            }
            for (const std::string& problem : p.problems) {
              err << "corvane-cli: " << point << ": " << Visible(problem) << '\n';
            }
          }
        });
    flush();
    if (incomplete > kReported) {
      err << "corvane-cli: " << incomplete - kReported << " more incomplete points not shown\n";
    }
    if (incomplete > 0) {
      err << "corvane-cli: " << incomplete << " of " << end - begin << " points incomplete\n";
    }
    std::ostream& svg = svgFile ? svgFile->stream() : out;
    if (plot) plot->write(svg);
    out.flush();
    // A failure leaves the old files as they were: the temporaries go with
    // their writers.
    if (!out) {
      throw FileRefused(std::string(o.plot && !svgFile ? "cannot write the plot to standard output: "
                                                       : "cannot write the CSV to standard output: ") +
                        OutputFailureReason(out));
    }
    if (csvFile && !csvFile->commit()) throw FileRefused(csvFile->status().reason());
    if (svgFile && !svgFile->commit()) {
      throw FileRefused("the plot was not written (" + svgFile->status().reason() + "); " + csvName +
                        " is complete");
    }
  }
  bool strictFails = StrictFails(o, firstMessages, err,
                                 std::to_string(withMessages) + " of " + std::to_string(end - begin) +
                                     " points showed messages; in the first, ");
  if (strictChecks && failingPoints > 0) {
    err << "corvane-cli: --strict: " << failingPoints.load() << " of " << end - begin
        << " points failed a physical check (their checks column names them)\n";
    strictFails = true;
  }
  return incomplete == 0 && !strictFails ? 0 : 1;
}

}  // namespace corvane::cli
