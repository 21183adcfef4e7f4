/*
 * Turns the outcome of a search into a report and writes it as a text listing, as CSV or as JSON;
 * it also reads that JSON back into findings. Findings name designs only by candidate number, so
 * ReportOf walks and analyses each kept one again, and the three writers work from the entries
 * this gives. The report keeps a pointer to its plan, so the plan must outlive it. Candidate
 * numbers start at 0 inside the program and at 1 in each output, and the reader takes the 1 off
 * again. WriteSearchJson and ReadSearchJson must change together, since the reader asks for
 * members by the names the writer gives.
 */
#include "cli/search_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/formats.h"
#include "cli/text_support.h"
#include "core/atomic_file.h"
#include "search/figures.h"
#include "search/verdict.h"

namespace corvane::cli {

namespace {

// ReadSearchJson compares this text exactly, so changing it makes files already written
// unreadable.
constexpr const char* kFormatName = "corvane-search";
// The reader takes this one number and no other, older or newer.
constexpr int kFormatVersion = 1;

// The search's own figures in the order the outputs give them.
const std::vector<search::Figure>& OwnFigures() {
  // Built on the first call and shared after that. Each key of kOwnFigures must be one FindFigure
  // knows, as its result is dereferenced unchecked.
  static const std::vector<search::Figure> figures = [] {
    std::vector<search::Figure> all;
    for (const search::OwnFigure& o : search::kOwnFigures) all.push_back(*search::FindFigure(o.key));
    return all;
  }();
  return figures;
}

// A figure as a listing shows it: four significant digits.
std::string Figure4(double v) {
  // Four digits, a sign, a point and an exponent fit well within 32 characters, so the error code
  // is not looked at. to_chars writes no final zero, hence the string made from the end pointer.
  // 0.0123456 gives 0.01235, and 12345.6 gives 1.235e+04.
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 4).ptr;
  return std::string(buf, end);
}

// JSON has no NaN or infinity; the values that come here went through ValueOf, which has already
// made those empty.
std::string Optional(std::optional<double> v) { return v ? JsonNumber(*v) : "null"; }

// The request as one line of JSON. ReadSearchJson passes what it read through this same function,
// so the text it keeps does not depend on the spacing or the member order of the file.
std::string RequestJson(const SearchRequest& r) {
  std::string out = "{\"settings\": [";
  for (std::size_t i = 0; i < r.settings.size(); ++i) {
    out += (i ? ", " : "") + std::string("[") + JsonString(r.settings[i].key->key) + ", " +
           JsonString(r.settings[i].text) + "]";
  }
  out += "], \"axes\": [";
  for (std::size_t i = 0; i < r.axes.size(); ++i) {
    out += (i ? ", " : "") + std::string("[") + JsonString(r.axes[i].first) + ", " +
           JsonString(r.axes[i].second) + "]";
  }
  out += "], \"core\": " + JsonString(r.parts.core) + ", \"material\": " + JsonString(r.parts.material);
  // The analysis's settings given, only when there are any.
  if (!r.analysis.empty()) {
    out += ", \"analysis\": [";
    bool first = true;
    for (std::size_t i = 0; i < ui::AnalysisSettings::kCount; ++i) {
      // `given` and `kSettings` share the index i. Blank settings are skipped, so `first`, not i,
      // decides whether a comma is due: with only setting 3 given, no comma comes before it.
      if (r.analysis.given[i].empty()) continue;
      out += (first ? "" : ", ") + std::string("[") + JsonString(flyback::analysis::kSettings[i].key) + ", " +
             JsonString(r.analysis.given[i]) + "]";
      first = false;
    }
    out += "]";
  }
  out += ", \"objective\": " + JsonString(r.objective) + ", \"top\": " + std::to_string(r.top) +
         ", \"explain\": " + (r.explain ? "true" : "false") + "}";
  return out;
}

// Index and count as in "2/4"; ReadSearchJson gives this text to ParseShard.
std::string ShardText(const Shard& s) { return std::to_string(s.index) + "/" + std::to_string(s.count); }

// A walked entry of the report.
ReportEntry EntryOf(const PlannedSearch& plan, search::Candidate c) {
  ReportEntry e;
  e.candidate = c;
  e.design = plan.job.space.walk(c);
  // A copy, because the settings are replaced by this candidate's own and the job's must stay as
  // they are for the next entry.
  ui::AnalysisChoice choice = plan.job.analysis;
  choice.settings = plan.job.space.analysisOf(c, choice.settings);
  e.design.analysis = choice.settings;
  e.labels = plan.job.space.labels(c);
  // Only a design that reached the last page is analysed. For the others `analysis` stays empty,
  // which makes Feasible false and hands the figures a null analysis.
  if (e.design.reached[flyback::kPageCount - 1]) e.analysis = search::AnalysisOf(e.design, choice);
  // Comes after the analysis, since a figure may take its value from it.
  e.objective = ValueOf(plan.job.objective, e);
  return e;
}

// Whether a ranked entry gets the front's mark. False when the job has no front figures, when the
// entry is infeasible or when either value is missing. The front is asked by the pair of values,
// not by the candidate number.
bool OnFront(const SearchReport& r, const ReportEntry& e) {
  const search::SearchJob& job = r.plan->job;
  if (!job.frontLoss || !job.frontSize || !Feasible(e)) return false;
  const auto loss = ValueOf(*job.frontLoss, e), size = ValueOf(*job.frontSize, e);
  return loss && size && r.findings.front.holds(*loss, *size);
}

// A figure as the listing shows it: a box's text, else four digits.
std::string Shown4(const search::Figure& f, const ReportEntry& e) {
  // A figure with a field is shown as the text of that box, without its line end and not rounded;
  // "-" stands for no text or no value.
  if (f.field) {
    const std::string* text = e.design.text(*f.field);
    return text ? std::string(WithoutLineEnd(*text)) : "-";
  }
  const auto v = ValueOf(f, e);
  return v ? Figure4(*v) : "-";
}

}  // namespace

// Makes NaN and infinity the same as no value, so the writers have a single case to handle: "-" in
// the listing, an empty cell in CSV, null in JSON.
std::optional<double> ValueOf(const search::Figure& figure, const ReportEntry& e) {
  const std::optional<double> v = figure.of(e.design, e.analysis ? &*e.analysis : nullptr);
  return v && std::isfinite(*v) ? v : std::nullopt;
}

// An entry without an analysis is infeasible. The analysis already held is handed on, so it is not
// run a second time.
bool Feasible(const ReportEntry& e) { return e.analysis && search::Feasible(e.design, *e.analysis); }

// A comma goes in before digit i when the digits left are a multiple of three. 12436200 has eight
// digits, so commas come at i = 2 and i = 5: 12,436,200. The test i > 0 keeps 100000 from starting
// with one.
std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

SearchReport ReportOf(const PlannedSearch& plan, const search::Findings& findings, std::uint64_t unranked,
                      const Shard& shard) {
  SearchReport r;
  r.plan = &plan;
  // Must be set before the ranking loop, as OnFront looks in r.findings.front.
  r.findings = findings;
  r.unranked = unranked;
  r.shard = shard;
  std::size_t rank = 0;
  for (const search::Scored& s : findings.best.ranked()) {
    ReportEntry e = EntryOf(plan, s.candidate);
    // Ranks start at 1; the listing takes 0 to mean outside the ranking.
    e.rank = ++rank;
    e.pareto = OnFront(r, e);
    r.ranking.push_back(std::move(e));
  }
  for (const search::FrontPoint& p : findings.front.points()) {
    ReportEntry e = EntryOf(plan, p.candidate);
    e.pareto = true;
    // A front point may lie outside the ranking, which keeps only the best by the objective; its
    // rank then stays as the entry was made.
    for (const ReportEntry& ranked : r.ranking) {
      if (ranked.candidate == p.candidate) e.rank = ranked.rank;
    }
    r.front.push_back(std::move(e));
  }
  if (plan.request.explain) {
    for (const search::NearMiss& m : findings.near.ranked()) {
      ReportEntry e = EntryOf(plan, m.scored.candidate);
      e.reason = m.reason;
      r.near.push_back(std::move(e));
    }
  }
  return r;
}

// At most `lines` reasons, in the order reasonsByCount gives. The size is tested before adding, so
// 0 lines gives an empty list.
std::vector<std::string> ReasonLines(const search::Findings& findings, std::size_t lines) {
  std::vector<std::string> out;
  for (const auto& [reason, tally] : findings.reasonsByCount()) {
    if (out.size() == lines) break;
    out.push_back(Grouped(tally.count) + " x " + Visible(reason) + " (the first: candidate " +
                  Grouped(tally.first + 1) + ")");
  }
  return out;
}

// Writes the listing: totals, ranking, front, reasons for rejection and, with explain, near
// misses. The job must have its frontLoss set even when the front is empty, as the table and the
// front's heading both use it.
void WriteSearchText(std::ostream& out, const SearchReport& r) {
  const PlannedSearch& plan = *r.plan;
  const search::Findings& f = r.findings;
  const std::string& objective = plan.job.objective.key;
  out << "Search of " << Grouped(f.candidates) << " candidates";
  // For a shard, f.candidates counts the part that was searched and plan.candidates the whole
  // space.
  if (r.shard.count > 1) {
    out << " (shard " << ShardText(r.shard) << " of " << Grouped(plan.candidates) << ")";
  }
  out << ": " << Grouped(f.feasible) << " feasible, " << Grouped(f.candidates - f.feasible) << " rejected\n";
  out << "Ranked by " << objective;
  if (!plan.job.objective.unit.empty()) out << " (" << plan.job.objective.unit << ")";
  out << (plan.job.maximise ? ", the highest first" : ", the lowest first")
      << "; equal values by candidate number (the row of a sweep of the same grid)\n";
  if (r.unranked > 0)
    out << Grouped(r.unranked) << " feasible candidates have no value of " << objective << '\n';

  // The ranking as a table.
  std::vector<std::vector<std::string>> rows;
  // The objective has the fourth column, so an own figure or a loss with the same key is left out
  // further on. The rows below repeat these conditions in the same order; a cell more or less
  // there would shift the columns or run past `widths`.
  std::vector<std::string> head = {"rank", "front", "candidate", objective};
  for (const search::Axis& a : plan.job.space.axes) head.push_back(a.name);
  const search::Figure& loss = *plan.job.frontLoss;
  for (const search::Figure& own : OwnFigures()) {
    if (own.key != objective) head.push_back(own.key);
  }
  if (objective != loss.key) head.push_back(loss.key);
  rows.push_back(head);
  for (const ReportEntry& e : r.ranking) {
    std::vector<std::string> row = {std::to_string(e.rank), e.pareto ? "*" : "", Grouped(e.candidate + 1),
                                    Shown4(plan.job.objective, e)};
    for (const std::string& label : e.labels) row.push_back(Visible(label));
    for (const search::Figure& own : OwnFigures()) {
      if (own.key != objective) row.push_back(Shown4(own, e));
    }
    if (objective != loss.key) row.push_back(Shown4(loss, e));
    rows.push_back(row);
  }
  if (r.ranking.empty()) {
    out << "No feasible candidate\n";
  } else {
    // The widths need all the rows, heading included, before the first line can be printed.
    std::vector<std::size_t> widths(head.size(), 0);
    for (const auto& row : rows) {
      // Width as displayed, not the byte count, so that text outside ASCII lines up too.
      for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
    out << '\n';
    for (const auto& row : rows) {
      std::string line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        line += row[c];
        // Pads to the column's width plus two: a cell of 4 in a column of 9 gets 7 spaces. The
        // last cell gets none, so lines do not end in blanks.
        if (c + 1 < row.size()) line += std::string(widths[c] + 2 - DisplayWidth(row[c]), ' ');
      }
      out << line << '\n';
    }
  }
  out << "\nThe front of " << loss.key << " against " << kFrontSize << ": ";
  if (r.front.empty()) {
    out << "none (no feasible candidate names a catalogue core)\n";
  } else {
    out << r.front.size() << (r.front.size() == 1 ? " design" : " designs") << " (* in the ranking)\n";
    for (const ReportEntry& e : r.front) {
      out << "  candidate " << Grouped(e.candidate + 1) << ": " << loss.key << ' ' << Shown4(loss, e) << ", "
          << kFrontSize << ' ' << Shown4(*plan.job.frontSize, e);
      if (e.rank) out << ", rank " << e.rank;
      out << '\n';
    }
  }
  if (f.candidates > f.feasible) {
    out << "\nRejected, by reason:\n";
    // Without explain five reasons are shown and the rest counted: of 8 reasons, 5 are listed and
    // the closing line says 3 more.
    for (const std::string& line : ReasonLines(f, plan.request.explain ? f.rejections.size() : 5)) {
      out << "  " << line << '\n';
    }
    if (!plan.request.explain && f.rejections.size() > 5) {
      out << "  (" << f.rejections.size() - 5 << " more reasons; --explain lists them)\n";
    }
  }
  if (plan.request.explain) {
    out << "\nNear misses (rejected after pages 1 and 2 passed, by " << objective << "):\n";
    if (r.near.empty()) out << "  none\n";
    for (const ReportEntry& e : r.near) {
      out << "  candidate " << Grouped(e.candidate + 1) << ": " << objective << ' '
          << Shown4(plan.job.objective, e) << ";";
      for (std::size_t k = 0; k < e.labels.size(); ++k) {
        out << ' ' << plan.job.space.axes[k].name << '=' << Visible(e.labels[k]);
      }
      out << "; " << Visible(e.reason) << '\n';
    }
  }
}

// One row for each ranked candidate; front points outside the ranking and near misses are not in
// the CSV. Heading and rows are built by separate code and must keep the same columns in the same
// order.
void WriteSearchCsv(std::ostream& out, const SearchReport& r) {
  const search::Space& space = r.plan->job.space;
  std::string head = "rank,pareto,candidate";
  for (const search::Axis& a : space.axes) head += ',' + CsvCell(std::string(kSweptColumn) + "_" + a.name);
  // Added without a comma, unlike the other columns, so the helper has to bring its own; the same
  // goes for CsvKeyCells in the rows.
  head += CsvKeyHeader();
  for (const search::Figure& own : OwnFigures()) head += ',' + own.key;
  head += ",objective";
  out << head << '\n';
  for (const ReportEntry& e : r.ranking) {
    std::string row = std::to_string(e.rank) + (e.pareto ? ",1," : ",0,") + std::to_string(e.candidate + 1);
    for (const std::string& label : e.labels) row += ',' + CsvCell(label);
    row += CsvKeyCells(e.design);
    for (const search::Figure& own : OwnFigures()) {
      const auto v = ValueOf(own, e);
      // The comma is written even when there is no value, so the later cells stay under their
      // headings.
      row += ',';
      if (v) row += JsonNumber(*v);
    }
    row += ',';
    if (e.objective) row += JsonNumber(*e.objective);
    out << row << '\n';
  }
}

namespace {

// Writes one entry of "ranking" or, with `near`, of "near_misses". A near miss has a reason in
// place of the rank and the front's mark; the other members are the same for both.
void WriteEntry(std::ostream& out, const SearchReport& r, const ReportEntry& e, bool near) {
  const PlannedSearch& plan = *r.plan;
  out << "    {";
  if (!near) out << "\"rank\": " << e.rank << ", \"pareto\": " << (e.pareto ? "true" : "false") << ", ";
  out << "\"candidate\": " << e.candidate + 1 << ", \"objective\": " << Optional(e.objective);
  if (near) out << ", \"reason\": " << JsonString(e.reason);
  out << ",\n     \"varied\": {";
  for (std::size_t k = 0; k < e.labels.size(); ++k) {
    out << (k ? ", " : "") << JsonString(plan.job.space.axes[k].name) << ": " << JsonString(e.labels[k]);
  }
  out << "},\n     \"feasible\": " << (Feasible(e) ? "true" : "false") << ", \"figures\": {";
  for (std::size_t k = 0; k < OwnFigures().size(); ++k) {
    out << (k ? ", " : "") << JsonString(OwnFigures()[k].key) << ": "
        << Optional(ValueOf(OwnFigures()[k], e));
  }
  // Every number of the physical analysis, and the checks that failed.
  out << "},\n     \"analysis\": {";
  bool first = true;
  for (const flyback::analysis::QuantityDesc& q : flyback::analysis::kQuantities) {
    if (q.kind != flyback::analysis::Kind::Number && q.kind != flyback::analysis::Kind::Count) continue;
    // An unknown or non-finite quantity is written as null, not left out, so all entries have the
    // same keys.
    const bool known = e.analysis && e.analysis->available(q.id) && std::isfinite(e.analysis->value(q.id));
    out << (first ? "" : ", ") << JsonString(q.key) << ": "
        << (known ? JsonNumber(e.analysis->value(q.id)) : "null");
    first = false;
  }
  out << "},\n     \"checks\": [";
  // Without an analysis the list is empty, just as when no check failed; "feasible" is false in
  // the first case.
  if (e.analysis) {
    const std::vector<std::string> failed = e.analysis->failedCheckTexts();
    for (std::size_t k = 0; k < failed.size(); ++k) out << (k ? ", " : "") << JsonString(failed[k]);
  }
  out << "],\n     \"messages\": [";
  for (std::size_t k = 0; k < e.design.messages.size(); ++k)
    out << (k ? ", " : "") << JsonString(e.design.messages[k]);
  out << "], \"problems\": [";
  for (std::size_t k = 0; k < e.design.problems.size(); ++k)
    out << (k ? ", " : "") << JsonString(e.design.problems[k]);
  out << "],\n     \"values\": " << JsonValues(e.design, "     ") << "}";
}

}  // namespace

// Writes the whole report as one JSON object. The commas are set by hand, so a new member needs
// its separator in each branch, with the lists empty and with them filled.
void WriteSearchJson(std::ostream& out, const SearchReport& r) {
  const PlannedSearch& plan = *r.plan;
  const search::Findings& f = r.findings;
  out << "{\n  \"format\": " << JsonString(kFormatName) << ", \"version\": " << kFormatVersion << ",\n";
  out << "  \"search\": " << RequestJson(plan.request) << ",\n";
  // "candidates" is the size of the whole space even for a shard; the reader checks candidate
  // numbers against it. "searched" below is the shard's own count.
  out << "  \"candidates\": " << plan.candidates << ", \"shard\": " << JsonString(ShardText(r.shard))
      << ",\n";
  out << "  \"searched\": " << f.candidates << ", \"feasible\": " << f.feasible
      << ", \"unranked\": " << r.unranked << ", \"rejected\": " << f.candidates - f.feasible << ",\n";
  out << "  \"objective\": {\"key\": " << JsonString(plan.job.objective.key)
      << ", \"unit\": " << JsonString(plan.job.objective.unit)
      << ", \"order\": " << JsonString(plan.job.maximise ? "highest first" : "lowest first") << "},\n";
  out << "  \"rejections\": [";
  // All the reasons are written, not the listing's first five, so that the reader gets the full
  // tallies back.
  const auto reasons = f.reasonsByCount();
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    out << (i ? ",\n    " : "\n    ") << "{\"reason\": " << JsonString(reasons[i].first)
        << ", \"count\": " << reasons[i].second.count << ", \"first\": " << reasons[i].second.first + 1
        << '}';
  }
  out << (reasons.empty() ? "],\n" : "\n  ],\n");
  out << "  \"ranking\": [";
  for (std::size_t i = 0; i < r.ranking.size(); ++i) {
    out << (i ? ",\n" : "\n");
    WriteEntry(out, r, r.ranking[i], false);
  }
  out << (r.ranking.empty() ? "],\n" : "\n  ],\n");
  out << "  \"front\": {\"loss\": " << JsonString(plan.job.frontLoss->key)
      << ", \"size\": " << JsonString(kFrontSize) << ", \"points\": [";
  for (std::size_t i = 0; i < r.front.size(); ++i) {
    const ReportEntry& e = r.front[i];
    out << (i ? ",\n    " : "\n    ") << "{\"candidate\": " << e.candidate + 1
        << ", \"loss\": " << Optional(ValueOf(*plan.job.frontLoss, e))
        << ", \"size\": " << Optional(ValueOf(*plan.job.frontSize, e)) << ", \"rank\": " << e.rank
        << ", \"varied\": {";
    for (std::size_t k = 0; k < e.labels.size(); ++k) {
      out << (k ? ", " : "") << JsonString(plan.job.space.axes[k].name) << ": " << JsonString(e.labels[k]);
    }
    out << "}}";
  }
  out << (r.front.empty() ? "]}" : "\n  ]}");
  // The member is there exactly when the request says explain, and the reader demands it on the
  // same condition.
  if (plan.request.explain) {
    out << ",\n  \"near_misses\": [";
    for (std::size_t i = 0; i < r.near.size(); ++i) {
      out << (i ? ",\n" : "\n");
      WriteEntry(out, r, r.near[i], true);
    }
    out << (r.near.empty() ? "]" : "\n  ]");
  }
  out << "\n}\n";
}

namespace {

using Json = nlohmann::json;

// Ends the reading with a FileRefused that names the file. As it never returns, the checks below
// can use a value straight after the test that would have refused it.
[[noreturn]] void Refuse(const std::string& name, const std::string& why) {
  throw FileRefused(PrintablePath(name) + ": " + why);
}

// Refuses a missing member with a plain message before at() could throw the library's own
// exception. The reference points into the parsed document and is good only as long as that lives.
const Json& Member(const Json& j, const char* key, const std::string& name) {
  if (!j.is_object() || !j.contains(key))
    Refuse(name, std::string("no \"") + key + "\" in the search's output");
  return j.at(key);
}

// The parser stores whole numbers from 0 up as unsigned, so -1, 3.0 and "3" are all refused, and
// so is a number too large for 64 bits, which it stores as floating point.
std::uint64_t Count(const Json& j, const char* key, const std::string& name) {
  const Json& v = Member(j, key, name);
  if (!v.is_number_unsigned()) Refuse(name, std::string("\"") + key + "\" is not a count");
  return v.get<std::uint64_t>();
}

// Takes whole and fractional numbers alike, but not null.
double Number(const Json& j, const char* key, const std::string& name) {
  const Json& v = Member(j, key, name);
  if (!v.is_number()) Refuse(name, std::string("\"") + key + "\" is not a number");
  return v.get<double>();
}

std::string Text(const Json& j, const char* key, const std::string& name) {
  const Json& v = Member(j, key, name);
  if (!v.is_string()) Refuse(name, std::string("\"") + key + "\" is not a text");
  return v.get<std::string>();
}

const Json& List(const Json& j, const char* key, const std::string& name) {
  const Json& v = Member(j, key, name);
  if (!v.is_array()) Refuse(name, std::string("\"") + key + "\" is not a list");
  return v;
}

// A candidate number of the file (1 to the space's count) as the search numbers it.
search::Candidate CandidateOf(const Json& j, std::uint64_t candidates, const std::string& name) {
  const std::uint64_t n = Count(j, "candidate", name);
  // Zero must be refused before the subtraction, where it would wrap round to the largest 64-bit
  // number.
  if (n == 0 || n > candidates) Refuse(name, "candidate " + std::to_string(n) + " is not in the space");
  return n - 1;
}

std::pair<std::string, std::string> Pair(const Json& j, const std::string& name) {
  // The order matters: the elements may be looked at only once j is known to be a list of two.
  if (!j.is_array() || j.size() != 2 || !j[0].is_string() || !j[1].is_string()) {
    Refuse(name, "a setting or axis of the search is not a pair of texts");
  }
  return {j[0].get<std::string>(), j[1].get<std::string>()};
}

}  // namespace

// Rebuilds a request and its findings from the output of WriteSearchJson. Content that does not
// fit ends in a FileRefused naming the file. Designs, figures and labels in the file are not read,
// as they follow from the request and the candidate numbers.
SearchFile ReadSearchJson(std::string_view bytes, const std::string& name) {
  Json doc;
  try {
    doc = Json::parse(bytes.begin(), bytes.end());
  } catch (const Json::exception& e) {
    Refuse(name, std::string("not JSON (") + e.what() + ")");
  }
  // Format before version, so a foreign file is told it is no search output, not that its version
  // is wrong. contains() goes first because [] on a document that is not const would add the
  // missing member.
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormatName) {
    Refuse(name, "not an output of corvane-cli optimize --format json");
  }
  if (!doc.contains("version") || doc["version"] != kFormatVersion) {
    Refuse(name, "a version of the search's output this program does not read");
  }
  SearchFile out;
  const Json& search = Member(doc, "search", name);
  for (const Json& s : List(search, "settings", name)) {
    const auto [key, text] = Pair(s, name);
    const Key* k = FindKey(key);
    // RequestJson dereferences the key further on, so an unknown one must be refused here.
    if (!k) Refuse(name, "the search sets " + Shown(key) + ", which is no input");
    out.request.settings.push_back({k, text});
  }
  for (const Json& a : List(search, "axes", name)) out.request.axes.push_back(Pair(a, name));
  out.request.parts.core = Text(search, "core", name);
  out.request.parts.material = Text(search, "material", name);
  // Optional, since the writer leaves it out when no setting of the analysis was given.
  if (search.contains("analysis")) {
    for (const Json& a : List(search, "analysis", name)) {
      const auto [key, text] = Pair(a, name);
      if (!out.request.analysis.set(key, text)) {
        Refuse(name, "the search sets " + Shown(key) + ", which is no setting of the analysis");
      }
    }
  }
  out.request.objective = Text(search, "objective", name);
  out.request.top = static_cast<std::size_t>(Count(search, "top", name));
  const Json& explain = Member(search, "explain", name);
  if (!explain.is_boolean()) Refuse(name, "\"explain\" is not true or false");
  out.request.explain = explain.get<bool>();
  // Only now is the request complete; anything set later would be missing from this text.
  out.requestJson = RequestJson(out.request);

  out.candidates = Count(doc, "candidates", name);
  try {
    out.shard = ParseShard(Text(doc, "shard", name));
  } catch (const UsageError& e) {
    // ParseShard reports a bad text as a usage error; here the fault is in the file, so it becomes
    // a refusal of the file.
    Refuse(name, e.what());
  }
  search::Findings& f = out.findings;
  // `top` and `explain` must have been read by now, as they set how many entries the two lists
  // keep. Without explain the near misses have room for none.
  f = search::Findings(out.request.top, out.request.explain ? out.request.top : 0);
  f.candidates = Count(doc, "searched", name);
  f.feasible = Count(doc, "feasible", name);
  out.unranked = Count(doc, "unranked", name);
  // Both counts are unsigned and the writers subtract them for the number rejected, so a larger
  // feasible count would wrap to a huge one.
  if (f.feasible > f.candidates) Refuse(name, "more feasible candidates than searched");
  // A leading '-' in the objective asks for the highest first. The key is then the negated value,
  // so the lowest key is the best either way: 0.92 becomes -0.92 and comes before -0.90.
  const bool maximise = out.request.objective.starts_with('-');
  auto scored = [&](const Json& e) {
    search::Scored s;
    s.candidate = CandidateOf(e, out.candidates, name);
    const double v = Number(e, "objective", name);
    s.key = maximise ? -v : v;
    return s;
  };
  // Entries are offered as the search offers them, so the list sets its own order; the file's
  // "rank" and "pareto" are not read.
  for (const Json& e : List(doc, "ranking", name)) f.best.offer(scored(e));
  const Json& front = Member(doc, "front", name);
  for (const Json& p : List(front, "points", name)) {
    f.front.offer(Number(p, "loss", name), Number(p, "size", name), CandidateOf(p, out.candidates, name));
  }
  for (const Json& r : List(doc, "rejections", name)) {
    // Counted from 1 in the file, so 0 is refused before the 1 is taken off.
    const std::uint64_t first = Count(r, "first", name);
    if (first == 0 || first > out.candidates)
      Refuse(name, "a rejection's first candidate is not in the space");
    // Restores a whole tally at once: the reason, its first candidate and how many it rejected.
    f.reject(Text(r, "reason", name), first - 1, Count(r, "count", name));
  }
  if (out.request.explain) {
    for (const Json& e : List(doc, "near_misses", name)) {
      f.near.offer(search::NearMiss{scored(e), Text(e, "reason", name)});
    }
  }
  return out;
}

}  // namespace corvane::cli
