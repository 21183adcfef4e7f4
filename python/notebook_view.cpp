/*
 * Builds two HTML fragments as strings, one for a walked design and one for its physical analysis.
 * Texts taken from the design, the sheet and the analysis pass through E before they join the
 * markup, while the loss figure's SVG goes in as it was made. NotebookHtml draws all but its
 * analysis line from one build sheet summary. Both functions use Shown for a quantity with its
 * unit and FailedChecksHtml for the red list. Nothing is kept between calls.
 */
#include "python/notebook_view.h"

#include "core/markup_text.h"
#include "core/utf8.h"
#include "sheet/sheet_figure.h"
#include "sheet/sheet_html.h"
#include "sheet/sheet_source.h"

namespace corvane::python {

namespace {

// The bytes are made valid UTF-8 before the markup is escaped, because a path or a name can hold
// bytes that are not.
std::string E(std::string_view text) { return MarkupEscaped(ValidUtf8(text)); }

// The loss bars' room in millimetres.
constexpr double kBarsWidthMm = 110, kBarsHeightMm = 42;
// The most warnings listed; the rest are counted.
constexpr std::size_t kWarningsShown = 5;

namespace fa = flyback::analysis;

// Returns plain text, not markup, so callers must wrap it in E. A quantity that is not available
// gives a bare "-" with no unit after it.
std::string Shown(const fa::Analysis& a, fa::Quantity q) {
  const fa::QuantityDesc& d = fa::Describe(q);
  if (!a.available(q)) return "-";
  const std::string unit = d.displayUnit();
  return a.shownText(q) + (unit.empty() ? "" : " " + unit);
}

// With no failed check the result is empty, so callers append it without a test and no empty list
// appears.
std::string FailedChecksHtml(const fa::Analysis& a) {
  const std::vector<std::string> failed = a.failedCheckTexts();
  if (failed.empty()) return {};
  std::string h = "<ul style=\"color: #b00000\">\n";
  for (const std::string& t : failed) h += "<li>" + E(t) + "</li>\n";
  return h + "</ul>\n";
}

}  // namespace

std::string AnalysisHtml(const fa::Analysis& a, std::string_view core, std::string_view material) {
  std::string h = "<div class=\"corvane-analysis\" style=\"font-family: DejaVu Sans, sans-serif\">\n";
  h += "<div><b>Physical analysis</b> \u2014 core " + (core.empty() ? std::string("none chosen") : E(core)) +
       ", material " + (material.empty() ? std::string("none chosen") : E(material)) + " \u2014 " +
       std::to_string(a.failedChecks()) + (a.failedChecks() == 1 ? " check" : " checks") + " failed</div>\n";
  h += "<table>\n";
  // A heading is written whenever the group differs from that of the row before, so kQuantities
  // must keep the rows of a group together; a split group would get its heading twice.
  std::string_view group;
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    // Checks and Notes have no row because their texts follow the table as lists.
    if (q.id == fa::Quantity::Checks || q.id == fa::Quantity::Notes) continue;
    if (q.group != group) {
      group = q.group;
      h += "<tr><th colspan=\"3\" style=\"text-align: left\">" + E(group) + "</th></tr>\n";
    }
    h += "<tr><td style=\"text-align: left\">" + E(q.label) + "</td><td style=\"text-align: right\">" +
         (a.available(q.id) ? E(Shown(a, q.id)) : "- (" + E(a.reason(q.id)) + ")") +
         "</td><td style=\"text-align: left\"><code>" + E(q.key) + "</code></td></tr>\n";
  }
  h += "</table>\n" + FailedChecksHtml(a);
  const std::vector<std::string> notes = a.noteTexts();
  if (!notes.empty()) {
    h += "<ul>\n";
    for (const std::string& n : notes) h += "<li>" + E(n) + "</li>\n";
    h += "</ul>\n";
  }
  return h + "</div>";
}

std::string NotebookHtml(const ui::Design& design, const Origin& origin, const fa::Analysis* analysis) {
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
    // With 8 warnings, indices 0 to 4 are listed and the last item reads "and 3 more"; with
    // exactly 5 there is no such item.
    for (std::size_t i = 0; i < sheet.warnings.size() && i < kWarningsShown; ++i) {
      h += "<li>" + E(sheet.warnings[i]) + "</li>\n";
    }
    if (sheet.warnings.size() > kWarningsShown) {
      h += "<li>and " + std::to_string(sheet.warnings.size() - kWarningsShown) + " more</li>\n";
    }
    h += "</ul>\n";
  }
  // The part names come from design.parts and the figures from `analysis`, so the caller must pass
  // the analysis of this same design, or null to leave the line out.
  if (analysis) {
    h += "<div>Physical analysis on " + E(design.parts.core.empty() ? "no core" : design.parts.core) + ", " +
         E(design.parts.material.empty() ? "no material" : design.parts.material) + ": transformer loss " +
         E(Shown(*analysis, fa::Quantity::PTransformer)) + ", hot spot " +
         E(Shown(*analysis, fa::Quantity::THot)) + ", peak flux " + E(Shown(*analysis, fa::Quantity::BPeak)) +
         " of " + E(Shown(*analysis, fa::Quantity::BSat)) + ", " + std::to_string(analysis->failedChecks()) +
         (analysis->failedChecks() == 1 ? " check" : " checks") + " failed (<code>.analysis</code>)</div>\n" +
         FailedChecksHtml(*analysis);
  }
  return h + "</div>";
}

}  // namespace corvane::python
