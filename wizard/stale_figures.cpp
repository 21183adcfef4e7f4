/*
 * Compares box texts and words each mismatch as one report line, in two independent checks. One
 * sets page 3's turns against page 2's within a single design; the other sets the results on show
 * against a fresh walk of the same inputs. Both only read the designs they are given, and an empty
 * list means that the check found nothing to report.
 */
#include "wizard/stale_figures.h"

#include "core/numeric_text.h"
#include "flyback/fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"

namespace corvane::ui {

namespace fb = flyback;

namespace {

// A box text as a report line shows it: without the line ends that close it.
std::string Plain(const std::string& text) { return std::string(fb::Trimmed(text)); }

// Equal texts match even when they are not numbers; otherwise both must read as numbers, so "12"
// and "12.0" match, while "12" and an unreadable text do not.
bool SameTurns(const std::string& a, const std::string& b) {
  if (Plain(a) == Plain(b)) return true;
  const auto x = ToDouble(Plain(a)), y = ToDouble(Plain(b));
  return x && y && *x == *y;
}

// "Psense (p_sense) 0.37 W"
std::string Figure(const fb::FieldDesc& f, const std::string& text) {
  std::string s = std::string(f.shortSymbol().empty() ? f.descriptionText() : f.shortSymbol()) + " (" +
                  f.key + ") " + Plain(text);
  // An empty unit adds nothing, not even the space. The pointer itself must not be null.
  if (*f.unit) s += std::string(" ") + f.unit;
  return s;
}

// What recalculates a page's results in the windows.
const char* Refresh(fb::Page page) {
  // There is no default case; the empty string after the switch only serves a value outside the
  // four pages.
  switch (page) {
    case fb::Page::Electrical:
      return "retype one of page 1's inputs to recalculate them";
    case fb::Page::Transformer:
      return "retype one of page 2's inputs (or leave its N or Vaccritical box) to recalculate them";
    case fb::Page::Winding:
      return "retype one of page 3's inputs to recalculate them";
    case fb::Page::Loss:
      return "click into page 4's Vac box and leave it to recalculate them";
  }
  return "";
}

constexpr std::size_t kNamed = 4;  // figures named a page; the rest counted

}  // namespace

std::vector<std::string> TurnsNotPageTwos(const Design& design) {
  namespace ft = fb::transformer;
  namespace fw = fb::winding;
  std::vector<std::string> lines;
  for (const auto& [designed, wound] : {std::pair{ft::Field::PrimaryTurns, fw::Field::PriTurns},
                                        std::pair{ft::Field::SecondaryTurns, fw::Field::SecTurns}}) {
    const fb::FieldDesc& d = ft::Describe(designed);
    const fb::FieldDesc& w = fw::Describe(wound);
    const std::string* two = design.text(d);
    const std::string* three = design.text(w);
    // Design::text gives null for a page the design did not reach, so this test must come before
    // the texts are read.
    if (!two || !three || SameTurns(*two, *three)) continue;
    lines.push_back("page 3's " + Figure(w, *three) + " are not page 2's " + Figure(d, *two) +
                    " (page 3 takes page 2's turns only at its first showing, or as given): type " +
                    Plain(*two) + " into page 3's " + std::string(w.shortSymbol()) + " (" + w.key +
                    ") to wind page 2's design");
  }
  return lines;
}

std::vector<std::string> FiguresNotOfTheirTexts(const Design& shown, const Design& walked) {
  std::vector<std::string> lines;
  for (std::size_t p = 0; p < fb::kPageCount; ++p) {
    if (!shown.reached[p]) continue;
    const fb::Page page = fb::kPages[p];
    const std::string name = "page " + std::to_string(p + 1) + "'s ";
    // With no walked page to compare against, the whole page is reported at once instead of figure
    // by figure.
    if (!walked.reached[p]) {
      lines.push_back(name +
                      "figures belong to no walk of the inputs shown: those inputs stop the walk before "
                      "this page");
      continue;
    }
    std::vector<std::string> figures;
    for (const fb::FieldDesc& f : fb::FieldsOf(page)) {
      // Inputs are the same in both designs by the caller's contract, so only results can tell
      // them apart.
      if (f.role == fb::Role::Input) continue;
      const std::string* a = shown.text(f);
      const std::string* b = walked.text(f);
      // Compared as exact text, unlike the turns: "0.370" against "0.37" counts as a difference. A
      // field for which either design has no text is passed over. The line quotes the text on
      // show, not the walked one.
      if (a && b && *a != *b) figures.push_back(Figure(f, *a));
    }
    if (figures.empty()) continue;
    std::string named;
    // Six differing figures give four by name, then "and 2 more"; exactly four give no count. The
    // verb below goes by the full number, not by how many are named.
    for (std::size_t i = 0; i < figures.size() && i < kNamed; ++i) named += (i ? ", " : "") + figures[i];
    if (figures.size() > kNamed) named += " and " + std::to_string(figures.size() - kNamed) + " more";
    lines.push_back(name + named + (figures.size() == 1 ? " does" : " do") +
                    " not follow from the texts shown: " + Refresh(page));
  }
  return lines;
}

}  // namespace corvane::ui
