// Draws the pictures the program ships with: the power-stage schematic the
// electrical parameters page shows beside its inputs, and the program icon at
// the usual hicolor sizes.
//
//   corvane-draw-pictures <output-dir>
//
// writes <output-dir>/1.bmp and <output-dir>/icons/hicolor/<N>x<N>/apps/corvane.png.

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextStream>

#include <algorithm>

#include "sheet/pdf/sheet_pdf.h"
#include "sheet/sheet_figure.h"

namespace {

// The schematic is drawn at twice the size of the page's picture box
// (5415 x 2535 twips at 96 dots per inch) so it stays sharp when stretched.
constexpr int kSchematicWidth = 722;
constexpr int kSchematicHeight = 338;
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

const QColor kTeal(0, 128, 128);

// The offline flyback power stage, drawn from the same shapes as the build
// sheet's schematic.
QImage DrawSchematic() {
  QImage image(kSchematicWidth, kSchematicHeight, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  corvane::ui::PaintFigure(painter, corvane::ui::SchematicFigure(),
                           QRectF(0, 0, kSchematicWidth, kSchematicHeight));
  return image;
}

// The program icon: a transformer, a core frame with a winding on each leg,
// over a teal rounded square. Drawn on a 256-unit grid and scaled to each
// size; the smallest sizes use fewer, bolder turns so they stay legible.
QImage DrawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 256.0, size / 256.0);

  const double margin = size <= 16 ? 4.0 : 10.0;
  p.setPen(Qt::NoPen);
  p.setBrush(kTeal);
  p.drawRoundedRect(QRectF(margin, margin, 256 - 2 * margin, 256 - 2 * margin), 46, 46);

  // The core: a rectangular frame whose window the windings pass through.
  const QRectF outer(46, 56, 164, 144);
  const double leg = 26.0;
  QPainterPath frame;
  frame.addRoundedRect(outer, 10, 10);
  frame.addRect(outer.adjusted(leg, leg, -leg, -leg));
  frame.setFillRule(Qt::OddEvenFill);
  p.setBrush(QColor(226, 234, 236));
  p.drawPath(frame);

  // The windings: stacked turns across each leg, the primary with more turns
  // than the secondary.
  const QColor copper(232, 142, 52);
  const QColor copperEdge(150, 78, 20);
  const bool tiny = size <= 16;
  const bool small = size <= 32;
  auto winding = [&](double legCentre, int turns, double y0, double y1) {
    const double pitch = (y1 - y0) / turns;
    const double width = leg + 40.0;
    p.setPen(small ? Qt::NoPen : QPen(copperEdge, 3.0));
    p.setBrush(copper);
    for (int i = 0; i < turns; ++i) {
      const QRectF turn(legCentre - width / 2.0, y0 + i * pitch + 1.5, width, pitch - 3.0);
      const double radius = std::min(turn.height(), turn.width()) / 2.0;
      p.drawRoundedRect(turn, std::min(radius, 16.0), std::min(radius, 16.0));
    }
  };
  const double top = outer.top() + leg + 6.0;
  const double bottom = outer.bottom() - leg - 6.0;
  const double inset = tiny ? 16.0 : 12.0;
  winding(outer.left() + leg / 2.0, tiny ? 1 : small ? 3 : 5, top, bottom);
  winding(outer.right() - leg / 2.0, tiny ? 1 : small ? 2 : 3, top + inset, bottom - inset);
  p.end();
  return image;
}

bool Save(const QImage& image, const QString& path, const char* format) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  return image.save(path, format);
}

}  // namespace

int main(int argc, char* argv[]) {
  // The pictures are drawn off screen; no display is needed or used.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTextStream err(stderr);
  if (argc != 2) {
    err << "usage: corvane-draw-pictures <output-dir>\n";
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));

  const QString schematic = out.filePath("1.bmp");
  if (!Save(DrawSchematic(), schematic, "BMP")) {
    err << "cannot write " << schematic << "\n";
    return 1;
  }
  for (int size : kIconSizes) {
    const QString icon = out.filePath(QString("icons/hicolor/%1x%1/apps/corvane.png").arg(size));
    if (!Save(DrawIcon(size), icon, "PNG")) {
      err << "cannot write " << icon << "\n";
      return 1;
    }
  }
  return 0;
}
