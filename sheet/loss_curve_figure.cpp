#include "sheet/sheet_figure.h"

#include <algorithm>
#include <cmath>

#include "core/numeric_text.h"
#include "sheet/figure_ink.h"

namespace corvane::ui {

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
