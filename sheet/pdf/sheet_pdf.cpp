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

#include "sheet/pdf/vendor_pdf.h"
#include "sheet/sheet_layout.h"

namespace corvane::ui {

namespace {

QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
QColor Qc(const Colour& c) { return QColor(c.r, c.g, c.b); }

const char* kFamily = "DejaVu Sans";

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
  if (f.width <= 0 || f.height <= 0) return;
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
      font.setPointSizeF(std::max(0.5, sh.size * s * 72.0 / dpi));
      QFont sub = font;
      sub.setPointSizeF(std::max(0.4, font.pointSizeF() * 13.0 / 18.0));
      const QFontMetricsF fm(font, p.device()), sm(sub, p.device());
      const QString main = Q(sh.text), subText = Q(sh.subscript);
      const double width =
          fm.horizontalAdvance(main) + (subText.isEmpty() ? 0 : sm.horizontalAdvance(subText));
      double x = X(sh.x);
      if (sh.anchor == Shape::Middle) x -= width / 2;
      if (sh.anchor == Shape::End) x -= width;
      p.setPen(Qc(sh.fill.none ? Colour{} : sh.fill));
      p.setFont(font);
      p.drawText(QPointF(x, Y(sh.y)), main);
      if (!subText.isEmpty()) {
        p.setFont(sub);
        p.drawText(
            QPointF(x + fm.horizontalAdvance(main) + sh.size * 0.03 * s, Y(sh.y) + sh.size * 4 / 18 * s),
            subText);
      }
      continue;
    }
    if (sh.pen.colour.none) {
      p.setPen(Qt::NoPen);
    } else {
      QPen pen(Qc(sh.pen.colour), std::max(1e-3, sh.pen.width * s));
      pen.setCapStyle(Qt::FlatCap);
      pen.setJoinStyle(Qt::MiterJoin);
      if (sh.pen.dashed) pen.setDashPattern({4, 2.5});
      p.setPen(pen);
    }
    p.setBrush(sh.fill.none ? QBrush(Qt::NoBrush) : QBrush(Qc(sh.fill)));
    switch (sh.kind) {
      case Shape::Rect:
        p.drawRect(QRectF(X(sh.x), Y(sh.y), sh.w * s, sh.h * s));
        break;
      case Shape::Circle:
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
              path.quadTo(M(st.p[0]), M(st.p[1]));
              break;
            case PathStep::Cubic:
              path.cubicTo(M(st.p[0]), M(st.p[1]), M(st.p[2]));
              break;
            case PathStep::Arc:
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
    if (!(flags & Qt::TextWordWrap)) {
      const double width = QFontMetricsF(f, p_.device()).horizontalAdvance(s);
      if (width > box.width() && width > 0)
        f.setPointSizeF(std::max(0.4, f.pointSizeF() * box.width() / width));
    }
    p_.setFont(f);
    p_.setPen(colour);
    const int vertical = (flags & (Qt::AlignTop | Qt::AlignBottom)) ? 0 : int(Qt::AlignVCenter);
    p_.drawText(box, flags | vertical, s);
  }

  // The height in mm a wrapped text takes.
  double wrappedHeight(double w, const std::string& t, double points, bool bold = false) const {
    const QFontMetricsF fm(font(points, bold), p_.device());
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
  QPainter& p_;
  double k_ = 1, ox_ = 0, oy_ = 0, dpi_ = 72;
};

constexpr double kRow = 3.45;     // a table row, mm
constexpr double kTablePt = 6.5;  // table text
const QColor kHead(232, 232, 232);
const QColor kInputShade(255, 247, 214);
const QColor kWarn(160, 16, 16);

// One page's table in a column 91 mm wide; returns the y below it.
double PageTable(SheetPainter& s, const SheetPage& page, double x, double y) {
  const double w = kFigureColumnMm;
  s.text(x, y, w, 5, "Page " + std::to_string(page.number) + "/4, " + page.window + ": " + page.title, 8.5, 0,
         true);
  y += 5.5;
  if (!page.reached) {
    s.text(x, y, w, kRow, "Not reached: the walk stopped before this page.", kTablePt, 0, false, kWarn);
    return y + kRow;
  }
  const double cs = 18, cd = 46, cv = 16, cu = w - cs - cd - cv;
  for (const SheetGroup& g : page.groups) {
    s.fill(x, y, w, kRow, kHead);
    s.text(x + 0.8, y, w - 1.6, kRow, g.title, kTablePt - 0.2, 0, true);
    y += kRow;
    for (const SheetRow& row : g.rows) {
      if (row.input) s.fill(x + cs + cd, y, cv, kRow, kInputShade);
      s.text(x + 0.8, y, cs - 1.2, kRow, row.symbol, kTablePt);
      s.text(x + cs, y, cd - 0.8, kRow, row.description, kTablePt);
      s.text(x + cs + cd, y, cv - 0.8, kRow, row.value, kTablePt, Qt::AlignRight, !row.input);
      s.text(x + cs + cd + cv + 0.8, y, cu - 0.8, kRow, row.unit, kTablePt);
      y += kRow;
      if (!row.refused.empty()) {
        s.text(x + cs, y, w - cs, kRow, row.refused + " refused, replaced by " + row.value, kTablePt, 0,
               false, kWarn);
        y += kRow;
      }
    }
  }
  return y;
}

void FirstPage(SheetPainter& s, const BuildSheet& sheet) {
  double y = 0;
  s.text(0, y, kSheetWidthMm, 6.5, SheetTitle(sheet), 13, 0, true);
  y += 7;
  s.text(0, y, kSheetWidthMm, 4, SheetSubtitle(sheet), 7, 0, false, QColor(68, 68, 68));
  y += 5;
  if (const std::string parts = SheetParts(sheet); !parts.empty()) {
    const double h = s.wrappedHeight(kSheetWidthMm, parts, 7);
    s.text(0, y, kSheetWidthMm, h, parts, 7, Qt::TextWordWrap | Qt::AlignTop, false, QColor(68, 68, 68));
    y += h + 1;
  }
  if (const std::string notes = SheetNotes(sheet); !notes.empty()) {
    const double h = s.wrappedHeight(kSheetWidthMm, notes, 7);
    s.text(0, y, kSheetWidthMm, h, notes, 7, Qt::TextWordWrap | Qt::AlignTop, false, QColor(68, 68, 68));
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
  const double sh = std::max(5.5, s.wrappedHeight(kSheetWidthMm - 4, status, 7.5, true) + 1.5);
  s.fill(0, y, kSheetWidthMm, sh, back);
  s.text(2, y + 0.75, kSheetWidthMm - 4, sh - 1.5, status, 7.5, Qt::TextWordWrap | Qt::AlignVCenter, true,
         ink);
  y += sh + 2;
  const int perRow = 5;
  const double gap = 1, kw = (kSheetWidthMm - gap * (perRow - 1)) / perRow, kh = 8.5;
  for (std::size_t i = 0; i < sheet.keyFigures.size(); ++i) {
    const KeyFigure& k = sheet.keyFigures[i];
    const double x = (i % perRow) * (kw + gap), ky = y + (i / perRow) * (kh + gap);
    s.frame(x, ky, kw, kh, QColor(187, 187, 187), 0.3);
    s.text(x + 1.2, ky + 0.6, kw - 2.4, 3, k.name, 6, 0, false, QColor(85, 85, 85));
    s.text(x + 1.2, ky + 3.6, kw - 2.4, 4.4, k.value + (k.unit.empty() ? "" : " " + k.unit), 9, 0, true);
  }
  if (!sheet.keyFigures.empty()) y += ((sheet.keyFigures.size() + perRow - 1) / perRow) * (kh + gap) + 1;

  s.figure(SchematicFigure(), 0, y, kSchematicWidthMm, kSchematicHeightMm);
  const double nx = kSchematicWidthMm + 3, nw = kSheetWidthMm - nx;
  double ny = y;
  s.text(nx, ny, nw, 4.5, "Conduction mode at the chosen AC input", 8.5, 0, true);
  ny += 4.8;
  s.text(nx, ny, nw, 4, sheet.conductionMode.empty() ? "not reached" : sheet.conductionMode, 7);
  ny += 5.5;
  s.text(nx, ny, nw, 4.5, "Warnings", 8.5, 0, true);
  ny += 4.8;
  const double bottom = y + kSchematicHeightMm;
  if (sheet.warnings.empty()) {
    s.text(nx, ny, nw, 4, "None.", 7);
    ny += 4.5;
  }
  for (std::size_t i = 0; i < sheet.warnings.size(); ++i) {
    const std::string w = "\u2022 " + sheet.warnings[i];
    const double h = s.wrappedHeight(nw, w, 6.5);
    if (ny + h > bottom - 7) {
      s.text(nx, ny, nw, 3.5, std::to_string(sheet.warnings.size() - i) + " more warnings not shown", 6.5, 0,
             false, kWarn);
      ny += 4;
      break;
    }
    s.text(nx, ny, nw, h, w, 6.5, Qt::TextWordWrap | Qt::AlignTop, false, kWarn);
    ny += h + 0.6;
  }
  s.text(nx, std::max(ny, bottom - 7), nw, 7,
         "Inputs are shaded; results are bold. Values are shown exactly as the boxes show them.", 6,
         Qt::TextWordWrap | Qt::AlignTop, false, QColor(85, 85, 85));
  y = std::max(bottom, ny) + 2;
  for (std::size_t i = 0; i < 2 && i < sheet.pages.size(); ++i) {
    PageTable(s, sheet.pages[i], i * (kFigureColumnMm + 4), y);
  }
}

void SecondPage(SheetPainter& s, const BuildSheet& sheet) {
  double y = 0;
  for (std::size_t i = 2; i < sheet.pages.size(); ++i) {
    y = std::max(y, PageTable(s, sheet.pages[i], (i - 2) * (kFigureColumnMm + 4), 0));
  }
  y += 2;
  if (!sheet.parts.empty()) {
    s.text(0, y, kSheetWidthMm, 5, kMaterialsTitle, 8.5, 0, true);
    y += 5.5;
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
    y += 2;
  }
  s.text(0, y, kSheetWidthMm, 5, "Winding instructions, in winding order", 8.5, 0, true);
  y += 5.5;
  if (sheet.winding.empty()) {
    s.text(0, y, kSheetWidthMm, kRow, "No winding: the walk did not reach the winding page.", kTablePt, 0,
           false, kWarn);
    y += kRow;
  } else {
    const double widths[] = {20, 16, 16, 24, 52, 24, 34};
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
  if (sheet.bobbin) {
    s.figure(BobbinFigure(*sheet.bobbin, sheet.bobbinName, kFigureColumnMm, kBobbinHeightMm), 0, y,
             kFigureColumnMm, kBobbinHeightMm);
  } else {
    s.text(0, y, kFigureColumnMm, 5, "Cross-section", 8.5, 0, true);
    s.text(0, y + 5.5, kFigureColumnMm, 12, "Not drawn: " + sheet.bobbinNote, kTablePt,
           Qt::TextWordWrap | Qt::AlignTop, false, kWarn);
  }
  const double rx = kFigureColumnMm + 4;
  s.figure(LossBarsFigure(sheet.lossBars, kFigureColumnMm, kBarsHeightMm), rx, y, kFigureColumnMm,
           kBarsHeightMm);
  s.figure(LossCurveFigure(sheet.lossCurve, kFigureColumnMm, kCurveHeightMm), rx, y + kBarsHeightMm,
           kFigureColumnMm, kCurveHeightMm);
}

// The physical analysis: its figures, checks and notes.
void PhysicalPage(SheetPainter& s, const PhysicalSection& ph) {
  double y = 0;
  s.text(0, y, kSheetWidthMm, 6.5, "Physical analysis", 13, 0, true);
  y += 7;
  const std::string setup = "Beside the pages' classic figures, which stay as they are. " + ph.setup;
  const double sh = s.wrappedHeight(kSheetWidthMm, setup, 7);
  s.text(0, y, kSheetWidthMm, sh, setup, 7, Qt::TextWordWrap | Qt::AlignTop, false, QColor(68, 68, 68));
  y += sh + 1.5;
  s.text(0, y, kSheetWidthMm, 5, "Checks: " + std::to_string(ph.failed) + " failed", 8.5, 0, true);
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
  s.text(0, y, kSheetWidthMm, 5, "Where the classic figures differ", 8.5, 0, true);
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
  // The figures in two columns, each group whole.
  const std::size_t half = PhysicalColumnSplit(ph);
  const double top = y, w = kFigureColumnMm, cl = 50, cv = 19, cu = w - cl - cv, row = 3.15;
  for (std::size_t column = 0; column < 2; ++column) {
    double cy = top;
    const double cx = column * (kFigureColumnMm + 4);
    for (std::size_t g = column == 0 ? 0 : half; g < (column == 0 ? half : ph.groups.size()); ++g) {
      s.fill(cx, cy, w, row, kHead);
      s.text(cx + 0.8, cy, w - 1.6, row, ph.groups[g].title, kTablePt - 0.2, 0, true);
      cy += row;
      for (const PhysicalFigure& f : ph.groups[g].figures) {
        s.text(cx + 0.8, cy, cl - 1.2, row, f.label, kTablePt - 0.3);
        double h = row;
        if (f.reason.empty()) {
          s.text(cx + cl, cy, cv - 0.8, row, f.value, kTablePt - 0.3, Qt::AlignRight, true);
          s.text(cx + cl + cv + 0.8, cy, cu - 0.8, row, f.unit, kTablePt - 0.3);
        } else {
          h = std::max(row, s.wrappedHeight(cv + cu - 0.8, f.reason, 5.5) + 0.4);
          s.text(cx + cl, cy + 0.3, cv + cu - 0.8, h - 0.3, f.reason, 5.5, Qt::TextWordWrap | Qt::AlignTop,
                 false, kWarn);
        }
        cy += h;
      }
    }
  }
}

// How each figure is computed, the references and what is not modelled.
void MethodsPage(SheetPainter& s, const PhysicalSection& ph) {
  double y = 0;
  s.text(0, y, kSheetWidthMm, 5, "How each figure is computed", 8.5, 0, true);
  y += 5.5;
  const double kw = 26, mw = kSheetWidthMm - kw, pt = 5.6;
  for (const PhysicalMethod& m : ph.methods) {
    const std::string text = m.method + " [" + std::to_string(m.reference) + "]";
    const double h = std::max(2.6, s.wrappedHeight(mw - 0.8, text, pt));
    s.text(0, y, kw - 0.8, 2.6, m.key, pt);
    s.text(kw, y, mw - 0.8, h, text, pt, Qt::TextWordWrap | Qt::AlignTop);
    y += h + 0.1;
  }
  y += 1.5;
  s.text(0, y, kSheetWidthMm, 5, "References", 8.5, 0, true);
  y += 5;
  for (std::size_t i = 0; i < ph.references.size(); ++i) {
    const std::string text = std::to_string(i + 1) + ". " + ph.references[i];
    const double h = s.wrappedHeight(kSheetWidthMm, text, pt);
    s.text(0, y, kSheetWidthMm, h, text, pt, Qt::TextWordWrap | Qt::AlignTop);
    y += h + 0.1;
  }
  y += 1.5;
  s.text(0, y, kSheetWidthMm, 5, "What the analysis does not model", 8.5, 0, true);
  y += 5;
  for (const std::string& n : ph.notModelled) {
    const std::string text = "\u2022 " + n;
    const double h = s.wrappedHeight(kSheetWidthMm, text, pt);
    s.text(0, y, kSheetWidthMm, h, text, pt, Qt::TextWordWrap | Qt::AlignTop);
    y += h + 0.1;
  }
}

}  // namespace

bool PaintBuildSheet(const BuildSheet& sheet, QPagedPaintDevice& device) {
  QPainter p;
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
    for (auto page : {PhysicalPage, MethodsPage}) {
      if (!device.newPage()) {
        p.end();
        return false;
      }
      page(s, sheet.physical);
    }
  }
  if (sheet.vendor) {
    if (!device.newPage() || !PaintVendorSheet(p, device, *sheet.vendor)) {
      p.end();
      return false;
    }
  }
  return p.end();
}

std::string BuildSheetPdf(const BuildSheet& sheet) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm), QPageLayout::Millimeter));
    writer.setTitle(Q(SheetTitle(sheet)));
    writer.setCreator(QStringLiteral("Corvane"));
    if (!PaintBuildSheet(sheet, writer)) return {};
  }
  const QByteArray& bytes = buffer.data();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace corvane::ui
