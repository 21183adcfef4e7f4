// The SVG plot of page 4's loss budget over a sweep: one self-contained file
// with its axes, ticks, units and legend, readable in any browser.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

#include "cli/plot.h"
#include "cli/text_support.h"
#include "core/markup_text.h"
#include "core/numeric_text.h"

namespace corvane::cli {

using flyback::loss::Field;

namespace {

constexpr double kWidth = 1000;
constexpr double kHeight = 560;
constexpr double kLeft = 80;    // room for the loss ticks and their label
constexpr double kRight = 290;  // room for the legend
constexpr double kTop = 56;
constexpr double kBottom = 72;  // room for the swept ticks and their label
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kPlotHeight = kHeight - kTop - kBottom;

std::string Number(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

// Text as the plot shows it, escaped for the SVG.
std::string Xml(std::string_view text) { return MarkupEscaped(Visible(text)); }

// A tick spacing of 1, 2 or 5 times a power of ten near `raw`.
double NiceStep(double raw) {
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / magnitude;
  const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
  const double step = nice * magnitude;
  return std::isfinite(step) && step > 0 ? step : 1;
}

struct Axis {
  double lo, hi, step;
  // The ticks k × step inside [lo, hi], each formed afresh.
  std::vector<double> ticks() const {
    std::vector<double> t;
    const double first = std::ceil(lo / step - 1e-9);
    for (double k = first; t.size() < 64; k += 1) {
      const double v = k * step;
      if (v > hi + step * 1e-9) break;
      t.push_back(v == 0 ? 0.0 : v);
    }
    return t;
  }
};

std::string TickText(double v) { return std::isfinite(v) ? ShortText(v) : std::string(); }

}  // namespace

const std::array<LossPlot::Series, 5>& LossPlot::AllSeries() { return ui::kLossSeries; }

LossPlot::LossPlot(const Key& key) : key_(key) {}

void LossPlot::add(double x, const Design& design) {
  x_.push_back(x);
  // The mode of a point that reached page 4; a few kinds at most.
  unsigned char mode = 0;
  if (design.reached[flyback::kPageCount - 1] && !design.mode.empty()) {
    const std::string shown(flyback::Trimmed(design.mode));
    auto it = std::find(modes_.begin(), modes_.end(), shown);
    if (it == modes_.end() && modes_.size() < 255) it = modes_.insert(modes_.end(), shown);
    if (it != modes_.end()) mode = static_cast<unsigned char>(it - modes_.begin());
  }
  mode_.push_back(mode);
  const bool complete = design.complete();
  if (!complete) ++gaps_;
  const auto& series = AllSeries();
  for (std::size_t s = 0; s < series.size(); ++s) {
    double y = std::numeric_limits<double>::quiet_NaN();
    if (complete) {
      const std::string* text = design.text(flyback::loss::Describe(series[s].field));
      const auto v = text ? ToDouble(*text) : std::nullopt;
      if (v && std::isfinite(*v)) y = *v;
    }
    y_[s].push_back(y);
  }
}

namespace {

// The two axes, and the place on the page of a point.
struct Frame {
  Axis xAxis, yAxis;
  double px(double x) const { return kLeft + (x - xAxis.lo) / (xAxis.hi - xAxis.lo) * kPlotWidth; }
  double py(double y) const {
    return kTop + kPlotHeight - (y - yAxis.lo) / (yAxis.hi - yAxis.lo) * kPlotHeight;
  }
};

Frame FrameOf(const std::vector<double>& xs, const std::array<std::vector<double>, 5>& losses) {
  // The swept range as given; the loss axis from 0 (or the lowest loss) to a
  // round figure above the highest.
  Axis xAxis{0, 1, 1};
  if (!xs.empty()) {
    xAxis.lo = *std::min_element(xs.begin(), xs.end());
    xAxis.hi = *std::max_element(xs.begin(), xs.end());
  }
  if (xAxis.hi == xAxis.lo) {
    const double pad = xAxis.lo == 0 ? 1 : std::fabs(xAxis.lo) * 0.1;
    xAxis.lo -= pad;
    xAxis.hi += pad;
  }
  xAxis.step = NiceStep((xAxis.hi - xAxis.lo) / 10);
  double yMin = 0, yMax = 0;
  for (const auto& ys : losses) {
    for (double y : ys) {
      if (!std::isfinite(y)) continue;
      yMin = std::min(yMin, y);
      yMax = std::max(yMax, y);
    }
  }
  if (yMax == yMin) yMax = yMin + 1;
  Axis yAxis{yMin, yMax, NiceStep((yMax - yMin) / 6)};
  yAxis.lo = std::floor(yMin / yAxis.step) * yAxis.step;
  yAxis.hi = std::ceil(yMax / yAxis.step) * yAxis.step;
  if (!(yAxis.hi > yAxis.lo)) yAxis.hi = yAxis.lo + yAxis.step;

  return Frame{xAxis, yAxis};
}

// "vac: Vac, AC input voltage (V)"; a description that names its unit
// already keeps it.
std::string XTitle(const Key& key) {
  const std::string unit = key.unit;
  std::string xTitle = key.key;
  xTitle += ": " + std::string(key.symbolText()) + ", " + std::string(key.descriptionText());
  const std::string unitSuffix = "(" + unit + ")";
  if (!unit.empty() && xTitle.find(unitSuffix) == std::string::npos) xTitle += " " + unitSuffix;
  return xTitle;
}

// The document, its background and its title; `described` is what a screen
// reader gives for the picture.
void WriteHead(std::ostream& out, const Key& key, const std::string& described) {
  const std::string title = "Loss budget against " + std::string(key.key);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Number(kWidth) << "\" height=\""
      << Number(kHeight) << "\" viewBox=\"0 0 " << Number(kWidth) << ' ' << Number(kHeight)
      << "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"13\" role=\"img\" aria-label=\""
      << Xml(described) << "\">\n"
      << "<title>" << Xml(title) << "</title>\n"
      << "<rect x=\"0\" y=\"0\" width=\"" << Number(kWidth) << "\" height=\"" << Number(kHeight)
      << "\" fill=\"white\"/>\n"
      << "<text id=\"title\" x=\"" << Number(kLeft) << "\" y=\"32\" font-size=\"16\" font-weight=\"bold\">"
      << Xml(title) << "</text>\n";
}

// A series' marker centred on (x, y), `size` across.
void WriteMarker(std::ostream& out, ui::Marker kind, double x, double y, double size, const char* colour) {
  const double h = size / 2;
  const std::string style = std::string(" fill=\"white\" stroke=\"") + colour + "\" stroke-width=\"1.5\"/>\n";
  auto point = [&](double px, double py) { return Number(px) + "," + Number(py); };
  switch (kind) {
    case ui::Marker::None:
      return;
    case ui::Marker::Circle:
      out << "<circle class=\"marker\" cx=\"" << Number(x) << "\" cy=\"" << Number(y) << "\" r=\""
          << Number(h) << '"' << style;
      return;
    case ui::Marker::Square:
      out << "<rect class=\"marker\" x=\"" << Number(x - h * 0.85) << "\" y=\"" << Number(y - h * 0.85)
          << "\" width=\"" << Number(h * 1.7) << "\" height=\"" << Number(h * 1.7) << '"' << style;
      return;
    case ui::Marker::Triangle:
      out << "<polygon class=\"marker\" points=\"" << point(x, y - h * 1.1) << ' '
          << point(x + h, y + h * 0.75) << ' ' << point(x - h, y + h * 0.75) << '"' << style;
      return;
    case ui::Marker::Diamond:
      out << "<polygon class=\"marker\" points=\"" << point(x, y - h * 1.15) << ' ' << point(x + h, y) << ' '
          << point(x, y + h * 1.15) << ' ' << point(x - h, y) << '"' << style;
      return;
  }
}

// The grid, the axes, their ticks and their labels.
void WriteAxes(std::ostream& out, const Frame& frame, const std::string& xTitle) {
  const Axis& xAxis = frame.xAxis;
  const Axis& yAxis = frame.yAxis;
  auto px = [&](double x) { return frame.px(x); };
  auto py = [&](double y) { return frame.py(y); };

  // Grid, axes and ticks.
  out << "<g id=\"grid\" stroke=\"#dddddd\" stroke-width=\"1\">\n";
  for (double t : xAxis.ticks()) {
    out << "<line x1=\"" << Number(px(t)) << "\" y1=\"" << Number(kTop) << "\" x2=\"" << Number(px(t))
        << "\" y2=\"" << Number(kTop + kPlotHeight) << "\"/>\n";
  }
  for (double t : yAxis.ticks()) {
    out << "<line x1=\"" << Number(kLeft) << "\" y1=\"" << Number(py(t)) << "\" x2=\""
        << Number(kLeft + kPlotWidth) << "\" y2=\"" << Number(py(t)) << "\"/>\n";
  }
  out << "</g>\n";
  out << "<g id=\"axes\" stroke=\"black\" stroke-width=\"1\">\n"
      << "<line id=\"x-axis\" x1=\"" << Number(kLeft) << "\" y1=\"" << Number(kTop + kPlotHeight)
      << "\" x2=\"" << Number(kLeft + kPlotWidth) << "\" y2=\"" << Number(kTop + kPlotHeight) << "\"/>\n"
      << "<line id=\"y-axis\" x1=\"" << Number(kLeft) << "\" y1=\"" << Number(kTop) << "\" x2=\""
      << Number(kLeft) << "\" y2=\"" << Number(kTop + kPlotHeight) << "\"/>\n";
  for (double t : xAxis.ticks()) {
    out << "<line x1=\"" << Number(px(t)) << "\" y1=\"" << Number(kTop + kPlotHeight) << "\" x2=\""
        << Number(px(t)) << "\" y2=\"" << Number(kTop + kPlotHeight + 5) << "\"/>\n";
  }
  for (double t : yAxis.ticks()) {
    out << "<line x1=\"" << Number(kLeft - 5) << "\" y1=\"" << Number(py(t)) << "\" x2=\"" << Number(kLeft)
        << "\" y2=\"" << Number(py(t)) << "\"/>\n";
  }
  out << "</g>\n";
  out << "<g id=\"x-ticks\" text-anchor=\"middle\">\n";
  for (double t : xAxis.ticks()) {
    out << "<text x=\"" << Number(px(t)) << "\" y=\"" << Number(kTop + kPlotHeight + 20) << "\">"
        << Xml(TickText(t)) << "</text>\n";
  }
  out << "</g>\n<g id=\"y-ticks\" text-anchor=\"end\">\n";
  for (double t : yAxis.ticks()) {
    out << "<text x=\"" << Number(kLeft - 8) << "\" y=\"" << Number(py(t) + 4) << "\">" << Xml(TickText(t))
        << "</text>\n";
  }
  out << "</g>\n"
      << "<text id=\"x-label\" x=\"" << Number(kLeft + kPlotWidth / 2) << "\" y=\"" << Number(kHeight - 24)
      << "\" text-anchor=\"middle\">" << Xml(xTitle) << "</text>\n"
      << "<text id=\"y-label\" x=\"" << Number(22) << "\" y=\"" << Number(kTop + kPlotHeight / 2)
      << "\" text-anchor=\"middle\" transform=\"rotate(-90 22 " << Number(kTop + kPlotHeight / 2) << ")\">"
      << Xml("Loss (W)") << "</text>\n";
}

// Where the mode changes between two points: halfway between them, with
// the modes on either side.
struct ModeChange {
  double x;
  std::string below, above;
};

std::vector<ModeChange> ModeChanges(const std::vector<double>& xs, const std::vector<unsigned char>& modes,
                                    const std::vector<std::string>& names) {
  std::vector<ModeChange> changes;
  for (std::size_t i = 0; i + 1 < xs.size() && i + 1 < modes.size(); ++i) {
    if (modes[i] == 0 || modes[i + 1] == 0 || modes[i] == modes[i + 1]) continue;
    changes.push_back({(xs[i] + xs[i + 1]) / 2, names[modes[i]], names[modes[i + 1]]});
  }
  return changes;
}

// The lines of the mode changes through the plot, the modes either side
// above it.
void WriteModeChanges(std::ostream& out, const Frame& frame, const std::vector<ModeChange>& changes) {
  if (changes.empty()) return;
  out << "<g id=\"mode-changes\" font-size=\"12\" font-weight=\"bold\" fill=\"#555555\">\n";
  for (const ModeChange& c : changes) {
    const double x = frame.px(c.x);
    out << "<line class=\"mode-change\" x1=\"" << Number(x) << "\" y1=\"" << Number(kTop - 14) << "\" x2=\""
        << Number(x) << "\" y2=\"" << Number(kTop + kPlotHeight) << "\" stroke=\"#555555\" stroke-width=\"1\""
        << " stroke-dasharray=\"2 3\"/>\n"
        << "<text x=\"" << Number(x - 4) << "\" y=\"" << Number(kTop - 6) << "\" text-anchor=\"end\">"
        << Xml(c.below) << "</text>\n"
        << "<text x=\"" << Number(x + 4) << "\" y=\"" << Number(kTop - 6) << "\">" << Xml(c.above)
        << "</text>\n";
  }
  out << "</g>\n";
}

// The series: each run of complete points is one subpath; a point with no
// complete neighbour is a dot. Every line first, in series order, then each
// series' markers on top, at points of its own.
void WriteSeries(std::ostream& out, const Frame& frame, const std::vector<double>& xs,
                 const std::array<std::vector<double>, 5>& losses) {
  auto px = [&](double x) { return frame.px(x); };
  auto py = [&](double y) { return frame.py(y); };
  const auto& series = LossPlot::AllSeries();
  out << "<g id=\"series\" fill=\"none\" stroke-linejoin=\"round\">\n";
  for (std::size_t s = 0; s < series.size(); ++s) {
    const auto& ys = losses[s];
    const double width = 1.5 * series[s].width;
    out << "<g id=\"series-" << series[s].id() << "\" class=\"series\">\n<path stroke=\"" << series[s].colour
        << "\" stroke-width=\"" << Number(width) << '"';
    if (const std::string dash = series[s].dashArray(width); !dash.empty())
      out << " stroke-dasharray=\"" << dash << '"';
    out << " d=\"";
    std::vector<std::size_t> dots;
    for (std::size_t i = 0; i < ys.size(); ++i) {
      if (!std::isfinite(ys[i])) continue;
      const bool before = i > 0 && std::isfinite(ys[i - 1]);
      const bool after = i + 1 < ys.size() && std::isfinite(ys[i + 1]);
      if (!before && !after) {
        dots.push_back(i);
        continue;
      }
      out << (before ? " L" : " M") << Number(px(xs[i])) << ' ' << Number(py(ys[i]));
    }
    out << "\"/>\n";
    for (std::size_t i : dots) {
      out << "<circle cx=\"" << Number(px(xs[i])) << "\" cy=\"" << Number(py(ys[i])) << "\" r=\"2.5\" fill=\""
          << series[s].colour << "\"/>\n";
    }
    out << "</g>\n";
  }
  out << "</g>\n<g id=\"markers\">\n";
  for (std::size_t s = 0; s < series.size(); ++s) {
    if (series[s].marker == ui::Marker::None) continue;
    out << "<g id=\"markers-" << series[s].id() << "\">\n";
    for (std::size_t i : ui::MarkedPoints(s, std::min(xs.size(), losses[s].size()))) {
      if (std::isfinite(losses[s][i]))
        WriteMarker(out, series[s].marker, px(xs[i]), py(losses[s][i]), 8, series[s].colour);
    }
    out << "</g>\n";
  }
  out << "</g>\n";
}

// The legend, the number of points and of gaps, and the modes.
void WriteLegend(std::ostream& out, const std::vector<double>& xs, std::size_t gaps,
                 const std::vector<ModeChange>& changes, const std::string& onlyMode) {
  const auto& series = LossPlot::AllSeries();
  const double lx = kLeft + kPlotWidth + 20;
  out << "<g id=\"legend\" font-size=\"12\">\n";
  for (std::size_t s = 0; s < series.size(); ++s) {
    const double y = kTop + 10 + static_cast<double>(s) * 22;
    const double width = 1.5 * series[s].width;
    const std::string dash = series[s].dashArray(width);
    out << "<line x1=\"" << Number(lx) << "\" y1=\"" << Number(y) << "\" x2=\"" << Number(lx + 24)
        << "\" y2=\"" << Number(y) << "\" stroke=\"" << series[s].colour << "\" stroke-width=\""
        << Number(width) << '"' << (dash.empty() ? std::string() : " stroke-dasharray=\"" + dash + '"')
        << "/>\n";
    WriteMarker(out, series[s].marker, lx + 12, y, 8, series[s].colour);
    out << "<text x=\"" << Number(lx + 30) << "\" y=\"" << Number(y + 4) << "\">" << Xml(series[s].name())
        << "</text>\n";
  }
  double noteY = kTop + 10 + static_cast<double>(series.size()) * 22 + 10;
  auto note = [&](const std::string& text, const char* id = nullptr) {
    out << "<text" << (id ? std::string(" id=\"") + id + '"' : std::string()) << " x=\"" << Number(lx)
        << "\" y=\"" << Number(noteY) << "\" font-size=\"11\">" << Xml(text) << "</text>\n";
    noteY += 16;
  };
  note(std::to_string(xs.size()) + " points, losses in W");
  if (gaps > 0) note(std::to_string(gaps) + " incomplete (gaps)", "gap-note");
  if (!changes.empty()) {
    note("dotted: the conduction mode changes", "mode-note");
  } else if (!onlyMode.empty()) {
    note("conduction mode " + onlyMode + " throughout", "mode-note");
  }
  out << "</g>\n";
}

}  // namespace

void LossPlot::write(std::ostream& out) const {
  const Frame frame = FrameOf(x_, y_);
  const std::string xTitle = XTitle(key_);
  const std::vector<ModeChange> changes = ModeChanges(x_, mode_, modes_);
  // One mode for every point that has one, and no change: it is named.
  std::string onlyMode;
  if (changes.empty() && modes_.size() == 2) onlyMode = modes_[1];
  std::string described = "The loss budget of page 4 against " + xTitle;
  if (!x_.empty()) {
    described += " from " + TickText(frame.xAxis.lo) + " to " + TickText(frame.xAxis.hi) + ", " +
                 std::to_string(x_.size()) + " points:";
    const auto& series = AllSeries();
    for (std::size_t s = 0; s < series.size(); ++s) described += (s ? ", " : " ") + series[s].name();
  }
  for (const ModeChange& c : changes) {
    described += "; " + c.below + " below " + TickText(c.x) + ", " + c.above + " above";
  }
  if (!onlyMode.empty()) described += "; conduction mode " + onlyMode + " throughout";
  WriteHead(out, key_, described);
  WriteAxes(out, frame, xTitle);
  WriteModeChanges(out, frame, changes);
  WriteSeries(out, frame, x_, y_);
  WriteLegend(out, x_, gaps_, changes, onlyMode);
  out << "</svg>\n";
}

}  // namespace corvane::cli
