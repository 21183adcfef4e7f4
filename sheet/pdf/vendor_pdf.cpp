/*
 * Lays out a transformer construction sheet in millimetres and paints it as two pages. Page
 * converts millimetres to device units and does the actual drawing. Its text method both measures
 * and draws, so a block can be checked against the space left before any of it is painted. The
 * layout keeps no cursor: Table, Heading, PageTitle and Bullets take the current y and return the
 * y below what they painted, while Row returns a height for its caller to add. PaintVendorSheet
 * fills the current page, asks for a new one and fills that.
 */
#include "sheet/pdf/vendor_pdf.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <span>

#include "sheet/pdf/sheet_pdf.h"
#include "sheet/sheet_layout.h"
#include "sheet/vendor_figure.h"
#include "sheet/vendor_html.h"

namespace corvane::ui {

namespace {

constexpr double kBody = 8.5;                // pt
constexpr double kSmall = 8.0;               // pt, the sources and the notes
constexpr double kPadX = 0.9, kPadY = 0.45;  // mm, inside a table's cell
const QColor kInk(20, 20, 20);
const QColor kMiss(160, 16, 16);
const QColor kQuiet(68, 68, 68);
const QColor kHeadFill(232, 232, 232);
const QColor kKeyFill(243, 243, 243);
const QColor kTapeFill(247, 247, 247);
const QColor kRule(187, 187, 187);

// QTextLayout does not break lines at '\n'; it does at the Unicode line separator, so newlines in
// the sheet's texts are turned into that.
QString Q(const std::string& text) {
  QString s = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
  s.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return s;
}

// Millimetres of the sheet's 186 x 273 mm area on the device, scaled as the
// build sheet's other pages are.
class Page {
 public:
  // The smaller of the two ratios makes the whole area fit, and ox_ centres it sideways; nothing
  // centres it vertically. On a device of 2000 x 2730 units, k_ = min(10.75, 10) = 10 and ox_ =
  // (2000 - 1860) / 2 = 70.
  Page(QPainter& p, QPaintDevice& device) : p_(p) {
    const double w = device.width(), h = device.height();
    k_ = std::min(w / kSheetWidthMm, h / kSheetHeightMm);
    ox_ = (w - kSheetWidthMm * k_) / 2;
    dpi_ = device.logicalDpiY();
  }

  QFont font(double points, bool bold, bool italic) const {
    QFont f(QStringLiteral("DejaVu Sans"));
    // No shaping: "fi" and "fl" stay two letters, so every word is found as
    // typed in the PDF.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    f.setBold(bold);
    f.setItalic(italic);
    // Points become millimetres, then device units, then points at the device's resolution. With
    // k_ = 10 at 254 dpi, 8.5 pt gives 3.0 mm, 30 units and 8.5 pt again; a smaller area shrinks
    // the type with it. The floor of 0.5 keeps the size positive, which QFont requires.
    f.setPointSizeF(std::max(0.5, points * 25.4 / 72.0 * k_ * 72.0 / dpi_));
    return f;
  }

  // The text wrapped to `w` mm (at word boundaries, else anywhere), drawn at
  // (x, y) when `draw`; its height in mm.
  double text(double x, double y, double w, const std::string& t, double points, bool bold, QColor colour,
              bool draw, bool italic = false) {
    // Laid out against the painter's own device, so that the wrapping and heights measured here
    // are those of the final drawing.
    QTextLayout layout(Q(t), font(points, bold, italic), p_.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double h = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // At least one device unit, since a narrow cell less its padding could come out at zero or
      // below.
      line.setLineWidth(std::max(1.0, w * k_));
      line.setPosition(QPointF(0, h));
      h += line.height();
    }
    layout.endLayout();
    if (draw) {
      p_.setPen(colour);
      layout.draw(&p_, QPointF(ox_ + x * k_, y * k_));
    }
    return h / k_;
  }

  void fill(double x, double y, double w, double h, QColor c) {
    p_.fillRect(QRectF(ox_ + x * k_, y * k_, w * k_, h * k_), c);
  }
  void frame(double x, double y, double w, double h) {
    p_.setPen(QPen(kRule, 0.2 * k_));
    // drawRect also fills with the painter's current brush, which would cover the fill already
    // painted under the frame.
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(QRectF(ox_ + x * k_, y * k_, w * k_, h * k_));
  }
  void line(double x0, double y0, double x1, double y1, QColor c, double widthMm) {
    p_.setPen(QPen(c, widthMm * k_));
    p_.drawLine(QPointF(ox_ + x0 * k_, y0 * k_), QPointF(ox_ + x1 * k_, y1 * k_));
  }
  void figure(const Figure& f, double x, double y, double w, double h) {
    PaintFigure(p_, f, QRectF(ox_ + x * k_, y * k_, w * k_, h * k_));
  }

 private:
  QPainter& p_;
  double k_ = 1, ox_ = 0, dpi_ = 72;
};

// A table cell with its style. `missing` overrides `colour` with red and sets the text in italics.
// A `fill` of zero alpha means the cell has none of its own, so the row's fill shows.
struct Cell {
  std::string text;
  bool missing = false;
  int span = 1;
  bool bold = false;
  double points = kBody;
  QColor colour = kInk;
  QColor fill = QColor(0, 0, 0, 0);
};
Cell Of(const VendorCell& c) { return {c.text, c.missing}; }
Cell Plain(std::string text) { return {std::move(text)}; }
Cell Source(std::string text) { return {std::move(text), false, 1, false, kSmall, kQuiet}; }

// One row of a table at y: its height in mm, painted when `draw`.
double Row(Page& pg, double y, std::span<const double> widths, const std::vector<Cell>& cells, bool draw,
           QColor rowFill = QColor(0, 0, 0, 0)) {
  // The first pass only measures: each fill and frame needs the height of the tallest cell, which
  // is not known until all are wrapped.
  double h = 0;
  std::size_t c = 0;
  for (const Cell& cell : cells) {
    double w = 0;
    // A spanning cell gets the sum of its columns; the bound on c + i stops a span that is too
    // long from reading past `widths`.
    for (int i = 0; i < cell.span && c + static_cast<std::size_t>(i) < widths.size(); ++i) {
      w += widths[c + static_cast<std::size_t>(i)];
    }
    // Width, size, weight and slant must match those of the drawing call below, or the text could
    // wrap to more lines than the height allows for. The colour does not matter here.
    h = std::max(h,
                 pg.text(0, 0, w - 2 * kPadX, cell.text, cell.points, cell.bold, kInk, false, cell.missing));
    c += static_cast<std::size_t>(cell.span);
  }
  h += 2 * kPadY;
  if (!draw) return h;
  double x = 0;
  c = 0;
  for (const Cell& cell : cells) {
    double w = 0;
    for (int i = 0; i < cell.span && c + static_cast<std::size_t>(i) < widths.size(); ++i) {
      w += widths[c + static_cast<std::size_t>(i)];
    }
    const QColor fill = cell.fill.alpha() ? cell.fill : rowFill;
    // Fill, then frame, then text: each is painted over the one before.
    if (fill.alpha()) pg.fill(x, y, w, h, fill);
    pg.frame(x, y, w, h);
    pg.text(x + kPadX, y + kPadY, w - 2 * kPadX, cell.text, cell.points, cell.bold,
            cell.missing ? kMiss : cell.colour, true, cell.missing);
    x += w;
    c += static_cast<std::size_t>(cell.span);
  }
  return h;
}

// A table's rows from y down to `bottom`; the rows that do not fit are
// counted in a line of their own. The y below it.
double Table(Page& pg, double y, std::span<const double> widths, std::span<const char* const> heads,
             const std::vector<std::vector<Cell>>& rows, const std::vector<QColor>& fills, double bottom) {
  std::vector<Cell> head;
  for (const char* h : heads) head.push_back({h, false, 1, true, kBody, kInk, kHeadFill});
  y += Row(pg, y, widths, head, true);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double h = Row(pg, y, widths, rows[i], false);
    // The last 5 mm above `bottom` are kept for the line that counts the rest. With bottom = 273
    // the limit is 268, so a row 7 mm high at y = 262 ends the table. Later rows are not tried,
    // even if shorter. The count is of table rows, so a step's note rows count as well.
    if (y + h > bottom - 5) {
      y += 0.5;
      y += pg.text(0, y, kSheetWidthMm, MoreNotShown(rows.size() - i) + " (rows of this table)", kBody, false,
                   kMiss, true, true);
      return y;
    }
    // `fills` runs parallel to `rows`; rows beyond its end get no fill, which lets callers pass an
    // empty list.
    y += Row(pg, y, widths, rows[i], true, i < fills.size() ? fills[i] : QColor(0, 0, 0, 0));
  }
  return y;
}

double Heading(Page& pg, double y, const std::string& text) {
  y += 2.2;
  return y + pg.text(0, y, kSheetWidthMm, text, 10, true, kInk, true) + 0.8;
}

double PageTitle(Page& pg, const VendorSheet& s, int page) {
  double y =
      pg.text(0, 0, kSheetWidthMm, "Transformer construction sheet: " + s.partName, 13, true, kInk, true);
  y += pg.text(0, y, kSheetWidthMm, VendorPageLine(s, page), kSmall, false, kQuiet, true);
  return y + 1.2;
}

double Bullets(Page& pg, double y, const std::vector<std::string>& lines, std::size_t most, double points,
               QColor colour, bool italic, double bottom) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool last =
        i == most ||
        y + pg.text(4, y, kSheetWidthMm - 4, lines[i], points, false, colour, false, italic) > bottom - 5;
    if (last && i < lines.size()) {
      y += pg.text(4, y, kSheetWidthMm - 4, MoreNotShown(lines.size() - i), points, false, colour, true,
                   italic);
      return y;
    }
    pg.text(0, y, 4, "\u2022", points, false, colour, true);
    y += pg.text(4, y, kSheetWidthMm - 4, lines[i], points, false, colour, true, italic) + 0.3;
  }
  return y;
}

void ThirdPage(Page& pg, const VendorSheet& s) {
  double y = PageTitle(pg, s, 0);
  // Label and value twice over; the widths add up to the sheet's 186 mm.
  static constexpr double kTitle[] = {22, 71, 22, 71};
  for (std::size_t i = 0; i < s.title.size(); i += 2) {
    std::vector<Cell> cells{{s.title[i].label, false, 1, true, kBody, kInk, kKeyFill}};
    if (i + 1 < s.title.size()) {
      cells.push_back(Of(s.title[i].value));
      cells.push_back({s.title[i + 1].label, false, 1, true, kBody, kInk, kKeyFill});
      cells.push_back(Of(s.title[i + 1].value));
    } else {
      // With an odd number of entries the last one has no partner, so its value takes the other
      // three columns: 71 + 22 + 71 = 164 mm.
      Cell notes = Of(s.title[i].value);
      notes.span = 3;
      cells.push_back(notes);
    }
    y += Row(pg, y, kTitle, cells, true);
  }
  y = Heading(pg, y, "Electrical diagram, winding order " + s.windingOrder);
  pg.figure(VendorDiagramFigure(s), 0, y, kVendorDiagramWidthMm, kVendorDiagramHeightMm);
  y += kVendorDiagramHeightMm + 0.5;
  y += pg.text(0, y, kSheetWidthMm, s.diagramNote, kSmall, false, kQuiet, true);
  y = Heading(pg, y, "Electrical tests");
  std::vector<std::vector<Cell>> rows;
  for (const VendorTestRow& r : s.tests) {
    rows.push_back({Plain(r.test), Plain(r.pins), Plain(r.conditions), Of(r.limit), Source(r.source)});
  }
  y = Table(pg, y, kVendorTestWidths, kVendorTestColumns, rows, {}, kSheetHeightMm);
  y = Heading(pg, y, "What the construction sheet lacks");
  if (s.missing.empty()) {
    pg.text(0, y, kSheetWidthMm, "Nothing: every figure is given.", kBody, false, kInk, true);
  } else {
    Bullets(pg, y, s.missing, kVendorMissingShown, kBody, kMiss, true, kSheetHeightMm);
  }
}

void FourthPage(Page& pg, const VendorSheet& s) {
  double y = PageTitle(pg, s, 1);
  y = Heading(pg, y, "Bill of materials");
  std::vector<std::vector<Cell>> rows;
  for (const VendorMaterialRow& r : s.materials)
    rows.push_back({Plain(r.item), Of(r.description), Source(r.source)});
  // Leaves the lower 60 mm of the page to the winding steps and what follows them.
  y = Table(pg, y, kVendorMaterialWidths, kVendorMaterialColumns, rows, {}, kSheetHeightMm - 60);

  y = Heading(pg, y, "Winding instructions, in winding order");
  rows.clear();
  // Must gain one entry for each row pushed below, or the tape fill lands on the wrong rows.
  std::vector<QColor> fills;
  int n = 0;
  for (const VendorStep& st : s.steps) {
    // Numbers the steps, not the rows: rows that continue a step's notes stay unnumbered.
    const std::string number = std::to_string(++n);
    if (st.winding) {
      rows.push_back({Plain(number),
                      {st.what, false, 1, true},
                      Of(st.start),
                      Of(st.turns),
                      Of(st.layers),
                      Of(st.perLayer),
                      Of(st.wire),
                      Of(st.direction),
                      Of(st.finish)});
      fills.emplace_back(0, 0, 0, 0);
      for (const VendorCell& note : st.notes) {
        Cell c = Of(note);
        // Two blank cells and a span of 7 make up the nine columns of a winding row.
        c.span = 7;
        rows.push_back({Plain(""), Plain(""), c});
        fills.emplace_back(0, 0, 0, 0);
      }
      continue;
    }
    // The first note beside the step's name, each further one on a row of its own.
    for (std::size_t i = 0; i < st.notes.size() || i == 0; ++i) {
      // The loop runs once even without notes, so the step still gets its numbered row, with a
      // blank note. Three notes give three rows, the number and name on the first alone.
      Cell c = i < st.notes.size() ? Of(st.notes[i]) : Plain("");
      c.span = 7;
      rows.push_back({Plain(i == 0 ? number : ""), {i == 0 ? st.what : "", false, 1, true}, c});
      fills.push_back(kTapeFill);
    }
  }
  y = Table(pg, y, kVendorStepWidths, kVendorStepColumns, rows, fills, kSheetHeightMm - 25);

  y = Heading(pg, y, "How the figures are had");
  y = Bullets(pg, y, s.methods, s.methods.size(), kSmall, kQuiet, false, kSheetHeightMm - 10);
  // The signature lines sit 8 mm above the bottom, or lower when the bullets end less than 4 mm
  // above that.
  y = std::max(y + 4, kSheetHeightMm - 8);
  // Three lines of (186 - 6) / 3 = 60 mm with 3 mm gaps, starting at x = 0, 63 and 126; the last
  // ends at the right edge.
  const double w = (kSheetWidthMm - 6) / 3;
  const char* signs[] = {"Drawn", "Checked", "Approved"};
  for (int i = 0; i < 3; ++i) {
    const double x = i * (w + 3);
    pg.line(x, y, x + w, y, kQuiet, 0.3);
    pg.text(x, y + 0.8, w, signs[i], kSmall, false, kQuiet, true);
  }
}

}  // namespace

// The painter must already be active on `device`. The scale is taken once, so both pages rely on
// the same page size. When this returns false the first page has already been painted.
bool PaintVendorSheet(QPainter& painter, QPagedPaintDevice& device, const VendorSheet& sheet) {
  Page pg(painter, device);
  ThirdPage(pg, sheet);
  if (!device.newPage()) return false;
  FourthPage(pg, sheet);
  return true;
}

}  // namespace corvane::ui
