#include "python/notebook_view.h"

#include "core/markup_text.h"
#include "core/utf8.h"
#include "sheet/sheet_figure.h"
#include "sheet/sheet_html.h"
#include "sheet/sheet_source.h"

namespace corvane::python {

namespace {

std::string E(std::string_view text) { return MarkupEscaped(ValidUtf8(text)); }

// The loss bars' room in millimetres.
constexpr double kBarsWidthMm = 110, kBarsHeightMm = 42;
// The most warnings listed; the rest are counted.
constexpr std::size_t kWarningsShown = 5;

}  // namespace

std::string NotebookHtml(const ui::Design& design, const Origin& origin) {
  const ui::BuildSheet sheet = ui::SheetSummaryOfDesign(design, origin.path, origin.name);
  std::string h = "<div class=\"corvane-design\" style=\"font-family: DejaVu Sans, sans-serif\">\n";
  h += "<div><b>" + E(sheet.designName) + "</b> \u2014 ";
  if (sheet.complete) {
    h += "complete";
  } else {
    h += "<span style=\"color: #b00000\"><b>INCOMPLETE</b></span>, page " +
         std::to_string(sheet.pagesReached) + " of 4 reached";
  }
  if (!sheet.designFile.empty()) h += " \u2014 " + E(sheet.designFile);
  h += "</div>\n<table>\n";
  for (const ui::KeyFigure& k : sheet.keyFigures) {
    h += "<tr><td style=\"text-align: left\">" + E(k.name) + "</td><td style=\"text-align: right\">" +
         E(k.value) + "</td><td style=\"text-align: left\">" + E(k.unit) + "</td></tr>\n";
  }
  h += "</table>\n";
  h += ui::FigureSvg(ui::LossBarsFigure(sheet.lossBars, kBarsWidthMm, kBarsHeightMm), kBarsWidthMm,
                     kBarsHeightMm) +
       "\n";
  if (!sheet.warnings.empty()) {
    h += "<ul style=\"color: #b00000\">\n";
    for (std::size_t i = 0; i < sheet.warnings.size() && i < kWarningsShown; ++i) {
      h += "<li>" + E(sheet.warnings[i]) + "</li>\n";
    }
    if (sheet.warnings.size() > kWarningsShown) {
      h += "<li>and " + std::to_string(sheet.warnings.size() - kWarningsShown) + " more</li>\n";
    }
    h += "</ul>\n";
  }
  return h + "</div>";
}

}  // namespace corvane::python
