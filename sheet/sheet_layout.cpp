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

std::string SheetNotes(const BuildSheet& sheet) {
  return sheet.designNotes.empty() ? std::string() : "Notes: " + sheet.designNotes;
}

std::string SheetStatus(const BuildSheet& sheet) {
  if (sheet.checksFailed()) {
    const std::string n = std::to_string(sheet.physical.failed);
    return "Complete: all four pages reached, every calculation completed; but " + n + " physical check" +
           (sheet.physical.failed == 1 ? "" : "s") + " FAILED (see the physical analysis)";
  }
  if (sheet.complete) return "Complete: all four pages reached, every calculation completed";
  std::string s = "INCOMPLETE: ";
  const std::string n = std::to_string(sheet.pagesReached);
  if (sheet.pagesReached == 0) {
    s += "the walk reached no page";
  } else if (sheet.pagesReached == 1) {
    s += "the walk stopped on page 1; only page 1 reached";
  } else if (sheet.pagesReached < 4) {
    s += "the walk stopped on page " + n + "; pages 1 to " + n + " reached";
  } else {
    s += "a calculation could not complete; see the warnings";
  }
  return s;
}

std::size_t PhysicalColumnSplit(const PhysicalSection& physical) {
  std::size_t total = 0;
  for (const PhysicalGroup& g : physical.groups) total += 1 + g.figures.size();
  std::size_t best = 0, rows = 0;
  double bestGap = static_cast<double>(total);
  for (std::size_t g = 0; g <= physical.groups.size(); ++g) {
    const double gap = std::abs(static_cast<double>(rows) - static_cast<double>(total - rows));
    if (gap < bestGap) {
      bestGap = gap;
      best = g;
    }
    if (g < physical.groups.size()) rows += 1 + physical.groups[g].figures.size();
  }
  return best;
}

}  // namespace corvane::ui
