/*
 * Runs a design search from the command line, from the options to the ranking, the plot and the
 * saved designs. OptimizeCommand fills a SearchRequest, PlanSearch turns it into axes, figures and
 * a candidate count, the output files are checked, and only then are the candidates walked. Merge
 * takes its findings from the JSON of earlier shards instead of a walk, then uses the same
 * PlanSearch, PrepareOutputs, ReportOf and Finish. Bad arguments and refused files leave as
 * exceptions; the returned 0 or 1 tells only whether the ranking has an entry.
 */
#include "cli/optimize_command.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "catalogue/shapes.h"
#include "cli/front_plot.h"
#include "cli/output_files.h"
#include "cli/search_report.h"
#include "cli/standard_output.h"
#include "cli/sweep.h"
#include "cli/text_support.h"
#include "core/atomic_file.h"
#include "designfile/design_io.h"
#include "search/figures.h"
#include "search/search_form.h"
#include "wizard/parts.h"

namespace corvane::cli {

namespace {

// The names --objective takes beside the boxes' keys.
std::string OwnNames() {
  std::string names;
  for (const search::OwnFigure& o : search::kOwnFigures)
    names += (names.empty() ? "" : ", ") + std::string(o.key);
  return names;
}

// The cores --cores names: "all-usable", "family:pq,etd" (the usable shapes
// of those families), "for-power" (those the windows' search offers for the
// design of `settings`: search::CoresForPower) or names, in the catalogue's
// order.
std::vector<std::string> CoresOf(std::string_view text, const std::vector<ui::Setting>& settings,
                                 const ui::PartChoice& parts) {
  const std::string shown = "--cores " + Shown(text);
  std::vector<std::string> names;
  auto families = [&](std::string_view list) {
    std::vector<std::string> wanted;
    for (std::size_t at = 0;;) {
      const std::size_t comma = list.find(',', at);
      std::string f(list.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
      // The cast to unsigned char keeps a byte above 127 from reaching tolower as a negative
      // number, which is undefined.
      for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // A trailing comma ends here too: "pq," gives "pq", then an empty rest after the comma.
      if (f.empty()) throw UsageError(shown + ": an empty family in the list");
      const auto known = catalogue::FamiliesWithMethod();
      if (std::find(known.begin(), known.end(), f) == known.end()) {
        std::string all;
        for (std::string_view k : known) all += (all.empty() ? "" : ", ") + std::string(k);
        throw UsageError(shown + ": no usable core of family " + Shown(f) +
                         " (the families with figures: " + all + ")");
      }
      wanted.push_back(f);
      if (comma == std::string_view::npos) break;
      at = comma + 1;
    }
    return wanted;
  };
  if (text == "for-power") {
    names = search::CoresForPower(ui::RunDesign(parts, settings));
    if (names.empty()) throw UsageError("the space is empty: " + shown + " finds no core for the design");
    return names;
  }
  if (text == "all-usable" || text.starts_with("family:")) {
    // An empty list stands for every family. "family:" with nothing after it cannot turn into
    // that, since families() throws on an empty name.
    const std::vector<std::string> wanted =
        text == "all-usable" ? std::vector<std::string>{} : families(text.substr(7));
    for (const catalogue::Shape& shape : catalogue::Shapes()) {
      if (!shape.usable) continue;
      if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), shape.family) == wanted.end()) continue;
      names.emplace_back(shape.name);
    }
    if (names.empty()) throw UsageError("the space is empty: " + shown + " names no usable core");
    return names;
  }
  // Plain names are read as a --vary-list of the core key would be, so both spellings accept the
  // same lists.
  return PlanList(std::string(ui::kCoreKey) + "=" + std::string(text), kMaxGridPoints).texts;
}

}  // namespace

// The tests go from the special plans to the plain ones: settings and parts are settled first, and
// only the last two cases dereference plan.key.
search::Axis AxisOf(const SweepPlan& plan) {
  if (!plan.setting.empty()) {
    // A setting of the analysis, such as winding_order=P-S,P/2-S-P/2.
    std::vector<std::string> texts;
    texts.reserve(plan.count);
    for (std::size_t i = 0; i < plan.count; ++i) texts.push_back(plan.valueText(i));
    return search::SettingAxis(plan.setting, std::move(texts));
  }
  if (plan.part == ui::kCoreKey) return search::CoreAxis(plan.texts);
  if (plan.part == ui::kMaterialKey) return search::MaterialAxis(plan.texts);
  if (plan.isList()) return search::ListAxis(*plan.key, plan.texts);
  // A range is handed on as start, step and count, without writing out its texts.
  return search::RangeAxis(*plan.key, plan.from, plan.step, plan.count);
}

namespace {

// A leading "-" asks for the largest value instead of the smallest: "-KEY" sets maximise and looks
// up KEY. The flag is written in both cases, so the caller's old value does not matter.
search::Figure ObjectiveOf(std::string_view text, bool& maximise) {
  maximise = text.starts_with('-');
  const std::string_view key = maximise ? text.substr(1) : text;
  if (const auto f = search::FindFigure(key)) return *f;
  // A known field that FindFigure does not give gets its own message, so that the user does not
  // search for a spelling mistake.
  if (const flyback::FieldDesc* field = flyback::FindByKey(key)) {
    throw UsageError("--objective " + ui::NamedField(*field) + " is no number");
  }
  throw UsageError("--objective: unknown key " + Shown(key) +
                   " (corvane-cli keys lists them; the search's own: " + OwnNames() + ")");
}

// The file of a ranked design in --save-top's folder: rank-01.corvane …
std::string SavedName(std::size_t rank, std::size_t top) {
  // Ranks are padded to the digits of `top`, so that names sort in rank order: rank 7 of a top 20
  // becomes rank-07.corvane. The comparison below keeps the unsigned difference from wrapping when
  // the rank is the longer one.
  std::string digits = std::to_string(rank);
  const std::size_t width = std::to_string(top).size();
  return "rank-" + std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits + ".corvane";
}

// Writes one design file for each ranked entry, with its origin and its axis values in the notes.
// The first refused file throws, and those saved before it stay.
void SaveTop(const std::string& folder, const SearchReport& r) {
  const PlannedSearch& plan = *r.plan;
  for (const ReportEntry& e : r.ranking) {
    std::string notes = "Candidate " + Grouped(e.candidate + 1) + " of " + Grouped(plan.candidates) +
                        " of a design search, ranked " + std::to_string(e.rank) + " by " +
                        plan.job.objective.key;
    // The labels run parallel to the space's axes, so label k is the value of axis k. The first
    // follows a colon, the others a comma.
    for (std::size_t k = 0; k < e.labels.size(); ++k) {
      notes += (k ? ", " : ": ") + plan.job.space.axes[k].name + "=" + e.labels[k];
    }
    const std::string name = "Search rank " + std::to_string(e.rank);
    const std::string path = (std::filesystem::path(folder) / SavedName(e.rank, plan.request.top)).string();
    const FileResult saved = ui::SaveDesignFile(
        path, ui::DesignFileOf(e.design, plan.job.space.settingsOf(e.candidate), name, notes));
    if (!saved) throw FileRefused(saved.reason());
  }
}

// The folder of --save-top, made when missing; refused when it cannot take files.
void PrepareFolder(const std::string& folder) {
  // The error_code overloads keep the filesystem calls from throwing, so that a failure is
  // reported as FileRefused. Only the last folder of the path is made; its parent must exist.
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directory(folder, ec);
    if (ec) throw FileRefused(PrintablePath(folder) + ": cannot make the folder: " + ec.message());
  } else if (!std::filesystem::is_directory(folder, ec)) {
    throw FileRefused(PrintablePath(folder) + ": --save-top needs a folder");
  }
  // One name of the kind SaveTop writes stands for all of them, so that an unsuitable folder is
  // refused before the search and not after it.
  CheckTarget((std::filesystem::path(folder) / SavedName(1, 1)).string());
}

// The writers of --out and --plot. A null one makes Finish write that output to standard output;
// svg is also null when no plot is asked for.
struct Outputs {
  std::unique_ptr<AtomicFileWriter> out, svg;
};

// Every check of the output files before any candidate is walked.
Outputs PrepareOutputs(const Options& o) {
  const bool mainOut = IsStandardOutput(o.out), plotOut = o.plot && IsStandardOutput(o.plot);
  if (mainOut && plotOut) throw UsageError("the ranking and the plot cannot both go to standard output");
  if (!mainOut) CheckTarget(*o.out);
  if (o.plot && !plotOut) CheckTarget(*o.plot);
  // Two outputs to one path would replace each other. Equal texts are caught at once, and SameFile
  // is asked about paths that are spelled differently.
  if (!mainOut && o.plot && !plotOut && (*o.out == *o.plot || SameFile(*o.out, *o.plot))) {
    throw UsageError("--out and --plot name the same file");
  }
  if (o.saveTop) PrepareFolder(*o.saveTop);
  // The writers are opened last, after the checks above have passed.
  Outputs files;
  files.out = Replacing(o.out);
  if (o.plot) files.svg = Replacing(o.plot);
  return files;
}

// Writes the report in the chosen format and the plot, commits the files, then saves the top
// designs. An empty ranking is still written out, but gives 1 and a reason on `err`.
int Finish(const Options& o, const SearchReport& report, Outputs& files, std::ostream& out,
           std::ostream& err) {
  std::ostream& main = files.out ? files.out->stream() : out;
  switch (o.format.value_or(Format::Text)) {
    case Format::Csv:
      WriteSearchCsv(main, report);
      break;
    case Format::Json:
      WriteSearchJson(main, report);
      break;
    default:
      WriteSearchText(main, report);
  }
  if (o.plot) WriteFrontPlot(files.svg ? files.svg->stream() : out, report);
  // Flushing first brings out a failed write to standard output while the files are still
  // uncommitted, so their targets are not replaced in that case.
  out.flush();
  if (!out) throw FileRefused("cannot write to standard output: " + OutputFailureReason(out));
  if (files.out && !files.out->commit()) throw FileRefused(files.out->status().reason());
  if (files.svg && !files.svg->commit()) throw FileRefused(files.svg->status().reason());
  if (o.saveTop) SaveTop(*o.saveTop, report);
  if (!report.ranking.empty()) return 0;
  const search::Findings& f = report.findings;
  err << "corvane-cli: no feasible candidate";
  // Feasible candidates with an empty ranking mean that none of them had a value of the objective,
  // and the message says so.
  if (f.feasible > 0) err << " with a value of " << report.plan->job.objective.key;
  err << " among " << Grouped(f.candidates) << (f.candidates == 1 ? " candidate" : " candidates");
  if (f.rejections.empty()) {
    err << '\n';
  } else {
    err << "; the reasons that rejected the most:\n";
    for (const std::string& line : ReasonLines(f, 5)) err << "corvane-cli:   " << line << '\n';
  }
  return 1;
}

// The largest JSON output --merge reads.
constexpr std::size_t kMostSearchFile = std::size_t{1} << 30;

// Whether the progress line goes to a terminal.
bool ProgressShown(const std::ostream& err) { return &err == &std::cerr && ::isatty(2) == 1; }

// Joins the findings of all shards of one search and reports them as a single run. Each shard must
// be given exactly once, in any order.
int Merge(const Options& o, std::ostream& out, std::ostream& err) {
  // Finds the first option that would describe a search, which the files already do. The output
  // options are not in the chain, because PrepareOutputs and Finish still use them.
  std::string taken = !o.settings.empty()     ? "--set"
                      : !o.parts.empty()      ? "--core or --material"
                      : o.design              ? "--design"
                      : !o.searchAxes.empty() ? o.searchAxes.front().first
                      : o.objective           ? "--objective"
                      : o.top                 ? "--top"
                      : o.explain             ? "--explain"
                      : o.shard               ? "--shard"
                      : o.maxPoints           ? "--max-points"
                                              : "";
  if (!taken.empty()) throw UsageError("--merge takes the search from its files, not " + taken);
  if (o.positional.empty()) throw UsageError("--merge needs the JSON outputs of the shards");
  std::vector<SearchFile> files;
  for (const std::string& path : o.positional) {
    const FileContents contents = ReadRegularFile(path, kMostSearchFile);
    if (!contents.ok()) throw FileRefused(contents.status.reason());
    files.push_back(ReadSearchJson(contents.bytes, path));
  }
  const SearchFile& first = files.front();
  // The first file sets the request, candidate count and shard count that the others must match.
  // seen[k] stands for shard k + 1.
  std::vector<bool> seen(first.shard.count, false);
  search::Findings merged(first.request.top, first.request.explain ? first.request.top : 0);
  std::uint64_t unranked = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const SearchFile& f = files[i];
    const std::string name = PrintablePath(o.positional[i]);
    if (f.requestJson != first.requestJson || f.candidates != first.candidates) {
      throw UsageError(name + " is of another search than " + PrintablePath(o.positional[0]));
    }
    // This must come before the use of `seen`, which has room only for the first file's shard
    // count.
    if (f.shard.count != first.shard.count) {
      throw UsageError(name + " is shard " + std::to_string(f.shard.index) + "/" +
                       std::to_string(f.shard.count) + ", not one of " + std::to_string(first.shard.count));
    }
    // A shard merged twice would count its candidates twice.
    if (seen[f.shard.index - 1]) {
      throw UsageError(name + ": shard " + std::to_string(f.shard.index) + "/" +
                       std::to_string(f.shard.count) + " is given twice");
    }
    seen[f.shard.index - 1] = true;
    // The shard's share of the space. A file that counts another number of candidates is refused,
    // since the merged totals would then not cover the space.
    const std::uint64_t block = f.shard.end(f.candidates) - f.shard.begin(f.candidates);
    if (f.findings.candidates != block) {
      throw UsageError(name + ": " + Grouped(f.findings.candidates) + " candidates searched where shard " +
                       std::to_string(f.shard.index) + "/" + std::to_string(f.shard.count) + " holds " +
                       Grouped(block));
    }
    merged.merge(f.findings);
    unranked += f.unranked;
  }
  // Names every gap at once: with shards 1 and 3 of 4 given, the message reads "shards 2, 4 of 4
  // are missing".
  std::string missing;
  std::size_t absent = 0;
  for (std::size_t k = 0; k < seen.size(); ++k) {
    if (seen[k]) continue;
    missing += (missing.empty() ? "" : ", ") + std::to_string(k + 1);
    ++absent;
  }
  if (absent > 0) {
    throw UsageError("--merge: " + std::string(absent == 1 ? "shard " : "shards ") + missing + " of " +
                     std::to_string(seen.size()) + (absent == 1 ? " is" : " are") + " missing");
  }
  // The report needs the axes and figures again, so the request is planned anew. If the space now
  // has another size, the candidate numbers in the files no longer fit it. --max-points was
  // refused above, so the limit is the fixed one.
  const PlannedSearch plan = PlanSearch(first.request, kMaxGridPoints);
  if (plan.candidates != first.candidates) {
    throw UsageError(PrintablePath(o.positional[0]) + ": the search's space does not hold " +
                     Grouped(first.candidates) + " candidates");
  }
  Outputs outputs = PrepareOutputs(o);
  const SearchReport report = ReportOf(plan, merged, unranked, Shard{});
  return Finish(o, report, outputs, out, err);
}

}  // namespace

// Accepts plain decimal digits only. "20x" stops before the end, "+5" and "-5" do not parse, and a
// number too large for size_t sets ec; each is refused, as is 0.
std::size_t ParseTop(std::string_view text) {
  std::size_t n = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, n);
  if (text.empty() || ec != std::errc() || ptr != end) {
    throw UsageError("--top " + Shown(text) + " is not a number of candidates");
  }
  if (n == 0 || n > kMostTop) throw UsageError("--top " + Shown(text) + ": from 1 to " + Grouped(kMostTop));
  return n;
}

std::string ProgressLine(const search::SearchProgress& p) {
  std::string line = Grouped(p.done) + " of " + Grouped(p.total) + " candidates";
  // Whole percents, rounded down, so 999 of 1000 shows 99 % and 100 appears only at the end.
  if (p.total > 0) line += " (" + std::to_string(p.done * 100 / p.total) + " %)";
  line += ", " + Grouped(p.feasible) + " feasible";
  // Without time or finished candidates there is no rate, and the division for the time left would
  // be by zero.
  if (p.seconds > 0 && p.done > 0) {
    const double rate = static_cast<double>(p.done) / p.seconds;
    char buf[32];
    if (rate >= 1e6) {
      std::snprintf(buf, sizeof buf, "%.2f M/s", rate / 1e6);
    } else if (rate >= 1e3) {
      std::snprintf(buf, sizeof buf, "%.1f k/s", rate / 1e3);
    } else {
      std::snprintf(buf, sizeof buf, "%.0f/s", rate);
    }
    line += ", ";
    line += buf;
    if (p.done < p.total) {
      // The rest at the average rate so far, rounded up: 2000 of 5000 done in 4 s is 500/s, which
      // leaves 3000 / 500 = 6 s.
      const double left = static_cast<double>(p.total - p.done) / rate;
      line += ", " +
              (left < 1 ? std::string("under 1") : Grouped(static_cast<std::uint64_t>(std::ceil(left)))) +
              " s left";
    }
  }
  return line;
}

// Builds the job from the request alone, so that Merge can repeat it from a file. The candidates
// are the product of the axis counts; a request without axes has one, the design itself.
PlannedSearch PlanSearch(const SearchRequest& request, std::size_t maxPoints) {
  PlannedSearch plan;
  plan.request = request;
  search::SearchJob& job = plan.job;
  job.frontSize = search::FindFigure(kFrontSize);
  job.top = request.top;
  job.nearMisses = request.explain ? request.top : 0;
  job.space.settings = request.settings;
  job.space.parts = request.parts;
  job.analysis.settings = request.analysis;
  std::uint64_t count = 1;
  std::vector<std::string> names;
  for (const auto& [option, value] : request.axes) {
    search::Axis axis;
    if (option == "--vary" || option == "--vary-list") {
      // The sweep's own reading of the axis, so that the same grid gives
      // the same candidates.
      const SweepPlan plan = option == "--vary" ? PlanRange(value, maxPoints) : PlanList(value, maxPoints);
      // `plan` is the sweep's plan here and hides the PlannedSearch of the same name until this
      // block ends.
      axis = AxisOf(plan);
    } else if (option == "--cores") {
      axis = search::CoreAxis(CoresOf(value, request.settings, request.parts));
    } else {
      throw UsageError("the search names an axis of " + Shown(option) + ", which this program does not know");
    }
    for (const std::string& earlier : names) {
      if (earlier == axis.name) throw UsageError(option + " " + Shown(axis.name) + " is varied twice");
    }
    names.push_back(axis.name);
    if (axis.count == 0)
      throw UsageError("the space is empty: " + option + " " + Shown(value) + " has no value");
    // Dividing the limit avoids an overflow of the product. With a limit of 1000 and 300
    // candidates so far, 1000 / 300 = 3, so an axis of 3 fits and one of 4 is refused. `count` is
    // never 0, as empty axes are refused above.
    if (axis.count > maxPoints / count) {
      throw UsageError("the space has more than " + Grouped(maxPoints) + " candidates (--max-points)");
    }
    count *= axis.count;
    job.space.axes.push_back(std::move(axis));
  }
  plan.candidates = count;
  // The physical loss needs a core and a material of the catalogue.
  bool core = !request.parts.core.empty(), material = !request.parts.material.empty();
  // A part counts whether it is fixed in the request or varied by an axis.
  for (const search::Axis& a : job.space.axes) {
    core = core || a.part == search::Axis::Part::Core;
    material = material || a.part == search::Axis::Part::Material;
  }
  const char* loss = core && material ? kPhysicalLoss : kPageLoss;
  job.frontLoss = search::FindFigure(loss);
  // Without --objective the ranking uses the same loss as the front.
  job.objective = ObjectiveOf(request.objective.empty() ? loss : request.objective, job.maximise);
  return plan;
}

int OptimizeCommand(const Options& o, std::ostream& out, std::ostream& err) {
  // Must come before the check of positional arguments, which for --merge are the shard files.
  if (o.merge) return Merge(o, out, err);
  if (!o.positional.empty()) throw UsageError("unexpected argument " + Shown(o.positional.front()));
  SearchRequest request;
  request.settings = o.settings;
  request.parts = o.parts;
  request.analysis = o.analysisSettings;
  request.axes = o.searchAxes;
  if (o.objective) request.objective = *o.objective;
  request.top = o.top.value_or(kDefaultTop);
  request.explain = o.explain;
  const PlannedSearch plan = PlanSearch(request, o.maxPoints.value_or(kMaxSearchPoints));
  // A part the design file names may be varied; one of the command line not.
  for (const search::Axis& a : plan.job.space.axes) {
    if ((a.part == search::Axis::Part::Core && o.coreGiven) ||
        (a.part == search::Axis::Part::Material && o.materialGiven)) {
      throw UsageError("--" + a.name + " (or --set " + a.name + "=) is also varied");
    }
  }
  // A key the design file gives may be varied; one given with --set not.
  for (std::size_t i = o.fileSettings; i < o.settings.size(); ++i) {
    // `i` starts after the design file's settings: with 3 of them among 5 in all, entries 3 and 4
    // are compared. An axis can set several fields, so each is looked at.
    for (const search::Axis& a : plan.job.space.axes) {
      for (const flyback::FieldDesc* f : a.fields) {
        if (f == o.settings[i].key) {
          throw UsageError("--set " + ui::NamedField(*f) + " is also varied (" + a.name + ")");
        }
      }
    }
  }
  // Done before the walk, so that a refused path does not cost a whole search.
  Outputs files = PrepareOutputs(o);

  const Shard shard = o.shard.value_or(Shard{});
  // The copy is narrowed to this shard's range of candidates, while `plan` keeps describing the
  // whole space for the report.
  search::SearchJob job = plan.job;
  job.begin = shard.begin(plan.candidates);
  job.end = shard.end(plan.candidates);
  search::SearchControl control;
  control.threads = o.jobs.value_or(AllThreads());
  const bool shown = ProgressShown(err);
  std::size_t lineWidth = 0;
  if (shown) {
    // Redraws one terminal line. Blanks cover the rest of a longer line before it: after 50
    // characters, a line of 46 gets 4. `lineWidth` is captured by reference, because the cleanup
    // after the search needs the last width too.
    control.progress = [&](const search::SearchProgress& p) {
      const std::string line = ProgressLine(p);
      err << '\r' << line << std::string(lineWidth > line.size() ? lineWidth - line.size() : 0, ' ')
          << std::flush;
      lineWidth = line.size();
    };
  }
  const search::SearchOutcome found = search::Search(job, control);
  if (shown) {
    err << '\r' << std::string(lineWidth, ' ') << '\r' << "corvane-cli: searched "
        << Grouped(found.findings.candidates) << " candidates in " << std::fixed << std::setprecision(2)
        << found.seconds << " s (walked " << Grouped(found.walked) << ")\n"
        << std::defaultfloat;
  }
  const SearchReport report = ReportOf(plan, found.findings, found.unranked, shard);
  return Finish(o, report, files, out, err);
}

}  // namespace corvane::cli
