#include <algorithm>
#include <cmath>

#include "core/numeric_text.h"
#include "sheet/figure_ink.h"
#include "sheet/loss_series.h"
#include "sheet/sheet_figure.h"

namespace corvane::ui {

// The losses against the AC input.

namespace {

double NiceStep(double raw) {
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double q = raw / magnitude;
  return (q <= 1 ? 1 : q <= 2 ? 2 : q <= 5 ? 5 : 10) * magnitude;
}

// The width a text takes at the typeface's widest average advance.
double Span(const std::string& text, double size) { return static_cast<double>(text.size()) * 0.6 * size; }

const Colour kModeInk{90, 90, 90};

}  // namespace

Figure LossCurveFigure(const LossCurve& curve, double width, double height) {
  Figure f;
  f.width = width;
  f.height = height;
  f.title = "Losses against the AC input";
  const double text = kFigureTextMm * 1.06, small = kFigureTextMm * 1.02;
  const double line = text * 1.45;
  f.text({0, text}, f.title, text, Shape::Start, kInk, true);
  // The legend takes two series to a line when the longest name fits in half
  // the width, else one.
  double longest = 0;
  for (const auto& s : curve.series) longest = std::max(longest, Span(s.name, small));
  const std::size_t columns = 8 + longest + 2 <= width / 2 ? 2 : 1;
  const std::size_t legendLines = (curve.series.size() + columns - 1) / columns;
  // Above the frame: a line for where the mode changes, then a line for the
  // chosen input's label and the unit, clear of every curve.
  const double modeRow = text + line, markRow = modeRow + line;
  const double left = 12, right = 2, top = markRow + 1.4;
  const double bottom = 2 + small + 1.5 + text + line * static_cast<double>(legendLines) + 1;
  const double pw = width - left - right, ph = height - top - bottom;
  if (curve.vac.size() < 2 || pw <= 0 || ph <= 0) {
    f.text({0, top + text},
           "Not drawn: " + (curve.note.empty() ? std::string("no AC inputs to walk") : curve.note), text,
           Shape::Start, kRed);
    f.description = "Losses against the AC input: not drawn";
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
    f.text({left - 1, Y(v) + small * kCapHeight / 2}, ShortText(v), small, Shape::End, kInk);
  }
  const double xStep = NiceStep((x1 - x0) / 6);
  for (double k = std::ceil(x0 / xStep - 1e-9); k * xStep <= x1 * (1 + 1e-12) && k < 1e6; k += 1) {
    const double v = k * xStep;
    f.line({X(v), top + ph}, {X(v), top + ph + 1}, {kInk, 0.2});
    f.text({X(v), top + ph + 1 + small}, ShortText(v), small, Shape::Middle, kInk);
  }
  const double axisLabel = top + ph + 2.5 + small + text;
  f.text({left + pw / 2, axisLabel}, "Vac (V)", text, Shape::Middle, kInk);
  f.text({0.5, markRow}, "W", text, Shape::Start, kInk);

  // Where the conduction mode changes: a line through the frame, the modes
  // on either side above it.
  std::vector<double> changes;
  for (const auto& m : curve.modeChanges) {
    if (!(m.vac >= curve.vac.front() && m.vac <= curve.vac.back())) continue;
    const double x = X(m.vac);
    changes.push_back(x);
    f.line({x, modeRow + 1}, {x, top + ph}, {kModeInk, 0.3, false, {1.2, 1.6}});
    // Either side of the line, kept inside the figure near its edges.
    const double room = 0.9;
    if (x - room - Span(m.below, small) >= 0) {
      f.text({x - room, modeRow}, m.below, small, Shape::End, kModeInk, true);
    } else {
      f.text({0, modeRow}, m.below, small, Shape::Start, kModeInk, true);
    }
    if (x + room + Span(m.above, small) <= width) {
      f.text({x + room, modeRow}, m.above, small, Shape::Start, kModeInk, true);
    } else {
      f.text({width, modeRow}, m.above, small, Shape::End, kModeInk, true);
    }
  }
  if (curve.modeChanges.empty() && !curve.mode.empty()) {
    f.text({left + pw, modeRow}, curve.mode + " over the whole range", small, Shape::End, kModeInk, true);
  }

  // The lines first, in series order, then every series' markers on top.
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
    if (!steps.empty()) f.path(std::move(steps), {Colour::Hex(s.colour), 0.4 * s.width, false, s.dashes});
  }
  const double markSize = 1.5;
  for (std::size_t k = 0; k < curve.series.size(); ++k) {
    const auto& s = curve.series[k];
    for (std::size_t i : MarkedPoints(k, std::min(curve.vac.size(), s.watts.size()))) {
      if (s.watts[i] && std::isfinite(*s.watts[i])) {
        f.marker({X(curve.vac[i]), Y(*s.watts[i])}, s.marker, markSize, Colour::Hex(s.colour));
      }
    }
  }

  std::string marked;
  if (curve.chosenVac && *curve.chosenVac >= curve.vac.front() && *curve.chosenVac <= curve.vac.back()) {
    const double x = X(*curve.chosenVac);
    f.line({x, top}, {x, top + ph}, {kInk, 0.3, true});
    // The label above the frame on the side with room inside the frame's
    // width, and off any line of a mode change.
    const std::string label = "Vac " + curve.chosenVacText + " V";
    const double span = Span(label, small);
    auto clear = [&](double from) {
      if (from < left || from + span > left + pw) return false;
      return std::none_of(changes.begin(), changes.end(),
                          [&](double c) { return c >= from - 0.5 && c <= from + span + 0.5; });
    };
    const double rightOf = x + 0.8, leftOf = x - 0.8 - span;
    bool toTheRight = x < left + pw * 0.7;
    if (toTheRight && !clear(rightOf) && clear(leftOf)) toTheRight = false;
    if (!toTheRight && !clear(leftOf) && clear(rightOf)) toTheRight = true;
    f.text({toTheRight ? rightOf : x - 0.8, markRow}, label, small, toTheRight ? Shape::Start : Shape::End,
           kInk, true);
    marked = "; the chosen AC input " + curve.chosenVacText + " V marked";
  }
  double ly = axisLabel + line;
  for (std::size_t i = 0; i < curve.series.size(); ++i) {
    const auto& s = curve.series[i];
    const double lx = static_cast<double>(i % columns) * (width / 2);
    const Pen pen{Colour::Hex(s.colour), 0.45 * s.width, false, s.dashes};
    f.line({lx, ly - text * 0.35}, {lx + 7, ly - text * 0.35}, pen);
    f.marker({lx + 3.5, ly - text * 0.35}, s.marker, markSize, Colour::Hex(s.colour));
    f.text({lx + 8, ly}, s.name, small, Shape::Start, kInk);
    if (i % columns == columns - 1) ly += line;
  }

  std::string modes;
  for (const auto& m : curve.modeChanges) {
    modes += "; " + m.below + " below " + FigureNumber(m.vac, 2) + " V, " + m.above + " above";
  }
  if (curve.modeChanges.empty() && !curve.mode.empty()) modes = "; " + curve.mode + " over the whole range";
  std::string names;
  for (const auto& s : curve.series) names += (names.empty() ? "" : ", ") + s.name;
  f.description = f.title + " from " + ShortText(curve.vac.front()) + " to " + ShortText(curve.vac.back()) +
                  " V at " + std::to_string(curve.vac.size()) + " inputs: " + names + modes + marked;
  return f;
}

}  // namespace corvane::ui
