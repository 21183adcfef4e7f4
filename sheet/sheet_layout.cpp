/*
 * Puts the sheet's facts into the words and choices that a renderer prints: title block lines, the
 * status sentence, the banner's kind and the division of the physical figures into two columns.
 * The functions only read the sheet and keep no state, so they can be called in any order.
 * SheetStatus and StateOf judge the same conditions separately, so a new condition has to be added
 * to both.
 */
#include "sheet/sheet_layout.h"

#include <cmath>

namespace corvane::ui {

std::string SheetTitle(const BuildSheet& sheet) {
  return "Build sheet: " + (sheet.designName.empty() ? std::string("flyback transformer") : sheet.designName);
}

std::string SheetSubtitle(const BuildSheet& sheet) {
  std::string s = "Date " + sheet.date + " \u00b7 Corvane " + sheet.version;
  s += " \u00b7 Design file " + (sheet.designFile.empty() ? std::string("none") : sheet.designFile);
  return s;
}

std::string SheetParts(const BuildSheet& sheet) {
  std::string out;
  for (const SheetPart& p : sheet.parts) out += (out.empty() ? "" : " \u00b7 ") + p.item + " " + p.name;
  return out;
}

std::string SheetNotes(const BuildSheet& sheet) {
  return sheet.designNotes.empty() ? std::string() : "Notes: " + sheet.designNotes;
}

namespace {

// Knows only how many pages were reached, so it takes them to be the first ones: 2 gives "pages 1
// to 2 reached". With all four reached, the cause must be a calculation.
std::string Incomplete(const BuildSheet& sheet) {
  const std::string n = std::to_string(sheet.pagesReached);
  if (sheet.pagesReached == 0) return "the walk reached no page";
  if (sheet.pagesReached == 1) return "the walk stopped on page 1; only page 1 reached";
  if (sheet.pagesReached < 4) return "the walk stopped on page " + n + "; pages 1 to " + n + " reached";
  return "a calculation could not complete; see the warnings";
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += (s.empty() ? "" : "; ") + l;
  return s;
}

}  // namespace

std::string SheetStatus(const BuildSheet& sheet) {
  // Outdated figures come first and hide refused inputs and failed checks from the sentence, while
  // incompleteness is still added.
  if (!sheet.outOfDate.empty()) {
    return "OUT OF DATE: " + Joined(sheet.outOfDate) +
           (sheet.complete ? "" : "; INCOMPLETE: " + Incomplete(sheet));
  }
  if (!sheet.complete) return "INCOMPLETE: " + Incomplete(sheet);
  std::string s;
  if (!sheet.replaced.empty()) {
    s = "Complete, but " + std::string(sheet.replaced.size() == 1 ? "an input was" : "inputs were") +
        " refused and replaced (marked in the tables): " + Joined(sheet.replaced);
  }
  if (sheet.checksFailed()) {
    const std::string checks = std::to_string(sheet.physical.failed) + " physical check" +
                               (sheet.physical.failed == 1 ? "" : "s") +
                               " FAILED (see the physical analysis)";
    // With no refused input, one failed check gives "Complete: ...; but 1 physical check FAILED";
    // after a refusal, which already says "but", it is joined with "and".
    return s.empty() ? "Complete: all four pages reached, every calculation completed; but " + checks
                     : s + "; and " + checks;
  }
  return s.empty() ? "Complete: all four pages reached, every calculation completed" : s;
}

SheetState StateOf(const BuildSheet& sheet) {
  // Tested first, so incompleteness outranks everything that only calls for attention.
  if (!sheet.complete) return SheetState::Incomplete;
  if (!sheet.outOfDate.empty() || !sheet.replaced.empty() || sheet.checksFailed())
    return SheetState::Attention;
  return SheetState::Complete;
}

// Tries a split before each group and after the last, and keeps the one with the smallest
// difference in rows. Groups of 3, 2 and 4 figures take 4, 3 and 5 rows with their titles; the
// splits differ by 12, 4, 2 and 12, so the result is 2. No groups give 0.
std::size_t PhysicalColumnSplit(const PhysicalSection& physical) {
  std::size_t total = 0;
  for (const PhysicalGroup& g : physical.groups) total += 1 + g.figures.size();
  std::size_t best = 0, rows = 0;
  double bestGap = static_cast<double>(total);
  for (std::size_t g = 0; g <= physical.groups.size(); ++g) {
    const double gap = std::abs(static_cast<double>(rows) - static_cast<double>(total - rows));
    // Strictly smaller, so of two equal splits the earlier one stays.
    if (gap < bestGap) {
      bestGap = gap;
      best = g;
    }
    if (g < physical.groups.size()) rows += 1 + physical.groups[g].figures.size();
  }
  return best;
}

}  // namespace corvane::ui
