// How the windows describe their boxes to the designer outside the picture:
// the accessible name and description a screen reader announces, and the
// page copied to the clipboard as tab-separated lines. Symbols,
// descriptions and units are those of the pages' descriptor tables.
#pragma once

#include <QString>
#include <string_view>

#include "wizard/window_model.h"

namespace corvane::ui {

// The name that tells the box apart from every other box of its window: the
// symbol, followed by the winding or side where a twin box carries the same
// symbol ("AWG, primary winding"); the description where there is no symbol.
// Empty for a control no descriptor table describes.
QString AccessibleName(WindowId window, std::string_view box);
// The long label with the unit: "Min input AC voltage (V)".
QString AccessibleDescription(WindowId window, std::string_view box);

// The page as tab-separated lines, one per described box: name, value, unit
// and description, ready to paste into a spreadsheet.
QString PageAsTsv(const WindowModel& window);

}  // namespace corvane::ui
