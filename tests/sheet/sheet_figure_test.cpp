// The sheet's figures as data: where the loss curve's marks and texts
// stand, how its series are told apart, and that every figure's text is
// legible and every figure says what it shows.
#include "sheet/sheet_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "flyback/bobbin_section.h"
#include "sheet/loss_series.h"
#include "sheet/sheet_layout.h"

namespace corvane::ui {
namespace {

// The sheet's five series over the AC inputs 88 to 269 V, each as the sheet
// draws it, all with the same losses (the worst case for telling them
// apart), and the mode changing at 141 V.
LossCurve Curve(double chosen) {
  LossCurve c;
  for (double v = 88; v <= 269; v += 18.1) c.vac.push_back(v);
  c.vac.back() = 269;
  for (const LossSeries& l : kLossSeries) {
    LossCurve::Series s{l.name(), l.colour, l.dashes(), l.marker, l.width, {}};
    for (std::size_t i = 0; i < c.vac.size(); ++i) s.watts.push_back(1.0 + i * 0.1);
    c.series.push_back(s);
  }
  c.modeChanges.push_back({141, "CCM", "DCM"});
  c.chosenVac = chosen;
  c.chosenVacText = FigureNumber(chosen, 0);
  return c;
}

const Shape* Frame(const Figure& f) {
  for (const Shape& s : f.shapes) {
    if (s.kind == Shape::Rect) return &s;
  }
  return nullptr;
}

const Shape* TextOf(const Figure& f, const std::string& text) {
  for (const Shape& s : f.shapes) {
    if (s.kind == Shape::Text && s.text == text) return &s;
  }
  return nullptr;
}

// The x of the dashed vertical line that marks the chosen input.
double MarkX(const Figure& f) {
  for (const Shape& s : f.shapes) {
    if (s.kind == Shape::Path && s.pen.dashed && s.path.size() == 2 && s.path[0].p[0].x == s.path[1].p[0].x) {
      return s.path[0].p[0].x;
    }
  }
  return -1;
}

// The width a text takes at the typeface's widest average advance.
double Span(const Shape& t) { return static_cast<double>(t.text.size()) * 0.6 * t.size; }

struct MarkCase {
  const char* name;
  double chosen;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class ChosenInputMark : public ::testing::TestWithParam<MarkCase> {};

// At either end of the inputs and beside the mode's change the mark stands
// clear of the axes, and its label above the frame, where no curve runs,
// within the frame's width and off the line of the mode's change.
TEST_P(ChosenInputMark, StandsClearOfTheAxesAndItsLabelAboveTheFrame) {
  const Figure f = LossCurveFigure(Curve(GetParam().chosen), kFigureColumnMm, kCurveHeightMm);
  const Shape* frame = Frame(f);
  ASSERT_TRUE(frame);
  const double x = MarkX(f);
  EXPECT_GT(x, frame->x + 1) << "on the loss axis";
  EXPECT_LT(x, frame->x + frame->w - 1) << "on the right edge";
  const Shape* label = TextOf(f, "Vac " + FigureNumber(GetParam().chosen, 0) + " V");
  ASSERT_TRUE(label);
  const double span = Span(*label);
  const double from = label->anchor == Shape::End ? label->x - span : label->x;
  EXPECT_GE(from, frame->x);
  EXPECT_LE(from + span, frame->x + frame->w);
  EXPECT_LT(label->y, frame->y) << "the label stands among the curves";
  const double change = 12 + (141 - (88 - 181 * 0.03)) / (181 * 1.06) * (kFigureColumnMm - 14);
  EXPECT_FALSE(change >= from && change <= from + span) << "the label crosses the mode's change";
}

INSTANTIATE_TEST_SUITE_P(Ends, ChosenInputMark,
                         ::testing::Values(MarkCase{"Lowest", 88}, MarkCase{"Middle", 150},
                                           MarkCase{"BesideTheModeChange", 138}, MarkCase{"Highest", 269}),
                         [](const auto& info) { return std::string(info.param.name); });

// Five series with the very same losses: each line has a dash pattern of its
// own or a width of its own, each series but the total a marker of its own,
// and no two series mark the same point, so every series shows.
TEST(LossCurveFigure, SeriesThatCoincideStayToldApart) {
  const LossCurve curve = Curve(88);
  const Figure f = LossCurveFigure(curve, kFigureColumnMm, kCurveHeightMm);
  std::vector<const Shape*> lines;
  for (const Shape& s : f.shapes) {
    if (s.kind == Shape::Path && s.path.size() == curve.vac.size()) lines.push_back(&s);
  }
  ASSERT_EQ(lines.size(), curve.series.size());
  for (std::size_t a = 0; a < lines.size(); ++a) {
    for (std::size_t b = a + 1; b < lines.size(); ++b) {
      EXPECT_TRUE(lines[a]->pen.pattern() != lines[b]->pen.pattern() ||
                  lines[a]->pen.width != lines[b]->pen.width)
          << curve.series[a].name << " and " << curve.series[b].name << " are drawn alike";
    }
  }
  std::vector<Marker> kinds;
  for (const auto& s : curve.series) {
    if (s.marker != Marker::None) kinds.push_back(s.marker);
  }
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(std::adjacent_find(kinds.begin(), kinds.end()), kinds.end()) << "two series share a marker";
  EXPECT_EQ(kinds.size(), curve.series.size() - 1);
  std::vector<std::size_t> marked;
  for (std::size_t s = 0; s < curve.series.size(); ++s) {
    if (curve.series[s].marker == Marker::None) continue;
    const std::vector<std::size_t> points = MarkedPoints(s, curve.vac.size());
    EXPECT_GE(points.size(), 2u) << curve.series[s].name;
    marked.insert(marked.end(), points.begin(), points.end());
  }
  std::sort(marked.begin(), marked.end());
  EXPECT_EQ(std::adjacent_find(marked.begin(), marked.end()), marked.end()) << "two series mark one point";
  // The markers stand on top of every line: drawn after them.
  const auto lastLine = f.shapes.begin() + (lines.back() - f.shapes.data());
  std::size_t after = 0;
  for (auto it = lastLine; it != f.shapes.end(); ++it) {
    if (it->kind == Shape::Circle || (it->kind == Shape::Rect && it->w < 3) ||
        (it->kind == Shape::Path && it->fill.r == 255 && !it->fill.none))
      ++after;
  }
  EXPECT_GE(after, marked.size());
  // Many points: still about eight markers a series.
  for (std::size_t s = 0; s < kLossSeries.size(); ++s) {
    EXPECT_LE(MarkedPoints(s, 1000000).size(), 9u);
    EXPECT_GE(MarkedPoints(s, 1000000).size(), 7u);
  }
}

// Where the mode changes: a line through the frame at the change, the mode
// below it on its left and the one above on its right, above the frame.
TEST(LossCurveFigure, MarksWhereTheModeChanges) {
  const Figure f = LossCurveFigure(Curve(200), kFigureColumnMm, kCurveHeightMm);
  const Shape* frame = Frame(f);
  ASSERT_TRUE(frame);
  const Shape* ccm = TextOf(f, "CCM");
  const Shape* dcm = TextOf(f, "DCM");
  ASSERT_TRUE(ccm && dcm);
  double line = -1;
  for (const Shape& s : f.shapes) {
    if (s.kind == Shape::Path && s.path.size() == 2 && !s.pen.dashed && !s.pen.dashes.empty() &&
        s.path[0].p[0].x == s.path[1].p[0].x) {
      line = s.path[0].p[0].x;
      EXPECT_NEAR(s.path[1].p[0].y, frame->y + frame->h, 1e-9);
    }
  }
  ASSERT_GT(line, frame->x);
  EXPECT_EQ(ccm->anchor, Shape::End);
  EXPECT_LT(ccm->x, line);
  EXPECT_GT(dcm->x, line);
  EXPECT_LT(ccm->y, frame->y);
  EXPECT_EQ(ccm->y, dcm->y);
  EXPECT_NE(f.description.find("CCM below 141.00 V, DCM above"), std::string::npos) << f.description;
  // Without a change, the one mode is named.
  LossCurve one = Curve(200);
  one.modeChanges.clear();
  one.mode = "CCM";
  EXPECT_TRUE(TextOf(LossCurveFigure(one, kFigureColumnMm, kCurveHeightMm), "CCM over the whole range"));
}

// Every figure as the sheet draws it: no text below 8 pt but the
// schematic's subscripts, and a title and a description of what it shows.
TEST(SheetFigures, TextIsAtLeastEightPointsAndEachFigureSaysWhatItShows) {
  flyback::BobbinSection section;
  section.width = 7.8;
  section.depth = 3.6;
  const std::vector<LossBar> bars = {{"Pmosfet", "3.32", "W", 3.32, "#1f77b4", false},
                                     {"Total", "7.56", "W", 7.56, "#d62728", true}};
  const struct {
    const char* name;
    Figure figure;
    double widthMm;
  } figures[] = {
      {"schematic", SchematicFigure(), kSchematicWidthMm},
      {"bobbin", BobbinFigure(section, "EE28", kFigureColumnMm, kBobbinHeightMm), kFigureColumnMm},
      {"bars", LossBarsFigure(bars, kFigureColumnMm, kBarsHeightMm), kFigureColumnMm},
      {"curve", LossCurveFigure(Curve(88), kFigureColumnMm, kCurveHeightMm), kFigureColumnMm},
  };
  for (const auto& c : figures) {
    SCOPED_TRACE(c.name);
    const double mmPerUnit = c.widthMm / c.figure.width;
    for (const Shape& s : c.figure.shapes) {
      if (s.kind == Shape::Text) {
        EXPECT_GE(s.size * mmPerUnit, kFigureTextMm - 1e-9) << s.text;
      }
    }
    EXPECT_FALSE(c.figure.title.empty());
    EXPECT_GT(c.figure.description.size(), c.figure.title.size());
    EXPECT_EQ(c.figure.description.find("frmFB"), std::string::npos);
  }
}

TEST(LossCurveFigure, LegendEntriesAndTheUnitDoNotRunIntoOtherTexts) {
  const Figure f = LossCurveFigure(Curve(88), kFigureColumnMm, kCurveHeightMm);
  // Each legend entry ends before the next on its line begins.
  std::vector<const Shape*> legend;
  for (const auto& s : Curve(88).series) {
    const Shape* t = TextOf(f, s.name);
    ASSERT_TRUE(t) << s.name;
    legend.push_back(t);
  }
  for (const Shape* a : legend) {
    for (const Shape* b : legend) {
      if (a == b || a->y != b->y || a->x > b->x) continue;
      EXPECT_LE(a->x + a->text.size() * 0.6 * a->size, b->x - 5) << a->text << " runs into " << b->text;
    }
  }
  // The unit of the losses stands below the heading's baseline.
  const Shape* heading = TextOf(f, "Losses against the AC input");
  const Shape* unit = TextOf(f, "W");
  ASSERT_TRUE(heading && unit);
  EXPECT_GT(unit->y - unit->size * kCapHeight, heading->y + heading->size * 0.25);
}

}  // namespace
}  // namespace corvane::ui
