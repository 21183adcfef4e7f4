// Reading build sheets back as their readers would: the text of a PDF through
// poppler's pdftotext, and the check that every box of the pages a walk
// reached shows up with its value and unit.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flyback/fields.h"
#include "sheet/build_sheet.h"
#include "tests/scratch_dir.h"
#include "wizard/walk.h"

namespace corvane::ui::testing {

// A folder of the test's own, removed with everything in it afterwards.
class ScratchDir : public corvane::tests::ScratchDir {
 public:
  ScratchDir() : corvane::tests::ScratchDir("corvane-sheet") {}
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ShellResult {
  int status = -1;  // the exit code, -1 when the command did not end normally
  std::string out;
};

// Runs a shell command and gathers its standard output.
inline ShellResult RunShell(const std::string& command) {
  ShellResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The PDF's text in its layout; empty when pdftotext fails.
inline std::string PdfText(const std::string& pdf) {
  const ShellResult r = RunShell("pdftotext -layout " + Quote(pdf) + " - 2>/dev/null");
  return r.status == 0 ? r.out : std::string();
}

inline int PdfPages(const std::string& pdf) {
  const ShellResult r = RunShell("pdfinfo " + Quote(pdf) + " 2>/dev/null");
  const std::size_t at = r.out.find("Pages:");
  if (r.status != 0 || at == std::string::npos) return -1;
  return std::atoi(r.out.c_str() + at + 6);
}

inline bool Blank(char c) { return c == ' ' || c == '\t'; }

// Whether a line holds `value` as a word of its own, followed (after blanks)
// by `unit` as a word of its own when there is a unit.
inline bool HasValueAndUnit(const std::string& line, const std::string& value, const std::string& unit) {
  for (std::size_t at = line.find(value); at != std::string::npos; at = line.find(value, at + 1)) {
    if (at > 0 && !Blank(line[at - 1])) continue;
    std::size_t end = at + value.size();
    if (unit.empty()) {
      if (end == line.size() || Blank(line[end])) return true;
      continue;
    }
    if (end == line.size() || !Blank(line[end])) continue;
    while (end < line.size() && Blank(line[end])) ++end;
    if (line.compare(end, unit.size(), unit) != 0) continue;
    end += unit.size();
    if (end == line.size() || Blank(line[end])) return true;
  }
  return false;
}

// Every box of the pages the walk reached, "symbol value unit", whose value
// is not found in `text` followed by its unit on the same line.
inline std::vector<std::string> MissingValues(const std::string& text, const Design& d) {
  std::vector<std::string> missing;
  for (flyback::Page p : flyback::kPages) {
    for (const flyback::FieldDesc& l : flyback::FieldsOf(p)) {
      const std::string* raw = d.text(l);
      if (!raw) continue;
      const std::string value = ui::ShownBoxText(*raw);
      const std::string unit = l.unit;
      bool found = false;
      std::istringstream lines(text);
      for (std::string line; !found && std::getline(lines, line);) found = HasValueAndUnit(line, value, unit);
      if (!found) missing.push_back(std::string(l.symbolText()) + " " + value + " " + unit);
    }
  }
  return missing;
}

// The text of one page of a PDF.
inline std::string PdfPageText(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  return RunShell("pdftotext -layout -f " + n + " -l " + n + " " + Quote(pdf) + " - 2>/dev/null").out;
}

// Why a PDF is not the build sheet with its classic figures whole on its
// first two pages (the title block, pages 1 and 2 on the first; pages 3 and
// 4, the winding instructions and every figure on the second) and the
// physical analysis, when there is one, on the pages after; empty when it
// is.
inline std::string SheetPagesFault(const std::string& pdf) {
  const int pages = PdfPages(pdf);
  if (pages < 2) return "the PDF has " + std::to_string(pages) + " pages";
  const std::string first = PdfPageText(pdf, 1), second = PdfPageText(pdf, 2);
  for (const char* part : {"Build sheet:", "Page 1/4", "Page 2/4"}) {
    if (first.find(part) == std::string::npos) return std::string("page 1 lacks ") + part;
  }
  for (const char* part :
       {"Page 3/4", "Page 4/4", "Winding instructions", "Loss budget", "Losses against the AC input"}) {
    if (second.find(part) == std::string::npos) return std::string("page 2 lacks ") + part;
  }
  // The curve's legend ends with the total (or the curve says why it is not
  // drawn): a sheet whose figures run off the page loses it.
  const std::size_t curve = second.find("Losses against the AC input");
  if (second.find("Total loss", curve) == std::string::npos &&
      second.find("Not drawn", curve) == std::string::npos)
    return "page 2 ends before the loss curve's legend";
  // After them the physical analysis, then the transformer construction sheet
  // on pages of its own, when there are such pages.
  bool constructionSheet = false;
  for (int p = 3; p <= pages; ++p) {
    const std::string text = PdfPageText(pdf, p);
    const std::size_t begins = text.find_first_not_of(" \n\f");
    if (begins != std::string::npos && text.compare(begins, 31, "Transformer construction sheet:") == 0) {
      constructionSheet = true;
      continue;
    }
    if (constructionSheet) return "page " + std::to_string(p) + " follows the construction sheet";
    if (p == 3 && begins != text.find("Physical analysis"))
      return "page 3 does not begin with the physical analysis";
    for (const char* classic : {"Page 4/4", "Losses against the AC input", "Winding instructions"}) {
      if (text.find(classic) != std::string::npos) return "page " + std::to_string(p) + " holds " + classic;
    }
  }
  return {};
}

// The words of a PDF set smaller than `points`, as pdftotext measures them:
// a word's box is its typeface's ascent and descent, 1.16 of its size for
// DejaVu Sans. A subscript (a smaller word that starts where a word of the
// full size ends, as in C with bulk below it) is not body text and is left
// out. Each as "word (7.5 pt)"; "no words" when pdftotext found none.
inline std::vector<std::string> SmallWords(const std::string& pdf, double points = 8.0) {
  const ShellResult r = RunShell("pdftotext -bbox " + Quote(pdf) + " - 2>/dev/null");
  struct Word {
    double x0, y0, x1, y1;
    std::string text;
  };
  std::vector<Word> words;
  const std::string open = "<word xMin=\"";
  for (std::size_t at = r.out.find(open); at != std::string::npos; at = r.out.find(open, at + 1)) {
    Word w{};
    if (std::sscanf(r.out.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &w.x0,
                    &w.y0, &w.x1, &w.y1) != 4)
      continue;
    const std::size_t from = r.out.find('>', at) + 1, to = r.out.find("</word>", from);
    w.text = r.out.substr(from, to - from);
    words.push_back(w);
  }
  if (words.empty()) return {"no words"};
  constexpr double kBox = 1.16;
  const double least = points * kBox - 0.05;
  std::vector<std::string> small;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Word& w = words[i];
    if (w.y1 - w.y0 >= least) continue;
    if (i > 0) {
      const Word& before = words[i - 1];
      const double step = w.x0 - before.x1;
      if (before.y1 - before.y0 >= least && step > -0.5 && step < 1.0) continue;
    }
    char size[32];
    std::snprintf(size, sizeof size, "%.2f", (w.y1 - w.y0) / kBox);
    small.push_back(w.text + " (" + size + " pt)");
  }
  return small;
}

inline std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "\n  " + x;
  return s;
}

}  // namespace corvane::ui::testing
