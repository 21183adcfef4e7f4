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
#include <initializer_list>

namespace {

// The schematic is drawn at twice the size of the page's picture box
// (5415 x 2535 twips at 96 dots per inch) so it stays sharp when stretched.
constexpr int kSchematicWidth = 722;
constexpr int kSchematicHeight = 338;
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

const QColor kInk(20, 20, 20);
const QColor kTeal(0, 128, 128);

// Pen-and-paper primitives of a schematic. Every stroke uses the same pen so
// wires and symbols read as one drawing.
class Schematic {
 public:
  explicit Schematic(QPainter& painter) : p_(painter) {
    p_.setRenderHint(QPainter::Antialiasing);
    p_.setRenderHint(QPainter::TextAntialiasing);
    wirePen_ = QPen(kInk, 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p_.setPen(wirePen_);
    p_.setBrush(Qt::NoBrush);
    labelFont_ = QFont("DejaVu Sans");
    labelFont_.setPixelSize(18);
    subscriptFont_ = labelFont_;
    subscriptFont_.setPixelSize(13);
  }

  void wire(std::initializer_list<QPointF> points) {
    p_.setPen(wirePen_);
    QPolygonF line;
    for (const QPointF& point : points) line << point;
    p_.drawPolyline(line);
  }

  // A connection of three or more wires.
  void junction(QPointF at) {
    p_.setPen(Qt::NoPen);
    p_.setBrush(kInk);
    p_.drawEllipse(at, 3.6, 3.6);
    p_.setBrush(Qt::NoBrush);
    p_.setPen(wirePen_);
  }

  // An external connection: a small open circle.
  void terminal(QPointF at) {
    p_.setPen(wirePen_);
    p_.setBrush(Qt::white);
    p_.drawEllipse(at, 4.5, 4.5);
    p_.setBrush(Qt::NoBrush);
  }

  // The winding-polarity dot of a transformer.
  void polarityDot(QPointF at) {
    p_.setPen(Qt::NoPen);
    p_.setBrush(kInk);
    p_.drawEllipse(at, 3.2, 3.2);
    p_.setBrush(Qt::NoBrush);
    p_.setPen(wirePen_);
  }

  // A diode from anode to cathode, the body centred between them.
  void diode(QPointF anode, QPointF cathode, double size = 16.0) {
    const QLineF axis(anode, cathode);
    const double length = axis.length();
    p_.save();
    p_.translate(anode);
    p_.rotate(-axis.angle());
    const double half = size / 2.0;
    const double base = length / 2.0 - half;
    const double tip = length / 2.0 + half;
    p_.setPen(wirePen_);
    p_.drawLine(QPointF(0, 0), QPointF(base, 0));
    p_.drawLine(QPointF(tip, 0), QPointF(length, 0));
    QPolygonF body;
    body << QPointF(base, -half * 0.95) << QPointF(base, half * 0.95) << QPointF(tip, 0);
    p_.setPen(QPen(kInk, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p_.setBrush(kInk);
    p_.drawPolygon(body);
    p_.setBrush(Qt::NoBrush);
    p_.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::FlatCap));
    p_.drawLine(QPointF(tip, -half), QPointF(tip, half));
    p_.restore();
    p_.setPen(wirePen_);
  }

  // A vertical capacitor between two points; the plates sit at plateY. A
  // polarised one has a curved negative plate and a plus sign.
  void capacitor(QPointF top, QPointF bottom, double plateY, bool polarised) {
    const double x = top.x();
    const double gap = 4.0;
    const double width = 15.0;
    wire({top, QPointF(x, plateY - gap)});
    p_.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::FlatCap));
    p_.drawLine(QPointF(x - width, plateY - gap), QPointF(x + width, plateY - gap));
    if (polarised) {
      QPainterPath arc;
      arc.moveTo(x - width, plateY + gap + 5.0);
      arc.quadTo(QPointF(x, plateY + gap - 3.5), QPointF(x + width, plateY + gap + 5.0));
      p_.drawPath(arc);
      wire({QPointF(x, plateY + gap + 1.0), bottom});
      // The plus sign beside the positive plate.
      p_.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::FlatCap));
      const QPointF plus(x - width - 1.0, plateY - gap - 8.0);
      p_.drawLine(plus + QPointF(-4, 0), plus + QPointF(4, 0));
      p_.drawLine(plus + QPointF(0, -4), plus + QPointF(0, 4));
    } else {
      p_.drawLine(QPointF(x - width, plateY + gap), QPointF(x + width, plateY + gap));
      wire({QPointF(x, plateY + gap), bottom});
    }
    p_.setPen(wirePen_);
  }

  // A vertical resistor drawn as a zigzag between two points.
  void resistor(QPointF top, QPointF bottom, double bodyLength = 36.0) {
    const double x = top.x();
    const double mid = (top.y() + bottom.y()) / 2.0;
    const double y0 = mid - bodyLength / 2.0;
    const double y1 = mid + bodyLength / 2.0;
    const int peaks = 6;
    const double step = bodyLength / peaks;
    const double amplitude = 7.0;
    QPolygonF zigzag;
    zigzag << top << QPointF(x, y0);
    for (int i = 0; i < peaks; ++i) {
      const double side = (i % 2 == 0) ? amplitude : -amplitude;
      zigzag << QPointF(x + side, y0 + step * (i + 0.5));
    }
    zigzag << QPointF(x, y1) << bottom;
    p_.setPen(QPen(kInk, 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p_.drawPolyline(zigzag);
    p_.setPen(wirePen_);
  }

  // A vertical winding of `turns` half-circle loops starting at `top`; the
  // loops bulge towards +x when `facing` is 1 and towards -x when it is -1.
  void winding(QPointF top, int turns, double loop, int facing) {
    QPainterPath path;
    path.moveTo(top);
    const double r = loop / 2.0;
    for (int i = 0; i < turns; ++i) {
      const QRectF box(top.x() - r, top.y() + i * loop, loop, loop);
      // Half circles from the top of each loop to its bottom on the core side.
      path.arcTo(box, 90.0, facing > 0 ? -180.0 : 180.0);
    }
    p_.setPen(QPen(kInk, 2.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p_.drawPath(path);
    p_.setPen(wirePen_);
  }

  // Two parallel bars: the magnetic core between the windings.
  void core(double xCentre, double y0, double y1) {
    p_.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::FlatCap));
    p_.drawLine(QPointF(xCentre - 3.5, y0), QPointF(xCentre - 3.5, y1));
    p_.drawLine(QPointF(xCentre + 3.5, y0), QPointF(xCentre + 3.5, y1));
    p_.setPen(wirePen_);
  }

  // The earth of the primary side below a wire end.
  void ground(QPointF at) {
    p_.setPen(wirePen_);
    p_.drawLine(at, at + QPointF(0, 10));
    const double widths[] = {15.0, 9.5, 4.0};
    for (int i = 0; i < 3; ++i) {
      const double y = at.y() + 10 + i * 5.0;
      p_.drawLine(QPointF(at.x() - widths[i], y), QPointF(at.x() + widths[i], y));
    }
  }

  // A sine-wave voltage source, vertical, centred at `centre`.
  void acSource(QPointF centre, double radius) {
    p_.setPen(wirePen_);
    p_.drawEllipse(centre, radius, radius);
    QPainterPath sine;
    const double w = radius * 1.2;
    const double h = radius * 0.42;
    sine.moveTo(centre + QPointF(-w / 2, 0));
    sine.cubicTo(centre + QPointF(-w / 3, -h * 1.6), centre + QPointF(-w / 6, -h * 1.6), centre);
    sine.cubicTo(centre + QPointF(w / 6, h * 1.6), centre + QPointF(w / 3, h * 1.6),
                 centre + QPointF(w / 2, 0));
    p_.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap));
    p_.drawPath(sine);
    p_.setPen(wirePen_);
  }

  // A horizontal wire from x0 to x1 that hops over a vertical wire at xCross.
  void hoppingWire(double y, double x0, double x1, double xCross) {
    const double r = 6.0;
    wire({QPointF(x0, y), QPointF(xCross - r, y)});
    QPainterPath hop;
    hop.moveTo(xCross - r, y);
    hop.arcTo(QRectF(xCross - r, y - r, 2 * r, 2 * r), 180.0, -180.0);
    p_.drawPath(hop);
    wire({QPointF(xCross + r, y), QPointF(x1, y)});
  }

  // An N-channel enhancement MOSFET whose drain and source leads run down the
  // line x = lead; the gate lead leaves to the left at the source stub.
  // Returns the end of the gate lead.
  QPointF mosfet(double lead, double drainY, double sourceY, double gateLength) {
    const double channel = lead - 15.0;
    const double gate = channel - 7.0;
    const double top = drainY + 6.0;
    const double bottom = sourceY - 6.0;
    const double drainStub = top + 4.0;
    const double sourceStub = bottom - 4.0;
    const double bodyStub = (drainStub + sourceStub) / 2.0;
    p_.setPen(wirePen_);
    // Leads and stubs.
    p_.drawLine(QPointF(lead, drainY), QPointF(lead, drainStub));
    p_.drawLine(QPointF(lead, drainStub), QPointF(channel, drainStub));
    p_.drawLine(QPointF(lead, sourceY), QPointF(lead, sourceStub));
    p_.drawLine(QPointF(lead, sourceStub), QPointF(channel, sourceStub));
    p_.drawLine(QPointF(lead, bodyStub), QPointF(lead, sourceStub));
    p_.drawLine(QPointF(lead, bodyStub), QPointF(channel + 7.0, bodyStub));
    // The arrow on the body connection points into the channel.
    QPolygonF arrow;
    arrow << QPointF(channel + 1.0, bodyStub) << QPointF(channel + 9.0, bodyStub - 4.5)
          << QPointF(channel + 9.0, bodyStub + 4.5);
    p_.setPen(Qt::NoPen);
    p_.setBrush(kInk);
    p_.drawPolygon(arrow);
    p_.setBrush(Qt::NoBrush);
    // The broken channel of an enhancement device.
    p_.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::FlatCap));
    const double segment = (bottom - top - 8.0) / 3.0;
    for (int i = 0; i < 3; ++i) {
      const double y = top + i * (segment + 4.0);
      p_.drawLine(QPointF(channel, y), QPointF(channel, y + segment));
    }
    // The insulated gate and its lead.
    p_.drawLine(QPointF(gate, top), QPointF(gate, bottom));
    p_.setPen(wirePen_);
    const QPointF gateEnd(gate - gateLength, sourceStub);
    p_.drawLine(QPointF(gate, sourceStub), gateEnd);
    return gateEnd;
  }

  // A component label with an optional subscript, placed by its anchor:
  // align is a combination of Qt::AlignLeft/Right/HCenter and
  // Qt::AlignTop/Bottom/VCenter describing where `at` sits on the text box.
  void label(QPointF at, const QString& text, const QString& subscript = QString(),
             Qt::Alignment align = Qt::AlignCenter) {
    const QFontMetricsF main(labelFont_);
    const QFontMetricsF sub(subscriptFont_);
    const double mainWidth = main.horizontalAdvance(text);
    const double subWidth = subscript.isEmpty() ? 0.0 : sub.horizontalAdvance(subscript) + 0.5;
    const double width = mainWidth + subWidth;
    // The box is the capital height of the main text, so labels centre on
    // what the eye sees rather than on the font's ascent and descent.
    const double height = main.capHeight();
    double left = at.x() - width / 2.0;
    if (align & Qt::AlignLeft) left = at.x();
    if (align & Qt::AlignRight) left = at.x() - width;
    double baseline = at.y() + height / 2.0;
    if (align & Qt::AlignTop) baseline = at.y() + height;
    if (align & Qt::AlignBottom) baseline = at.y();
    p_.setPen(kInk);
    p_.setFont(labelFont_);
    p_.drawText(QPointF(left, baseline), text);
    if (!subscript.isEmpty()) {
      p_.setFont(subscriptFont_);
      p_.drawText(QPointF(left + mainWidth + 0.5, baseline + 4.0), subscript);
    }
    p_.setPen(wirePen_);
  }

 private:
  QPainter& p_;
  QPen wirePen_;
  QFont labelFont_;
  QFont subscriptFont_;
};

// The offline flyback power stage: the mains through a bridge onto the bulk
// capacitor, the primary switched by Q1 over its sense resistor, and the
// secondary and auxiliary windings rectified onto their capacitors.
QImage DrawSchematic() {
  QImage image(kSchematicWidth, kSchematicHeight, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter painter(&image);
  Schematic s(painter);

  const double top = 44.0;      // the rectified + rail and the output rail
  const double ground = 292.0;  // the primary return

  // AC input.
  const QPointF source(48, 168);
  const double sourceRadius = 17.0;
  s.acSource(source, sourceRadius);
  s.label(QPointF(48, 80), "AC input");

  // Bridge rectifier: four diodes on a diamond, the mains on the top and bottom
  // corners, + out of the right corner and - out of the left one.
  const QPointF bridge(143, 168);
  const double reach = 50.0;
  const QPointF bt = bridge + QPointF(0, -reach);
  const QPointF bb = bridge + QPointF(0, reach);
  const QPointF bl = bridge + QPointF(-reach, 0);
  const QPointF br = bridge + QPointF(reach, 0);
  s.diode(bl, bt);
  s.diode(bl, bb);
  s.diode(bt, br);
  s.diode(bb, br);
  for (const QPointF& corner : {bt, bb, bl, br}) s.junction(corner);
  s.label(bridge, "BR1");
  s.wire({source + QPointF(0, -sourceRadius), QPointF(source.x(), 100), QPointF(bt.x(), 100), bt});
  s.wire({source + QPointF(0, sourceRadius), QPointF(source.x(), 240)});
  s.hoppingWire(240, source.x(), bb.x(), bl.x());
  s.wire({QPointF(bb.x(), 240), bb});
  s.wire({bl, QPointF(bl.x(), ground)});
  s.wire({br, QPointF(215, br.y()), QPointF(215, top)});

  // Bulk capacitor across the rectified rails.
  const double cbulk = 262.0;
  s.capacitor(QPointF(cbulk, top), QPointF(cbulk, ground), 168, true);
  s.junction(QPointF(cbulk, top));
  s.label(QPointF(cbulk + 24, 168), "C", "bulk", Qt::AlignLeft | Qt::AlignVCenter);
  s.ground(QPointF(cbulk, ground));

  // Transformer: primary on the left of the core, secondary and auxiliary on
  // the right. The dots mark the ends that are positive together; the
  // secondary and auxiliary conduct while the switch is off.
  const double primary = 395.0;
  const double secondary = 448.0;
  const double loop = 22.0;
  const double primaryTop = 68.0;
  const int primaryTurns = 4;
  const double primaryBottom = primaryTop + primaryTurns * loop;
  const double secondaryTop = 68.0;
  const int secondaryTurns = 3;
  const double secondaryBottom = secondaryTop + secondaryTurns * loop;
  const double auxTop = 206.0;
  const int auxTurns = 2;
  const double auxBottom = auxTop + auxTurns * loop;
  const double coreX = (primary + secondary) / 2.0;

  s.wire({QPointF(215, top), QPointF(primary, top), QPointF(primary, primaryTop)});
  s.winding(QPointF(primary, primaryTop), primaryTurns, loop, 1);
  s.winding(QPointF(secondary, secondaryTop), secondaryTurns, loop, -1);
  s.winding(QPointF(secondary, auxTop), auxTurns, loop, -1);
  s.core(coreX, 58, auxBottom + 10);
  s.polarityDot(QPointF(primary - 10, primaryTop + 6));
  s.polarityDot(QPointF(secondary + 10, secondaryBottom - 6));
  s.polarityDot(QPointF(secondary + 10, auxBottom - 6));
  s.label(QPointF(primary - 16, (primaryTop + primaryBottom) / 2.0), "N", "p",
          Qt::AlignRight | Qt::AlignVCenter);
  s.label(QPointF(secondary + 16, (secondaryTop + secondaryBottom) / 2.0 - 4), "N", "s",
          Qt::AlignLeft | Qt::AlignVCenter);
  s.label(QPointF(secondary + 16, (auxTop + auxBottom) / 2.0 - 4), "N", "aux",
          Qt::AlignLeft | Qt::AlignVCenter);
  s.label(QPointF(coreX, 30), "T1");

  // Primary switch and its current-sense resistor.
  const double drain = 176.0;
  const double sourceY = 230.0;
  s.wire({QPointF(primary, primaryBottom), QPointF(primary, drain)});
  const QPointF gate = s.mosfet(primary, drain, sourceY, 22.0);
  s.terminal(gate);
  s.label(gate + QPointF(-9, 0), "Gate", QString(), Qt::AlignRight | Qt::AlignVCenter);
  s.label(QPointF(primary - 33, drain + 6), "Q1", QString(), Qt::AlignRight | Qt::AlignVCenter);
  s.resistor(QPointF(primary, sourceY), QPointF(primary, ground), 34.0);
  s.label(QPointF(primary - 14, (sourceY + ground) / 2.0), "R", "sen", Qt::AlignRight | Qt::AlignVCenter);

  // Output rectifier, output capacitor and the output terminals.
  const double outputReturn = 150.0;
  const double cout = 605.0;
  const double vo = 680.0;
  s.wire({QPointF(secondary, secondaryTop), QPointF(secondary, top), QPointF(498, top)});
  s.diode(QPointF(498, top), QPointF(558, top), 18.0);
  s.label(QPointF(528, top - 20), "D", "o");
  s.wire({QPointF(558, top), QPointF(vo - 4.5, top)});
  s.wire({QPointF(secondary, secondaryBottom), QPointF(secondary, outputReturn),
          QPointF(vo - 4.5, outputReturn)});
  s.capacitor(QPointF(cout, top), QPointF(cout, outputReturn), 97, true);
  s.junction(QPointF(cout, top));
  s.junction(QPointF(cout, outputReturn));
  s.label(QPointF(cout + 24, 97), "C", "o", Qt::AlignLeft | Qt::AlignVCenter);
  s.terminal(QPointF(vo, top));
  s.terminal(QPointF(vo, outputReturn));
  s.label(QPointF(vo, top + 22), "+");
  s.label(QPointF(vo, (top + outputReturn) / 2.0), "V", "o");
  s.label(QPointF(vo, outputReturn - 22), "\u2212");

  // Auxiliary winding rectified onto the controller supply.
  const double auxRail = 194.0;
  const double caux = 580.0;
  const double vcc = 640.0;
  s.wire({QPointF(secondary, auxTop), QPointF(secondary, auxRail), QPointF(500, auxRail)});
  s.diode(QPointF(500, auxRail), QPointF(540, auxRail), 16.0);
  s.label(QPointF(520, auxRail - 19), "D", "aux");
  s.wire({QPointF(540, auxRail), QPointF(vcc - 4.5, auxRail)});
  s.capacitor(QPointF(caux, auxRail), QPointF(caux, ground), 244, true);
  s.junction(QPointF(caux, auxRail));
  s.label(QPointF(caux + 24, 244), "C", "aux", Qt::AlignLeft | Qt::AlignVCenter);
  s.terminal(QPointF(vcc, auxRail));
  s.label(QPointF(vcc + 10, auxRail), "V", "CC", Qt::AlignLeft | Qt::AlignVCenter);
  s.wire({QPointF(secondary, auxBottom), QPointF(secondary, ground)});

  // Primary return.
  s.wire({QPointF(bl.x(), ground), QPointF(caux, ground)});
  for (double x : {cbulk, primary, secondary}) s.junction(QPointF(x, ground));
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
