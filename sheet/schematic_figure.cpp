// The flyback power stage as the electrical parameters page shows it.

#include "sheet/sheet_figure.h"

#include <cmath>
#include <initializer_list>

#include "sheet/figure_ink.h"

namespace corvane::ui {

// ---------------------------------------------------------------------------
// The schematic, on the grid of the page's picture (722 x 338).

namespace {

PathStep MoveTo(Point p) { return {PathStep::Move, {p}}; }
PathStep QuadTo(Point c, Point e) { return {PathStep::Quad, {c, e}}; }
PathStep CubicTo(Point c1, Point c2, Point e) { return {PathStep::Cubic, {c1, c2, e}}; }
// Angles follow the rule of PathStep: 90 is the top of the circle and 180 its left, although y
// grows downwards.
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

// Draws circuit symbols by appending shapes to the figure it refers to, which must outlive it.
// Symbols know nothing of each other: they connect because the caller gives them the same
// coordinates.
class Schematic {
 public:
  explicit Schematic(Figure& f) : f_(f) {}

  void wire(std::initializer_list<Point> points) { f_.polyline(points, {kInk, 2.0}); }
  void junction(Point at) { f_.circle(at, 3.6, {Colour::None()}, kInk); }
  // Drawn after its wire, the white disc hides a wire's end that reaches its centre; other wires
  // stop 4.5 units short, at its rim.
  void terminal(Point at) { f_.circle(at, 4.5, {kInk, 2.0}, kWhite); }
  void polarityDot(Point at) { f_.circle(at, 3.2, {Colour::None()}, kInk); }

  // Works in any direction: u points from anode to cathode, n across it, and `at` turns distances
  // along and across into page points. The two ends must differ, as the length is a divisor. From
  // x = 498 to 558 with size 18, the triangle runs from 519 to 537 and the cathode's bar stands at
  // 537.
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

  // Vertical only: x comes from `top`, so `bottom` must share it. `plateY` is the middle of the
  // gap, with the plates 4 units above and below; at 168 they lie at 164 and 172.
  void capacitor(Point top, Point bottom, double plateY, bool polarised) {
    const double x = top.x;
    const double gap = 4.0;
    const double width = 15.0;
    wire({top, {x, plateY - gap}});
    f_.line({x - width, plateY - gap}, {x + width, plateY - gap}, {kInk, 2.6});
    if (polarised) {
      // The curved plate bends up towards the straight one. Its ends are 9 below plateY and its
      // control point 0.5 below, so its middle is at (9 + 2 * 0.5 + 9) / 4 = 4.75, where the lead
      // starting at 5 meets it.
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

  // The zigzag is centred between the ends, which must share x. From y = 230 to 292 with a body of
  // 34, it runs from 244 to 278 in steps of 5.67, each peak halfway down its step and the first to
  // the right.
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

  // Half circles stacked downwards, each ending where the next begins, so no joining line shows
  // between them. A positive `facing` sweeps clockwise from the top and bulges right, otherwise
  // left. Four turns of 22 starting at y = 68 end at 156, which is where the caller must attach
  // the wire.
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

  // A stem of 10 units, then three shrinking bars 5 apart: for y = 292 they lie at 302, 307 and
  // 312.
  void ground(Point at) {
    wire({at, at + Point{0, 10}});
    const double widths[] = {15.0, 9.5, 4.0};
    for (int i = 0; i < 3; ++i) {
      const double y = at.y + 10 + i * 5.0;
      f_.line({at.x - widths[i], y}, {at.x + widths[i], y}, {kInk, 2.0});
    }
  }

  // One sine period, its first half upwards. Each half's two control points share a height, so its
  // peak is 3/4 of that: for radius 17, 0.75 * 11.4 = 8.6, well inside the circle. The controls
  // either side of the centre mirror each other, which makes the crossing smooth.
  void acSource(Point c, double radius) {
    f_.circle(c, radius, {kInk, 2.0});
    const double w = radius * 1.2;
    const double h = radius * 0.42;
    f_.path(
        {MoveTo(c + Point{-w / 2, 0}), CubicTo(c + Point{-w / 3, -h * 1.6}, c + Point{-w / 6, -h * 1.6}, c),
         CubicTo(c + Point{w / 6, h * 1.6}, c + Point{w / 3, h * 1.6}, c + Point{w / 2, 0})},
        {kInk, 1.8});
  }

  // Passes over a vertical wire at xCross in a half circle bulging upwards, to show that the two
  // do not connect. It needs x0 and x1 more than 6 units to the left and right of xCross.
  void hoppingWire(double y, double x0, double x1, double xCross) {
    const double r = 6.0;
    wire({{x0, y}, {xCross - r, y}});
    f_.path({MoveTo({xCross - r, y}), ArcAround(xCross, y, r, 180.0, -180.0)}, {kInk, 2.0});
    wire({{xCross + r, y}, {x1, y}});
  }

  // Drawn leftwards from the vertical line at `lead`; returns the gate wire's free end so that the
  // caller can put a terminal there. The source must lie more than 20 units below the drain for
  // the channel's segments to have a length.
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
    // Ties the body to the source, the arrow below pointing at the channel.
    wire({{lead, bodyStub}, {lead, sourceStub}});
    wire({{lead, bodyStub}, {channel + 7.0, bodyStub}});
    f_.polyline({{channel + 1.0, bodyStub}, {channel + 9.0, bodyStub - 4.5}, {channel + 9.0, bodyStub + 4.5}},
                {Colour::None()}, kInk, true);
    // Three segments with two gaps of 4, so that drain, body and source each meet their own. For
    // drainY = 176 and sourceY = 230 they cover 182 to 193.3, 197.3 to 208.7 and 212.7 to 224,
    // with the stubs at 186, 203 and 220.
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

  // The labels' size: 8.4 pt when the figure is drawn 112 mm wide.
  static constexpr double kLabel = 19.0;
  // A label centred on `at` vertically, placed by `anchor` horizontally.
  void label(Point at, std::string text, std::string subscript = {}, Shape::Anchor anchor = Shape::Middle) {
    // Text is placed by its baseline, so it goes down by half the cap height: 0.73 * 19 / 2 = 6.9
    // units.
    f_.text({at.x, at.y + kCapHeight * kLabel / 2.0}, std::move(text), kLabel, anchor, kInk, false,
            std::move(subscript));
  }

 private:
  Figure& f_;
};

}  // namespace

// Places every part at fixed coordinates, roughly from the AC input on the left to the outputs on
// the right. Shared values such as `top`, `ground`, `primary` and `secondary` hold the wires and
// symbols together, so moving a part means changing the value rather than one call.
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
  // The diodes point away from the left corner and towards the right one, so whichever AC line is
  // positive, the right corner feeds the upper rail and the left one is the return. The AC lines
  // enter at the top and bottom corners.
  s.diode(bl, bt);
  s.diode(bl, bb);
  s.diode(bt, br);
  s.diode(bb, br);
  for (const Point& corner : {bt, bb, bl, br}) s.junction(corner);
  s.label(bridge, "BR1");
  s.wire({source + Point{0, -sourceRadius}, {source.x, 100}, {bt.x, 100}, bt});
  s.wire({source + Point{0, sourceRadius}, {source.x, 240}});
  // The lower AC line must cross the return wire that drops from the bridge's left corner at x =
  // 93; the hop spans 87 to 99.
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
  // The windings bulge towards the core between them: the primary to the right, the other two to
  // the left.
  s.winding({primary, primaryTop}, primaryTurns, loop, 1);
  s.winding({secondary, secondaryTop}, secondaryTurns, loop, -1);
  s.winding({secondary, auxTop}, auxTurns, loop, -1);
  s.core(coreX, 58, auxBottom + 10);
  // The primary's dot is at its top and the others' at their bottoms. This opposite sense marks a
  // flyback: while Q1 conducts, both output diodes block, and they conduct once it turns off.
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
  // The output has its own return at y = 150, not wired to the ground rail at 292, so the
  // secondary is drawn isolated from the mains side. The auxiliary winding below does go to that
  // rail.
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
  // Dots go where a branch meets the rail between its ends; at x = 93 and 580 the wire merely
  // turns a corner.
  for (double x : {cbulk, primary, secondary}) s.junction({x, ground});
  f.title = "Flyback power stage";
  // Fixed words, not derived from the shapes, so a change to the circuit has to be made here too.
  f.description =
      "Flyback power stage: the AC input through the bridge BR1 onto the bulk capacitor Cbulk; the "
      "primary winding Np of transformer T1 switched by Q1 over the sense resistor Rsen; the secondary Ns "
      "rectified by Do onto Co, the output Vo; the auxiliary winding Naux rectified by Daux onto Caux, VCC";
  return f;
}

}  // namespace corvane::ui
