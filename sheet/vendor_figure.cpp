// The electrical diagram of the transformer construction sheet, in millimetres.

#include "sheet/vendor_figure.h"

#include <algorithm>

#include "sheet/figure_ink.h"

namespace corvane::ui {

namespace {

constexpr double kText = 3.0;   // 8.5 pt
constexpr double kSmall = 2.9;  // 8.2 pt
constexpr double kPinRadius = 2.6;

PathStep MoveTo(Point p) {
  PathStep s;
  s.kind = PathStep::Move;
  s.p[0] = p;
  return s;
}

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

// A winding drawn as a coil of four turns from `top` to `bottom` at `x`, its
// turns bulging towards the core (`towards` +1 to the right, -1 to the left).
void Coil(Figure& f, double x, double top, double bottom, int towards) {
  const int turns = 4;
  const double r = (bottom - top) / (2 * turns);
  std::vector<PathStep> steps{MoveTo({x, top})};
  for (int i = 0; i < turns; ++i) {
    steps.push_back(ArcAround(x, top + r * (2 * i + 1), r, 90, towards > 0 ? -180 : 180));
  }
  f.path(std::move(steps), {kInk, 0.45});
}

void Pin(Figure& f, Point at, const VendorCell& pin) {
  f.circle(at, kPinRadius, {pin.missing ? kRed : kInk, 0.35}, kWhite);
  f.text({at.x, at.y + kSmall * kCapHeight / 2}, pin.missing ? "?" : pin.text, kSmall, Shape::Middle,
         pin.missing ? kRed : kInk, true);
}

}  // namespace

Figure VendorDiagramFigure(const VendorSheet& sheet, double width, double height) {
  Figure f;
  f.width = width;
  f.height = height;
  const double mid = width / 2;
  const double top = 7, bottom = height - 3;
  // The core between the sides.
  f.line({mid - 1.6, top - 1}, {mid - 1.6, bottom}, {kInk, 0.7});
  f.line({mid + 1.6, top - 1}, {mid + 1.6, bottom}, {kInk, 0.7});
  f.text({mid - 6, 3.5}, "primary side", kSmall, Shape::End, kGrey);
  f.text({mid + 6, 3.5}, "secondary side", kSmall, Shape::Start, kGrey);

  std::vector<const VendorDiagramWinding*> sides[2];
  for (const VendorDiagramWinding& w : sheet.diagram) sides[w.secondarySide ? 1 : 0].push_back(&w);
  for (int side = 0; side < 2; ++side) {
    const auto& list = sides[side];
    if (list.empty()) continue;
    const int dir = side == 0 ? 1 : -1;  // towards the core
    const double coilX = mid - dir * 9;
    const double pinX = side == 0 ? 44 : width - 44;
    const double slot = (bottom - top) / static_cast<double>(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      const VendorDiagramWinding& w = *list[i];
      const double y0 = top + slot * static_cast<double>(i) + std::min(3.0, slot * 0.15);
      const double coilHeight = std::min(16.0, slot - 2 * std::min(3.0, slot * 0.15) - 1);
      const double y1 = y0 + coilHeight;
      Coil(f, coilX, y0, y1, dir);
      // The leads to the pins.
      f.line({coilX, y0}, {pinX + dir * kPinRadius, y0}, {kInk, 0.35});
      f.line({coilX, y1}, {pinX + dir * kPinRadius, y1}, {kInk, 0.35});
      Pin(f, {pinX, y0}, w.startPin);
      Pin(f, {pinX, y1}, w.finishPin);
      // The start dot beside the coil's first turn, outside the coil.
      f.circle({coilX - dir * 2.2, y0 + 2.0}, 0.9, {Colour::None()}, kInk);
      // Name and turns between the pins and the coil.
      const double labelX = (pinX + coilX) / 2;
      const std::string turns = w.turns.missing ? "turns ?" : w.turns.text + " turns";
      f.text({labelX, (y0 + y1) / 2 - 0.4}, w.name, kText, Shape::Middle, kInk, true);
      f.text({labelX, (y0 + y1) / 2 + kText + 0.2}, turns, kText, Shape::Middle,
             w.turns.missing ? kRed : kInk);
      // What each pin connects to.
      const Shape::Anchor outward = side == 0 ? Shape::End : Shape::Start;
      const double nodeX = pinX - dir * (kPinRadius + 1.5);
      f.text({nodeX, y0 + kSmall * kCapHeight / 2}, "start \u25cf, " + w.startNode, kSmall, outward, kGrey);
      f.text({nodeX, y1 + kSmall * kCapHeight / 2}, "finish, " + w.finishNode, kSmall, outward, kGrey);
    }
  }
  return f;
}

}  // namespace corvane::ui
