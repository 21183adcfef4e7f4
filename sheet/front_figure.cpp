/*
 * Builds a chart of one design figure against another as a list of shapes. FrontFigure takes the
 * scale from the finite points of the front and of the marked designs together, and the X and Y
 * lambdas then turn values into places inside the frame. Shapes are added from back to front: the
 * grid, the staircase, the ranked rings with their labels, the legend. FigureSvgFile turns a
 * finished figure into a file's text.
 */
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

// Rounds a step up to 1, 2, 5 or 10 times a power of ten: 37 has magnitude 10 and f 3.7, so the
// step is 50. Zero, negative, infinite or NaN input gives 1, which leaves RangeOf a step it can
// divide by.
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
// Moves both ends outward to multiples of the step: 3 to 17 with 5 ticks gives a raw step of 2.8,
// a step of 5 and the range 0 to 20. The tick count is a target, not a promise.
Range RangeOf(double lo, double hi, int ticks) {
  // Equal ends get room first, a tenth of the value or 1 at zero: 50 alone becomes 45 to 55.
  if (!(hi > lo)) {
    const double pad = lo == 0 ? 1 : std::fabs(lo) * 0.1;
    lo -= pad;
    hi += pad;
  }
  Range r;
  r.step = NiceStep((hi - lo) / ticks);
  r.lo = std::floor(lo / r.step) * r.step;
  r.hi = std::ceil(hi / r.step) * r.step;
  // FrontFigure divides by hi - lo, so the two must differ.
  if (!(r.hi > r.lo)) r.hi = r.lo + r.step;
  return r;
}

}  // namespace

Figure FrontFigure(const FrontChart& chart, double width, double height) {
  Figure f;
  f.width = width;
  f.height = height;
  f.title = chart.title;
  f.description = chart.note.empty() ? chart.title : chart.title + "; " + chart.note;
  const double text = 3;
  f.rect(0, 0, width, height, {Colour::None()}, kWhite);
  f.text({1, text + 1}, chart.title, text * 1.1, Shape::Start, kInk, true);
  if (!chart.note.empty()) f.text({1, text * 2.6 + 1}, chart.note, text * 0.85, Shape::Start, kGrey);
  const double left = 16, right = 4, top = text * 5.2, bottom = 12;
  const double pw = width - left - right, ph = height - top - bottom;
  // Marked designs count towards the scale too, so one that lies off the front still falls inside
  // the frame.
  std::vector<Point> all = chart.front;
  for (const auto& m : chart.marked) all.push_back(m.at);
  // A NaN compares false with everything and would upset the search for the smallest and largest
  // values below.
  all.erase(std::remove_if(all.begin(), all.end(),
                           [](const Point& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); }),
            all.end());
  // This return has to come before the searches below, whose results are dereferenced and would be
  // end iterators for an empty list.
  if (all.empty() || pw <= 0 || ph <= 0) {
    f.text({left, top + ph / 2}, "Nothing to draw: no feasible design with both figures", text, Shape::Start,
           kRed);
    return f;
  }
  auto [xLo, xHi] = std::minmax_element(all.begin(), all.end(), [](Point a, Point b) { return a.x < b.x; });
  auto [yLo, yHi] = std::minmax_element(all.begin(), all.end(), [](Point a, Point b) { return a.y < b.y; });
  const Range yr = RangeOf(yLo->y, yHi->y, 5);
  // Figure coordinates grow downwards, so a value's height is taken off the bottom edge of the
  // frame.
  auto Y = [&](double v) { return top + ph - (v - yr.lo) / (yr.hi - yr.lo) * ph; };
  // Sizes that span more than a factor of 20 go on a logarithmic axis, in
  // whole decades with ticks at 1, 2 and 5.
  const bool logarithmic = xLo->x > 0 && xHi->x / xLo->x > 20;
  std::vector<double> xTicks;
  double x0 = 0, x1 = 1;
  if (logarithmic) {
    x0 = std::floor(std::log10(xLo->x));
    x1 = std::ceil(std::log10(xHi->x));
    if (!(x1 > x0)) x1 = x0 + 1;
    for (double d = x0; d <= x1 && xTicks.size() < 60; d += 1) {
      for (double m : {1.0, 2.0, 5.0}) {
        const double v = m * std::pow(10.0, d);
        // Drops the 2 and 5 ticks past the last decade, while the small tolerance keeps the tick
        // at its end.
        if (std::log10(v) <= x1 + 1e-9) xTicks.push_back(v);
      }
    }
  } else {
    const Range xr = RangeOf(xLo->x, xHi->x, 6);
    x0 = xr.lo;
    x1 = xr.hi;
    // Each tick is computed from its index, so rounding errors do not add up, and the limit of 60
    // bounds the loop.
    for (int i = 0; xr.lo + i * xr.step <= xr.hi * (1 + 1e-12) + 1e-300 && i < 60; ++i) {
      xTicks.push_back(xr.lo + i * xr.step);
    }
  }
  auto X = [&](double v) {
    const double u = logarithmic ? std::log10(v) : v;
    return left + (u - x0) / (x1 - x0) * pw;
  };

  f.rect(left, top, pw, ph, {kInk, 0.25});
  for (const double v : xTicks) {
    f.line({X(v), top}, {X(v), top + ph}, {kLight, 0.15});
    f.text({X(v), top + ph + 1 + text}, ShortText(v), text * 0.85, Shape::Middle, kInk);
  }
  for (int i = 0; yr.lo + i * yr.step <= yr.hi * (1 + 1e-12) + 1e-300 && i < 60; ++i) {
    const double v = yr.lo + i * yr.step;
    f.line({left, Y(v)}, {left + pw, Y(v)}, {kLight, 0.15});
    f.text({left - 1, Y(v) + text * kCapHeight / 2}, ShortText(v), text * 0.85, Shape::End, kInk);
  }
  f.text({left + pw / 2, height - 2}, chart.xLabel + (logarithmic ? ", logarithmic" : ""), text,
         Shape::Middle, kInk);
  f.text({1, top - 1.2}, chart.yLabel, text * 0.85, Shape::Start, kInk);

  // The front as a staircase: from each design level to the next one's
  // figure, then down to it.
  if (!chart.front.empty()) {
    std::vector<PathStep> steps;
    for (std::size_t i = 0; i < chart.front.size(); ++i) {
      const Point p{X(chart.front[i].x), Y(chart.front[i].y)};
      if (i == 0) {
        steps.push_back({PathStep::Move, {p}});
      } else {
        // The last step ends at the previous design, so its y gives the level part. From (1, 9) to
        // (2, 5) the path runs through (2, 9).
        steps.push_back({PathStep::Line, {{p.x, steps.back().p[0].y}}});
        steps.push_back({PathStep::Line, {p}});
      }
    }
    f.path(std::move(steps), {kFront, 0.5});
    for (const Point& p : chart.front) f.circle({X(p.x), Y(p.y)}, 0.9, {kFront, 0.3}, kFront);
  }
  // The ranked designs, those at one place labelled together: "1, 2, 5".
  std::vector<std::pair<Point, std::string>> places;
  for (const auto& m : chart.marked) {
    if (!std::isfinite(m.at.x) || !std::isfinite(m.at.y)) continue;
    auto same = std::find_if(places.begin(), places.end(),
                             [&](const auto& p) { return p.first.x == m.at.x && p.first.y == m.at.y; });
    if (same == places.end()) {
      places.push_back({m.at, m.label});
    } else if (same->second.size() < 24) {
      same->second += ", " + m.label;
    } else if (!same->second.ends_with("…")) {
      same->second += " …";
    }
  }
  for (const auto& [at, label] : places) {
    f.circle({X(at.x), Y(at.y)}, 1.4, {kRanked, 0.4});
    // The label on the side with room.
    const bool leftOf = X(at.x) > left + pw * 0.75;
    f.text({X(at.x) + (leftOf ? -1.8 : 1.8), Y(at.y) - 1.6}, label, text * 0.8,
           leftOf ? Shape::End : Shape::Start, kRanked);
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
  // Position 4 lies just past the opening bracket and the letters svg, so this relies on
  // FigureSvg's text starting with exactly those. A standalone file needs the namespace, which SVG
  // inside HTML does not.
  svg.insert(4, " xmlns=\"http://www.w3.org/2000/svg\"");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg + "\n";
}

}  // namespace corvane::ui
