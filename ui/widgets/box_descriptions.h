// How the windows describe their boxes to the designer outside the picture:
// the accessible name and description a screen reader announces, and the
// page copied to the clipboard as tab-separated lines.
#pragma once

#include <QString>
#include <string_view>
#include <vector>

#include "ui/pages/window_model.h"

namespace corvane::ui {

// One box of a wizard page (or page 4's mode label) as its window names it.
struct BoxInfo {
  const char* box;
  const char* symbol;       // the symbol beside the box; empty where the window shows only a description
  const char* description;  // the long label, or the quantity shown where the window has none
  const char* unit;         // empty for ratios, counts and names
  const char* side;         // the winding or side of a box in a primary or secondary group, or nullptr
};

// The described boxes of a window, in the order the window shows them; empty
// for the main window and the About box.
const std::vector<BoxInfo>& BoxDescriptions(WindowId window);
// One box's description, or nullptr when the window describes none.
const BoxInfo* BoxDescription(WindowId window, std::string_view box);

// The name that tells the box apart from every other box of its window: the
// symbol, followed by the winding or side where a twin box carries the same
// symbol ("AWG, primary winding"); the description where there is no symbol.
QString AccessibleName(WindowId window, std::string_view box);
// The long label with the unit: "Min input AC voltage (V)".
QString AccessibleDescription(WindowId window, std::string_view box);

// The page as tab-separated lines, one per described box: name, value, unit
// and description, ready to paste into a spreadsheet.
QString PageAsTsv(const WindowModel& window);

}  // namespace corvane::ui
