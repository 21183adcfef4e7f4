/*
 * Puts a flyback analysis into words: JSON members, a text report, CSV cells and a list of keys.
 * AnalysisOf gets the analysis from the search; the writers then walk the tables of settings,
 * quantities and checks, so the order of those tables is the order of the output. The CSV header
 * and both ways of writing a row pass the quantities through Shown, which keeps each cell under
 * its heading. AnalysisCsvWriter shares the cell code with AppendAnalysisCsvCells but keeps texts
 * from row to row and reuses them while their inputs stay the same.
 */
#include "cli/analysis_output.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <ostream>

#include "cli/formats.h"
#include "cli/text_support.h"
#include "core/numeric_text.h"
#include "search/verdict.h"

namespace corvane::cli {

namespace fa = flyback::analysis;

namespace {

// A value outside the enumeration gives an empty text, since the switch has no default.
const char* VerdictName(fa::Verdict v) {
  switch (v) {
    case fa::Verdict::Passed:
      return "passed";
    case fa::Verdict::Failed:
      return "failed";
    case fa::Verdict::NotEvaluated:
      return "not evaluated";
  }
  return "";
}

// The JSON number of a finite value, "null" otherwise.
std::string NumberOrNull(double v, bool has) { return has ? JsonNumber(v) : std::string("null"); }

// The header and the cells must both ask this; a quantity left out of only one of them would shift
// the columns after it.
bool Shown(fa::Quantity q) { return q != fa::Quantity::Notes; }

}  // namespace

// The choice carries nothing but the settings; its other members keep their defaults.
fa::Analysis AnalysisOf(const ui::Design& design, const ui::AnalysisSettings& settings) {
  ui::AnalysisChoice choice;
  choice.settings = settings;
  // The search's, which keeps the parts it last looked up for each thread.
  return search::AnalysisOf(design, choice);
}

// Each member begins with its own comma, so the caller must have an object open with at least one
// member already in it, and must close it afterwards.
void WriteAnalysisValues(std::ostream& out, const fa::Analysis& a, const ui::AnalysisSettings& settings) {
  for (const fa::SettingDesc& s : fa::kSettings) {
    const std::string_view text = settings.text(static_cast<std::size_t>(s.id));
    // The text is written as given even when it is not a number; only the value beside it then
    // becomes null.
    const auto value = ToDouble(text);
    out << ",\n    " << JsonString(s.key) << ": {\"text\": " << JsonString(text)
        << ", \"value\": " << NumberOrNull(value.value_or(0), value.has_value())
        << ", \"unit\": " << JsonString(s.unit) << '}';
  }
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    out << ",\n    " << JsonString(q.key) << ": {\"text\": ";
    // A quantity that is not available keeps its key, with null for text and value and the reason
    // added, so a reader finds the same keys in each design.
    if (!a.available(q.id)) {
      out << "null, \"value\": null, \"unit\": " << JsonString(q.unit)
          << ", \"reason\": " << JsonString(a.reason(q.id)) << '}';
      continue;
    }
    // Modes and texts have no number of their own to show: their value is null and the text
    // carries the meaning.
    const bool numeric = q.kind == fa::Kind::Number || q.kind == fa::Kind::Count;
    out << JsonString(a.text(q.id)) << ", \"value\": " << NumberOrNull(a.value(q.id), numeric)
        << ", \"unit\": " << JsonString(q.unit) << '}';
  }
}

// Writes one member without a comma before or after it and without a final newline; the caller
// joins it to its neighbours.
void WriteAnalysisMember(std::ostream& out, const ui::Design& design, const fa::Analysis& a,
                         const ui::AnalysisSettings& settings) {
  // A default choice: the settings are not put into it, as it serves only to look up the core and
  // the material, either of which may be null.
  ui::AnalysisChoice choice;
  const catalogue::Shape* core = ui::CoreOf(design, choice);
  const catalogue::Material* material = ui::MaterialOf(design, choice);
  out << "  \"analysis\": {\n    \"settings\": {";
  for (std::size_t i = 0; i < fa::kSettingCount; ++i) {
    out << (i ? ", " : "") << JsonString(fa::kSettings[i].key) << ": " << JsonString(settings.text(i));
  }
  out << "},\n    \"core\": " << (core ? JsonString(core->name) : "null")
      << ",\n    \"material\": " << (material ? JsonString(material->name) : "null")
      << ",\n    \"checks\": [";
  for (std::size_t i = 0; i < fa::kCheckCount; ++i) {
    const fa::CheckDesc& c = fa::kChecks[i];
    const fa::CheckResult& r = a.check(c.id);
    // A check that was not evaluated gives null for both value and limit, so that no leftover
    // number is read as a result.
    const bool evaluated = r.verdict != fa::Verdict::NotEvaluated;
    out << (i ? ",\n      " : "\n      ") << "{\"key\": " << JsonString(c.key)
        << ", \"title\": " << JsonString(c.title) << ", \"limit\": " << JsonString(c.limit)
        << ", \"verdict\": " << JsonString(VerdictName(r.verdict))
        << ", \"value\": " << NumberOrNull(r.value, evaluated)
        << ", \"limit_value\": " << NumberOrNull(r.limit, evaluated)
        << ", \"text\": " << JsonString(a.checkText(c.id)) << '}';
  }
  out << "\n    ],\n    \"notes\": [";
  const std::vector<std::string> notes = a.noteTexts();
  for (std::size_t i = 0; i < notes.size(); ++i) out << (i ? ", " : "") << JsonString(notes[i]);
  out << "],\n    \"methods\": {";
  // Describes each quantity in the table, whether or not this analysis could give it a figure.
  for (std::size_t i = 0; i < fa::kQuantityCount; ++i) {
    const fa::QuantityDesc& q = fa::kQuantities[i];
    out << (i ? ",\n      " : "\n      ") << JsonString(q.key) << ": {\"label\": " << JsonString(q.label)
        << ", \"method\": " << JsonString(q.method) << ", \"reference\": " << JsonString(q.reference) << '}';
  }
  out << "\n    },\n    \"not_modelled\": [";
  for (std::size_t i = 0; i < fa::kNotModelled.size(); ++i) {
    out << (i ? ", " : "") << JsonString(fa::kNotModelled[i]);
  }
  out << "]\n  }";
}

// Lays the figures out in two passes, first measuring the widest label and value, then printing;
// the checks and notes follow in sections of their own.
void WriteAnalysisReport(std::ostream& out, const ui::Design& design, const fa::Analysis& a,
                         const ui::AnalysisSettings& settings) {
  ui::AnalysisChoice choice;
  const catalogue::Shape* core = ui::CoreOf(design, choice);
  const catalogue::Material* material = ui::MaterialOf(design, choice);
  out << "Physical analysis\n  Settings:";
  for (std::size_t i = 0; i < fa::kSettingCount; ++i) {
    const fa::SettingDesc& s = fa::kSettings[i];
    // The settings are the user's own text, hence Visible; a unit is added only where it is not
    // empty.
    out << (i ? ", " : " ") << s.key << ' ' << Visible(std::string(settings.text(i)))
        << (*s.unit ? std::string(" ") + s.unit : std::string());
  }
  out << "\n  Core: " << (core ? std::string(core->name) : std::string("none chosen"))
      << "; material: " << (material ? std::string(material->name) : std::string("none chosen")) << '\n';
  std::size_t labelWidth = 0, valueWidth = 0;
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    // Texts can be long and would push the column of figures far to the right, so they do not
    // count towards the widths.
    if (q.kind == fa::Kind::Text) continue;
    labelWidth = std::max(labelWidth, DisplayWidth(q.label));
    valueWidth = std::max(valueWidth, DisplayWidth(a.shownText(q.id)));
  }
  std::string_view group;
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    if (q.id == fa::Quantity::Checks || q.id == fa::Quantity::Notes) continue;
    // A heading is printed whenever the group changes from the line before, so the table must keep
    // the quantities of one group together or the heading appears twice.
    if (q.group != group) {
      group = q.group;
      out << "  " << group << '\n';
    }
    std::string line = "    " + std::string(q.label);
    // Padding counts display columns and not bytes, so labels with multi-byte characters still
    // line up. With a widest label of 12 columns, one of 5 gets 9 spaces and the values begin 14
    // columns after the indent.
    for (std::size_t w = DisplayWidth(q.label); w < labelWidth + 2; ++w) line += ' ';
    if (a.available(q.id)) {
      const std::string v = a.shownText(q.id);
      // Padding goes before the value, which aligns the figures on the right.
      for (std::size_t w = DisplayWidth(v); w < valueWidth; ++w) line += ' ';
      line += v;
      if (*q.displayUnit()) line += std::string(" ") + q.displayUnit();
    } else {
      line += "- (" + std::string(a.reason(q.id)) + ")";
    }
    out << Visible(line) << "  " << q.key << '\n';
  }
  out << "  Checks (" << a.failedChecks() << " failed)\n";
  for (const fa::CheckDesc& c : fa::kChecks) {
    const fa::CheckResult& r = a.check(c.id);
    out << "    " << c.title << ": " << VerdictName(r.verdict);
    // A passed check needs only its verdict; a failed or unevaluated one also shows its text.
    if (r.verdict != fa::Verdict::Passed) out << " (" << Visible(a.checkText(c.id)) << ')';
    out << '\n';
  }
  out << "  Where the classic figures differ\n";
  const std::vector<std::string> notes = a.noteTexts();
  if (notes.empty()) out << "    (nowhere by more than 10 %)\n";
  for (const std::string& n : notes) out << "    " << Visible(n) << '\n';
  out << '\n';
}

// Built once, on the first call. It begins with a comma because it extends a header line that
// already has columns, and its order, settings before quantities, must match the cells.
const std::string& AnalysisCsvHeader() {
  static const std::string header = [] {
    std::string h;
    for (const fa::SettingDesc& s : fa::kSettings) h += std::string(",") + s.key;
    for (const fa::QuantityDesc& q : fa::kQuantities) {
      if (Shown(q.id)) h += std::string(",") + q.key;
    }
    return h;
  }();
  return header;
}

namespace {

// The failed checks as one CSV cell. The texts are the analysis's own: valid
// UTF-8 on one line, starting with a letter, so only a comma or a quote
// asks for quotes (the cell CsvCell would give, without its copies).
template <class CheckText>
void AppendChecksCell(std::string& out, const fa::Analysis& a, CheckText&& checkText) {
  // The row's earlier cells are already in the string, so the search for commas and quotes must
  // begin here. An offset also stays valid when the string grows.
  const std::size_t start = out.size();
  bool first = true;
  for (const fa::CheckDesc& c : fa::kChecks) {
    if (a.check(c.id).verdict != fa::Verdict::Failed) continue;
    if (!first) out += " | ";
    first = false;
    checkText(out, c.id);
  }
  // This view points into the string and is invalid after the first insertion; both questions are
  // therefore settled before anything is inserted.
  const std::string_view text = std::string_view(out).substr(start);
  const bool quotes = text.find('"') != std::string_view::npos;
  if (!quotes && text.find(',') == std::string_view::npos) return;
  // Working backwards leaves the positions still to be visited unmoved. The test against start
  // ends the loop at the cell's first character, before it could step into the previous cell or
  // below zero. For example, a "b" becomes a ""b"", and with the outer quotes "a ""b""".
  if (quotes) {
    // Each quote doubled, from the last one back.
    for (std::size_t at = out.rfind('"'); at != std::string::npos && at >= start;
         at = at == start ? std::string::npos : out.rfind('"', at - 1)) {
      out.insert(at, 1, '"');
    }
  }
  // The outer quotes come last, or the loop above would double them too.
  out.insert(start, 1, '"');
  out += '"';
}

}  // namespace

namespace {

// The cell of a number: the shortest text that reads back to it, "0" for zero.
char* NumberCell(char* begin, char* end, double v) {
  // Negative zero also compares equal to 0, so it is written as "0" and not as "-0".
  if (v == 0) {
    *begin = '0';
    return begin + 1;
  }
  // No terminating null is written; callers take the length from the returned end.
  return std::to_chars(begin, end, v).ptr;
}

// The settings' cells.
void AppendSettingCells(std::string& out, const ui::AnalysisSettings& settings) {
  for (std::size_t i = 0; i < fa::kSettingCount; ++i) {
    out += ',';
    AppendCsvCell(out, settings.text(i));
  }
}

// The figures' cells; `number` appends the cell of figure q's value,
// `checkText` the text of failed check c.
template <class Number, class CheckText>
void AppendFigureCells(std::string& out, const fa::Analysis& a, Number&& number, CheckText&& checkText) {
  char buffer[32];
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    if (!Shown(q.id)) continue;
    out += ',';
    // The comma is already out, so an unavailable figure leaves an empty cell and the later
    // columns stay in place.
    if (!a.available(q.id)) continue;
    switch (q.kind) {
      case fa::Kind::Number:
        number(out, q.id, a.value(q.id));
        break;
      case fa::Kind::Count:
        out.append(buffer,
                   std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(a.value(q.id))).ptr);
        break;
      case fa::Kind::Mode:
        out += a.value(q.id) != 0 ? "DCM" : "CCM";
        break;
      case fa::Kind::Text:
        // With no failed check the cell stays empty.
        if (a.failedChecks() > 0) AppendChecksCell(out, a, checkText);
        break;
    }
  }
}

// Compares the numbers by their bits: a NaN then matches itself and its text can be reused, while
// 0 and -0, equal under ==, count as different.
bool Same(const fa::CheckResult& x, const fa::CheckResult& y) {
  return x.verdict == y.verdict &&
         std::bit_cast<std::uint64_t>(x.value) == std::bit_cast<std::uint64_t>(y.value) &&
         std::bit_cast<std::uint64_t>(x.limit) == std::bit_cast<std::uint64_t>(y.limit) &&
         x.reason == y.reason && x.detail == y.detail;
}

}  // namespace

// Keeps nothing between calls and formats each cell anew.
void AppendAnalysisCsvCells(std::string& out, const fa::Analysis& a, const ui::AnalysisSettings& settings) {
  AppendSettingCells(out, settings);
  AppendFigureCells(
      out, a,
      [](std::string& o, fa::Quantity, double v) {
        char buffer[32];
        o.append(buffer, NumberCell(buffer, buffer + sizeof buffer, v));
      },
      [&a](std::string& o, fa::Check c) { a.appendCheckText(o, c); });
}

// Changes the writer's kept texts as it goes, so one writer must not be used by two threads at
// once.
void AnalysisCsvWriter::append(std::string& out, const fa::Analysis& a,
                               const ui::AnalysisSettings& settings) {
  // Only `given` is compared, so settings with equal `given` must also have equal texts.
  if (!settingsKept_ || settings.given != settingsGiven_) {
    settingsGiven_ = settings.given;
    settingCells_.clear();
    AppendSettingCells(settingCells_, settings);
    settingsKept_ = true;
  }
  out += settingCells_;
  AppendFigureCells(
      out, a,
      [this](std::string& o, fa::Quantity q, double v) {
        Kept& k = kept_[static_cast<std::size_t>(q)];
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
        // Size 0 marks a figure not yet kept, which works because a written number has at least
        // one character. If a figure is 12.5 in two rows running, the second row copies the four
        // kept characters without formatting.
        if (k.size == 0 || k.bits != bits) {
          k.bits = bits;
          k.size = static_cast<std::uint8_t>(NumberCell(k.text, k.text + sizeof k.text, v) - k.text);
        }
        o.append(k.text, k.size);
      },
      [this, &a](std::string& o, fa::Check c) {
        const fa::CheckResult& r = a.check(c);
        // A text with a reason in it may name the analysis's own parts:
        // made afresh.
        if (r.reason != 0) {
          a.appendCheckText(o, c);
          return;
        }
        KeptCheck& k = checks_[static_cast<std::size_t>(c)];
        // The valid flag is needed for the first use, when the stored result could happen to equal
        // the new one while its text is still empty.
        if (!k.valid || !Same(k.result, r)) {
          k.text.clear();
          a.appendCheckText(k.text, c);
          k.result = r;
          k.valid = true;
        }
        o += k.text;
      });
}

// The position of each column matters: WriteAnalysisKeysJson reads them by index, with 0 the key,
// 3 the label, 4 the unit, 5 the default and 6 the role. Unlike the CSV, the notes are listed here
// too.
std::vector<std::vector<std::string>> AnalysisKeyRows() {
  std::vector<std::vector<std::string>> rows;
  for (const fa::SettingDesc& s : fa::kSettings) {
    rows.push_back({s.key, "-", "-", s.label, s.unit, s.defaultText, kAnalysisInputRole});
  }
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    rows.push_back({q.key, "-", "-", q.label, q.unit, "", kAnalysisRole});
  }
  return rows;
}

// Writes only the objects, with a comma after each but the last; the enclosing brackets are the
// caller's.
void WriteAnalysisKeysJson(std::ostream& out) {
  const auto rows = AnalysisKeyRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    out << "  {\"key\": " << JsonString(r[0]) << ", \"page\": null, \"window\": null, \"box\": null"
        << ", \"symbol\": " << JsonString(r[0]) << ", \"description\": " << JsonString(r[3])
        << ", \"unit\": " << JsonString(r[4]) << ", \"default\": " << JsonString(r[5])
        << ", \"role\": " << JsonString(r[6]);
    // Only keys found among the quantities get a method and a reference; other rows end with their
    // role.
    if (const fa::QuantityDesc* q = fa::FindQuantity(r[0])) {
      out << ", \"method\": " << JsonString(q->method) << ", \"reference\": " << JsonString(q->reference);
    }
    out << '}' << (i + 1 < rows.size() ? ",\n" : "\n");
  }
}

// Empty when nothing failed, so a caller can test for that. One failure reads "1 physical check
// failed: ", two read "2 physical checks failed: ", each followed by the text of the checks.
std::string FailedChecksLine(const fa::Analysis& a) {
  const int n = a.failedChecks();
  if (n == 0) return {};
  return std::to_string(n) + " physical check" + (n == 1 ? "" : "s") +
         " failed: " + a.text(fa::Quantity::Checks);
}

}  // namespace corvane::cli
