#include "sheet/front_figure.h"

#include <algorithm>
#include <cmath>

#include "core/numeric_text.h"
#include "sheet/figure_ink.h"
#include "sheet/sheet_html.h"

namespace corvane::ui {

namespace {

constexpr Colour kFront{31, 119, 180};
constexpr Colour kRanked{214, 39, 40};

double NiceStep(double raw) {
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / magnitude;
  const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
  const double step = nice * magnitude;
  return std::isfinite(step) && step > 0 ? step : 1;
}

// A range with a little room either side, from round ticks.
struct Range {
  double lo = 0, hi = 1, step = 1;
};
Range RangeOf(double lo, double hi, int ticks) {
  if (!(hi > lo)) {
    const double pad = lo == 0 ? 1 : std::fabs(lo) * 0.1;
    lo -= pad;
    hi += pad;
  }
  Range r;
  r.step = NiceStep((hi - lo) / ticks);
  r.lo = std::floor(lo / r.step) * r.step;
  r.hi = std::ceil(hi / r.step) * r.step;
  if (!(r.hi > r.lo)) r.hi = r.lo + r.step;
  return r;
}

}  // namespace

Figure FrontFigure(const FrontChart& chart, double width, double height) {
  Figure f;
  f.width = width;
  f.height = height;
  const double text = 3;
  f.rect(0, 0, width, height, {Colour::None()}, kWhite);
  f.text({1, text + 1}, chart.title, text * 1.1, Shape::Start, kInk, true);
  if (!chart.note.empty()) f.text({1, text * 2.6 + 1}, chart.note, text * 0.85, Shape::Start, kGrey);
  const double left = 16, right = 4, top = text * 4.2, bottom = 12;
  const double pw = width - left - right, ph = height - top - bottom;
  std::vector<Point> all = chart.front;
  for (const auto& m : chart.marked) all.push_back(m.at);
  all.erase(std::remove_if(all.begin(), all.end(),
                           [](const Point& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); }),
            all.end());
  if (all.empty() || pw <= 0 || ph <= 0) {
    f.text({left, top + ph / 2}, "Nothing to draw: no feasible design with both figures", text, Shape::Start,
           kRed);
    return f;
  }
  auto [xLo, xHi] = std::minmax_element(all.begin(), all.end(), [](Point a, Point b) { return a.x < b.x; });
  auto [yLo, yHi] = std::minmax_element(all.begin(), all.end(), [](Point a, Point b) { return a.y < b.y; });
  const Range xr = RangeOf(xLo->x, xHi->x, 6), yr = RangeOf(yLo->y, yHi->y, 5);
  auto X = [&](double v) { return left + (v - xr.lo) / (xr.hi - xr.lo) * pw; };
  auto Y = [&](double v) { return top + ph - (v - yr.lo) / (yr.hi - yr.lo) * ph; };

  f.rect(left, top, pw, ph, {kInk, 0.25});
  for (int i = 0; xr.lo + i * xr.step <= xr.hi * (1 + 1e-12) + 1e-300 && i < 60; ++i) {
    const double v = xr.lo + i * xr.step;
    f.line({X(v), top}, {X(v), top + ph}, {kLight, 0.15});
    f.text({X(v), top + ph + 1 + text}, ShortText(v), text * 0.85, Shape::Middle, kInk);
  }
  for (int i = 0; yr.lo + i * yr.step <= yr.hi * (1 + 1e-12) + 1e-300 && i < 60; ++i) {
    const double v = yr.lo + i * yr.step;
    f.line({left, Y(v)}, {left + pw, Y(v)}, {kLight, 0.15});
    f.text({left - 1, Y(v) + text * kCapHeight / 2}, ShortText(v), text * 0.85, Shape::End, kInk);
  }
  f.text({left + pw / 2, height - 2}, chart.xLabel, text, Shape::Middle, kInk);
  f.text({1, top - 1.5}, chart.yLabel, text * 0.9, Shape::Start, kInk);

  // The front as a staircase: from each design level to the next one's
  // figure, then down to it.
  if (!chart.front.empty()) {
    std::vector<PathStep> steps;
    for (std::size_t i = 0; i < chart.front.size(); ++i) {
      const Point p{X(chart.front[i].x), Y(chart.front[i].y)};
      if (i == 0) {
        steps.push_back({PathStep::Move, {p}});
      } else {
        steps.push_back({PathStep::Line, {{p.x, steps.back().p[0].y}}});
        steps.push_back({PathStep::Line, {p}});
      }
    }
    f.path(std::move(steps), {kFront, 0.5});
    for (const Point& p : chart.front) f.circle({X(p.x), Y(p.y)}, 0.9, {kFront, 0.3}, kFront);
  }
  for (const auto& m : chart.marked) {
    if (!std::isfinite(m.at.x) || !std::isfinite(m.at.y)) continue;
    f.circle({X(m.at.x), Y(m.at.y)}, 1.4, {kRanked, 0.4});
    f.text({X(m.at.x) + 1.8, Y(m.at.y) - 1.2}, m.label, text * 0.8, Shape::Start, kRanked);
  }
  // The legend.
  const double ly = top + 3;
  f.circle({left + pw - 40, ly - 1}, 0.9, {kFront, 0.3}, kFront);
  f.text({left + pw - 38, ly}, "the front", text * 0.8, Shape::Start, kInk);
  f.circle({left + pw - 20, ly - 1}, 1.4, {kRanked, 0.4});
  f.text({left + pw - 17.5, ly}, "ranked (rank)", text * 0.8, Shape::Start, kInk);
  return f;
}

std::string FigureSvgFile(const Figure& figure, double widthMm, double heightMm) {
  std::string svg = FigureSvg(figure, widthMm, heightMm);
  svg.insert(4, " xmlns=\"http://www.w3.org/2000/svg\"");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg + "\n";
}

}  // namespace corvane::ui
