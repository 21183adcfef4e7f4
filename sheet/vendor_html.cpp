/*
 * Turns a filled-in VendorSheet into two HTML sections, one per printed page, by appending to a
 * single string from top to bottom. VendorSheetHtml drives it: each section opens with the same
 * title block, then tables built from cell and heading helpers that put the sheet's texts through
 * MarkupEscaped. Figures not given carry the class "miss", which the stylesheet returned here
 * shows in red italics. Nothing is kept between calls, so the same sheet can be rendered
 * repeatedly.
 */
#include "sheet/vendor_html.h"

#include "core/markup_text.h"
#include "sheet/sheet_html.h"
#include "sheet/vendor_figure.h"

namespace corvane::ui {

namespace {

// The second argument of this overload is the element name, while in the string overload below it
// is the CSS class. Changing a row's field from one type to the other therefore changes what that
// argument means.
std::string Cell(const VendorCell& c, const char* tag = "td") {
  return std::string("<") + tag + (c.missing ? " class=\"miss\">" : ">") + MarkupEscaped(c.text) + "</" +
         tag + ">";
}
std::string Cell(const std::string& text, const char* cls = nullptr) {
  return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : std::string()) + ">" +
         MarkupEscaped(text) + "</td>";
}

// The column widths in millimetres, as the PDF has them, then the heads.
template <std::size_t N>
std::string Head(const char* const (&columns)[N], const double (&widths)[N]) {
  // Both arrays share N, so a table with more heads than widths does not compile. The heads are
  // written unescaped and must already be valid HTML.
  std::string h = "<colgroup>";
  for (double w : widths) h += "<col style=\"width: " + SignificantText(w, 4) + "mm\">";
  h += "</colgroup>\n<tr>";
  for (const char* c : columns) h += std::string("<th>") + c + "</th>";
  return h + "</tr>\n";
}

void TitleBlock(std::string& h, const VendorSheet& s, int page) {
  h += "<h1>Transformer construction sheet: " + MarkupEscaped(s.partName) + "</h1>\n";
  h += "<div class=\"vs-page\">" + MarkupEscaped(VendorPageLine(s, page)) + "</div>\n";
}

}  // namespace

// `page` counts from 0 within the construction sheet and also indexes kVendorPageTitles, so it
// must stay within that array. With firstPage 3, page 1 prints as "page 4".
std::string VendorPageLine(const VendorSheet& s, int page) {
  return s.revisionLine + " \u00b7 page " + std::to_string(s.firstPage + page) + " of " +
         std::to_string(s.pageCount) + ": " + kVendorPageTitles[page];
}

std::string MoreNotShown(std::size_t count) { return std::to_string(count) + " more not shown"; }

// Every selector starts with .vendor, which keeps these rules off the rest of the document. The
// class names must match those VendorSheetHtml writes. Fixed table layout makes the column widths
// hold whatever the cell texts; the title table has no colgroup, so its first row sets its
// columns.
const char* VendorSheetStyle() {
  return R"(
.vendor { font-size: 8.5pt; line-height: 1.25; }
.vendor h1 { font-size: 13pt; margin: 0 0 0.5mm 0; }
.vendor h2 { font-size: 10pt; margin: 2.5mm 0 1mm 0; }
.vendor .vs-page { color: #444; font-size: 8pt; margin-bottom: 1.5mm; }
.vendor table.vt { border-collapse: collapse; width: 100%; table-layout: fixed; }
.vendor table.vt th, .vendor table.vt td { border: 0.2mm solid #bbb; padding: 0.4mm 1mm; text-align: left;
  vertical-align: top; font-size: 8.5pt; line-height: 1.2; }
.vendor table.vt th { background: #e8e8e8; }
.vendor table.vt td.from { color: #444; font-size: 8pt; }
.vendor table.title td.k { background: #f3f3f3; font-weight: bold; width: 22mm; }
.vendor .miss { color: #a01010; font-style: italic; }
.vendor tr.tape td { background: #f7f7f7; }
.vendor ul { margin: 0.5mm 0 0 0; padding-left: 4mm; }
.vendor li { margin: 0.2mm 0; }
.vendor .note { font-size: 8pt; color: #333; margin-top: 0.8mm; }
.vendor .sign { display: grid; grid-template-columns: 1fr 1fr 1fr; gap: 3mm; margin-top: 3mm; }
.vendor .sign div { border-top: 0.3mm solid #444; padding-top: 0.8mm; font-size: 8pt; color: #444; }
)";
}

std::string VendorSheetHtml(const VendorSheet& s) {
  std::string h;
  // Page 3: title block, diagram, electrical tests, what is missing.
  h += "<section class=\"sheet second vendor\">\n";
  TitleBlock(h, s, 0);
  h += "<table class=\"vt title\">\n";
  // Two label and value pairs share a row. With five entries, i takes 0, 2 and 4, and the fifth
  // stands alone.
  for (std::size_t i = 0; i < s.title.size(); i += 2) {
    h += "<tr><td class=\"k\">" + MarkupEscaped(s.title[i].label) + "</td>";
    if (i + 1 < s.title.size()) {
      h += Cell(s.title[i].value) + "<td class=\"k\">" + MarkupEscaped(s.title[i + 1].label) + "</td>" +
           Cell(s.title[i + 1].value);
    } else {
      // A last entry without a partner spans the three remaining columns, and pre-wrap keeps the
      // line breaks in its text.
      h += std::string("<td colspan=\"3\"") + (s.title[i].value.missing ? " class=\"miss\"" : "") +
           " style=\"white-space: pre-wrap\">" + MarkupEscaped(s.title[i].value.text) + "</td>";
    }
    h += "</tr>\n";
  }
  h += "</table>\n";
  h += "<h2>Electrical diagram, winding order " + MarkupEscaped(s.windingOrder) + "</h2>\n";
  // The figure's default size is the same pair of constants passed here, which keeps the drawing
  // at 1:1 and its texts at their intended size.
  h += FigureSvg(VendorDiagramFigure(s), kVendorDiagramWidthMm, kVendorDiagramHeightMm) + "\n";
  h += "<div class=\"note\">" + MarkupEscaped(s.diagramNote) + "</div>\n";
  h +=
      "<h2>Electrical tests</h2>\n<table class=\"vt tests\">\n" + Head(kVendorTestColumns, kVendorTestWidths);
  for (const VendorTestRow& r : s.tests) {
    h += "<tr>" + Cell(r.test) + Cell(r.pins) + Cell(r.conditions) + Cell(r.limit) + Cell(r.source, "from") +
         "</tr>\n";
  }
  h += "</table>\n<h2>What the construction sheet lacks</h2>\n";
  if (s.missing.empty()) {
    h += "<div>Nothing: every figure is given.</div>\n";
  } else {
    h += "<ul>\n";
    for (std::size_t i = 0; i < s.missing.size() && i < kVendorMissingShown; ++i) {
      h += "<li class=\"miss\">" + MarkupEscaped(s.missing[i]) + "</li>\n";
    }
    // The list is cut at kVendorMissingShown and the remainder counted: three entries over the
    // limit give "3 more not shown". The test also keeps the unsigned subtraction from wrapping.
    if (s.missing.size() > kVendorMissingShown) {
      h += "<li class=\"miss\">" + MoreNotShown(s.missing.size() - kVendorMissingShown) + "</li>\n";
    }
    h += "</ul>\n";
  }
  h += "</section>\n";

  // Page 4: the materials, the winding instructions, the methods.
  h += "<section class=\"sheet second vendor\">\n";
  TitleBlock(h, s, 1);
  h += "<h2>Bill of materials</h2>\n<table class=\"vt materials\">\n" +
       Head(kVendorMaterialColumns, kVendorMaterialWidths);
  for (const VendorMaterialRow& r : s.materials) {
    h += "<tr>" + Cell(r.item) + Cell(r.description) + Cell(r.source, "from") + "</tr>\n";
  }
  h += "</table>\n<h2>Winding instructions, in winding order</h2>\n<table class=\"vt steps\">\n" +
       Head(kVendorStepColumns, kVendorStepWidths);
  int n = 0;
  for (const VendorStep& st : s.steps) {
    // Windings and the steps between them share one numbering, so the count advances before the
    // two kinds part.
    const std::string number = std::to_string(++n);
    if (st.winding) {
      h += "<tr>" + Cell(number) + Cell(st.what) + Cell(st.start) + Cell(st.turns) + Cell(st.layers) +
           Cell(st.perLayer) + Cell(st.wire) + Cell(st.direction) + Cell(st.finish) + "</tr>\n";
      // Two empty cells plus a span of seven fill the nine columns of the winding row above.
      for (const VendorCell& note : st.notes) {
        h += "<tr><td></td><td></td><td colspan=\"7\"" + std::string(note.missing ? " class=\"miss\"" : "") +
             ">" + MarkupEscaped(note.text) + "</td></tr>\n";
      }
      continue;
    }
    // The first note beside the step's name, each further one on a row of its own.
    for (std::size_t i = 0; i < st.notes.size() || i == 0; ++i) {
      // The `i == 0` in the loop condition gives a step without notes its one row, filled from a
      // default cell. A step with three notes takes three rows, with number and name on the first.
      const VendorCell note = i < st.notes.size() ? st.notes[i] : VendorCell{};
      h += "<tr class=\"tape\">" + Cell(i == 0 ? number : "") + Cell(i == 0 ? st.what : "") +
           "<td colspan=\"7\"" + (note.missing ? " class=\"miss\"" : "") + ">" + MarkupEscaped(note.text) +
           "</td></tr>\n";
    }
  }
  h += "</table>\n<h2>How the figures are had</h2>\n<ul>\n";
  for (const std::string& m : s.methods) h += "<li>" + MarkupEscaped(m) + "</li>\n";
  h += "</ul>\n<div class=\"sign\"><div>Drawn</div><div>Checked</div><div>Approved</div></div>\n</section>\n";
  return h;
}

}  // namespace corvane::ui
