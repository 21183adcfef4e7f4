// The bobbin cross-section against the winding results it is drawn from:
// both windings are sized by the winding routines, and every rectangle and
// circle of the drawing must agree with the texts the page shows.
#include "flyback/bobbin_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "core/numeric_text.h"
#include "flyback/winding.h"
#include "tests/support/calc_run.h"

namespace corvane::flyback {
namespace {

using testing::RunOn;

using F = winding::Field;

struct SectionCase {
  const char* name;
  std::vector<std::pair<F, const char*>> inputs;  // over the page's defaults
  const char* priTurns;
  float secTurns;
};

void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

struct Sized {
  double bw = 0, h = 0;
  WindingBuild pri, sec;
};

double Read(const std::string* text) { return text ? LeadingValue(*text) : -1; }

// Both windings sized as the winding page sizes them, read back from their texts.
Sized SizeBoth(const SectionCase& c) {
  OwnedTexts<F> boxes = winding::Defaults();
  for (const auto& [field, text] : c.inputs) boxes[field] = text;
  boxes[F::PriTurns] = c.priTurns;
  boxes[F::SecTurns] = ShortText(c.secTurns);
  DesignState state;
  state.NpriText = MixedValue::Text(c.priTurns);
  state.Nsec = c.secTurns;
  const auto pri = RunOn(winding::CalcPrimaryWinding, boxes, state);
  const auto sec = RunOn(winding::CalcSecondaryWinding, boxes, state);
  EXPECT_TRUE(pri && sec);
  Sized s;
  if (!pri || !sec) return s;
  s.bw = LeadingValue(boxes[F::BobbinWidth]);
  s.h = LeadingValue(boxes[F::BobbinDepth]);
  s.pri = {LeadingValue(boxes[F::PriTurns]),
           LeadingValue(boxes[F::PriLayers]),
           Read(pri->textOf(F::PriTurnsPerLayer)),
           Read(pri->textOf(F::PriOuterDiameter)),
           LeadingValue(boxes[F::PriParallel]),
           Read(pri->textOf(F::PriWidthPerTurn)),
           Read(pri->textOf(F::PriWindingWidth)),
           Read(pri->textOf(F::PriBuild)),
           false};
  s.sec = {LeadingValue(boxes[F::SecTurns]),
           LeadingValue(boxes[F::SecLayers]),
           Read(sec->calc.textOf(F::SecTurnsPerLayer)),
           Read(sec->calc.textOf(F::SecOuterDiameter)),
           LeadingValue(boxes[F::SecParallel]),
           Read(sec->calc.textOf(F::SecWidthPerTurn)),
           Read(sec->calc.textOf(F::SecWindingWidth)),
           Read(sec->calc.textOf(F::SecBuild)),
           true};
  return s;
}

class BobbinSectionTest : public ::testing::TestWithParam<SectionCase> {};

TEST_P(BobbinSectionTest, ShapesMatchTheWindingResults) {
  const Sized s = SizeBoth(GetParam());
  const auto drawn = DrawBobbinSection(s.bw, s.h, s.pri, s.sec);
  ASSERT_TRUE(drawn.section) << drawn.reason;
  const BobbinSection& b = *drawn.section;
  EXPECT_DOUBLE_EQ(b.width, s.bw);
  EXPECT_DOUBLE_EQ(b.depth, s.h);
  EXPECT_FALSE(b.primaryTriple);
  EXPECT_TRUE(b.secondaryTriple);

  double floor = 0;
  for (int w = 0; w < 2; ++w) {
    const WindingBuild& wb = w == 0 ? s.pri : s.sec;
    std::vector<SectionRect> layers;
    std::copy_if(b.layers.begin(), b.layers.end(), std::back_inserter(layers),
                 [&](const SectionRect& r) { return r.winding == w; });
    // One rectangle per layer, spanning the whole turns wound on it, one
    // outer diameter high, stacked from the floor up to the winding's build;
    // the page's winding width beside them.
    const auto on = TurnsOnLayers(static_cast<int>(wb.turns), static_cast<int>(wb.layers));
    EXPECT_DOUBLE_EQ(b.windingWidth[static_cast<std::size_t>(w)], wb.windingWidth);
    ASSERT_EQ(layers.size(), static_cast<std::size_t>(wb.layers));
    for (std::size_t k = 0; k < layers.size(); ++k) {
      EXPECT_EQ(layers[k].layer, static_cast<int>(k));
      EXPECT_DOUBLE_EQ(layers[k].x, 0);
      EXPECT_NEAR(layers[k].width, on[k] * wb.widthPerTurn, 1e-9);
      EXPECT_DOUBLE_EQ(layers[k].height, wb.outerDiameter);
      EXPECT_NEAR(layers[k].y, floor + k * wb.outerDiameter, 1e-12);
    }
    EXPECT_NEAR(layers.back().y + layers.back().height, floor + wb.build, 1e-9);

    // Every wire of every turn, one outer diameter across, inside its layer's
    // height, the turns spread as evenly as they go.
    std::size_t wires = 0;
    for (const SectionCircle& c : b.wires) {
      if (c.winding != w) continue;
      ++wires;
      EXPECT_DOUBLE_EQ(c.r, wb.outerDiameter / 2);
      EXPECT_EQ(c.tripleInsulated, wb.tripleInsulated);
      const SectionRect& layer = layers[static_cast<std::size_t>(c.layer)];
      EXPECT_NEAR(c.cy, layer.y + layer.height / 2, 1e-12);
      EXPECT_LT(c.turn, on[static_cast<std::size_t>(c.layer)]);
      EXPECT_GE(c.cx - c.r, c.turn * wb.widthPerTurn - 1e-12);
      EXPECT_LE(c.cx + c.r, c.turn * wb.widthPerTurn + wb.parallel * wb.outerDiameter + 1e-12);
      EXPECT_LE(c.cx + c.r, layer.x + layer.width + 1e-12);  // no wire outside its layer
    }
    EXPECT_EQ(wires, static_cast<std::size_t>(wb.turns * wb.parallel));
    EXPECT_EQ(std::accumulate(on.begin(), on.end(), 0), static_cast<int>(wb.turns));
    floor += wb.build;
  }

  EXPECT_NEAR(b.primaryWidth.mm, s.bw - s.pri.windingWidth, 1e-12);
  EXPECT_NEAR(b.secondaryWidth.mm, s.bw - s.sec.windingWidth, 1e-12);
  EXPECT_NEAR(b.depthLeft.mm, s.h - (s.pri.build + s.sec.build), 1e-12);
  EXPECT_NEAR(b.primaryWidth.percent, b.primaryWidth.mm / s.bw * 100, 1e-9);
  EXPECT_NEAR(b.depthLeft.percent, b.depthLeft.mm / s.h * 100, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, BobbinSectionTest,
    ::testing::Values(
        // The typical run: three layers each, 18 and 4.67 turns a layer.
        SectionCase{"typical", {}, "54", 14},
        // Parallel wires: two thin wires a primary turn, three a secondary turn.
        SectionCase{"parallel",
                    {{F::PriGauge, "33"}, {F::PriParallel, "2"}, {F::SecParallel, "3"}, {F::SecGauge, "32"}},
                    "40",
                    9},
        // One primary layer exactly as wide as the bobbin, both builds exactly
        // as deep as it: every margin is zero.
        SectionCase{"fills the bobbin",
                    {{F::PriLayers, "1"}, {F::SecLayers, "2"}, {F::BobbinDepth, "1.48"}},
                    "26",
                    10},
        // Many layers of thin wire.
        SectionCase{"many layers", {{F::PriLayers, "7"}, {F::PriGauge, "36"}}, "120", 14}),
    [](const auto& info) {
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

// The typical secondary has 4.67 turns a layer: the page's winding width is
// 2.7553 mm, but whole turns are wound, 5, 5 and 4 of them, and the drawn
// layers span those.
TEST(BobbinSection, LayersSpanTheWholeTurnsWoundOnThem) {
  const Sized s = SizeBoth({"", {}, "54", 14});
  const auto b = DrawBobbinSection(s.bw, s.h, s.pri, s.sec).section;
  ASSERT_TRUE(b);
  std::vector<double> widths;
  for (const SectionRect& r : b->layers) {
    if (r.winding == 1) widths.push_back(r.width);
  }
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_NEAR(widths[0], 5 * 0.59, 1e-9);
  EXPECT_NEAR(widths[1], 5 * 0.59, 1e-9);
  EXPECT_NEAR(widths[2], 4 * 0.59, 1e-9);
  EXPECT_DOUBLE_EQ(b->windingWidth[1], 2.7553);
  EXPECT_DOUBLE_EQ(b->windingWidth[0], 5.4);
}

TEST(BobbinSection, AWindingThatFillsTheBobbinLeavesNoMargin) {
  const Sized s =
      SizeBoth({"", {{F::PriLayers, "1"}, {F::SecLayers, "2"}, {F::BobbinDepth, "1.48"}}, "26", 10});
  const auto b = DrawBobbinSection(s.bw, s.h, s.pri, s.sec).section;
  ASSERT_TRUE(b);
  EXPECT_NEAR(b->primaryWidth.mm, 0, 1e-12);
  EXPECT_NEAR(b->primaryWidth.percent, 0, 1e-9);
  EXPECT_NEAR(b->depthLeft.mm, 0, 1e-12);
  // The last wire of the only primary layer touches the right flange.
  double right = 0;
  for (const auto& c : b->wires) {
    if (c.winding == 0) right = std::max(right, c.cx + c.r);
  }
  EXPECT_NEAR(right, s.bw, 1e-9);
}

TEST(BobbinSection, AWindingTooWideShowsANegativeMargin) {
  const Sized s = SizeBoth({"", {{F::BobbinWidth, "3.9"}}, "54", 14});
  const auto b = DrawBobbinSection(s.bw, s.h, s.pri, s.sec).section;
  ASSERT_TRUE(b);
  EXPECT_NEAR(b->primaryWidth.mm, 3.9 - 5.4, 1e-12);
  EXPECT_LT(b->primaryWidth.percent, 0);
}

TEST(BobbinSection, RefusesWhatCannotBeDrawn) {
  const Sized s = SizeBoth({"", {}, "54", 14});
  struct {
    const char* what;
    WindingBuild pri;
    double bw;
  } cases[] = {
      {"half a layer",
       [&] {
         auto p = s.pri;
         p.layers = 2.5;
         return p;
       }(),
       s.bw},
      {"no parallel wire",
       [&] {
         auto p = s.pri;
         p.parallel = 0;
         return p;
       }(),
       s.bw},
      {"no outer diameter",
       [&] {
         auto p = s.pri;
         p.outerDiameter = 0;
         return p;
       }(),
       s.bw},
      {"too many layers",
       [&] {
         auto p = s.pri;
         p.layers = kMaxSectionLayers + 1;
         return p;
       }(),
       s.bw},
      {"infinite turns",
       [&] {
         auto p = s.pri;
         p.turns = INFINITY;
         return p;
       }(),
       s.bw},
      {"no bobbin width", s.pri, 0},
  };
  for (const auto& c : cases) {
    const auto drawn = DrawBobbinSection(c.bw, s.h, c.pri, s.sec);
    EXPECT_FALSE(drawn.section) << c.what;
    EXPECT_FALSE(drawn.reason.empty()) << c.what;
  }
}

TEST(BobbinSection, TooManyWiresKeepsTheLayersOnly) {
  const Sized s = SizeBoth({"", {}, "54", 14});
  WindingBuild pri = s.pri;
  pri.turns = kMaxSectionWires + 1;
  const auto b = DrawBobbinSection(s.bw, s.h, pri, s.sec).section;
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->wires.empty());
  EXPECT_EQ(b->layers.size(), 6u);
}

TEST(BobbinSection, TurnsSpreadOverTheLayersFullerFirst) {
  EXPECT_EQ(TurnsOnLayers(14, 3), (std::vector<int>{5, 5, 4}));
  EXPECT_EQ(TurnsOnLayers(54, 3), (std::vector<int>{18, 18, 18}));
  EXPECT_EQ(TurnsOnLayers(2, 3), (std::vector<int>{1, 1, 0}));
}

}  // namespace
}  // namespace corvane::flyback
