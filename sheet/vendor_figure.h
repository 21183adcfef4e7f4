// The transformer construction sheet's electrical diagram: every winding between
// its two pins, its start marked with a dot, its name and turns, the
// primary side's pins on the left of the core and the secondary side's on
// the right, each pin with what it connects to in the converter.
#pragma once

#include "sheet/sheet_figure.h"
#include "sheet/vendor_sheet.h"

namespace corvane::ui {

// In millimetres: drawn 1:1 its texts are at least 8 pt.
inline constexpr double kVendorDiagramWidthMm = 186;
inline constexpr double kVendorDiagramHeightMm = 56;

Figure VendorDiagramFigure(const VendorSheet& sheet, double width = kVendorDiagramWidthMm,
                           double height = kVendorDiagramHeightMm);

}  // namespace corvane::ui
