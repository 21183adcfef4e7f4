// The JSON, CSV and readable forms of a design and of the key table.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>

#include "cli/analysis_output.h"
#include "cli/formats.h"
#include "cli/text_support.h"
#include "core/numeric_text.h"
#include "search/verdict.h"
#include "wizard/parts.h"

namespace corvane::cli {

using ui::WindowId;

std::string JsonString(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceLength(text, i);
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (n > 1) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i++]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// Takes off one line end at most, so a text ending in two line feeds keeps the first. The
// two-character end is tested first; otherwise only its line feed would go and the carriage return
// would stay.
std::string_view WithoutLineEnd(std::string_view text) {
  if (text.ends_with("\r\n")) return text.substr(0, text.size() - 2);
  if (text.ends_with('\n') || text.ends_with('\r')) return text.substr(0, text.size() - 1);
  return text;
}

std::optional<double> ValueOf(std::string_view text) { return ToDouble(WithoutLineEnd(text)); }

// Without a precision, to_chars writes the shortest text that reads back as the same double,
// whatever the locale. That is 24 characters at most, so the buffer of 32 always holds it and the
// error code needs no test.
std::string JsonNumber(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// Writes one member per key, in AllKeys() order. A key without a text gets null for both text and
// value; a text that is no number keeps its text and has a null value. The ending, a line feed,
// the indent and a brace, is relied on by WriteJson, which cuts it off to add more members.
std::string JsonValues(const Design& design, std::string_view indent) {
  std::string out = "{";
  const auto& keys = AllKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Key& k = *keys[i];
    const std::string* text = design.text(k);
    const std::optional<double> value = text ? ValueOf(*text) : std::nullopt;
    out += i > 0 ? ",\n" : "\n";
    out += indent;
    out += "  " + JsonString(k.key) + ": {\"text\": " + (text ? JsonString(*text) : "null") +
           ", \"value\": " + (value ? JsonNumber(*value) : "null") + ", \"unit\": " + JsonString(k.unit) +
           '}';
  }
  out += '\n';
  out += indent;
  out += '}';
  return out;
}

namespace {

// Ten significant digits hide the rounding noise that scaling to millimetres leaves: an area of
// 5.2e-5 times 1e6 prints as 52.
std::string Figure(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

}  // namespace

// The catalogue figures are in metres, square metres, cubic metres and teslas, hence the factors
// 1e3, 1e6, 1e9 and 1e3 for the units in the member names. An empty name is not looked up, and a
// name without a catalogue entry leaves its member out, so the result can be an empty object.
std::string PartsJson(const ui::PartChoice& parts) {
  std::string out = "{";
  if (const catalogue::Shape* s = parts.core.empty() ? nullptr : ui::LookUpCore(parts.core).shape) {
    out += "\"core\": {\"name\": " + JsonString(s->name) + ", \"family\": " + JsonString(s->family) +
           ", \"ae_mm2\": " + Figure(s->ae * 1e6) + ", \"le_mm\": " + Figure(s->le * 1e3) +
           ", \"ve_mm3\": " + Figure(s->ve * 1e9) + ", \"amin_mm2\": " + Figure(s->amin * 1e6) +
           ", \"coil_former\": " +
           (s->bobbin ? (s->bobbin->derived ? std::string("\"derived from the window\"")
                                            : JsonString(s->bobbin->name))
                      : std::string("null")) +
           "}";
  }
  if (const catalogue::Material* m =
          parts.material.empty() ? nullptr : ui::LookUpMaterial(parts.material).material) {
    // A size of 1 means that only the opening brace is there, so the comma is written only after a
    // core.
    if (out.size() > 1) out += ", ";
    out += "\"material\": {\"name\": " + JsonString(m->name) + ", \"maker\": " + JsonString(m->maker) +
           ", \"bsat_25_mT\": " + Figure(m->bsat_25 * 1e3) +
           ", \"bsat_100_mT\": " + Figure(m->bsat_100 * 1e3) + ", \"mu_initial\": " + Figure(m->mu_initial) +
           "}";
  }
  return out + "}";
}

// The readable counterpart of PartsJson, with the same lookups and scaling but rounded figures. It
// gives up to three lines: core, coil former and material. snprintf cuts a line that would pass
// 399 characters rather than overrun the buffer.
std::vector<std::string> PartsLines(const ui::PartChoice& parts) {
  std::vector<std::string> lines;
  char text[400];
  if (const catalogue::Shape* s = parts.core.empty() ? nullptr : ui::LookUpCore(parts.core).shape) {
    std::snprintf(text, sizeof text, "Core      %s: Ae %.1f mm2, le %.1f mm, Ve %.0f mm3, Amin %.1f mm2",
                  std::string(s->name).c_str(), s->ae * 1e6, s->le * 1e3, s->ve * 1e9, s->amin * 1e6);
    lines.push_back(text);
    if (s->bobbin) {
      // The std::string made from the name gives %s its terminating null. The temporary lives
      // until the whole snprintf call ends, so the pointer stays valid even though it comes out of
      // a conditional expression.
      std::snprintf(text, sizeof text, "          coil former %s: bw %.2f mm, H %.2f mm, MTL %.1f mm",
                    s->bobbin->derived ? "derived from the window" : std::string(s->bobbin->name).c_str(),
                    s->bobbin->bw * 1e3, s->bobbin->h * 1e3, s->bobbin->mtl * 1e3);
      lines.push_back(text);
    }
  }
  if (const catalogue::Material* m =
          parts.material.empty() ? nullptr : ui::LookUpMaterial(parts.material).material) {
    std::snprintf(text, sizeof text, "Material  %s (%s): Bsat %.0f mT at 25 C, %.0f mT at 100 C, mu_i %.0f",
                  std::string(m->name).c_str(), std::string(m->maker).c_str(), m->bsat_25 * 1e3,
                  m->bsat_100 * 1e3, m->mu_initial);
    lines.push_back(text);
  }
  return lines;
}

// A null `analysis` leaves the physical figures out. The pages, lists and parts can all end in a
// comma because the "values" member always follows them.
void WriteJson(std::ostream& out, const Design& design, const ui::AnalysisSettings* analysis) {
  // Worked out once, since both the extra values and the analysis member below are written from
  // it.
  const std::optional<flyback::analysis::Analysis> analysed =
      analysis ? std::optional(AnalysisOf(design, *analysis)) : std::nullopt;
  out << "{\n";
  for (std::size_t p = 0; p < kPages.size(); ++p) {
    out << "  " << JsonString(ui::WindowName(kPages[p])) << ": ";
    // A page the walk did not reach is still present, as null, so a reader finds the same page
    // names in every document.
    if (!design.reached[p]) {
      out << "null,\n";
      continue;
    }
    out << '{';
    const auto& names = PageBoxes()[p];
    // The box names and the design's texts are parallel lists: the text at index i belongs to the
    // name at index i, so both must keep the same order.
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) out << ", ";
      out << JsonString(names[i]) << ": " << JsonString(design.texts[p][i]);
    }
    if (kPages[p] == WindowId::Loss) out << ", " << JsonString(kModeLabel) << ": " << JsonString(design.mode);
    out << "},\n";
  }
  auto list = [&](const char* name, const std::vector<std::string>& items, bool last) {
    out << "  " << JsonString(name) << ": [";
    for (std::size_t i = 0; i < items.size(); ++i) out << (i > 0 ? ", " : "") << JsonString(items[i]);
    out << (last ? "]\n" : "],\n");
  };
  list("messages", design.messages, false);
  list("problems", design.problems, false);
  // The catalogue parts, for a design that names any.
  if (!design.parts.empty()) out << "  \"parts\": " << PartsJson(design.parts) << ",\n";
  // Every box again by key, with the number its text reads as.
  std::string values = JsonValues(design, "  ");
  if (!analysed) {
    out << "  \"values\": " << values << '\n';
    out << "}\n";
    return;
  }
  // The analysis's figures join the values, before their closing brace.
  values.resize(values.size() - std::string_view("\n  }").size());
  // The text has just lost its last four characters: a line feed, the two spaces of the indent
  // passed to JsonValues, and the brace. They are written again after the analysis's values. A
  // change to that indent or to the ending JsonValues writes must be made here too.
  out << "  \"values\": " << values;
  WriteAnalysisValues(out, *analysed, *analysis);
  out << "\n  },\n";
  WriteAnalysisMember(out, design, *analysed, *analysis);
  out << "\n}\n";
}

namespace {

// Counts the width in display columns, not bytes, so accented or Greek symbols still line up. A
// text wider than `width` is written whole, with no space after it.
void Pad(std::ostream& out, std::string_view text, std::size_t width) {
  out << text;
  for (std::size_t w = DisplayWidth(text); w < width; ++w) out << ' ';
}

// `p` counts from 0, so index 0 gives "Page 1/4". The window list and the flyback page list are
// read with the same index and must keep the same order.
std::string PageTitle(std::size_t p) {
  return "Page " + std::to_string(p + 1) + "/4, " + ui::WindowName(kPages[p]) + ": " +
         flyback::PageTitle(flyback::kPages[p]);
}

}  // namespace

// Each page takes two passes: the first collects the rows and the widest symbol, description and
// value, the second prints them padded to those widths. The widths start again on every page.
void WriteReport(std::ostream& out, const Design& design, const ui::AnalysisSettings* analysis) {
  for (std::size_t p = 0; p < kPages.size(); ++p) {
    out << PageTitle(p);
    if (!design.reached[p]) {
      out << "\n  (not reached)\n\n";
      continue;
    }
    out << '\n';
    struct Row {
      const flyback::FieldDesc* field;
      std::string value;
    };
    std::vector<Row> rows;
    std::size_t symbolWidth = 0, descriptionWidth = 0, valueWidth = 0;
    for (const flyback::FieldDesc& f : flyback::FieldsOf(static_cast<flyback::Page>(p))) {
      const std::string* text = design.text(f);
      // The value is made printable before it is measured, so the padding fits what is really
      // written. A field without a text gives an empty value.
      rows.push_back({&f, Visible(text ? *text : std::string())});
      symbolWidth = std::max(symbolWidth, DisplayWidth(f.symbolText()));
      descriptionWidth = std::max(descriptionWidth, DisplayWidth(f.descriptionText()));
      valueWidth = std::max(valueWidth, DisplayWidth(rows.back().value));
    }
    // A group's heading is written when the group differs from the row before. Since this starts
    // empty, leading fields without a group get no heading, and a group whose fields were split up
    // would be headed twice.
    std::string_view group;
    for (const Row& r : rows) {
      if (r.field->groupText() != group) {
        group = r.field->groupText();
        out << "  " << group << '\n';
      }
      out << "    ";
      Pad(out, r.field->symbolText(), symbolWidth + 2);
      Pad(out, r.field->descriptionText(), descriptionWidth + 2);
      // The unit is a C string, so its first character tells whether it is empty. The value is
      // padded only when a unit follows, which keeps trailing spaces off the other lines.
      if (*r.field->unit) {
        Pad(out, r.value, valueWidth + 1);
        out << r.field->unit;
      } else {
        out << r.value;
      }
      out << '\n';
    }
    out << '\n';
  }
  if (!design.parts.empty()) {
    out << "Parts\n";
    for (const std::string& line : PartsLines(design.parts)) out << "  " << Visible(line) << '\n';
    out << '\n';
  }
  if (analysis) WriteAnalysisReport(out, design, AnalysisOf(design, *analysis), *analysis);
  out << "Messages\n";
  if (design.messages.empty()) out << "  (none)\n";
  for (const std::string& m : design.messages) out << "  " << Visible(m) << '\n';
  out << "Problems\n";
  if (design.problems.empty()) out << "  (none)\n";
  for (const std::string& m : design.problems) out << "  " << Visible(m) << '\n';
}

namespace {

// The parts a command line and a design file name (wizard/parts.h).
struct PartKey {
  const char* key;
  const char* label;
};
constexpr PartKey kPartKeys[] = {
    {"core", "Core shape (catalogue)"},
    {"material", "Core material (catalogue)"},
};

// With either part empty, joining the two gives the other one alone, without a stray comma.
std::string KeyLabel(const Key& k) {
  const std::string symbol(k.symbolText()), description(k.descriptionText());
  if (symbol.empty() || description.empty()) return symbol + description;
  return symbol + ", " + description;
}

}  // namespace

void WriteKeys(std::ostream& out, bool analysis) {
  struct Row {
    std::string cells[7];
  };
  std::vector<Row> rows;
  // The header is an ordinary row, so its words count towards the column widths. The cells of
  // every later row must follow this order.
  rows.push_back({{"key", "page", "box", "label", "unit", "default", "role"}});
  for (const Key* k : AllKeys()) {
    const WindowId window = ui::WindowOf(k->page);
    rows.push_back({{k->key, std::to_string(PageNumber(window)) + " " + ui::WindowName(window), k->control,
                     KeyLabel(*k), k->unit, Visible(k->defaultText), RoleName(*k)}});
  }
  for (const PartKey& p : kPartKeys) rows.push_back({{p.key, "-", "-", p.label, "", "", "part"}});
  if (analysis) {
    for (const auto& r : AnalysisKeyRows()) rows.push_back({{r[0], r[1], r[2], r[3], r[4], r[5], r[6]}});
  }
  std::size_t widths[7] = {};
  for (const Row& r : rows) {
    for (int c = 0; c < 7; ++c) widths[c] = std::max(widths[c], DisplayWidth(r.cells[c]));
  }
  for (const Row& r : rows) {
    // Two spaces separate the columns. The seventh cell is written without padding, so lines do
    // not end in spaces.
    for (int c = 0; c < 6; ++c) Pad(out, r.cells[c], widths[c] + 2);
    out << r.cells[6] << '\n';
  }
}

// Writes the same keys as WriteKeys, but with symbol and description apart and the default as it
// is, not passed through Visible. Each key's object can end in a comma because the part keys
// always follow.
void WriteKeysJson(std::ostream& out, bool analysis) {
  out << "[\n";
  const auto& keys = AllKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Key& k = *keys[i];
    const WindowId window = ui::WindowOf(k.page);
    out << "  {\"key\": " << JsonString(k.key) << ", \"page\": " << PageNumber(window)
        << ", \"window\": " << JsonString(ui::WindowName(window)) << ", \"box\": " << JsonString(k.control)
        << ", \"symbol\": " << JsonString(k.symbolText())
        << ", \"description\": " << JsonString(k.descriptionText()) << ", \"unit\": " << JsonString(k.unit)
        << ", \"default\": " << JsonString(k.defaultText) << ", \"role\": " << JsonString(RoleName(k))
        << "},\n";
  }
  for (std::size_t i = 0; i < std::size(kPartKeys); ++i) {
    const PartKey& p = kPartKeys[i];
    // Only the last part needs care with its comma: at i = 1 of 2 the first test fails, so a comma
    // is written only when the analysis's keys continue the array.
    out << "  {\"key\": " << JsonString(p.key) << ", \"page\": null, \"window\": null, \"box\": null"
        << ", \"symbol\": " << JsonString(p.key) << ", \"description\": " << JsonString(p.label)
        << ", \"unit\": \"\", \"default\": \"\", \"role\": \"part\"}"
        << (i + 1 < std::size(kPartKeys) || analysis ? ",\n" : "\n");
  }
  if (analysis) WriteAnalysisKeysJson(out);
  out << "]\n";
}

// Quotes a field only when it holds a comma, a quote or a line end, and doubles each quote inside:
// 3" core, long becomes "3"" core, long". Invalid UTF-8 is dealt with first, so the test and the
// copy work on the text that is written.
std::string CsvField(std::string_view text) {
  std::string valid = ValidUtf8(text);
  if (valid.find_first_of(",\"\r\n") == std::string::npos) return valid;
  std::string out = "\"";
  for (char c : valid) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Makes a one-line cell for a spreadsheet: the final line end goes, and inner ones become a
// backslash and an n. The formula guard comes before CsvField, so its apostrophe lands inside the
// quotes if the cell needs them.
std::string CsvCell(std::string_view text) {
  text = WithoutLineEnd(text);
  std::string flat;
  flat.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // A carriage return and line feed pair counts as one line end; without the skip it would
      // give two \n marks.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      flat += "\\n";
    } else {
      flat += text[i];
    }
  }
  if (!flat.empty()) {
    const char first = flat.front();
    const bool sign = first == '+' || first == '-';
    if (first == '=' || first == '@' || (sign && !ToDouble(flat))) flat.insert(0, 1, '\'');
  }
  return CsvField(flat);
}

std::string CsvHeader(const Key& key, Columns columns) { return CsvHeader(key, columns, kSweptColumn); }

std::string GridColumn(const Key& key) { return GridColumn(std::string_view(key.key)); }

std::string GridColumn(std::string_view name) { return std::string(kSweptColumn) + "_" + std::string(name); }

std::string CsvHeader(const Key& key, Columns columns, std::string_view swept) {
  return CsvHeader(std::string_view(key.key), columns, swept);
}

// The columns must match what CsvRowWriter::append writes, cell for cell. The exact form heads its
// first column with `name` and the others with window.box, and ignores `swept` and `analysis`; the
// key form heads its first column with `swept` and does not use `name`.
std::string CsvHeader(std::string_view name, Columns columns, std::string_view swept, bool analysis) {
  std::string out;
  if (columns == Columns::Exact) {
    out = CsvField(name);
    for (std::size_t p = 0; p < kPages.size(); ++p) {
      const std::string window = ui::WindowName(kPages[p]);
      for (const std::string& box : PageBoxes()[p]) out += ',' + CsvField(window + "." + box);
      if (kPages[p] == WindowId::Loss) out += ',' + CsvField(window + "." + kModeLabel);
    }
    return out + ",messages\n";
  }
  return CsvCell(swept) + CsvKeyHeader() + (analysis ? AnalysisCsvHeader() : std::string()) + '\n';
}

// Starts with a comma and has no line end, so a caller can put its own columns before it and the
// analysis's after it. AppendKeyCells writes the cells in this same order.
std::string CsvKeyHeader() {
  std::string out;
  for (const Key* k : AllKeys()) out += ',' + CsvCell(k->key);
  return out + ",messages," + kFeasibleColumn;
}

namespace {

// True for a text that every cell form leaves as it is apart from the
// formula guard: plain ASCII with no line end, comma or quote.
bool PlainCell(std::string_view text) {
  // Eight characters at a time: a byte of 0x80 or more sets its top bit,
  // and one of the four plain-breaking characters gives a zero byte after
  // the xor with it, which the has-zero test finds.
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  // For a comma, the xor turns the byte 0x2C into 0x00; subtracting 1 gives 0xFF, and its top bit
  // survives both masks. The neighbouring 0x2D becomes 0x01, then 0x00, and leaves nothing. A
  // borrow can mark a byte above a real zero as well, but never a word without one, so the yes or
  // no is exact.
  auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const char* p = text.data();
  std::size_t n = text.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t v;
    // memcpy reads the eight bytes whatever their alignment. Byte order does not matter, as each
    // test treats all bytes alike.
    std::memcpy(&v, p, 8);
    if ((v & kHighs) || hasZero(v ^ (kOnes * '\r')) || hasZero(v ^ (kOnes * '\n')) ||
        hasZero(v ^ (kOnes * ',')) || hasZero(v ^ (kOnes * '"'))) {
      // `p` still points at the block that failed, so the byte loop below meets the offending
      // character and returns false.
      break;
    }
  }
  static constexpr auto kBreaks = [] {
    std::array<bool, 256> breaks{};
    for (std::size_t c = 0x80; c < 256; ++c) breaks[c] = true;
    for (const unsigned char c : {'\r', '\n', ',', '"'}) breaks[c] = true;
    return breaks;
  }();
  // Handles the last bytes, fewer than eight, as well as a block the loop above stopped at. An
  // empty text passes both loops and is plain.
  for (; n > 0; ++p, --n) {
    if (kBreaks[static_cast<unsigned char>(*p)]) return false;
  }
  return true;
}

// CsvField(text) and CsvCell(text) appended to `out`, without a temporary
// for the plain texts that nearly every box holds.
void AppendCsvField(std::string& out, std::string_view text) {
  if (PlainCell(text)) {
    out += text;
  } else {
    out += CsvField(text);
  }
}

}  // namespace

// Must give the same cell as CsvCell. A plain text has no line end to strip or flatten and nothing
// to quote, so only the formula guard is left to apply, and it has to stay in step with the one
// there.
void AppendCsvCell(std::string& out, std::string_view text) {
  if (!PlainCell(text)) {
    out += CsvCell(text);
    return;
  }
  if (!text.empty()) {
    const char first = text.front();
    if (first == '=' || first == '@' || ((first == '+' || first == '-') && !ToDouble(text))) out += '\'';
  }
  out += text;
}

namespace {

// The messages a window showed, joined by " | ".
std::string JoinedMessages(const Design& design) {
  std::string joined;
  for (std::size_t i = 0; i < design.messages.size(); ++i) {
    if (i > 0) joined += " | ";
    joined += design.messages[i];
  }
  return joined;
}

// The key columns of a row, each after a comma: every key's cell, the
// messages and whether the design is feasible.
void AppendKeyCells(std::string& out, const Design& design) {
  // A key without a text still gets its comma, so every row has the same number of columns.
  const std::size_t keys = AllKeys().size();
  for (std::size_t k = 0; k < keys; ++k) {
    out += ',';
    if (const std::string* text = KeyText(design, k)) AppendCsvCell(out, *text);
  }
  out += ',';
  // A single message needs no joining, so its text is used directly; the cell is the same as
  // JoinedMessages would give.
  if (design.messages.size() == 1) {
    AppendCsvCell(out, design.messages[0]);
  } else if (!design.messages.empty()) {
    AppendCsvCell(out, JoinedMessages(design));
  }
  out += search::Feasible(design) ? ",1" : ",0";
}

}  // namespace

namespace {

// The keys of each page, [first, last) in AllKeys(), which lists them page
// by page; none when some key stood apart from its page's others.
struct KeyRange {
  std::size_t first = 0, last = 0;
};
// Built on the first call and kept. The walk takes each page's run of keys in turn: pages 0, 0, 1
// give [0, 2) and [2, 3), and later pages get empty ranges.
const std::optional<std::array<KeyRange, flyback::kPageCount>>& PageKeys() {
  static const auto ranges = []() -> std::optional<std::array<KeyRange, flyback::kPageCount>> {
    std::array<KeyRange, flyback::kPageCount> r{};
    const auto& keys = AllKeys();
    std::size_t k = 0;
    for (std::size_t p = 0; p < flyback::kPageCount; ++p) {
      r[p].first = k;
      while (k < keys.size() && static_cast<std::size_t>(keys[k]->page) == p) ++k;
      r[p].last = k;
    }
    // Keys left over mean the order was broken: with pages 0, 0, 1, 0 the walk stops at 3 of 4.
    // The empty result makes CsvRowWriter::append write the keys one by one, without its page
    // cache.
    if (k != keys.size()) return std::nullopt;
    return r;
  }();
  return ranges;
}

}  // namespace

// Writes a page's cells, each after its comma. In the exact form a page that was not reached gives
// empty cells, not fewer, so later columns keep their places.
void CsvRowWriter::appendPage(std::string& out, std::size_t p, const Design& design) const {
  if (columns_ == Columns::Exact) {
    const std::size_t n = PageBoxes()[p].size();
    for (std::size_t i = 0; i < n; ++i) {
      out += ',';
      if (design.reached[p]) AppendCsvField(out, design.texts[p][i]);
    }
    if (kPages[p] == WindowId::Loss) {
      out += ',';
      if (design.reached[p]) AppendCsvField(out, design.mode);
    }
    return;
  }
  // Reads the optional without a test: append calls this for the key columns only when PageKeys()
  // holds ranges.
  const KeyRange keys = (*PageKeys())[p];
  for (std::size_t k = keys.first; k < keys.last; ++k) {
    out += ',';
    if (const std::string* text = KeyText(design, k)) AppendCsvCell(out, *text);
  }
}

namespace {
// A static object, so the reference that append binds to it stays valid.
const ui::AnalysisSettings& NoSettings() {
  static const ui::AnalysisSettings none;
  return none;
}
}  // namespace

// Appends one whole row with its line end and gives the number of failed physical checks, which is
// 0 when the writer has no analysis columns. Pages unchanged since the row before are copied from
// `cells_` instead of being formatted again, which pays off when a sweep alters only later pages.
std::size_t CsvRowWriter::append(std::string& out, std::string_view value, const Design& design) {
  if (columns_ == Columns::Exact) {
    AppendCsvField(out, value);
  } else {
    AppendCsvCell(out, value);
  }
  if (columns_ == Columns::Keys && !PageKeys()) {
    // Keys out of their pages' order: every cell in turn.
    const std::size_t keys = AllKeys().size();
    for (std::size_t k = 0; k < keys; ++k) {
      out += ',';
      if (const std::string* text = KeyText(design, k)) AppendCsvCell(out, *text);
    }
  } else {
    for (std::size_t p = 0; p < flyback::kPageCount; ++p) {
      const std::uint64_t stamp = design.pageStamps[p];
      // An equal stamp is taken to mean the page's texts are the same. With stamps 7, 8 after a
      // row with 7, 9, the first page is copied and the second rebuilt. Stamp 0 marks a page that
      // cannot be compared, so it is rebuilt every time. Code that changes a page's texts must not
      // leave an old non-zero stamp on it.
      if (stamp == 0 || stamp != stamps_[p]) {
        cells_[p].clear();
        appendPage(cells_[p], p, design);
        stamps_[p] = stamp;
      }
      out += cells_[p];
    }
  }
  out += ',';
  // The exact form keeps messages as they are, line ends and leading signs included, with CSV
  // quoting only; the key form below applies the spreadsheet rules.
  if (columns_ == Columns::Exact) {
    AppendCsvField(out, JoinedMessages(design));
  } else {
    if (design.messages.size() == 1) {
      AppendCsvCell(out, design.messages[0]);
    } else if (!design.messages.empty()) {
      AppendCsvCell(out, JoinedMessages(design));
    }
  }
  std::size_t failed = 0;
  if (columns_ == Columns::Keys) {
    // One analysis of the design for the feasible column and the analysis's
    // own, with the same settings; none for a design the pages refused
    // unless its columns need it.
    const ui::AnalysisSettings& settings = analysis_ ? *analysis_ : settings_ ? *settings_ : NoSettings();
    const bool pages = search::PagesPass(design);
    std::optional<flyback::analysis::Analysis> a;
    // The analysis is needed when the pages pass, to decide feasibility, or when its columns are
    // wanted even for a refused design.
    if (pages || analysis_) a.emplace(AnalysisOf(design, settings));
    // The order of the test matters: when the pages fail and no analysis columns are wanted, `a`
    // is empty, and && keeps it from being read.
    out += pages && search::Feasible(design, *a) ? ",1" : ",0";
    if (analysis_) {
      analysisCells_.append(out, *a, *analysis_);
      failed = a->failedChecks();
    }
  }
  out += '\n';
  return failed;
}

// Makes a new writer for each call, so no page cells carry over from an earlier row. For many
// rows, one CsvRowWriter kept by the caller saves that work.
std::string CsvRow(const std::string& value, const Design& design, Columns columns,
                   const ui::AnalysisSettings* analysis) {
  std::string out;
  out.reserve(512);  // a default design's row is about 450 characters
  CsvRowWriter(columns, analysis).append(out, value, design);
  return out;
}

// The cells under CsvKeyHeader's columns, with a leading comma and no line end, for a caller that
// writes its own first cells.
std::string CsvKeyCells(const Design& design) {
  std::string out;
  out.reserve(512);
  AppendKeyCells(out, design);
  return out;
}

void WriteCsvHeader(std::ostream& out, const Key& key, Columns columns) { out << CsvHeader(key, columns); }

void WriteCsvRow(std::ostream& out, const std::string& value, const Design& design, Columns columns) {
  out << CsvRow(value, design, columns);
}

}  // namespace corvane::cli
