// The bobbin window with both windings, to scale.

#include "sheet/sheet_figure.h"

#include <algorithm>
#include <cmath>

#include "sheet/figure_ink.h"

namespace corvane::ui {

// The bobbin cross-section, in millimetres of the sheet.

namespace {

const Colour kPrimaryFill{246, 214, 170};
const Colour kSecondaryFill{200, 222, 245};
const Colour kCopper{205, 120, 45};
const Colour kInsulation{90, 50, 20};
const Colour kTriple{30, 130, 60};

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
  const double text = kFigureTextMm * 1.02;  // the figure's text, mm
  const double legendRoom = 5 * text * 1.35 + 2;
  const double left = 4, right = 24, top = 2 + text * 1.3, coreRoom = 4.5;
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

  f.title = "Cross-section of " + (bobbinName.empty() ? std::string("the bobbin") : bobbinName) +
            ", to scale " + FigureNumber(k, 2) + " : 1";
  f.text({x0, top - text * 0.5}, f.title, text, Shape::Start, kInk, true);
  // The centre leg of the core under the floor.
  f.rect(X(0) - 1, floorY, s.width * k + 2, coreRoom - 1, {kGrey, 0.2}, kLight);
  f.text({X(s.width / 2), floorY + coreRoom - 1.2}, "core centre leg", text, Shape::Middle, kGrey);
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
         "build " + FigureNumber(builds, 1) + " mm", text, Shape::Start, s.depthLeft.mm < 0 ? kRed : kInk);

  double y = floorY + coreRoom + text * 1.2;
  auto line = [&](const std::string& t, Colour c = kInk) {
    f.text({x0, y}, t, text, Shape::Start, c);
    y += text * 1.35;
  };
  // The key of the dashed mark on the first line.
  f.line({x0 + 40, y - text * 0.35}, {x0 + 45, y - text * 0.35}, {kInk, 0.3, true});
  f.text({x0 + 46, y}, "winding width Wp", text, Shape::Start, kInk);
  line("bw " + FigureNumber(s.width, 1) + " mm, H " + FigureNumber(s.depth, 1) + " mm");
  // The wires' kinds are those of the marks' key below.
  line("Primary width left " + MarginText(s.primaryWidth), s.primaryWidth.mm < 0 ? kRed : kInk);
  line("Secondary width left " + MarginText(s.secondaryWidth), s.secondaryWidth.mm < 0 ? kRed : kInk);
  line("Depth left over both builds " + MarginText(s.depthLeft), s.depthLeft.mm < 0 ? kRed : kInk);
  // The legend of the wire marks.
  const double r = text * 0.35;
  f.circle({x0 + r, y - r}, r, {kInsulation, r * 0.3}, kCopper);
  f.text({x0 + 2 * r + 1, y}, "insulated", text, Shape::Start, kInk);
  f.circle({x0 + 22 + r, y - r}, r, {kTriple, r * 0.6}, kCopper);
  f.text({x0 + 22 + 2 * r + 1, y}, "triple-insulated", text, Shape::Start, kInk);
  if (s.wires.empty()) f.text({x0 + 50, y}, "(too many wires to draw)", text, Shape::Start, kGrey);
  f.description = f.title + ": bobbin width " + FigureNumber(s.width, 1) + " mm and depth " +
                  FigureNumber(s.depth, 1) + " mm; " + std::to_string(s.wires.size()) +
                  " wires drawn; primary width left " + MarginText(s.primaryWidth) +
                  ", secondary width left " + MarginText(s.secondaryWidth) +
                  ", depth left over both builds " + MarginText(s.depthLeft);
  return f;
}

}  // namespace corvane::ui
