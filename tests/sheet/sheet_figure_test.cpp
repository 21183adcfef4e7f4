// The loss curve's figure as data: where its marks and texts stand.
#include "sheet/sheet_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "sheet/sheet_layout.h"

namespace corvane::ui {
namespace {

// Five series over the AC inputs 88 to 269 V, named as the sheet names them.
LossCurve Curve(double chosen) {
  LossCurve c;
  for (double v = 88; v <= 269; v += 18.1) c.vac.push_back(v);
  c.vac.back() = 269;
  for (const char* name : {"Pmosfet, MOSFET conduction loss", "Psense, sense resistor loss",
                           "Ppri_wire, primary winding loss", "Po/p, secondary winding loss", "Total loss"}) {
    LossCurve::Series s{name, "#336699", false, {}};
    for (std::size_t i = 0; i < c.vac.size(); ++i) s.watts.push_back(1.0 + i * 0.1);
    c.series.push_back(s);
  }
  c.chosenVac = chosen;
  c.chosenVacText = FigureNumber(chosen, 0);
  return c;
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

struct MarkCase {
  const char* name;
  double chosen;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class ChosenInputMark : public ::testing::TestWithParam<MarkCase> {};

// At either end of the inputs the mark and its label stand clear of the
// frame, inside it.
TEST_P(ChosenInputMark, StandsClearOfTheAxesAndItsLabelInsideTheFrame) {
  const Figure f = LossCurveFigure(Curve(GetParam().chosen), kFigureColumnMm, kCurveHeightMm);
  const auto frame =
      std::find_if(f.shapes.begin(), f.shapes.end(), [](const Shape& s) { return s.kind == Shape::Rect; });
  ASSERT_NE(frame, f.shapes.end());
  const double x = MarkX(f);
  EXPECT_GT(x, frame->x + 1) << "on the loss axis";
  EXPECT_LT(x, frame->x + frame->w - 1) << "on the right edge";
  const Shape* label = TextOf(f, "Vac " + FigureNumber(GetParam().chosen, 0) + " V");
  ASSERT_TRUE(label);
  const double span = label->text.size() * 0.6 * label->size;
  const double from = label->anchor == Shape::End ? label->x - span : label->x;
  EXPECT_GE(from, frame->x);
  EXPECT_LE(from + span, frame->x + frame->w);
}

INSTANTIATE_TEST_SUITE_P(Ends, ChosenInputMark,
                         ::testing::Values(MarkCase{"Lowest", 88}, MarkCase{"Middle", 150},
                                           MarkCase{"Highest", 269}),
                         [](const auto& info) { return std::string(info.param.name); });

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
