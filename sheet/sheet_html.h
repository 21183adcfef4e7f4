// The build sheet as one self-contained HTML file: inline CSS and inline SVG,
// no script, nothing loaded from anywhere (its content security policy
// forbids every outside request), laid out for four A4 pages in print: the
// build sheet's two and the transformer construction sheet's two (vendor_html.h).
#pragma once

#include <string>

#include "sheet/build_sheet.h"
#include "sheet/sheet_figure.h"

namespace corvane::ui {

std::string BuildSheetHtml(const BuildSheet& sheet);

// The figure as an inline <svg> element of the given size in millimetres.
std::string FigureSvg(const Figure& figure, double widthMm, double heightMm);

}  // namespace corvane::ui
