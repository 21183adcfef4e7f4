/*
 * Renders a finished BuildSheet as one HTML string. BuildSheetHtml creates the string and fills it
 * from top to bottom; Table and Physical append to that same string by reference, so the order of
 * calls is the order on the page and each helper closes the elements it opens. Drawings take
 * another path: FigureSvg turns a Figure's shapes into SVG elements, with N, P and PathData
 * writing the geometry and PenAttributes the colours, and returns text to be placed inline. Texts
 * from the sheet are escaped where they are appended, so they must arrive unescaped. Class names
 * tie this markup to kStyle, so renaming one means changing both.
 */
#include "sheet/sheet_html.h"

#include <charconv>
#include <cmath>

#include "core/markup_text.h"
#include "core/utf8.h"
#include "sheet/sheet_layout.h"
#include "sheet/vendor_html.h"

namespace corvane::ui {

namespace {

// The characters a value column 14 mm wide holds at 8 pt.
constexpr std::size_t kValueCharacters = 9;

// Coordinates with at most three decimals, never "nan" or "inf".
std::string N(double v) {
  // to_chars would write these as words, which SVG does not accept as numbers; with 0 the
  // attribute stays valid.
  if (!std::isfinite(v)) v = 0;
  // What would round to 0.000 becomes plain zero first, so -0.0002 is written as "0" and not with
  // a minus sign.
  if (std::fabs(v) < 0.0005) v = 0;
  char buf[48];
  // to_chars ignores the locale, so the decimal mark is a point. A decimal comma would be taken
  // for the separator that P puts between x and y.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  // The buffer has room for the point, three decimals and 44 characters before them, a minus sign
  // included. A value longer than that fails here and is drawn at 0.
  if (ec != std::errc()) return "0";
  std::string s(buf, end);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The loop above stops at the point, so a whole number keeps its own zeros: 12.500 becomes
  // "12.5", while 100.000 becomes "100." and here "100".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string P(Point p) { return N(p.x) + "," + N(p.y); }

// The result starts with a blank, so callers append it straight after the closing quote of an
// element's last attribute.
std::string PenAttributes(const Pen& pen, const Colour& fill) {
  std::string a = " fill=\"" + fill.hex() + "\"";
  if (pen.colour.none) {
    a += " stroke=\"none\"";
  } else {
    a += " stroke=\"" + pen.colour.hex() + "\" stroke-width=\"" + N(pen.width) + "\"";
    if (const std::vector<double> dashes = pen.pattern(); !dashes.empty()) {
      std::string array;
      // Pattern lengths are multiples of the pen's width, so dashes scale with the line: a width
      // of 0.5 with the pattern 4, 2 gives "2 1". An empty pattern writes no attribute, which SVG
      // draws as a solid line.
      for (double d : dashes) array += (array.empty() ? "" : " ") + N(pen.width * d);
      a += " stroke-dasharray=\"" + array + "\"";
    }
  }
  return a;
}

// The capital letters make all coordinates absolute, in the figure's own units. SVG requires path
// data to begin with a move, so the first step has to be a Move; an Arc does not open a path by
// itself.
std::string PathData(const std::vector<PathStep>& steps) {
  std::string d;
  for (const PathStep& s : steps) {
    switch (s.kind) {
      case PathStep::Move:
        d += "M" + P(s.p[0]);
        break;
      case PathStep::Line:
        d += "L" + P(s.p[0]);
        break;
      case PathStep::Quad:
        d += "Q" + P(s.p[0]) + " " + P(s.p[1]);
        break;
      case PathStep::Cubic:
        d += "C" + P(s.p[0]) + " " + P(s.p[1]) + " " + P(s.p[2]);
        break;
      case PathStep::Arc: {
        // Angles are in degrees, counted from the positive x axis. With centre 10,10, radius 5,
        // start 0 and sweep 90 the arc runs from 15,10 to 10,5 and is written "L15,10A5,5 0 0 0
        // 10,5". The L joins the arc to the point before it, and adds nothing visible when that
        // point is already the arc's start.
        const double a0 = s.start * M_PI / 180, a1 = (s.start + s.sweep) * M_PI / 180;
        // SVG's y axis points down, so the sine is subtracted to make positive angles go up the
        // page. The sweep must stay short of a full turn: SVG leaves out an arc whose two ends
        // coincide.
        const Point from{s.cx + s.r * std::cos(a0), s.cy - s.r * std::sin(a0)};
        const Point to{s.cx + s.r * std::cos(a1), s.cy - s.r * std::sin(a1)};
        // A positive sweep runs counter-clockwise on the page: SVG's sweep flag 0.
        d += "L" + P(from) + "A" + N(s.r) + "," + N(s.r) + " 0 " + (std::fabs(s.sweep) > 180 ? "1" : "0") +
             " " + (s.sweep > 0 ? "0" : "1") + " " + P(to);
        break;
      }
      case PathStep::Close:
        d += "Z";
        break;
    }
  }
  return d;
}

}  // namespace

// The viewBox carries the figure's own units and width and height the printed size, so the browser
// does the scaling and shape coordinates are written as they are. If the two aspect ratios differ,
// SVG by default fits the drawing inside the box and centres it, without distorting it.
std::string FigureSvg(const Figure& f, double widthMm, double heightMm) {
  // A picture to a screen reader, named by its description.
  const std::string described = f.description.empty() ? f.title : f.description;
  std::string s = "<svg viewBox=\"0 0 " + N(f.width) + " " + N(f.height) + "\" width=\"" + N(widthMm) +
                  "mm\" height=\"" + N(heightMm) +
                  "mm\" font-family=\"DejaVu Sans, sans-serif\" role=\"img\"" + " aria-label=\"" +
                  MarkupEscaped(described) + "\">\n<title>" + MarkupEscaped(f.title) + "</title>\n";
  for (const Shape& sh : f.shapes) {
    switch (sh.kind) {
      case Shape::Path:
        s += "<path d=\"" + PathData(sh.path) + "\"" + PenAttributes(sh.pen, sh.fill) + "/>\n";
        break;
      case Shape::Rect:
        s += "<rect x=\"" + N(sh.x) + "\" y=\"" + N(sh.y) + "\" width=\"" + N(sh.w) + "\" height=\"" +
             N(sh.h) + "\"" + PenAttributes(sh.pen, sh.fill) + "/>\n";
        break;
      case Shape::Circle:
        // A circle keeps its radius, not its diameter, in w.
        s += "<circle cx=\"" + N(sh.x) + "\" cy=\"" + N(sh.y) + "\" r=\"" + N(sh.w) + "\"" +
             PenAttributes(sh.pen, sh.fill) + "/>\n";
        break;
      case Shape::Text: {
        // Indexed by the shape's anchor, so that value has to run from 0 to 2 in just this order.
        static const char* anchors[] = {"start", "middle", "end"};
        s += "<text x=\"" + N(sh.x) + "\" y=\"" + N(sh.y) + "\" font-size=\"" + N(sh.size) +
             "\" text-anchor=\"" + anchors[sh.anchor] + "\" fill=\"" + sh.fill.hex() + "\"" +
             (sh.bold ? " font-weight=\"bold\"" : "") + ">" + MarkupEscaped(sh.text);
        if (!sh.subscript.empty()) {
          // The subscript's offsets and size scale with the text: at size 18 it is 13 high, 4
          // lower and 0.54 to the right. Being a tspan inside the same text element, it counts
          // towards the width that "middle" and "end" align.
          s += "<tspan dx=\"" + N(sh.size * 0.03) + "\" dy=\"" + N(sh.size * 4 / 18) + "\" font-size=\"" +
               N(sh.size * 13 / 18) + "\">" + MarkupEscaped(sh.subscript) + "</tspan>";
        }
        s += "</text>\n";
        break;
      }
    }
  }
  return s + "</svg>";
}

namespace {

// Several lengths repeat constants of sheet_layout.h by hand and must change with them: 186mm is
// kSheetWidthMm, the 12mm page margin is kSheetMarginMm, and the two 91mm columns are
// kFigureColumnMm, which with their 4mm gap fill the 186mm. The pre-wrap on .design-notes keeps
// the line ends of the notes, which HTML would otherwise fold into blanks.
const char* kStyle = R"(
@page { size: A4; margin: 12mm; }
* { box-sizing: border-box; }
html { background: #f3f3f3; }
body { margin: 0; font-family: "DejaVu Sans", sans-serif; font-size: 8pt; color: #141414; }
.sheet { width: 186mm; margin: 6mm auto; background: #fff; padding: 0; }
.second { break-before: page; page-break-before: always; }
h1 { font-size: 13pt; margin: 0 0 1mm 0; }
h2 { font-size: 9.5pt; margin: 2.5mm 0 1mm 0; }
.sub { color: #444; margin-bottom: 1.5mm; }
.design-notes { white-space: pre-wrap; }
.status { font-weight: bold; padding: 1mm 2mm; margin-bottom: 2mm; border-radius: 1mm; }
.complete { background: #e2f3e2; color: #1b5e20; }
.phys td.v { font-weight: bold; }
.phys td.r { color: #a01010; font-size: 8pt; }
.checks td, .checks th { border-bottom: 0.2mm solid #ccc; }
.checks tr.failed td { color: #a01010; }
.methods { font-size: 8pt; }
.methods td { padding: 0.1mm 0.8mm; }
.refs { font-size: 8pt; padding-left: 5mm; margin: 0.5mm 0; }
.incomplete { background: #fde2e2; color: #a01010; }
.attention { background: #fff0c2; color: #6b4300; }
tr.refused td { color: #a01010; font-style: italic; }
.keys { display: grid; grid-template-columns: repeat(6, 1fr); gap: 1mm; margin-bottom: 2mm; }
.key { border: 0.3mm solid #bbb; padding: 0.8mm 1.2mm; }
.key .k { color: #555; font-size: 8pt; }
.key .v { font-size: 10pt; font-weight: bold; }
.top { display: flex; gap: 3mm; align-items: flex-start; }
.notes { flex: 1; }
.notes ul { margin: 0.5mm 0 0 0; padding-left: 4mm; }
.warn { color: #a01010; }
.cols { display: grid; grid-template-columns: 1fr 1fr; gap: 4mm; align-items: start; }
table { border-collapse: collapse; width: 100%; }
table.page { table-layout: fixed; }
th, td { padding: 0.1mm 0.8mm; text-align: left; vertical-align: top; line-height: 1.15; }
td.v { text-align: right; white-space: pre; font-variant-numeric: tabular-nums; }
td.s { white-space: nowrap; }
td.u { white-space: nowrap; color: #333; }
tr.g th { background: #e8e8e8; font-size: 8pt; }
tr.in td.v { background: #fff7d6; }
tr.out td.v { font-weight: bold; }
.wind th { background: #e8e8e8; }
.wind td, .wind th { border-bottom: 0.2mm solid #ccc; }
.legend { color: #555; font-size: 8pt; margin-top: 0.5mm; }
.figs { display: grid; grid-template-columns: 91mm 91mm; gap: 4mm; margin-top: 2mm; }
svg { display: block; }
@media print { html { background: #fff; } .sheet { margin: 0; } }
)";

// Writes one wizard page as a single div, which is one cell of the surrounding two-column grid.
void Table(std::string& h, const SheetPage& page) {
  h += "<div><h2>Page " + std::to_string(page.number) + "/4: " + MarkupEscaped(page.title) + "</h2>\n";
  // A page that was not reached still fills its grid cell, so the page beside it keeps its place.
  if (!page.reached) {
    h += "<p class=\"warn\">Not reached: the walk stopped before this page.</p></div>\n";
    return;
  }
  // Fixed columns, as on the PDF sheet: a value too long for its column
  // takes a line of its own under its description.
  h += "<table class=\"page\"><colgroup><col style=\"width: 22mm\"><col><col style=\"width: 14mm\">"
       "<col style=\"width: 8.5mm\"></colgroup>\n";
  for (const SheetGroup& g : page.groups) {
    h += "<tr class=\"g\"><th colspan=\"4\">" + MarkupEscaped(g.title) + "</th></tr>\n";
    for (const SheetRow& r : g.rows) {
      const std::string kind = r.input ? "in" : "out";
      if (Utf8Characters(r.value).size() > kValueCharacters) {
        // Both rows carry the in or out class, so shading and bold type reach the value in the
        // second one. There the value spans the description and value columns, and the unit stays
        // in its own.
        h += "<tr class=\"" + kind + "\"><td class=\"s\">" + MarkupEscaped(r.symbol) +
             "</td><td colspan=\"3\">" + MarkupEscaped(r.description) + "</td></tr>\n<tr class=\"" + kind +
             " long\"><td></td><td class=\"v\" colspan=\"2\">" + MarkupEscaped(r.value) +
             "</td><td class=\"u\">" + MarkupEscaped(r.unit) + "</td></tr>\n";
      } else {
        h += "<tr class=\"" + kind + "\"><td class=\"s\">" + MarkupEscaped(r.symbol) + "</td><td>" +
             MarkupEscaped(r.description) + "</td><td class=\"v\">" + MarkupEscaped(r.value) +
             "</td><td class=\"u\">" + MarkupEscaped(r.unit) + "</td></tr>\n";
      }
      // The row names the text that was given and the value now in the box, directly under the
      // input it concerns.
      if (!r.refused.empty()) {
        h += "<tr class=\"refused\"><td></td><td colspan=\"3\">" + MarkupEscaped(r.refused) +
             " refused, replaced by " + MarkupEscaped(r.value) + "</td></tr>\n";
      }
    }
  }
  h += "</table></div>\n";
}

// The physical analysis: its own pages after the sheet's two.
void Physical(std::string& h, const PhysicalSection& ph) {
  // AddPhysical sets this only when page 1 was reached; otherwise the section is left out
  // entirely, without a heading.
  if (!ph.present) return;
  h += "<section class=\"sheet second\">\n<h1>Physical analysis</h1>\n";
  h += "<div class=\"sub\">Beside the pages' classic figures, which stay as they are. " +
       MarkupEscaped(ph.setup) + "</div>\n";
  h += "<h2>Checks: " + std::to_string(ph.failed) + " failed</h2>\n<table class=\"checks\"><tr>";
  for (const char* c : kCheckColumns) h += std::string("<th>") + c + "</th>";
  h += "</tr>\n";
  for (const PhysicalCheck& c : ph.checks) {
    h += std::string("<tr") + (c.failed ? " class=\"failed\"" : "") + "><td>" + MarkupEscaped(c.title) +
         "</td><td>" + MarkupEscaped(c.limit) + "</td><td>" + MarkupEscaped(c.verdict) + "</td><td>" +
         MarkupEscaped(c.text) + "</td></tr>\n";
  }
  h += "</table>\n<h2>Where the classic figures differ</h2>\n";
  if (ph.notes.empty()) {
    h += "<div>Nowhere by more than 10 %.</div>\n";
  } else {
    h += "<ul>\n";
    for (const std::string& n : ph.notes) h += "<li>" + MarkupEscaped(n) + "</li>\n";
    h += "</ul>\n";
  }
  h += "<div class=\"cols\">\n";
  // Index of the first group in the second column. With 5 groups and a split at 3, the left column
  // takes groups 0 to 2 and the right one 3 and 4; a group is never divided.
  const std::size_t half = PhysicalColumnSplit(ph);
  for (std::size_t column = 0; column < 2; ++column) {
    h += "<div><table class=\"phys\">\n";
    for (std::size_t g = column == 0 ? 0 : half; g < (column == 0 ? half : ph.groups.size()); ++g) {
      h += "<tr class=\"g\"><th colspan=\"3\">" + MarkupEscaped(ph.groups[g].title) + "</th></tr>\n";
      for (const PhysicalFigure& f : ph.groups[g].figures) {
        h += "<tr><td>" + MarkupEscaped(f.label) + "</td>";
        // A reason means that the figure has no value, so it takes the place of both the value and
        // the unit.
        if (f.reason.empty()) {
          h += "<td class=\"v\">" + MarkupEscaped(f.value) + "</td><td class=\"u\">" + MarkupEscaped(f.unit) +
               "</td></tr>\n";
        } else {
          h += "<td class=\"r\" colspan=\"2\">" + MarkupEscaped(f.reason) + "</td></tr>\n";
        }
      }
    }
    h += "</table></div>\n";
  }
  h += "</div>\n</section>\n";
  // The class "second" starts a new printed page for the methods and references.
  h += "<section class=\"sheet second\">\n<h2>How each figure is computed</h2>\n<table class=\"methods\">\n";
  // The number in brackets counts from 1 and refers to the ordered list below, which the browser
  // numbers itself. It holds only while the references are written in their stored order, with
  // none skipped.
  for (const PhysicalMethod& m : ph.methods) {
    h += "<tr><td class=\"s\">" + MarkupEscaped(m.key) + "</td><td>" + MarkupEscaped(m.method) + " [" +
         std::to_string(m.reference) + "]</td></tr>\n";
  }
  h += "</table>\n<h2>References</h2>\n<ol class=\"refs\">\n";
  for (const std::string& r : ph.references) h += "<li>" + MarkupEscaped(r) + "</li>\n";
  h += "</ol>\n<h2>What the analysis does not model</h2>\n<ul class=\"refs\">\n";
  for (const std::string& n : ph.notModelled) h += "<li>" + MarkupEscaped(n) + "</li>\n";
  h += "</ul>\n</section>\n";
}

}  // namespace

// Needs a sheet that is already filled in: nothing is calculated here, and empty lists or absent
// parts choose between a replacement text and leaving a block out.
std::string BuildSheetHtml(const BuildSheet& sheet) {
  std::string h;
  // Only saves reallocations while the string grows; a longer sheet is still written in full.
  h.reserve(200000);
  h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // A policy in a meta element governs only what follows it, so it stands before the style
  // element. 'unsafe-inline' is needed for that element and for the style attributes on Table's
  // columns.
  h += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
       "'unsafe-inline'\">\n";
  // The construction sheet's rules come after kStyle, so at equal specificity they win over it.
  h += "<title>" + MarkupEscaped(SheetTitle(sheet)) + "</title>\n<style>" + kStyle +
       (sheet.vendor ? VendorSheetStyle() : "") + "</style>\n</head>\n<body>\n";

  // First page: title block, key figures, schematic and notes, pages 1 and 2.
  h += "<section class=\"sheet\">\n<h1>" + MarkupEscaped(SheetTitle(sheet)) + "</h1>\n";
  h += "<div class=\"sub\">" + MarkupEscaped(SheetSubtitle(sheet)) + "</div>\n";
  if (!sheet.parts.empty()) h += "<div class=\"sub parts\">" + MarkupEscaped(SheetParts(sheet)) + "</div>\n";
  if (!sheet.designNotes.empty())
    h += "<div class=\"sub design-notes\">" + MarkupEscaped(SheetNotes(sheet)) + "</div>\n";
  const SheetState state = StateOf(sheet);
  // The colour comes from StateOf and the words from SheetStatus, which rank the conditions
  // differently: a sheet both out of date and incomplete gets the "incomplete" colours, though its
  // text begins with OUT OF DATE.
  h += std::string("<div class=\"status ") +
       (state == SheetState::Complete    ? "complete"
        : state == SheetState::Attention ? "attention"
                                         : "incomplete") +
       "\">" + MarkupEscaped(SheetStatus(sheet)) + "</div>\n";
  if (!sheet.keyFigures.empty()) {
    h += "<div class=\"keys\">\n";
    for (const KeyFigure& k : sheet.keyFigures) {
      // The blank before the unit is added only when there is a unit, as the turns ratio, for one,
      // has none.
      h += "<div class=\"key\"><div class=\"k\">" + MarkupEscaped(k.name) + "</div><div class=\"v\">" +
           MarkupEscaped(k.value) + (k.unit.empty() ? "" : " " + MarkupEscaped(k.unit)) + "</div></div>\n";
    }
    h += "</div>\n";
  }
  // The schematic takes no data from the sheet. Of the 186 mm, its 112 mm and the 3 mm gap leave
  // 71 mm for the notes beside it.
  h += "<div class=\"top\"><div>" + FigureSvg(SchematicFigure(), kSchematicWidthMm, kSchematicHeightMm) +
       "</div>\n<div class=\"notes\">\n";
  h += "<h2>Conduction mode at the chosen AC input</h2><div>" +
       (sheet.conductionMode.empty() ? std::string("not reached") : MarkupEscaped(sheet.conductionMode)) +
       "</div>\n";
  h += "<h2>Warnings</h2>\n";
  if (sheet.warnings.empty()) {
    h += "<div>None.</div>\n";
  } else {
    h += "<ul>\n";
    for (const std::string& w : sheet.warnings) h += "<li class=\"warn\">" + MarkupEscaped(w) + "</li>\n";
    h += "</ul>\n";
  }
  h +=
      "<div class=\"legend\">Inputs are shaded; results are bold. Values are shown exactly as the boxes show "
      "them.</div>\n</div></div>\n";
  h += "<div class=\"cols\">\n";
  // Bounded by the list's size as well, because SheetSummaryOfDesign alone returns a sheet without
  // pages.
  for (std::size_t i = 0; i < 2 && i < sheet.pages.size(); ++i) Table(h, sheet.pages[i]);
  h += "</div>\n";
  // The catalogue parts under pages 1 and 2, where there is room: the second
  // page is full with the figures.
  if (!sheet.parts.empty()) {
    h += std::string("<h2>") + kMaterialsTitle + "</h2>\n<table class=\"wind materials\"><tr>";
    for (const char* c : kMaterialsColumns) h += std::string("<th>") + c + "</th>";
    h += "</tr>\n";
    for (const SheetPart& p : sheet.parts) {
      h += "<tr><td>" + MarkupEscaped(p.item) + "</td><td>" + MarkupEscaped(p.name) + "</td><td>" +
           MarkupEscaped(p.figures) + "</td></tr>\n";
    }
    h += "</table>\n";
  }
  h += "</section>\n";

  // Second page: pages 3 and 4, the winding instructions and the figures.
  h += "<section class=\"sheet second\">\n<div class=\"cols\">\n";
  // Starts where the first page's loop ended, so no table is printed twice.
  for (std::size_t i = 2; i < sheet.pages.size(); ++i) Table(h, sheet.pages[i]);
  h += "</div>\n";
  h += "<h2>Winding instructions, in winding order</h2>\n";
  if (sheet.winding.empty()) {
    h += "<p class=\"warn\">No winding: the walk did not reach the winding page.</p>\n";
  } else {
    h += "<table class=\"wind\"><tr>";
    for (const char* c : kWindingColumns) h += std::string("<th>") + c + "</th>";
    h += "</tr>\n";
    for (const WindingLine& w : sheet.winding) {
      // The cells have to follow the order of kWindingColumns; nothing but position links a value
      // to its heading.
      h += "<tr><td>" + MarkupEscaped(w.winding) + "</td><td>" + MarkupEscaped(w.turns) + "</td><td>" +
           MarkupEscaped(w.layers) + "</td><td>" + MarkupEscaped(w.turnsPerLayer) + "</td><td>" +
           MarkupEscaped(w.wire) + "</td><td>" + MarkupEscaped(w.parallel) + "</td><td>" +
           MarkupEscaped(w.resistance) + "</td></tr>\n";
    }
    h += "</table>\n";
  }
  h += "<div class=\"figs\">\n<div>";
  // Without a drawing, bobbinNote holds the reason, such as a box that does not hold a number.
  if (sheet.bobbin) {
    // The size goes both to the figure, which is laid out for it, and to the svg element; the two
    // must agree for the drawing to fill its box.
    h += FigureSvg(BobbinFigure(*sheet.bobbin, sheet.bobbinName, kFigureColumnMm, kBobbinHeightMm),
                   kFigureColumnMm, kBobbinHeightMm);
  } else {
    h += "<h2>Cross-section</h2><p class=\"warn\">Not drawn: " + MarkupEscaped(sheet.bobbinNote) + "</p>";
  }
  h += "</div>\n<div>";
  // These two are drawn even when the walk did not reach page 4. They then get no bars, and a
  // curve that holds only a note.
  h += FigureSvg(LossBarsFigure(sheet.lossBars, kFigureColumnMm, kBarsHeightMm), kFigureColumnMm,
                 kBarsHeightMm);
  h += FigureSvg(LossCurveFigure(sheet.lossCurve, kFigureColumnMm, kCurveHeightMm), kFigureColumnMm,
                 kCurveHeightMm);
  h += "</div>\n</div>\n</section>\n";
  // Both sections follow the sheet's own two pages, and each may be absent without affecting the
  // other.
  Physical(h, sheet.physical);
  if (sheet.vendor) h += VendorSheetHtml(*sheet.vendor);
  h += "</body>\n</html>\n";
  return h;
}

}  // namespace corvane::ui
