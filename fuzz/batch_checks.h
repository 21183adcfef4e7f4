// What must hold of every design the batch calculator gives, whatever texts
// it is given: the same rules as for the windows (fuzz/session_driver.h),
// read from the design's texts, plus its own promise that every output is
// valid UTF-8 and that no walk breaks off with an error from the pages.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/formats.h"
#include "cli/keys.h"
#include "cli/plot.h"
#include "cli/sweep.h"
#include "fuzz/session_driver.h"

namespace corvane::session {

// Whether a text is well-formed UTF-8: no stray continuation byte, no
// truncated or overlong sequence, no surrogate, nothing beyond U+10FFFF.
inline bool IsUtf8(std::string_view t) {
  for (std::size_t i = 0; i < t.size();) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    std::size_t length;
    unsigned long cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + length > t.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char d = static_cast<unsigned char>(t[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

// The first rule a design breaks, or the empty text. `settings` are the
// texts the walk was given.
inline std::string CheckDesign(const cli::Design& d, const std::vector<cli::Setting>& settings) {
  for (std::size_t p = 0; p < cli::kPages.size(); ++p) {
    if (!d.reached[p]) continue;
    const WindowId page = cli::kPages[p];
    const std::vector<std::string>& names = cli::PageBoxes()[p];
    if (d.texts[p].size() != names.size()) {
      return std::string(Describe(page)) + " has " + std::to_string(d.texts[p].size()) + " texts for " +
             std::to_string(names.size()) + " boxes";
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& text = d.texts[p][i];
      const cli::Key* key = nullptr;
      for (const cli::Key* k : cli::Keys()) {
        if (ui::WindowOf(k->page) == page && names[i] == k->control) key = k;
      }
      const cli::Setting* given = nullptr;  // the last text given for the box
      for (const cli::Setting& s : settings) {
        if (key && s.key == key) given = &s;
      }
      if (given && given->text == text) continue;
      auto where = [&] {
        return std::string(Describe(page)) + " box " + names[i] + " shows " + Literal(text);
      };
      if (NamesNonFinite(text)) return where() + ", a number that is not finite";
      if (IsNumberText(text)) continue;
      if (!key) return where() + " in a result box, not the text of a number";
      // An input box: its default, or empty as page 3's turns box is while
      // page 2 has no turns to hand on.
      if (text != key->defaultText && !text.empty()) {
        return where() + ", neither given, nor its default, nor the text of a number";
      }
    }
  }
  if (d.reached[cli::kPageCount - 1] && d.mode != "CCM" && d.mode != "DCM") {
    return "page 4's mode label shows " + Literal(d.mode);
  }
  for (const std::string& m : d.messages) {
    if (!IsKnownMessage(m)) return "unknown message " + Literal(m);
  }
  for (const std::string& problem : d.problems) {
    // An exception out of a page's event, which would end the windowed
    // program.
    if (problem.find("broke off") != std::string::npos) return "the walk broke off: " + problem;
  }
  std::ostringstream json, report;
  cli::WriteJson(json, d);
  cli::WriteReport(report, d);
  if (!IsUtf8(json.str())) return "the JSON output is not valid UTF-8";
  if (!IsUtf8(report.str())) return "the report is not valid UTF-8";
  // A CSV record is one line, whatever the texts hold.
  for (const cli::Columns columns : {cli::Columns::Keys, cli::Columns::Exact}) {
    const std::string row = cli::CsvRow("1", d, columns);
    if (!IsUtf8(row)) return "a CSV record is not valid UTF-8";
    if (columns == cli::Columns::Keys &&
        (row.find_first_of("\r\n") != row.size() - 1 || row.back() != '\n')) {
      return "a CSV record is not one line: " + Literal(row);
    }
  }
  return "";
}

// A printable list of the settings, to replay a walk.
inline std::string DescribeSettings(const std::vector<cli::Setting>& settings) {
  std::string out;
  for (const cli::Setting& s : settings) out += std::string(" --set ") + s.key->key + "=" + Literal(s.text);
  return out;
}

}  // namespace corvane::session
