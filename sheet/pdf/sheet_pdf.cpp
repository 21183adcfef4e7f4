/*
 * Lays out a build sheet in millimetres and draws it with QPainter, either on a paged device the
 * caller gives or into a PDF held in memory. PaintBuildSheet wraps one painter in a SheetPainter,
 * which turns millimetres and points into device units, and hands it to the page functions in
 * printing order. These work downwards with a running y: a block's height is measured first, the
 * block is drawn, and y moves on by that height, so measuring and drawing must use the same width,
 * size and weight. The sections that may outgrow a page get a callback that starts the next one. A
 * page that cannot be started comes back as false through the callers, and BuildSheetPdf turns
 * that into an empty string.
 */
#include "sheet/pdf/sheet_pdf.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "sheet/pdf/vendor_pdf.h"
#include "sheet/sheet_layout.h"

namespace corvane::ui {

namespace {

// The length is passed along, so the text need not end at a null character.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
// The `none` mark of a colour is lost here, so the callers test it first and choose no pen, no
// brush or a default colour.
QColor Qc(const Colour& c) { return QColor(c.r, c.g, c.b); }

const char* kFamily = "DejaVu Sans";

// Sets family, style and weight only; the callers set the point size, since it depends on the
// scale they draw at.
QFont SheetFont(bool bold) {
  QFont f(kFamily);
  // Without shaping, "fi", "fl" and "ff" stay apart rather than becoming
  // ligatures, so that every word is found as typed in the PDF.
  f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
  f.setBold(bold);
  return f;
}

}  // namespace

void PaintFigure(QPainter& p, const Figure& f, const QRectF& target) {
  // An empty figure would divide by zero below. Leaving here, before save(), also keeps save() and
  // restore() paired.
  if (f.width <= 0 || f.height <= 0) return;
  // The smaller ratio keeps the whole figure inside the target. A figure of 200 x 100 in a target
  // of 400 x 400 gets s = 2 and covers 400 x 200, starting at the target's top left corner; the
  // space left over stays at the right or the bottom.
  const double s = std::min(target.width() / f.width, target.height() / f.height);
  const double dpi = p.device() ? p.device()->logicalDpiY() : 72;
  auto X = [&](double x) { return target.left() + x * s; };
  auto Y = [&](double y) { return target.top() + y * s; };
  auto M = [&](Point pt) { return QPointF(X(pt.x), Y(pt.y)); };
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (const Shape& sh : f.shapes) {
    if (sh.kind == Shape::Text) {
      QFont font = SheetFont(sh.bold);
      // Fonts are sized in points, so the scaled size in device units is converted by the device's
      // resolution: a size of 10 at s = 2 is 20 units, which at 600 dots per inch is 20 * 72 / 600
      // = 2.4 points. The floor keeps the size above zero, which QFont does not accept.
      font.setPointSizeF(std::max(0.5, sh.size * s * 72.0 / dpi));
      QFont sub = font;
      sub.setPointSizeF(std::max(0.4, font.pointSizeF() * 13.0 / 18.0));
      // The metrics are taken for the painter's own device, since widths measured for another
      // resolution would put centred and right-aligned text in the wrong place.
      const QFontMetricsF fm(font, p.device()), sm(sub, p.device());
      const QString main = Q(sh.text), subText = Q(sh.subscript);
      const double width =
          fm.horizontalAdvance(main) + (subText.isEmpty() ? 0 : sm.horizontalAdvance(subText));
      // The x of the shape is the left edge, the middle or the right edge of the text, depending
      // on the anchor; from here on x is the left edge in device units.
      double x = X(sh.x);
      if (sh.anchor == Shape::Middle) x -= width / 2;
      if (sh.anchor == Shape::End) x -= width;
      p.setPen(Qc(sh.fill.none ? Colour{} : sh.fill));
      p.setFont(font);
      // Drawing at a point puts the baseline there, so the y of a text shape is its baseline, not
      // its top.
      p.drawText(QPointF(x, Y(sh.y)), main);
      if (!subText.isEmpty()) {
        p.setFont(sub);
        // y grows downwards, so adding 4/18 of the size lowers the subscript's baseline: a text of
        // size 18 has it 4 figure units further down.
        p.drawText(
            QPointF(x + fm.horizontalAdvance(main) + sh.size * 0.03 * s, Y(sh.y) + sh.size * 4 / 18 * s),
            subText);
      }
      continue;
    }
    if (sh.pen.colour.none) {
      p.setPen(Qt::NoPen);
    } else {
      // The width scales with the figure. It is kept above zero because Qt draws a pen of width 0
      // as a line one device pixel wide at any scale.
      QPen pen(Qc(sh.pen.colour), std::max(1e-3, sh.pen.width * s));
      pen.setCapStyle(Qt::FlatCap);
      pen.setJoinStyle(Qt::MiterJoin);
      if (const std::vector<double> dashes = sh.pen.pattern(); !dashes.empty()) {
        // QPen counts dash lengths in pen widths, so the pattern is passed on without `s` and the
        // dashes grow with the line.
        pen.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
      }
      p.setPen(pen);
    }
    p.setBrush(sh.fill.none ? QBrush(Qt::NoBrush) : QBrush(Qc(sh.fill)));
    switch (sh.kind) {
      case Shape::Rect:
        p.drawRect(QRectF(X(sh.x), Y(sh.y), sh.w * s, sh.h * s));
        break;
      case Shape::Circle:
        // For a circle, x and y are the centre and w is the radius, unlike a rectangle, where they
        // are the top left corner and the full width.
        p.drawEllipse(M({sh.x, sh.y}), sh.w * s, sh.w * s);
        break;
      case Shape::Path: {
        QPainterPath path;
        for (const PathStep& st : sh.path) {
          switch (st.kind) {
            case PathStep::Move:
              path.moveTo(M(st.p[0]));
              break;
            case PathStep::Line:
              path.lineTo(M(st.p[0]));
              break;
            case PathStep::Quad:
              // The control point comes first and the end point last, here and in the cubic step
              // with its two control points.
              path.quadTo(M(st.p[0]), M(st.p[1]));
              break;
            case PathStep::Cubic:
              path.cubicTo(M(st.p[0]), M(st.p[1]), M(st.p[2]));
              break;
            case PathStep::Arc:
              // Qt wants the square around the full circle, built here from centre and radius.
              // Angles are in degrees, counted from three o'clock with positive sweeps
              // counter-clockwise, and a straight line joins the current point to the arc's start
              // if they differ.
              path.arcTo(QRectF(X(st.cx - st.r), Y(st.cy - st.r), 2 * st.r * s, 2 * st.r * s), st.start,
                         st.sweep);
              break;
            case PathStep::Close:
              path.closeSubpath();
              break;
          }
        }
        p.drawPath(path);
        break;
      }
      // Text was drawn before the switch and never gets here; the case only keeps the switch
      // complete.
      case Shape::Text:
        break;
    }
  }
  p.restore();
}

namespace {

// Paints in millimetres of the sheet's 186 x 273 mm area, scaled to the
// device's page.
class SheetPainter {
 public:
  // k_ is the number of device units in a millimetre, the smaller of the two ratios so that the
  // whole sheet fits. At 600 dots per inch an area 186 mm wide is about 4394 units, which gives k_
  // of about 23.6. Spare width is split evenly between the sides, while spare height stays at the
  // bottom.
  SheetPainter(QPainter& p, QPaintDevice& device) : p_(p) {
    const double w = device.width(), h = device.height();
    k_ = std::min(w / kSheetWidthMm, h / kSheetHeightMm);
    ox_ = (w - kSheetWidthMm * k_) / 2;
    oy_ = 0;
    dpi_ = device.logicalDpiY();
  }

  QRectF r(double x, double y, double w, double h) const {
    return QRectF(ox_ + x * k_, oy_ + y * k_, w * k_, h * k_);
  }

  // The size goes from points to millimetres, to device units, and back to the points of this
  // device. At 600 dots per inch and k_ = 23.62, 8 points are 2.82 mm or 66.7 units, which is 8
  // points again; on a page that fits the sheet at half scale the result is 4.
  QFont font(double points, bool bold) const {
    QFont f = SheetFont(bold);
    // Points of the sheet: 1 pt = 25.4 / 72 mm, scaled as everything else.
    f.setPointSizeF(std::max(0.5, points * 25.4 / 72.0 * k_ * 72.0 / dpi_));
    return f;
  }

  // A text in a box, shrunk to fit its width when needed (never cut short:
  // a value is shown whole).
  void text(double x, double y, double w, double h, const std::string& t, double points, int flags = 0,
            bool bold = false, QColor colour = QColor(20, 20, 20)) {
    const QString s = Q(t);
    QFont f = font(points, bold);
    const QRectF box = r(x, y, w, h);
    // Only unwrapped text is shrunk. Wrapped text keeps its size, so the caller has to pass a box
    // as high as wrappedHeight() or Lines() found for the same width and font.
    if (!(flags & Qt::TextWordWrap)) {
      const double width = QFontMetricsF(f, p_.device()).horizontalAdvance(s);
      // The size is reduced in proportion: a text 50 mm wide in a box of 40 mm goes from 8 to 6.4
      // points. An empty text has no width and skips the division.
      if (width > box.width() && width > 0)
        f.setPointSizeF(std::max(0.4, f.pointSizeF() * box.width() / width));
    }
    p_.setFont(f);
    p_.setPen(colour);
    // Text is centred vertically unless the caller asks for top or bottom, so flags of 0 mean
    // left-aligned and centred in height.
    const int vertical = (flags & (Qt::AlignTop | Qt::AlignBottom)) ? 0 : int(Qt::AlignVCenter);
    p_.drawText(box, flags | vertical, s);
  }

  // The width in mm a text takes on one line.
  double width(const std::string& t, double points, bool bold = false) const {
    // Measured at full size, before any shrinking by text(), and divided by k_ to give millimetres
    // again. The weight must be the one the text is drawn with, as bold letters are wider.
    return QFontMetricsF(font(points, bold), p_.device()).horizontalAdvance(Q(t)) / k_;
  }

  // The height in mm a wrapped text takes.
  double wrappedHeight(double w, const std::string& t, double points, bool bold = false) const {
    const QFontMetricsF fm(font(points, bold), p_.device());
    // The box is made a million units high so that only its width limits the text and the returned
    // height is that of all its lines.
    return fm.boundingRect(QRectF(0, 0, w * k_, 1e6), Qt::TextWordWrap, Q(t)).height() / k_;
  }

  void fill(double x, double y, double w, double h, QColor c) { p_.fillRect(r(x, y, w, h), c); }
  void frame(double x, double y, double w, double h, QColor c, double widthMm) {
    p_.setPen(QPen(c, widthMm * k_));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(r(x, y, w, h));
  }
  void hline(double x, double y, double w, QColor c, double widthMm) {
    p_.setPen(QPen(c, widthMm * k_));
    p_.drawLine(QPointF(ox_ + x * k_, oy_ + y * k_), QPointF(ox_ + (x + w) * k_, oy_ + y * k_));
  }
  void figure(const Figure& f, double x, double y, double w, double h) { PaintFigure(p_, f, r(x, y, w, h)); }

 private:
  // Borrowed, not owned: PaintBuildSheet begins and ends the painter, which has to outlive this
  // object.
  QPainter& p_;
  // Scale in device units per millimetre, the sheet's left and top offsets in device units, and
  // the device's dots per inch.
  double k_ = 1, ox_ = 0, oy_ = 0, dpi_ = 72;
};

constexpr double kRow = 3.6;    // a line of a table, mm
// At 25.4 / 72 mm to the point this is about 2.8 mm, which leaves some 0.8 mm of a table line
// free.
constexpr double kTablePt = 8;  // the body text: tables, notes, warnings
constexpr double kHeadingPt = 9.5;
const QColor kHead(232, 232, 232);
const QColor kInputShade(255, 247, 214);
const QColor kWarn(160, 16, 16);
const QColor kQuiet(68, 68, 68);

// The lines a text takes wrapped at words in `w` mm, at least one.
int Lines(const SheetPainter& s, double w, const std::string& t, bool bold = false) {
  // The height of a single line, taken in a width where one letter cannot wrap. The wrapped height
  // divided by it and rounded is the number of lines; the test below keeps a height of zero out of
  // that division.
  const double one = s.wrappedHeight(1000, "X", kTablePt, bold);
  if (t.empty() || !(one > 0)) return 1;
  return std::max(1, static_cast<int>(std::lround(s.wrappedHeight(w, t, kTablePt, bold) / one)));
}

// One page's table in a column 91 mm wide; returns the y below it. A long
// symbol or description wraps onto more lines of its row; a value wider
// than its column takes room the description leaves, else a line of its
// own under the description. Text is never made smaller.
double PageTable(SheetPainter& s, const SheetPage& page, double x, double y) {
  const double w = kFigureColumnMm;
  s.text(x, y, w, 5, "Page " + std::to_string(page.number) + "/4: " + page.title, kHeadingPt, 0, true);
  y += 5.5;
  if (!page.reached) {
    s.text(x, y, w, kRow, "Not reached: the walk stopped before this page.", kTablePt, 0, false, kWarn);
    return y + kRow;
  }
  // Symbol, value and unit have fixed widths and the description takes the rest: 91 - 22 - 14 -
  // 8.5 = 46.5 mm.
  const double cs = 22, cv = 14, cu = 8.5, cd = w - cs - cv - cu;
  const double pad = 0.8;
  for (const SheetGroup& g : page.groups) {
    s.fill(x, y, w, kRow, kHead);
    s.text(x + pad, y, w - 2 * pad, kRow, g.title, kTablePt, 0, true);
    y += kRow;
    for (const SheetRow& row : g.rows) {
      // Results are bold and inputs are not. The same flag goes into measuring and drawing the
      // value, so that the width found is the width drawn.
      const bool bold = !row.input;
      const int symbolLines = Lines(s, cs - 1.2, row.symbol);
      const int descriptionLines = Lines(s, cd - pad, row.description);
      const double valueWidth = s.width(row.value, kTablePt, bold);
      // The value's box: its column, or also the room the description's one
      // line leaves, or a line of its own across both.
      double valueLeft = x + cs + cd, valueTop = y;
      int lines = std::max(symbolLines, descriptionLines);
      int valueLines = 1;
      if (valueWidth > cv - pad) {
        // Room is borrowed only from a description of one line, keeping 1.5 mm between the two. A
        // description 20 mm wide leaves 46.5 - 0.8 - 20 - 1.5 = 24.2 mm, so a value of up to 37.4
        // mm still fits beside it.
        const double free = descriptionLines == 1 ? cd - pad - s.width(row.description, kTablePt) - 1.5 : 0;
        if (valueWidth <= cv - pad + free) {
          // The box is 0.4 mm wider than the value, so that text() does not find it too narrow and
          // shrink it.
          valueLeft = x + cs + cd + cv - pad - valueWidth - 0.4;
        } else {
          valueLeft = x + cs;
          // Set before `lines` grows by the value's own lines, since the value starts right under
          // the symbol and description.
          valueTop = y + kRow * lines;
          valueLines = Lines(s, cd + cv - pad, row.value, bold);
          lines += valueLines;
        }
      }
      const double rowHeight = kRow * lines;
      // A value beside the description has its shading run down the whole row, even where the
      // symbol or description wraps; a value on a line of its own is shaded on its own lines only.
      const double valueBottom = valueTop == y ? y + kRow * std::max(1, lines) : valueTop + kRow * valueLines;
      if (row.input)
        s.fill(valueLeft, valueTop, x + cs + cd + cv - valueLeft, valueBottom - valueTop, kInputShade);
      const int top = Qt::TextWordWrap | Qt::AlignTop;
      s.text(x + pad, y + 0.35, cs - 1.2, rowHeight, row.symbol, kTablePt, top);
      s.text(x + cs, y + 0.35, cd - pad, rowHeight, row.description, kTablePt, top);
      s.text(valueLeft, valueTop + 0.35, x + cs + cd + cv - pad - valueLeft, valueBottom - valueTop,
             row.value, kTablePt, Qt::AlignRight | Qt::AlignTop | (valueLines > 1 ? Qt::TextWrapAnywhere : 0),
             bold);
      // The unit follows valueTop, so it stays level with the value when that moves below the
      // description.
      s.text(x + cs + cd + cv + pad, valueTop + 0.35, cu - pad, kRow, row.unit, kTablePt, Qt::AlignTop);
      y += rowHeight;
      // The note is extra height under the row, starting at the description column, and is
      // measured with Lines() at the same width it is drawn with.
      if (!row.refused.empty()) {
        const std::string note = row.refused + " refused, replaced by " + row.value;
        const double h = kRow * Lines(s, w - cs, note);
        s.text(x + cs, y + 0.35, w - cs, h, note, kTablePt, Qt::TextWordWrap | Qt::AlignTop, false, kWarn);
        y += h;
      }
    }
  }
  return y;
}

void FirstPage(SheetPainter& s, const BuildSheet& sheet) {
  double y = 0;
  s.text(0, y, kSheetWidthMm, 6.5, SheetTitle(sheet), 13, 0, true);
  y += 7;
  s.text(0, y, kSheetWidthMm, 4, SheetSubtitle(sheet), kTablePt, 0, false, kQuiet);
  y += 5;
  // An empty text takes no height at all, not even the gap after it, so what follows moves up.
  if (const std::string parts = SheetParts(sheet); !parts.empty()) {
    const double h = s.wrappedHeight(kSheetWidthMm, parts, kTablePt);
    s.text(0, y, kSheetWidthMm, h, parts, kTablePt, Qt::TextWordWrap | Qt::AlignTop, false, kQuiet);
    y += h + 1;
  }
  if (const std::string notes = SheetNotes(sheet); !notes.empty()) {
    const double h = s.wrappedHeight(kSheetWidthMm, notes, kTablePt);
    s.text(0, y, kSheetWidthMm, h, notes, kTablePt, Qt::TextWordWrap | Qt::AlignTop, false, kQuiet);
    y += h + 1;
  }
  const SheetState state = StateOf(sheet);
  const QColor back = state == SheetState::Complete    ? QColor(226, 243, 226)
                      : state == SheetState::Attention ? QColor(255, 240, 194)
                                                       : QColor(253, 226, 226);
  const QColor ink = state == SheetState::Complete    ? QColor(27, 94, 32)
                     : state == SheetState::Attention ? QColor(107, 67, 0)
                                                      : kWarn;
  // The status wraps: an out-of-date one names every figure.
  const std::string status = SheetStatus(sheet);
  // Measured with the width, size and weight used for drawing. The 1.5 mm added are 0.75 mm above
  // and below the text, and a short status still gets a band of 5.5 mm.
  const double sh = std::max(5.5, s.wrappedHeight(kSheetWidthMm - 4, status, 8.5, true) + 1.5);
  s.fill(0, y, kSheetWidthMm, sh, back);
  s.text(2, y + 0.75, kSheetWidthMm - 4, sh - 1.5, status, 8.5, Qt::TextWordWrap | Qt::AlignVCenter, true,
         ink);
  y += sh + 2;
  // The key figures, six to a line, each name on up to two lines.
  const int perRow = 6;
  // Six boxes and the five gaps between them fill the width: (186 - 5) / 6 is about 30.2 mm a box.
  const double gap = 1, kw = (kSheetWidthMm - gap * (perRow - 1)) / perRow;
  // Room for two lines is kept even for a short name, so the boxes are equally high and the values
  // line up. The 6.2 mm are 0.6 above the name, 5 for the value and 0.6 below.
  const double nameHeight = 2 * s.wrappedHeight(1000, "X", kTablePt), kh = nameHeight + 6.2;
  for (std::size_t i = 0; i < sheet.keyFigures.size(); ++i) {
    const KeyFigure& k = sheet.keyFigures[i];
    // Remainder and quotient give column and line: the figure with index 7 is in the second column
    // of the second line.
    const double x = static_cast<double>(i % perRow) * (kw + gap);
    const double ky = y + static_cast<double>(i / perRow) * (kh + gap);
    s.frame(x, ky, kw, kh, QColor(187, 187, 187), 0.3);
    s.text(x + 1.2, ky + 0.6, kw - 2.4, nameHeight, k.name, kTablePt, Qt::TextWordWrap | Qt::AlignTop, false,
           QColor(85, 85, 85));
    s.text(x + 1.2, ky + 0.6 + nameHeight, kw - 2.4, 5, k.value + (k.unit.empty() ? "" : " " + k.unit), 10, 0,
           true);
  }
  if (!sheet.keyFigures.empty()) {
    // The number of lines is rounded up: seven figures give (7 + 5) / 6 = 2 in whole numbers.
    y += static_cast<double>((sheet.keyFigures.size() + perRow - 1) / perRow) * (kh + gap) + 1;
  }

  s.figure(SchematicFigure(), 0, y, kSchematicWidthMm, kSchematicHeightMm);
  const double nx = kSchematicWidthMm + 3, nw = kSheetWidthMm - nx;
  double ny = y;
  const std::string modeHeading = "Conduction mode at the chosen AC input";
  const double modeHeight = s.wrappedHeight(nw, modeHeading, kHeadingPt, true);
  s.text(nx, ny, nw, modeHeight, modeHeading, kHeadingPt, Qt::TextWordWrap | Qt::AlignTop, true);
  ny += modeHeight + 0.6;
  s.text(nx, ny, nw, 4, sheet.conductionMode.empty() ? "not reached" : sheet.conductionMode, kTablePt);
  ny += 5;
  s.text(nx, ny, nw, 4.5, "Warnings", kHeadingPt, 0, true);
  ny += 4.8;
  const std::string legend =
      "Inputs are shaded; results are bold. Values are shown exactly as the boxes show them.";
  // Measured before the warnings are drawn, because they must stop early enough to leave the
  // legend its place at the foot of the schematic.
  const double legendHeight = s.wrappedHeight(nw, legend, kTablePt);
  const double bottom = y + kSchematicHeightMm;
  if (sheet.warnings.empty()) {
    s.text(nx, ny, nw, 4, "None.", kTablePt);
    ny += 4.5;
  }
  for (std::size_t i = 0; i < sheet.warnings.size(); ++i) {
    const std::string w = "\u2022 " + sheet.warnings[i];
    const double h = s.wrappedHeight(nw, w, kTablePt);
    // Beside the legend, 4 mm are held back for the line that counts what is left out. With the
    // foot at 150 mm and a legend of 7 mm, a warning has to end by 139 mm.
    if (ny + h > bottom - legendHeight - 4) {
      // The warning that did not fit is counted too: stopping at index 3 of 5 reports 2.
      s.text(nx, ny, nw, 4, std::to_string(sheet.warnings.size() - i) + " more warnings not shown", kTablePt,
             0, false, kWarn);
      ny += 4.5;
      break;
    }
    s.text(nx, ny, nw, h, w, kTablePt, Qt::TextWordWrap | Qt::AlignTop, false, kWarn);
    ny += h + 0.6;
  }
  // The legend sits level with the schematic's foot, or directly below the text above it when that
  // reaches further down. The next line takes the lower of the two ends, so the tables overlap
  // neither.
  s.text(nx, std::max(ny, bottom - legendHeight), nw, legendHeight, legend, kTablePt,
         Qt::TextWordWrap | Qt::AlignTop, false, QColor(85, 85, 85));
  y = std::max(bottom, ny + legendHeight) + 2;
  double below = y;
  // Both tables start at the same y, and the longer one decides where the next block begins. A
  // sheet with fewer than two pages draws those it has.
  for (std::size_t i = 0; i < 2 && i < sheet.pages.size(); ++i) {
    below = std::max(below, PageTable(s, sheet.pages[i], static_cast<double>(i) * (kFigureColumnMm + 4), y));
  }
  // The catalogue parts under pages 1 and 2, where there is room: the second
  // page is full with the figures.
  y = below + 2;
  if (!sheet.parts.empty()) {
    s.text(0, y, kSheetWidthMm, 5, kMaterialsTitle, kHeadingPt, 0, true);
    y += 5.5;
    // The three widths add up to the sheet's width. They are indexed alongside the headings and
    // the cells, so a new column has to be added to all three arrays in the same order.
    const double widths[] = {28, 52, kSheetWidthMm - 80};
    const double rh = 3.9;
    s.fill(0, y, kSheetWidthMm, rh, kHead);
    double x = 0;
    for (std::size_t c = 0; c < std::size(kMaterialsColumns); ++c) {
      s.text(x + 0.8, y, widths[c] - 1.6, rh, kMaterialsColumns[c], kTablePt, 0, true);
      x += widths[c];
    }
    y += rh;
    for (const SheetPart& p : sheet.parts) {
      const std::string cells[] = {p.item, p.name, p.figures};
      x = 0;
      for (std::size_t c = 0; c < std::size(cells); ++c) {
        s.text(x + 0.8, y, widths[c] - 1.6, rh, cells[c], kTablePt);
        x += widths[c];
      }
      y += rh;
      s.hline(0, y, kSheetWidthMm, QColor(204, 204, 204), 0.2);
    }
  }
}

void SecondPage(SheetPainter& s, const BuildSheet& sheet) {
  double y = 0;
  for (std::size_t i = 2; i < sheet.pages.size(); ++i) {
    // The third page goes into the left column and the fourth into the right, which starts at 91 +
    // 4 = 95 mm; both begin at the top of the paper.
    y = std::max(y, PageTable(s, sheet.pages[i], static_cast<double>(i - 2) * (kFigureColumnMm + 4), 0));
  }
  y += 2;
  s.text(0, y, kSheetWidthMm, 5, "Winding instructions, in winding order", kHeadingPt, 0, true);
  y += 5.5;
  if (sheet.winding.empty()) {
    s.text(0, y, kSheetWidthMm, kRow, "No winding: the walk did not reach the winding page.", kTablePt, 0,
           false, kWarn);
    y += kRow;
  } else {
    // These add up to 186 mm, the full width, with one entry for each heading and each cell.
    const double widths[] = {20, 15, 15, 27, 50, 25, 34};
    const double rh = 3.9;
    s.fill(0, y, kSheetWidthMm, rh, kHead);
    double x = 0;
    for (std::size_t c = 0; c < std::size(kWindingColumns); ++c) {
      s.text(x + 0.8, y, widths[c] - 1.6, rh, kWindingColumns[c], kTablePt, 0, true);
      x += widths[c];
    }
    y += rh;
    for (const WindingLine& w : sheet.winding) {
      const std::string cells[] = {w.winding, w.turns,    w.layers,    w.turnsPerLayer,
                                   w.wire,    w.parallel, w.resistance};
      x = 0;
      for (std::size_t c = 0; c < std::size(cells); ++c) {
        s.text(x + 0.8, y, widths[c] - 1.6, rh, cells[c], kTablePt);
        x += widths[c];
      }
      y += rh;
      s.hline(0, y, kSheetWidthMm, QColor(204, 204, 204), 0.2);
    }
  }
  y += 2;
  // Without a bobbin, the reason takes the place of the drawing in the left column; the loss
  // figures on the right are drawn in either case.
  if (sheet.bobbin) {
    s.figure(BobbinFigure(*sheet.bobbin, sheet.bobbinName, kFigureColumnMm, kBobbinHeightMm), 0, y,
             kFigureColumnMm, kBobbinHeightMm);
  } else {
    s.text(0, y, kFigureColumnMm, 5, "Cross-section", kHeadingPt, 0, true);
    s.text(0, y + 5.5, kFigureColumnMm, 12, "Not drawn: " + sheet.bobbinNote, kTablePt,
           Qt::TextWordWrap | Qt::AlignTop, false, kWarn);
  }
  const double rx = kFigureColumnMm + 4;
  s.figure(LossBarsFigure(sheet.lossBars, kFigureColumnMm, kBarsHeightMm), rx, y, kFigureColumnMm,
           kBarsHeightMm);
  s.figure(LossCurveFigure(sheet.lossCurve, kFigureColumnMm, kCurveHeightMm), rx, y + kBarsHeightMm,
           kFigureColumnMm, kCurveHeightMm);
}

// The physical analysis: its figures, checks and notes, on a page of its own
// and, when its figures need more room, the next (`newPage` starts it);
// `end` is where the last page's figures end. False when a page could not
// be started.
bool PhysicalPages(SheetPainter& s, const PhysicalSection& ph, const std::function<bool()>& newPage,
                   double& end) {
  double y = 0;
  s.text(0, y, kSheetWidthMm, 6.5, "Physical analysis", 13, 0, true);
  y += 7;
  const std::string setup = "Beside the pages' classic figures, which stay as they are. " + ph.setup;
  const double sh = s.wrappedHeight(kSheetWidthMm, setup, kTablePt);
  s.text(0, y, kSheetWidthMm, sh, setup, kTablePt, Qt::TextWordWrap | Qt::AlignTop, false, kQuiet);
  y += sh + 1.5;
  s.text(0, y, kSheetWidthMm, 5, "Checks: " + std::to_string(ph.failed) + " failed", kHeadingPt, 0, true);
  y += 5.5;
  const double widths[] = {30, 36, 16, kSheetWidthMm - 82};
  s.fill(0, y, kSheetWidthMm, kRow, kHead);
  double x = 0;
  for (std::size_t c = 0; c < std::size(kCheckColumns); ++c) {
    s.text(x + 0.8, y, widths[c] - 1.6, kRow, kCheckColumns[c], kTablePt, 0, true);
    x += widths[c];
  }
  y += kRow;
  for (const PhysicalCheck& c : ph.checks) {
    const QColor colour = c.failed ? kWarn : QColor(20, 20, 20);
    double h = kRow;
    const std::string wrapped[] = {c.title, c.limit, c.verdict, c.text};
    for (std::size_t i = 0; i < std::size(wrapped); ++i) {
      // The row is as high as its tallest cell. The 0.6 mm added are split by the drawing below,
      // which starts 0.3 mm down. Both arrays must keep the order of `widths`.
      h = std::max(h, s.wrappedHeight(widths[i] - 1.6, wrapped[i], kTablePt) + 0.6);
    }
    const std::string cells[] = {c.title, c.limit, c.verdict, c.text};
    x = 0;
    for (std::size_t i = 0; i < std::size(cells); ++i) {
      s.text(x + 0.8, y + 0.3, widths[i] - 1.6, h - 0.3, cells[i], kTablePt, Qt::TextWordWrap | Qt::AlignTop,
             false, colour);
      x += widths[i];
    }
    y += h;
    s.hline(0, y, kSheetWidthMm, QColor(204, 204, 204), 0.2);
  }
  y += 2;
  s.text(0, y, kSheetWidthMm, 5, "Where the classic figures differ", kHeadingPt, 0, true);
  y += 5.5;
  if (ph.notes.empty()) {
    s.text(0, y, kSheetWidthMm, kRow, "Nowhere by more than 10 %.", kTablePt);
    y += kRow;
  }
  for (const std::string& n : ph.notes) {
    const std::string line = "\u2022 " + n;
    const double h = s.wrappedHeight(kSheetWidthMm, line, kTablePt);
    s.text(0, y, kSheetWidthMm, h, line, kTablePt, Qt::TextWordWrap | Qt::AlignTop);
    y += h + 0.5;
  }
  y += 2;
  // The figures in two columns, each group whole, the first column filled
  // before the second, and a page after this one when they do not fit.
  const double w = kFigureColumnMm, cl = 50, cv = 19, cu = w - cl - cv, row = kRow;
  // Used for adding up a group and again for drawing its rows; if the two differed, a group could
  // run past the foot of the page. A figure with a reason shows it across the value and unit
  // columns, so the reason may set the height.
  auto figureHeight = [&](const PhysicalFigure& f) {
    double h = row * Lines(s, cl - 1.2, f.label);
    if (!f.reason.empty()) h = std::max(h, s.wrappedHeight(cv + cu - 0.8, f.reason, kTablePt) + 0.4);
    return h;
  };
  double top = y, cy = y;
  // Without any groups, the section ends here.
  end = y;
  std::size_t column = 0;
  for (const PhysicalGroup& group : ph.groups) {
    // The group's whole height, heading line included, is known before anything of it is drawn,
    // which is what keeps it in one piece.
    double height = row;
    for (const PhysicalFigure& f : group.figures) height += figureHeight(f);
    // The second test lets a group taller than a column be drawn where it is: at the top of a
    // column, moving on would gain no room.
    if (cy + height > kSheetHeightMm && cy > top) {
      // With the notes ending at 120 mm, a group of 60 mm that would start at 230 mm passes the
      // foot at 273 mm and goes to the second column, again from 120 mm. Once that column is full
      // too, a new page starts with both columns at 0.
      if (column == 0) {
        column = 1;
      } else {
        if (!newPage()) return false;
        top = 0;
        column = 0;
        // `end` counts on the last page only, so the old page's value is dropped.
        end = 0;
      }
      cy = top;
    }
    const double cx = static_cast<double>(column) * (kFigureColumnMm + 4);
    s.fill(cx, cy, w, row, kHead);
    s.text(cx + 0.8, cy, w - 1.6, row, group.title, kTablePt, 0, true);
    cy += row;
    for (const PhysicalFigure& f : group.figures) {
      // A long label wraps onto more lines of its row.
      const double h = figureHeight(f);
      s.text(cx + 0.8, cy + 0.35, cl - 1.2, h, f.label, kTablePt, Qt::TextWordWrap | Qt::AlignTop);
      if (f.reason.empty()) {
        s.text(cx + cl, cy, cv - 0.8, row, f.value, kTablePt, Qt::AlignRight, true);
        s.text(cx + cl + cv + 0.8, cy, cu - 0.8, row, f.unit, kTablePt);
      } else {
        s.text(cx + cl, cy + 0.3, cv + cu - 0.8, h - 0.3, f.reason, kTablePt, Qt::TextWordWrap | Qt::AlignTop,
               false, kWarn);
      }
      cy += h;
    }
    // The second column may end higher than the first, so the lowest point of both is kept.
    end = std::max(end, cy);
  }
  return true;
}

// How each figure is computed, the references and what is not modelled,
// from `y` on the page, on as many pages as they take (`newPage` starts the
// next); false when a page could not be started.
bool MethodsPages(SheetPainter& s, const PhysicalSection& ph, const std::function<bool()>& newPage,
                  double y) {
  // Room for `h` more on this page, else a new one.
  auto room = [&](double h) {
    // On a fresh page a block is accepted whatever its height, as another page would offer no more
    // room. `y` is captured by reference, so a page change here also moves the place where the
    // caller draws next.
    if (y + h <= kSheetHeightMm || y == 0) return true;
    if (!newPage()) return false;
    y = 0;
    return true;
  };
  auto heading = [&](const char* title) {
    // Asks for the heading and one table line under it, 8.6 mm, so that a heading is not left
    // alone at the foot of a page.
    if (!room(5 + kRow)) return false;
    s.text(0, y, kSheetWidthMm, 5, title, kHeadingPt, 0, true);
    y += 5.5;
    return true;
  };
  if (!heading("How each figure is computed")) return false;
  // The keys stand on one line: the longest takes 35 mm at 8 pt.
  const double kw = 37, mw = kSheetWidthMm - kw, pt = kTablePt;
  for (const PhysicalMethod& m : ph.methods) {
    const std::string text = m.method + " [" + std::to_string(m.reference) + "]";
    const double h = s.wrappedHeight(mw - 0.8, text, pt);
    if (!room(h)) return false;
    s.text(0, y, kw - 0.8, h, m.key, pt, Qt::AlignTop);
    s.text(kw, y, mw - 0.8, h, text, pt, Qt::TextWordWrap | Qt::AlignTop);
    y += h + 0.2;
  }
  y += 1.5;
  if (!heading("References")) return false;
  for (std::size_t i = 0; i < ph.references.size(); ++i) {
    // The list is numbered from 1 in the order of the section; the numbers in brackets after the
    // methods above are printed as stored, so reordering the references changes what they point
    // to.
    const std::string text = std::to_string(i + 1) + ". " + ph.references[i];
    const double h = s.wrappedHeight(kSheetWidthMm, text, pt);
    if (!room(h)) return false;
    s.text(0, y, kSheetWidthMm, h, text, pt, Qt::TextWordWrap | Qt::AlignTop);
    y += h + 0.2;
  }
  y += 1.5;
  if (!heading("What the analysis does not model")) return false;
  for (const std::string& n : ph.notModelled) {
    const std::string text = "\u2022 " + n;
    const double h = s.wrappedHeight(kSheetWidthMm, text, pt);
    if (!room(h)) return false;
    s.text(0, y, kSheetWidthMm, h, text, pt, Qt::TextWordWrap | Qt::AlignTop);
    y += h + 0.2;
  }
  return true;
}

}  // namespace

bool PaintBuildSheet(const BuildSheet& sheet, QPagedPaintDevice& device) {
  QPainter p;
  // Beginning to paint opens the first page, so newPage() is called only before the later ones.
  if (!p.begin(&device)) return false;
  p.setRenderHint(QPainter::TextAntialiasing);
  SheetPainter s(p, device);
  FirstPage(s, sheet);
  if (!device.newPage()) {
    p.end();
    return false;
  }
  SecondPage(s, sheet);
  if (sheet.physical.present) {
    const std::function<bool()> newPage = [&device] { return device.newPage(); };
    if (!newPage()) {
      p.end();
      return false;
    }
    double end = 0;
    // The order matters: PhysicalPages fills `end`, and || evaluates it first, so MethodsPages
    // carries on 4 mm below the last figures. If no room is left there, its first heading starts a
    // new page.
    if (!PhysicalPages(s, sheet.physical, newPage, end) ||
        !MethodsPages(s, sheet.physical, newPage, end + 4)) {
      p.end();
      return false;
    }
  }
  if (sheet.vendor) {
    // The vendor sheet gets a page of its own; if that cannot be started, nothing of it is
    // painted.
    if (!device.newPage() || !PaintVendorSheet(p, device, *sheet.vendor)) {
      p.end();
      return false;
    }
  }
  // Ending the painter can fail as well, and the caller gets that result.
  return p.end();
}

std::string BuildSheetPdf(const BuildSheet& sheet) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    // Set before painting begins, along with the page layout, because SheetPainter reads the
    // device's size and resolution once and keeps the scale for all pages.
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm), QPageLayout::Millimeter));
    writer.setTitle(Q(SheetTitle(sheet)));
    writer.setCreator(QStringLiteral("Corvane"));
    // An empty string means failure, and corvane_sheet_pdf tests for exactly that; a partly
    // written buffer is not returned.
    if (!PaintBuildSheet(sheet, writer)) return {};
  }
  const QByteArray& bytes = buffer.data();
  // Copied by length, since PDF data may contain zero bytes. The writer went out of scope above,
  // so it no longer writes to the buffer.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace corvane::ui
