// The transformer construction sheet's own figures: whole turns over layers,
// copper at 20 °C, AL, the auxiliary gauge by current density, layers of a
// winding width, the halves of an interleaved primary and the pins; and its
// inputs' table and checks.
#include "flyback/winding_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>

#include "flyback/analysis.h"
#include "flyback/fields.h"
#include "flyback/vendor_inputs.h"

namespace corvane::flyback::vendor {
namespace {

// Figures that are no length, count, current or inductance.
constexpr double kBad[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};

TEST(LayerTurns, SpreadWholeTurnsAsEvenlyAsTheyGo) {
  struct Case {
    int turns, layers;
    std::vector<int> each;
  };
  const Case cases[] = {
      {54, 3, {18, 18, 18}},
      {14, 3, {5, 5, 4}},
      {7, 7, {1, 1, 1, 1, 1, 1, 1}},
      {1, 1, {1}},
      {10, 4, {3, 3, 2, 2}},
      {5, 6, {}},
      {0, 1, {}},
      {5, 0, {}},
      {-3, 1, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayerTurns(c.turns, c.layers), c.each) << c.turns << " in " << c.layers;
  // Over many: the sum is the turns, no layer differs from another by more
  // than a turn, and the fuller layers come first.
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    const int turns = std::uniform_int_distribution<int>(1, 400)(random);
    const int layers = std::uniform_int_distribution<int>(1, turns)(random);
    const std::vector<int> each = LayerTurns(turns, layers);
    ASSERT_EQ(each.size(), static_cast<std::size_t>(layers));
    int sum = 0;
    for (std::size_t k = 0; k < each.size(); ++k) {
      sum += each[k];
      if (k > 0) {
        EXPECT_LE(each[k], each[k - 1]);
      }
    }
    EXPECT_EQ(sum, turns);
    EXPECT_LE(each.front() - each.back(), 1);
  }
}

TEST(CopperResistance20, IsAnnealedCopperOfTheTurnsLength) {
  // One square millimetre, one metre of annealed copper at 20 °C: 0.017241
  // ohm (IEC 60028).
  const double d = std::sqrt(4 / std::numbers::pi);
  EXPECT_NEAR(*CopperResistance20(1, 1000, d, 1), 0.017241, 1e-12);
  // The default design's primary: 54 turns of AWG 30 (0.25 mm bare) at a
  // 63 mm turn, 1.195 ohm, three quarters of page 3's 1.59 (its table's
  // copper is at about 100 °C).
  const double r = *CopperResistance20(54, 63, 0.25, 1);
  EXPECT_NEAR(r, 1.7241e-8 * 54 * 0.063 / (std::numbers::pi * 0.25e-3 * 0.25e-3 / 4), 1e-12);
  EXPECT_NEAR(r, 1.1949, 1e-4);
  // Wires in parallel share the current: half the resistance for two.
  EXPECT_NEAR(*CopperResistance20(54, 63, 0.25, 2), r / 2, 1e-12);
  for (double bad : kBad) {
    EXPECT_FALSE(CopperResistance20(bad, 63, 0.25, 1));
    EXPECT_FALSE(CopperResistance20(54, bad, 0.25, 1));
    EXPECT_FALSE(CopperResistance20(54, 63, bad, 1));
    EXPECT_FALSE(CopperResistance20(54, 63, 0.25, bad));
  }
  EXPECT_FALSE(CopperResistance20(1e300, 1e300, 1e-300, 1));  // not finite
}

TEST(AlValue, IsTheInductanceOverTheTurnsSquared) {
  EXPECT_NEAR(*AlValue(1, 100), 100, 1e-12);  // 1 mH with 100 turns: 100 nH
  EXPECT_NEAR(*AlValue(0.48, 54), 0.48e6 / (54.0 * 54.0), 1e-9);
  for (double bad : kBad) {
    EXPECT_FALSE(AlValue(bad, 54));
    EXPECT_FALSE(AlValue(0.48, bad));
  }
}

double Density(double amps, const WireGauge& g) {
  return amps / (std::numbers::pi * g.bareDiameter * g.bareDiameter / 4);
}

TEST(ChooseAuxGauge, TakesTheFinestWireWithinTheLimit) {
  // 0.5 A at 6 A/mm²: AWG 28 (0.32 mm) runs 6.2 A/mm², AWG 27 (0.36 mm) 4.9.
  const auto half = ChooseAuxGauge(0.5, 6);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->wire.awg, 27);
  EXPECT_NEAR(half->density, Density(0.5, half->wire), 1e-12);
  EXPECT_FALSE(half->atFinest);
  // 0.05 A would take AWG 37, finer than the finest offered: AWG 36.
  const auto small = ChooseAuxGauge(0.05, 6);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->wire.awg, kFinestAuxGauge);
  EXPECT_TRUE(small->atFinest);
  // A finest gauge of 41 lets the current choose.
  EXPECT_EQ(ChooseAuxGauge(0.05, 6, 41)->wire.awg, 37);
  // More than the thickest wire carries, and figures that are no current.
  EXPECT_FALSE(ChooseAuxGauge(1000, 6));
  for (double bad : kBad) {
    EXPECT_FALSE(ChooseAuxGauge(bad, 6));
    EXPECT_FALSE(ChooseAuxGauge(0.1, bad));
  }
  // Over many currents: within the limit, and the next finer gauge (when
  // it may be taken) is not.
  std::mt19937 random(11);
  for (int i = 0; i < 2000; ++i) {
    const double amps =
        std::exp(std::uniform_real_distribution<double>(std::log(1e-3), std::log(30))(random));
    const double limit = std::uniform_real_distribution<double>(2, 12)(random);
    const auto g = ChooseAuxGauge(amps, limit, 41);
    if (!g) {
      EXPECT_GT(Density(amps, kInsulatedWire.front()), limit);
      continue;
    }
    EXPECT_LE(g->density, limit);
    if (const auto finer = MagnetWire(g->wire.awg + 1)) {
      EXPECT_GT(Density(amps, *finer), limit);
    }
  }
}

TEST(FitLayers, HoldsAsManyTurnsALayerAsTheWidthTakes) {
  EXPECT_EQ(FitLayers(6, 7.8, 0.16)->perLayer, 6);  // 48 would fit
  EXPECT_EQ(FitLayers(6, 7.8, 0.16)->layers, 1);
  EXPECT_EQ(FitLayers(30, 7.8, 0.3)->perLayer, 26);  // 7.8 / 0.3 is 26, to the last bit or not
  EXPECT_EQ(FitLayers(30, 7.8, 0.3)->layers, 2);
  EXPECT_EQ(FitLayers(52, 7.8, 0.3)->layers, 2);
  EXPECT_EQ(FitLayers(53, 7.8, 0.3)->layers, 3);
  EXPECT_FALSE(FitLayers(6, 0.2, 0.3));  // the wire is wider than the width
  EXPECT_FALSE(FitLayers(0, 7.8, 0.3));
  EXPECT_FALSE(FitLayers(6, NAN, 0.3));
  EXPECT_FALSE(FitLayers(6, 7.8, 0));
}

TEST(Halves, SplitTheTurnsTheFirstTheLarger) {
  EXPECT_EQ(Halves(54), (std::array<int, 2>{27, 27}));
  EXPECT_EQ(Halves(33), (std::array<int, 2>{17, 16}));
  EXPECT_EQ(Halves(1), (std::array<int, 2>{1, 0}));
}

using T = Terminal;
std::array<int, kTerminalCount> Pins(std::optional<int> count, bool interleaved,
                                     const PinOverrides& given = {}) {
  std::array<int, kTerminalCount> pins{};
  const auto plan = AssignPins(count, interleaved, given);
  for (std::size_t i = 0; i < kTerminalCount; ++i) pins[i] = plan[i].pin;
  return pins;
}
PinOverrides Given(std::initializer_list<std::pair<T, int>> pins) {
  PinOverrides given{};
  for (const auto& [t, p] : pins) given[static_cast<std::size_t>(t)] = p;
  return given;
}

TEST(AssignPins, PrimaryAndAuxiliaryOnTheFirstRowSecondaryOnTheOther) {
  // Pins in the order of Terminal: primary start, middle, finish, auxiliary
  // start, finish, secondary start, finish.
  struct Case {
    const char* what;
    std::optional<int> count;
    bool interleaved;
    PinOverrides given;
    std::array<int, kTerminalCount> pins;
  };
  const Case cases[] = {
      {"12 pins, P-S", 12, false, {}, {1, 0, 2, 3, 4, 7, 8}},
      {"12 pins, P/2-S-P/2", 12, true, {}, {1, 2, 3, 4, 5, 7, 8}},
      {"7 pins: four on the primary side", 7, false, {}, {1, 0, 2, 3, 4, 5, 6}},
      {"6 pins, interleaved: the auxiliary finds no pin", 6, true, {}, {1, 2, 3, 0, 0, 4, 5}},
      {"4 pins: two a side", 4, false, {}, {1, 0, 2, 0, 0, 3, 4}},
      {"the primary's start set", 12, false, Given({{T::PrimaryStart, 5}}), {5, 0, 1, 2, 3, 7, 8}},
      {"the secondary set on the primary side",
       12,
       false,
       Given({{T::SecondaryStart, 2}}),
       {1, 0, 3, 4, 5, 2, 7}},
      {"a pin given twice goes to neither",
       12,
       false,
       Given({{T::PrimaryStart, 3}, {T::SecondaryStart, 3}}),
       {0, 0, 1, 2, 4, 0, 7}},
      {"a pin beyond the count", 12, false, Given({{T::PrimaryFinish, 13}}), {1, 0, 0, 2, 3, 7, 8}},
      {"no count: only the pins given",
       std::nullopt,
       false,
       Given({{T::PrimaryStart, 9}, {T::AuxFinish, 2}}),
       {9, 0, 0, 0, 2, 0, 0}},
      {"a middle given without halves is not used",
       12,
       false,
       Given({{T::PrimaryMiddle, 1}}),
       {1, 0, 2, 3, 4, 7, 8}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pins(c.count, c.interleaved, c.given), c.pins) << c.what;

  // Every terminal without a pin says why; those with one do not.
  const auto six = AssignPins(6, true, {});
  EXPECT_EQ(six[static_cast<std::size_t>(T::AuxStart)].missing,
            "the primary side's 3 pins (1 to 3) are all taken");
  const auto twice = AssignPins(12, false, Given({{T::PrimaryStart, 3}, {T::SecondaryStart, 3}}));
  EXPECT_EQ(twice[static_cast<std::size_t>(T::PrimaryStart)].missing,
            "pin 3 is given to the primary's start and to the secondary's start");
  EXPECT_EQ(AssignPins(std::nullopt, false, {})[0].missing, "the pin count is not known");
  EXPECT_EQ(AssignPins(12, false, Given({{T::PrimaryFinish, 13}}))[2].missing,
            "pin 13 is beyond the coil former's 12 pins");

  // Over many counts and given pins: no pin twice, every pin within the
  // count, and a terminal either has a pin or a reason.
  std::mt19937 random(3);
  for (int i = 0; i < 3000; ++i) {
    const int count = std::uniform_int_distribution<int>(2, 20)(random);
    const bool interleaved = random() % 2 == 0;
    PinOverrides given{};
    for (auto& g : given) {
      if (random() % 4 == 0) g = std::uniform_int_distribution<int>(1, count + 2)(random);
    }
    const auto plan = AssignPins(count, interleaved, given);
    std::set<int> seen;
    for (std::size_t t = 0; t < kTerminalCount; ++t) {
      if (static_cast<T>(t) == T::PrimaryMiddle && !interleaved) {
        EXPECT_FALSE(plan[t].assigned());
        continue;
      }
      EXPECT_NE(plan[t].assigned(), !plan[t].missing.empty());
      if (!plan[t].assigned()) continue;
      EXPECT_TRUE(seen.insert(plan[t].pin).second) << "pin " << plan[t].pin << " twice";
      EXPECT_GE(plan[t].pin, 1);
      EXPECT_LE(plan[t].pin, count);
      if (given[t]) {
        EXPECT_EQ(plan[t].pin, *given[t]);
      }
    }
  }
}

TEST(VendorInputs, EachKeyIsItsOwnAndEachDefaultWillDo) {
  std::set<std::string> keys;
  for (const InputDesc& d : kInputs) {
    EXPECT_TRUE(keys.insert(d.key).second) << d.key;
    EXPECT_EQ(FindInput(d.key), &d);
    // No box of the pages and no input of the analysis has the key.
    EXPECT_FALSE(FindByKey(d.key)) << d.key;
    EXPECT_FALSE(analysis::FindSetting(d.key)) << d.key;
    EXPECT_EQ(Problem(d, d.defaultText), "") << d.key;
  }
  EXPECT_FALSE(FindInput("vac"));
  EXPECT_FALSE(FindInput(""));
}

TEST(VendorInputs, ProblemsNameTheKeyAndTheText) {
  struct Case {
    const char* key;
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {"lp_tolerance", "10", ""},
      {"lp_tolerance", "7.5", ""},
      {"lp_tolerance", "abc", "lp_tolerance \"abc\" is not a number"},
      {"lp_tolerance", "", "lp_tolerance may not be empty"},
      {"lp_tolerance", "0", "lp_tolerance \"0\" is outside 0.1 % to 50 %"},
      {"lp_tolerance", "1e400", "lp_tolerance \"1e400\" is not a number"},
      {"hipot_voltage", "4242", ""},
      {"pin_count", "", ""},
      {"pin_count", "12", ""},
      {"pin_count", "12.5", "pin_count \"12.5\" is not a whole number"},
      {"pin_count", "1", "pin_count \"1\" is outside 2 to 1000"},
      {"aux_awg", "42", "aux_awg \"42\" is outside 10 AWG to 41 AWG"},
      {"author", "", ""},
      {"author", "R. Kühn", ""},
      {"author", "a\nb", "author \"a\\nb\" holds a line end or a control character"},
      {"author", "\xff", "author \"\\xFF\" is not UTF-8"},
      {"author", std::string(201, 'a'), nullptr},
      {"tape_between", "3", ""},
      {"tape_between", "-1", "tape_between \"-1\" is outside 0 to 20"},
  };
  for (const Case& c : cases) {
    const InputDesc* d = FindInput(c.key);
    ASSERT_TRUE(d) << c.key;
    if (c.problem) {
      EXPECT_EQ(Problem(*d, c.text), c.problem) << c.key << " " << c.text;
    } else {
      EXPECT_NE(Problem(*d, c.text).find("is longer than 200 characters"), std::string::npos);
    }
  }
}

TEST(VendorInputs, TextsAreTheDefaultsUntilSet) {
  Texts t;
  EXPECT_FALSE(t.anySet());
  EXPECT_EQ(t.text(Input::HipotVoltage), "3000");
  t.set(Input::HipotVoltage, "4000");
  EXPECT_TRUE(t.isSet(Input::HipotVoltage));
  EXPECT_EQ(t.text(Input::HipotVoltage), "4000");
  EXPECT_TRUE(t.anySet());
  t.set(Input::Revision, "");  // set to an empty text, which is not the default
  EXPECT_EQ(t.text(Input::Revision), "");
  t.unset(Input::HipotVoltage);
  EXPECT_EQ(t.text(Input::HipotVoltage), "3000");
  EXPECT_NE(t, Texts{});
}

}  // namespace
}  // namespace corvane::flyback::vendor
