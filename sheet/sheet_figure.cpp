#include "sheet/sheet_figure.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/numeric_text.h"

namespace corvane::ui {

Colour Colour::Hex(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.size() != 7 || text[0] != '#') return {};
  int v[6];
  for (int i = 0; i < 6; ++i) {
    v[i] = digit(text[static_cast<std::size_t>(i) + 1]);
    if (v[i] < 0) return {};
  }
  return {static_cast<unsigned char>(v[0] * 16 + v[1]), static_cast<unsigned char>(v[2] * 16 + v[3]),
          static_cast<unsigned char>(v[4] * 16 + v[5])};
}

std::string Colour::hex() const {
  if (none) return "none";
  static const char* digits = "0123456789abcdef";
  std::string s = "#";
  for (unsigned char c : {r, g, b}) {
    s += digits[c / 16];
    s += digits[c % 16];
  }
  return s;
}

void Figure::line(Point a, Point b, Pen pen) { polyline({a, b}, pen); }

void Figure::polyline(const std::vector<Point>& points, Pen pen, Colour fill, bool closed) {
  std::vector<PathStep> steps;
  for (std::size_t i = 0; i < points.size(); ++i) {
    PathStep s;
    s.kind = i == 0 ? PathStep::Move : PathStep::Line;
    s.p[0] = points[i];
    steps.push_back(s);
  }
  if (closed) steps.push_back({PathStep::Close, {}});
  path(std::move(steps), pen, fill);
}

void Figure::rect(double x, double y, double w, double h, Pen pen, Colour fill) {
  Shape s;
  s.kind = Shape::Rect;
  s.pen = pen;
  s.fill = fill;
  s.x = x;
  s.y = y;
  s.w = w;
  s.h = h;
  shapes.push_back(std::move(s));
}

void Figure::circle(Point c, double r, Pen pen, Colour fill) {
  Shape s;
  s.kind = Shape::Circle;
  s.pen = pen;
  s.fill = fill;
  s.x = c.x;
  s.y = c.y;
  s.w = r;
  shapes.push_back(std::move(s));
}

void Figure::path(std::vector<PathStep> steps, Pen pen, Colour fill) {
  Shape s;
  s.kind = Shape::Path;
  s.pen = pen;
  s.fill = fill;
  s.path = std::move(steps);
  shapes.push_back(std::move(s));
}

void Figure::text(Point at, std::string text, double size, Shape::Anchor anchor, Colour colour, bool bold,
                  std::string subscript) {
  Shape s;
  s.kind = Shape::Text;
  s.x = at.x;
  s.y = at.y;
  s.text = std::move(text);
  s.subscript = std::move(subscript);
  s.size = size;
  s.anchor = anchor;
  s.fill = colour;
  s.bold = bold;
  shapes.push_back(std::move(s));
}

std::string FigureNumber(double value, int decimals) {
  if (!std::isfinite(value)) return "?";
  if (decimals == 2) return PatternText(value, Pattern::TwoDecimals);
  if (decimals == 0) return PatternText(value, Pattern::Whole);
  return ShortText(value);
}

// ---------------------------------------------------------------------------
// The schematic, on the grid of the page's picture (722 x 338).

namespace {

const Colour kInk{20, 20, 20};
const Colour kWhite{255, 255, 255};
const Colour kGrey{110, 110, 110};
const Colour kLight{235, 235, 235};

PathStep MoveTo(Point p) { return {PathStep::Move, {p}}; }
PathStep QuadTo(Point c, Point e) { return {PathStep::Quad, {c, e}}; }
PathStep CubicTo(Point c1, Point c2, Point e) { return {PathStep::Cubic, {c1, c2, e}}; }
PathStep ArcAround(double cx, double cy, double r, double start, double sweep) {
  PathStep s;
  s.kind = PathStep::Arc;
  s.cx = cx;
  s.cy = cy;
  s.r = r;
  s.start = start;
  s.sweep = sweep;
  return s;
}

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }

class Schematic {
 public:
  explicit Schematic(Figure& f) : f_(f) {}

  void wire(std::initializer_list<Point> points) { f_.polyline(points, {kInk, 2.0}); }
  void junction(Point at) { f_.circle(at, 3.6, {Colour::None()}, kInk); }
  void terminal(Point at) { f_.circle(at, 4.5, {kInk, 2.0}, kWhite); }
  void polarityDot(Point at) { f_.circle(at, 3.2, {Colour::None()}, kInk); }

  void diode(Point anode, Point cathode, double size = 16.0) {
    const double dx = cathode.x - anode.x, dy = cathode.y - anode.y;
    const double length = std::hypot(dx, dy);
    const Point u{dx / length, dy / length};
    const Point n{-u.y, u.x};
    auto at = [&](double along, double across) {
      return Point{anode.x + along * u.x + across * n.x, anode.y + along * u.y + across * n.y};
    };
    const double half = size / 2.0;
    const double base = length / 2.0 - half;
    const double tip = length / 2.0 + half;
    f_.line(at(0, 0), at(base, 0), {kInk, 2.0});
    f_.line(at(tip, 0), at(length, 0), {kInk, 2.0});
    f_.polyline({at(base, -half * 0.95), at(base, half * 0.95), at(tip, 0)}, {kInk, 2.0}, kInk, true);
    f_.line(at(tip, -half), at(tip, half), {kInk, 2.4});
  }

  void capacitor(Point top, Point bottom, double plateY, bool polarised) {
    const double x = top.x;
    const double gap = 4.0;
    const double width = 15.0;
    wire({top, {x, plateY - gap}});
    f_.line({x - width, plateY - gap}, {x + width, plateY - gap}, {kInk, 2.6});
    if (polarised) {
      f_.path({MoveTo({x - width, plateY + gap + 5.0}),
               QuadTo({x, plateY + gap - 3.5}, {x + width, plateY + gap + 5.0})},
              {kInk, 2.6});
      wire({{x, plateY + gap + 1.0}, bottom});
      const Point plus{x - width - 1.0, plateY - gap - 8.0};
      f_.line(plus + Point{-4, 0}, plus + Point{4, 0}, {kInk, 1.6});
      f_.line(plus + Point{0, -4}, plus + Point{0, 4}, {kInk, 1.6});
    } else {
      f_.line({x - width, plateY + gap}, {x + width, plateY + gap}, {kInk, 2.6});
      wire({{x, plateY + gap}, bottom});
    }
  }

  void resistor(Point top, Point bottom, double bodyLength) {
    const double x = top.x;
    const double mid = (top.y + bottom.y) / 2.0;
    const double y0 = mid - bodyLength / 2.0;
    const double y1 = mid + bodyLength / 2.0;
    const int peaks = 6;
    const double step = bodyLength / peaks;
    std::vector<Point> zigzag{top, {x, y0}};
    for (int i = 0; i < peaks; ++i) zigzag.push_back({x + (i % 2 == 0 ? 7.0 : -7.0), y0 + step * (i + 0.5)});
    zigzag.push_back({x, y1});
    zigzag.push_back(bottom);
    f_.polyline(zigzag, {kInk, 2.0});
  }

  void winding(Point top, int turns, double loop, int facing) {
    std::vector<PathStep> steps{MoveTo(top)};
    const double r = loop / 2.0;
    for (int i = 0; i < turns; ++i) {
      steps.push_back(ArcAround(top.x, top.y + i * loop + r, r, 90.0, facing > 0 ? -180.0 : 180.0));
    }
    f_.path(std::move(steps), {kInk, 2.0});
  }

  void core(double xCentre, double y0, double y1) {
    f_.line({xCentre - 3.5, y0}, {xCentre - 3.5, y1}, {kInk, 2.4});
    f_.line({xCentre + 3.5, y0}, {xCentre + 3.5, y1}, {kInk, 2.4});
  }

  void ground(Point at) {
    wire({at, at + Point{0, 10}});
    const double widths[] = {15.0, 9.5, 4.0};
    for (int i = 0; i < 3; ++i) {
      const double y = at.y + 10 + i * 5.0;
      f_.line({at.x - widths[i], y}, {at.x + widths[i], y}, {kInk, 2.0});
    }
  }

  void acSource(Point c, double radius) {
    f_.circle(c, radius, {kInk, 2.0});
    const double w = radius * 1.2;
    const double h = radius * 0.42;
    f_.path(
        {MoveTo(c + Point{-w / 2, 0}), CubicTo(c + Point{-w / 3, -h * 1.6}, c + Point{-w / 6, -h * 1.6}, c),
         CubicTo(c + Point{w / 6, h * 1.6}, c + Point{w / 3, h * 1.6}, c + Point{w / 2, 0})},
        {kInk, 1.8});
  }

  void hoppingWire(double y, double x0, double x1, double xCross) {
    const double r = 6.0;
    wire({{x0, y}, {xCross - r, y}});
    f_.path({MoveTo({xCross - r, y}), ArcAround(xCross, y, r, 180.0, -180.0)}, {kInk, 2.0});
    wire({{xCross + r, y}, {x1, y}});
  }

  Point mosfet(double lead, double drainY, double sourceY, double gateLength) {
    const double channel = lead - 15.0;
    const double gate = channel - 7.0;
    const double top = drainY + 6.0;
    const double bottom = sourceY - 6.0;
    const double drainStub = top + 4.0;
    const double sourceStub = bottom - 4.0;
    const double bodyStub = (drainStub + sourceStub) / 2.0;
    wire({{lead, drainY}, {lead, drainStub}, {channel, drainStub}});
    wire({{lead, sourceY}, {lead, sourceStub}, {channel, sourceStub}});
    wire({{lead, bodyStub}, {lead, sourceStub}});
    wire({{lead, bodyStub}, {channel + 7.0, bodyStub}});
    f_.polyline({{channel + 1.0, bodyStub}, {channel + 9.0, bodyStub - 4.5}, {channel + 9.0, bodyStub + 4.5}},
                {Colour::None()}, kInk, true);
    const double segment = (bottom - top - 8.0) / 3.0;
    for (int i = 0; i < 3; ++i) {
      const double y = top + i * (segment + 4.0);
      f_.line({channel, y}, {channel, y + segment}, {kInk, 2.6});
    }
    f_.line({gate, top}, {gate, bottom}, {kInk, 2.6});
    const Point gateEnd{gate - gateLength, sourceStub};
    wire({{gate, sourceStub}, gateEnd});
    return gateEnd;
  }

  // A label centred on `at` vertically, placed by `anchor` horizontally.
  void label(Point at, std::string text, std::string subscript = {}, Shape::Anchor anchor = Shape::Middle) {
    f_.text({at.x, at.y + kCapHeight * 18.0 / 2.0}, std::move(text), 18.0, anchor, kInk, false,
            std::move(subscript));
  }

 private:
  Figure& f_;
};

}  // namespace

Figure SchematicFigure() {
  Figure f;
  f.width = 722;
  f.height = 338;
  Schematic s(f);
  const double top = 44.0;
  const double ground = 292.0;

  const Point source{48, 168};
  const double sourceRadius = 17.0;
  s.acSource(source, sourceRadius);
  s.label({48, 80}, "AC input");

  const Point bridge{143, 168};
  const double reach = 50.0;
  const Point bt = bridge + Point{0, -reach};
  const Point bb = bridge + Point{0, reach};
  const Point bl = bridge + Point{-reach, 0};
  const Point br = bridge + Point{reach, 0};
  s.diode(bl, bt);
  s.diode(bl, bb);
  s.diode(bt, br);
  s.diode(bb, br);
  for (const Point& corner : {bt, bb, bl, br}) s.junction(corner);
  s.label(bridge, "BR1");
  s.wire({source + Point{0, -sourceRadius}, {source.x, 100}, {bt.x, 100}, bt});
  s.wire({source + Point{0, sourceRadius}, {source.x, 240}});
  s.hoppingWire(240, source.x, bb.x, bl.x);
  s.wire({{bb.x, 240}, bb});
  s.wire({bl, {bl.x, ground}});
  s.wire({br, {215, br.y}, {215, top}});

  const double cbulk = 262.0;
  s.capacitor({cbulk, top}, {cbulk, ground}, 168, true);
  s.junction({cbulk, top});
  s.label({cbulk + 24, 168}, "C", "bulk", Shape::Start);
  s.ground({cbulk, ground});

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

  s.wire({{215, top}, {primary, top}, {primary, primaryTop}});
  s.winding({primary, primaryTop}, primaryTurns, loop, 1);
  s.winding({secondary, secondaryTop}, secondaryTurns, loop, -1);
  s.winding({secondary, auxTop}, auxTurns, loop, -1);
  s.core(coreX, 58, auxBottom + 10);
  s.polarityDot({primary - 10, primaryTop + 6});
  s.polarityDot({secondary + 10, secondaryBottom - 6});
  s.polarityDot({secondary + 10, auxBottom - 6});
  s.label({primary - 16, (primaryTop + primaryBottom) / 2.0}, "N", "p", Shape::End);
  s.label({secondary + 16, (secondaryTop + secondaryBottom) / 2.0 - 4}, "N", "s", Shape::Start);
  s.label({secondary + 16, (auxTop + auxBottom) / 2.0 - 4}, "N", "aux", Shape::Start);
  s.label({coreX, 30}, "T1");

  const double drain = 176.0;
  const double sourceY = 230.0;
  s.wire({{primary, primaryBottom}, {primary, drain}});
  const Point gate = s.mosfet(primary, drain, sourceY, 22.0);
  s.terminal(gate);
  s.label(gate + Point{-9, 0}, "Gate", {}, Shape::End);
  s.label({primary - 33, drain + 6}, "Q1", {}, Shape::End);
  s.resistor({primary, sourceY}, {primary, ground}, 34.0);
  s.label({primary - 14, (sourceY + ground) / 2.0}, "R", "sen", Shape::End);

  const double outputReturn = 150.0;
  const double cout = 605.0;
  const double vo = 680.0;
  s.wire({{secondary, secondaryTop}, {secondary, top}, {498, top}});
  s.diode({498, top}, {558, top}, 18.0);
  s.label({528, top - 20}, "D", "o");
  s.wire({{558, top}, {vo - 4.5, top}});
  s.wire({{secondary, secondaryBottom}, {secondary, outputReturn}, {vo - 4.5, outputReturn}});
  s.capacitor({cout, top}, {cout, outputReturn}, 97, true);
  s.junction({cout, top});
  s.junction({cout, outputReturn});
  s.label({cout + 24, 97}, "C", "o", Shape::Start);
  s.terminal({vo, top});
  s.terminal({vo, outputReturn});
  s.label({vo, top + 22}, "+");
  s.label({vo, (top + outputReturn) / 2.0}, "V", "o");
  s.label({vo, outputReturn - 22}, "\u2212");

  const double auxRail = 194.0;
  const double caux = 580.0;
  const double vcc = 640.0;
  s.wire({{secondary, auxTop}, {secondary, auxRail}, {500, auxRail}});
  s.diode({500, auxRail}, {540, auxRail}, 16.0);
  s.label({520, auxRail - 19}, "D", "aux");
  s.wire({{540, auxRail}, {vcc - 4.5, auxRail}});
  s.capacitor({caux, auxRail}, {caux, ground}, 244, true);
  s.junction({caux, auxRail});
  s.label({caux + 24, 244}, "C", "aux", Shape::Start);
  s.terminal({vcc, auxRail});
  s.label({vcc + 10, auxRail}, "V", "CC", Shape::Start);
  s.wire({{secondary, auxBottom}, {secondary, ground}});

  s.wire({{bl.x, ground}, {caux, ground}});
  for (double x : {cbulk, primary, secondary}) s.junction({x, ground});
  return f;
}

// ---------------------------------------------------------------------------
// The bobbin cross-section, in millimetres of the sheet.

namespace {

const Colour kPrimaryFill{246, 214, 170};
const Colour kSecondaryFill{200, 222, 245};
const Colour kCopper{205, 120, 45};
const Colour kInsulation{90, 50, 20};
const Colour kTriple{30, 130, 60};
const Colour kRed{200, 30, 30};

std::string Mm(double v) { return FigureNumber(v, 2) + " mm"; }

std::string MarginText(const flyback::FitMargin& m) {
  return Mm(m.mm) + " (" + FigureNumber(m.percent, 2) + " %)";
}

}  // namespace

Figure BobbinFigure(const flyback::BobbinSection& s, const std::string& bobbinName, double width,
                    double height) {
  Figure f;
  f.width = width;
  f.height = height;
  const double text = 2.6;  // the figure's small text, mm
  const double legendRoom = 5 * text * 1.35 + 2;
  const double left = 4, right = 22, top = 2 + text * 1.3, coreRoom = 4;
  const double roomW = width - left - right;
  const double roomH = height - top - coreRoom - legendRoom;
  // One scale for both directions: the section is to scale.
  // What is drawn may be wider and deeper than the bobbin when a winding
  // does not fit.
  double content = s.depth, builds = 0, widest = s.width;
  for (const auto& l : s.layers) {
    builds = std::max(builds, l.y + l.height);
    widest = std::max(widest, l.width);
  }
  for (const auto& w : s.wires) widest = std::max(widest, w.cx + w.r);
  content = std::max(content, builds);
  const double k = std::min(roomW / widest, roomH / content);
  const double x0 = left;
  const double floorY = top + content * k;  // the bobbin floor on the figure
  auto X = [&](double x) { return x0 + x * k; };
  auto Y = [&](double y) { return floorY - y * k; };

  f.text({x0, top - text * 0.5},
         "Cross-section of " + (bobbinName.empty() ? std::string("the bobbin") : bobbinName) + ", to scale " +
             FigureNumber(k, 2) + " : 1",
         text, Shape::Start, kInk, true);
  // The centre leg of the core under the floor.
  f.rect(X(0) - 1, floorY, s.width * k + 2, coreRoom - 1, {kGrey, 0.2}, kLight);
  f.text({X(s.width / 2), floorY + coreRoom - 1.2}, "core centre leg", text * 0.8, Shape::Middle, kGrey);
  // The bobbin window.
  f.rect(X(0), Y(s.depth), s.width * k, s.depth * k, {kInk, 0.35}, Colour{252, 252, 252});
  for (const auto& l : s.layers) {
    f.rect(X(l.x), Y(l.y + l.height), l.width * k, l.height * k, {kGrey, 0.12},
           l.winding == 0 ? kPrimaryFill : kSecondaryFill);
  }
  for (const auto& w : s.wires) {
    const double r = w.r * k;
    f.circle(
        {X(w.cx), Y(w.cy)}, r,
        {w.tripleInsulated ? kTriple : kInsulation, std::max(0.05, r * (w.tripleInsulated ? 0.25 : 0.12))},
        kCopper);
  }
  // The winding width each winding's page box shows, dashed over its layers:
  // a fraction of a turn per layer makes it narrower than the whole turns.
  for (int w = 0; w < 2; ++w) {
    double low = 0, high = 0;
    bool any = false;
    for (const auto& l : s.layers) {
      if (l.winding != w) continue;
      low = any ? std::min(low, l.y) : l.y;
      high = any ? std::max(high, l.y + l.height) : l.y + l.height;
      any = true;
    }
    const double at = X(s.windingWidth[static_cast<std::size_t>(w)]);
    if (any) f.line({at, Y(low)}, {at, Y(high)}, {kInk, 0.3, true});
  }
  // The depth and the build at the right, beside whatever is wider.
  const double dx = X(widest) + 1;
  f.line({X(s.width) + 0.6, Y(s.depth)}, {X(s.width) + 0.6, Y(0)}, {kInk, 0.2});
  f.text({dx, Y(s.depth) + text}, "H " + FigureNumber(s.depth, 1) + " mm", text, Shape::Start, kInk);
  f.text({dx, std::max(Y(builds) + text * 0.4, Y(s.depth) + text * 2.3)},
         "build " + FigureNumber(builds, 1) + " mm", text * 0.85, Shape::Start,
         s.depthLeft.mm < 0 ? kRed : kInk);

  double y = floorY + coreRoom + text * 1.2;
  auto line = [&](const std::string& t, Colour c = kInk) {
    f.text({x0, y}, t, text, Shape::Start, c);
    y += text * 1.35;
  };
  // The key of the dashed mark on the first line.
  f.line({x0 + 40, y - text * 0.35}, {x0 + 45, y - text * 0.35}, {kInk, 0.3, true});
  f.text({x0 + 46, y}, "winding width Wp", text, Shape::Start, kInk);
  line("bw " + FigureNumber(s.width, 1) + " mm, H " + FigureNumber(s.depth, 1) + " mm");
  line("Primary (insulated wire): width left " + MarginText(s.primaryWidth),
       s.primaryWidth.mm < 0 ? kRed : kInk);
  line(std::string("Secondary (") + (s.secondaryTriple ? "triple-insulated" : "insulated") +
           " wire): width left " + MarginText(s.secondaryWidth),
       s.secondaryWidth.mm < 0 ? kRed : kInk);
  line("Depth left over both builds " + MarginText(s.depthLeft), s.depthLeft.mm < 0 ? kRed : kInk);
  // The legend of the wire marks.
  const double r = text * 0.35;
  f.circle({x0 + r, y - r}, r, {kInsulation, r * 0.3}, kCopper);
  f.text({x0 + 2 * r + 1, y}, "insulated", text, Shape::Start, kInk);
  f.circle({x0 + 22 + r, y - r}, r, {kTriple, r * 0.6}, kCopper);
  f.text({x0 + 22 + 2 * r + 1, y}, "triple-insulated", text, Shape::Start, kInk);
  if (s.wires.empty()) f.text({x0 + 50, y}, "(too many wires to draw)", text, Shape::Start, kGrey);
  return f;
}

// ---------------------------------------------------------------------------
// The loss budget.

Figure LossBarsFigure(const std::vector<LossBar>& bars, double width, double height) {
  Figure f;
  f.width = width;
  f.height = height;
  const double text = 2.6;
  f.text({0, text}, "Loss budget", text, Shape::Start, kInk, true);
  if (bars.empty())
    f.text({0, text * 2.6}, "Not drawn: the walk did not reach page 4", text, Shape::Start, kRed);
  const double nameRoom = 30, valueRoom = 16;
  const double barRoom = width - nameRoom - valueRoom;
  double most = 0;
  for (const auto& b : bars) {
    if (b.watts && std::isfinite(*b.watts)) most = std::max(most, *b.watts);
  }
  const double top = text * 1.8;
  const double pitch = bars.empty() ? 1 : std::min(7.0, (height - top) / bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const auto& b = bars[i];
    const double y = top + i * pitch;
    f.text({nameRoom - 1.5, y + pitch * 0.5 + text * kCapHeight / 2}, b.name, text, Shape::End, kInk,
           b.total);
    double length = 0;
    if (b.watts && most > 0 && *b.watts > 0) length = barRoom * std::min(1.0, *b.watts / most);
    if (length > 0) {
      f.rect(nameRoom, y + pitch * 0.15, length, pitch * 0.7, {Colour::None()}, Colour::Hex(b.colour));
    }
    f.text({nameRoom + length + 1.2, y + pitch * 0.5 + text * kCapHeight / 2}, b.value + " " + b.unit, text,
           Shape::Start, kInk, b.total);
  }
  f.line({nameRoom, top}, {nameRoom, top + pitch * bars.size()}, {kInk, 0.25});
  return f;
}

// ---------------------------------------------------------------------------
// The losses against the AC input.

namespace {

double NiceStep(double raw) {
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double q = raw / magnitude;
  return (q <= 1 ? 1 : q <= 2 ? 2 : q <= 5 ? 5 : 10) * magnitude;
}

}  // namespace

Figure LossCurveFigure(const LossCurve& curve, double width, double height) {
  Figure f;
  f.width = width;
  f.height = height;
  const double text = 2.6;
  f.text({0, text}, "Losses against the AC input", text, Shape::Start, kInk, true);
  // The legend takes two series to a line when the longest name fits in half
  // the width (at the typeface's widest average advance), else one.
  std::size_t longest = 0;
  for (const auto& s : curve.series) longest = std::max(longest, s.name.size());
  const std::size_t columns = 6 + longest * 0.6 * text * 0.9 + 2 <= width / 2 ? 2 : 1;
  const std::size_t legendLines = (curve.series.size() + columns - 1) / columns;
  // The unit stands above the loss ticks, a line below the heading.
  const double left = 11, right = 2, top = text * 3.2, bottom = 9 + text * 1.4 * legendLines;
  const double pw = width - left - right, ph = height - top - bottom;
  if (curve.vac.size() < 2 || pw <= 0 || ph <= 0) {
    f.text({0, top + text},
           "Not drawn: " + (curve.note.empty() ? std::string("no AC inputs to walk") : curve.note), text,
           Shape::Start, kRed);
    return f;
  }
  // The AC inputs run a little inside the frame, so that a curve's ends and
  // the chosen input's mark at either end stand clear of the axes.
  const double pad = (curve.vac.back() - curve.vac.front()) * 0.03;
  const double x0 = curve.vac.front() - pad, x1 = curve.vac.back() + pad;
  double most = 0;
  for (const auto& s : curve.series) {
    for (const auto& w : s.watts) {
      if (w && std::isfinite(*w)) most = std::max(most, *w);
    }
  }
  const double yStep = NiceStep(most > 0 ? most / 5 : 1);
  const double yMax = most > 0 ? std::ceil(most / yStep - 1e-9) * yStep : 1;
  auto X = [&](double v) { return left + (v - x0) / (x1 - x0) * pw; };
  auto Y = [&](double w) { return top + ph - w / yMax * ph; };

  f.rect(left, top, pw, ph, {kInk, 0.25});
  for (int i = 0; i * yStep <= yMax * (1 + 1e-9) && i < 50; ++i) {
    const double v = i * yStep;
    f.line({left, Y(v)}, {left + pw, Y(v)}, {kLight, 0.15});
    f.text({left - 1, Y(v) + text * kCapHeight / 2}, ShortText(v), text * 0.9, Shape::End, kInk);
  }
  const double xStep = NiceStep((x1 - x0) / 6);
  for (double k = std::ceil(x0 / xStep - 1e-9); k * xStep <= x1 * (1 + 1e-12) && k < 1e6; k += 1) {
    const double v = k * xStep;
    f.line({X(v), top + ph}, {X(v), top + ph + 1}, {kInk, 0.2});
    f.text({X(v), top + ph + 1 + text}, ShortText(v), text * 0.9, Shape::Middle, kInk);
  }
  f.text({left + pw / 2, top + ph + 2.2 + 2 * text}, "Vac (V)", text, Shape::Middle, kInk);
  f.text({0.5, top - 1.2}, "W", text, Shape::Start, kInk);

  for (const auto& s : curve.series) {
    std::vector<PathStep> steps;
    bool open = false;
    for (std::size_t i = 0; i < curve.vac.size() && i < s.watts.size(); ++i) {
      if (!s.watts[i] || !std::isfinite(*s.watts[i])) {
        open = false;
        continue;
      }
      steps.push_back({open ? PathStep::Line : PathStep::Move, {{X(curve.vac[i]), Y(*s.watts[i])}}});
      open = true;
    }
    if (!steps.empty()) f.path(std::move(steps), {Colour::Hex(s.colour), 0.45, s.dashed});
  }
  if (curve.chosenVac && *curve.chosenVac >= curve.vac.front() && *curve.chosenVac <= curve.vac.back()) {
    const double x = X(*curve.chosenVac);
    f.line({x, top}, {x, top + ph}, {kInk, 0.3, true});
    // The label on the side with room: to the right of the mark, or to its
    // left in the right part of the plot.
    const bool rightOfMark = x < left + pw * 0.7;
    f.text({rightOfMark ? x + 0.8 : x - 0.8, top + text}, "Vac " + curve.chosenVacText + " V", text * 0.9,
           rightOfMark ? Shape::Start : Shape::End, kInk, true);
  }
  double ly = top + ph + 4 + 3 * text;
  for (std::size_t i = 0; i < curve.series.size(); ++i) {
    const double lx = (i % columns) * (width / 2);
    const Pen pen{Colour::Hex(curve.series[i].colour), 0.6, curve.series[i].dashed};
    f.line({lx, ly - text * 0.35}, {lx + 5, ly - text * 0.35}, pen);
    f.text({lx + 6, ly}, curve.series[i].name, text * 0.9, Shape::Start, kInk);
    if (i % columns == columns - 1) ly += text * 1.4;
  }
  return f;
}

}  // namespace corvane::ui
