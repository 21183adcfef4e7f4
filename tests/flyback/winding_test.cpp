/*
 * Checks the winding calculations of the flyback design: the texts each run writes, the design
 * state it leaves, the wire row a gauge selects, and the verdict on whether the windings fit the
 * bobbin. A shared fixture holds a set of input boxes and a design record. A test changes these
 * first and then runs the primary or the secondary routine on them, comparing the returned writes
 * and the returned state. Parameterized suites repeat this over rows of changes, gauges and
 * failing inputs. The wire tables and the fit test are checked directly, without the fixture.
 */
#include "flyback/winding.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/numeric_text.h"
#include "flyback/wire_tables.h"
#include "tests/support/calc_run.h"
#include "tests/support/typical_texts.h"

namespace corvane::flyback {
namespace {

using corvane::testing::TypicalTextOf;

using testing::RunOn;

using namespace winding;
using F = winding::Field;

// The page's default inputs with 40 primary and 10 secondary turns, in the
// boxes and in the record.
class WindingTest : public ::testing::Test {
 protected:
  // The boxes already hold the defaults here, because member initializers run before the
  // constructor body. Turns go into both places because the routines read both: the record gives
  // the turns per layer, the box gives the resistance. The record keeps the primary turns as text
  // but the secondary turns as a number.
  WindingTest() {
    boxes[F::PriTurns] = "40";
    state.NpriText = MixedValue::Text("40");
    state.Nsec = 10;
  }

  // For runs that are expected to complete; a test of a failing input calls RunOn itself, since
  // this helper would report the missing result as a failure. It is const, so the fixture's state
  // still holds the values from before the run and can serve as the base for an expected state.
  testing::Ran<Outcome<Result>> Primary() const {
    auto r = RunOn(CalcPrimaryWinding, boxes, state);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(r.has_value());
    return r;
  }

  testing::Ran<Outcome<SecondaryWindingResult>> Secondary() const {
    auto r = RunOn(CalcSecondaryWinding, boxes, state);
    EXPECT_TRUE(r.has_value());
    return r;
  }

  OwnedTexts<F> boxes = winding::Defaults();
  DesignState state;
};

TEST_F(WindingTest, PrimaryWorkedExample) {
  const auto r = Primary();
  // With 3 layers: 40 / 3 shows as 13.33 turns per layer, 13.33 x 0.30 gives the width 3.999, and
  // 3 x 0.3 gives the build 0.9. The resistance is 40 turns x 63 mm x 0.000468128 ohm/mm = 1.1797,
  // shown as 1.18. The width is computed from the rounded 13.33, as 40 / 3 x 0.30 would give 4.
  const std::vector<FieldWrite<F>> expected = {
      {F::PriTurnsPerLayer, "13.33"}, {F::WindingArea, "28.08"},    {F::PriPitch, "0.59"},
      {F::PriOuterDiameter, "0.3"},   {F::PriBareDiameter, "0.25"}, {F::PriWidthPerTurn, "0.30"},
      {F::PriWindingWidth, "3.999"},  {F::PriBuild, "0.9"},         {F::PriResistance, "1.18"}};
  // Vector equality also fixes the order of the writes and rejects an extra or missing one, so
  // reordering the routine's output fails here.
  EXPECT_EQ(r->writes, expected);
  // Comparing the whole record shows that the run changes the gauge and the resistance and leaves
  // the other compared members alone.
  DesignState after = state;
  after.AwgPriText = MixedValue::Text("30");
  after.RpriText = MixedValue::Text("1.18");
  EXPECT_EQ(r.state, after);
}

TEST_F(WindingTest, SecondaryWorkedExample) {
  const auto r = Secondary();
  // The same chain with 10 turns on 3 layers: 3.33 x 0.59 = 1.9647 for the width and 3 x 0.59 =
  // 1.77 for the build.
  const std::vector<FieldWrite<F>> expected = {
      {F::SecTurnsPerLayer, "3.33"},  {F::WindingArea, "28.08"},     {F::SecPitch, "2.34"},
      {F::SecOuterDiameter, "0.59"},  {F::SecBareDiameter, "0.285"}, {F::SecWidthPerTurn, "0.59"},
      {F::SecWindingWidth, "1.9647"}, {F::SecBuild, "1.77"},         {F::SecResistance, "0.05"}};
  EXPECT_EQ(r->calc.writes, expected);
  EXPECT_FALSE(r->gaugeUnavailable);
  DesignState after = state;
  // The secondary's gauge and resistance are stored as single-precision numbers, whereas the
  // primary's are stored as texts, hence the float literals.
  after.AwgSec = 29.0f;
  after.Rsec = 0.05f;
  EXPECT_EQ(r.state, after);
}

// The turns that the transformer page derives with its default inputs.
TEST_F(WindingTest, TypicalTurnsFitTheDefaultBobbin) {
  // Record and boxes must change together, or the widths and the resistances would describe
  // different windings. Primary: 54 / 3 = 18.00, x 0.30 = 5.4 wide, and 54 x 63 x 0.000468128 =
  // 1.593, shown as 1.59. Secondary: 14 / 3 shows as 4.67, x 0.59 = 2.7553 wide.
  state.NpriText = MixedValue::Text("54");
  state.Nsec = 14;
  boxes[F::PriTurns] = "54";
  boxes[F::SecTurns] = "14";
  const auto pri = Primary();
  const auto sec = Secondary();
  EXPECT_EQ(*pri->textOf(F::PriWindingWidth), TypicalTextOf(F::PriWindingWidth));
  EXPECT_EQ(*sec->calc.textOf(F::SecWindingWidth), TypicalTextOf(F::SecWindingWidth));
  EXPECT_EQ(*pri->textOf(F::PriBuild), TypicalTextOf(F::PriBuild));
  EXPECT_EQ(*sec->calc.textOf(F::SecBuild), TypicalTextOf(F::SecBuild));
  EXPECT_EQ(*pri->textOf(F::PriResistance), TypicalTextOf(F::PriResistance));
  EXPECT_EQ(*sec->calc.textOf(F::SecResistance), TypicalTextOf(F::SecResistance));
  EXPECT_EQ(pri.state.RpriText, MixedValue::Text("1.59"));
  // The record holds the resistance as rounded for display, so an exact comparison with 0.07f
  // works.
  EXPECT_EQ(sec.state.Rsec, 0.07f);
}

// Variations on the worked examples: the change, and the texts it must give.
enum class Side { Primary, Secondary };

struct VariationRow {
  const char* name;
  Side side;
  // A plain function pointer, so a row's lambda cannot capture anything; it works on the boxes and
  // record passed to it.
  void (*change)(OwnedTexts<F>&, DesignState&);
  // May list just some of the fields; a field left out is not checked.
  std::vector<FieldWrite<F>> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type. Without it a failure would print the row's raw bytes instead of its name.
void PrintTo(const VariationRow& row, std::ostream* os) { *os << row.name; }

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one WindingTest already has.
class WindingVariationTest : public WindingTest, public ::testing::WithParamInterface<VariationRow> {};

TEST_P(WindingVariationTest, Texts) {
  const VariationRow& row = GetParam();
  // The change has to come before the run. GoogleTest builds a new fixture for each row, so it
  // does not carry over to the next one.
  row.change(boxes, state);
  // Held by value, because the object returned by Primary() or Secondary() is gone at the end of
  // this statement and a reference into it could dangle.
  const CalcResult<F> r = row.side == Side::Primary ? *Primary() : Secondary()->calc;
  for (const FieldWrite<F>& w : row.expected) {
    const std::string* text = r.textOf(w.field);
    // ASSERT, since the next line dereferences the pointer; a field that the run did not write
    // ends the test here.
    ASSERT_NE(text, nullptr) << w.field;
    EXPECT_EQ(*text, w.text) << w.field;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindingVariationTest,
    ::testing::Values(
        // Two parallel wires double the width per turn and halve the resistance.
        VariationRow{"PrimaryTwoParallelWires",
                     Side::Primary,
                     [](OwnedTexts<F>& b, DesignState&) { b[F::PriParallel] = "2"; },
                     {{F::PriWidthPerTurn, "0.60"},
                      {F::PriWindingWidth, "7.998"},
                      {F::PriBuild, "0.9"},
                      {F::PriResistance, "0.59"}}},
        VariationRow{"SecondaryTwoParallelWires",
                     Side::Secondary,
                     [](OwnedTexts<F>& b, DesignState&) { b[F::SecParallel] = "2"; },
                     {{F::SecWidthPerTurn, "1.18"},
                      {F::SecWindingWidth, "3.9294"},
                      {F::SecBuild, "1.77"},
                      {F::SecResistance, "0.03"}}},
        // The turns per layer come from the record, the resistance from the
        // turns box; they differ after the turns changed on the transformer page.
        VariationRow{
            "PrimaryRecordAndBoxTurnsDiffer",
            Side::Primary,
            [](OwnedTexts<F>& b, DesignState&) { b[F::PriTurns] = "54"; },
            {{F::PriTurnsPerLayer, "13.33"}, {F::PriWindingWidth, "3.999"}, {F::PriResistance, "1.59"}}},
        VariationRow{
            "SecondaryRecordAndBoxTurnsDiffer",
            Side::Secondary,
            [](OwnedTexts<F>& b, DesignState&) { b[F::SecTurns] = "14"; },
            {{F::SecTurnsPerLayer, "3.33"}, {F::SecWindingWidth, "1.9647"}, {F::SecResistance, "0.07"}}},
        // The winding area as displayed, halves of the last digit away from zero.
        VariationRow{"AreaRoundsToTwoDecimals",
                     Side::Secondary,
                     [](OwnedTexts<F>& b, DesignState&) {
                       // 7.85 x 3.65 = 28.6525, shown as 28.65. The pitch follows from the width
                       // alone: 7.85 / 3.33 = 2.357, shown as 2.36.
                       b[F::BobbinWidth] = "7.85";
                       b[F::BobbinDepth] = "3.65";
                     },
                     {{F::WindingArea, "28.65"}, {F::SecPitch, "2.36"}}},
        // Default texts with a line ending read as their numbers.
        VariationRow{"LayersWithLineEnding",
                     Side::Primary,
                     [](OwnedTexts<F>& b, DesignState&) { b[F::PriLayers] = "2\r\n"; },
                     {{F::PriTurnsPerLayer, "20.00"}, {F::PriWindingWidth, "6"}, {F::PriBuild, "0.6"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Which row a gauge selects, and what both windings then show of it.
struct WireRowCase {
  const char* name;
  const char* gauge;
  std::optional<std::size_t> row;  // none: outside the tables
  // From here on the members are not read for a gauge outside the tables, because the test returns
  // before comparing them.
  double insulatedOhmPerMm;
  double tripleOhmPerMm;
  // The diameters are the texts as the boxes show them, so "1" and "1.0" would count as different.
  const char* insulatedOuter;
  const char* insulatedBare;
  const char* tripleOuter;
  const char* tripleBare;
};

void PrintTo(const WireRowCase& row, std::ostream* os) { *os << row.name; }

class WireRowTest : public WindingTest, public ::testing::WithParamInterface<WireRowCase> {};

TEST_P(WireRowTest, GaugeSelectsRow) {
  const WireRowCase& c = GetParam();
  boxes[F::PriGauge] = c.gauge;
  boxes[F::SecGauge] = c.gauge;
  // RunOn is called directly because some rows expect no result, which Primary() and Secondary()
  // would report as a failure.
  const auto pri = RunOn(CalcPrimaryWinding, boxes, state);
  const auto sec = RunOn(CalcSecondaryWinding, boxes, state);
  // Dereferenced without a test, so a row's gauge must be a text that reads as a number.
  const float gauge = *ToSingle(c.gauge);
  // Tests whether a row is present, not whether it is nonzero: AWG 10 selects row 0 and must go on
  // to the comparisons below.
  if (!c.row) {
    EXPECT_THROW(PrimaryWireRow(MixedValue::Text(c.gauge)), CalculationFailure);
    EXPECT_THROW(SecondaryWireRow(gauge), CalculationFailure);
    EXPECT_FALSE(pri.has_value());
    EXPECT_FALSE(sec.has_value());
    return;
  }
  EXPECT_EQ(PrimaryWireRow(MixedValue::Text(c.gauge)), *c.row);
  EXPECT_EQ(SecondaryWireRow(gauge), *c.row);
  // Indexed with the expected row rather than the looked-up one, so a wrong lookup cannot read
  // past the tables. The doubles are compared exactly, so a changed digit in a table entry shows
  // up.
  EXPECT_EQ(kInsulatedOhmPerMm[*c.row], c.insulatedOhmPerMm);
  EXPECT_EQ(kTripleOhmPerMm[*c.row], c.tripleOhmPerMm);
  ASSERT_TRUE(pri.has_value());
  ASSERT_TRUE(sec.has_value());
  EXPECT_EQ(*pri->textOf(F::PriOuterDiameter), c.insulatedOuter);
  EXPECT_EQ(*pri->textOf(F::PriBareDiameter), c.insulatedBare);
  EXPECT_EQ(*sec->calc.textOf(F::SecOuterDiameter), c.tripleOuter);
  EXPECT_EQ(*sec->calc.textOf(F::SecBareDiameter), c.tripleBare);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WireRowTest,
    ::testing::Values(
        WireRowCase{"Awg10", "10", 0, 4.3616e-6, 0, "2.73", "2.59", "0", "0"},
        WireRowCase{"Awg41", "41", 31, 0.005971026, 0, "0.09", "0.07", "0", "0"},
        WireRowCase{"Awg19", "19", 9, 3.53315e-5, 2.5449e-5, "1", "0.91", "1.155", "0.915"},
        WireRowCase{"Awg33", "33", 23, 0.000903025, 0.000129258, "0.22", "0.18", "0", "0.18"},
        WireRowCase{"HalfBelowAwg30", "29.5", 20, 0.000468128, 9.19168e-5, "0.3", "0.25", "0.55", "0.25"},
        WireRowCase{"HalfAboveAwg30", "30.5", 20, 0.000468128, 9.19168e-5, "0.3", "0.25", "0.55", "0.25"},
        WireRowCase{"HalfBelowAwg10", "9.5", 0, 4.3616e-6, 0, "2.73", "2.59", "0", "0"},
        WireRowCase{"HalfAboveAwg41", "41.5", std::nullopt, 0, 0, "", "", "", ""},
        WireRowCase{"Awg9", "9", std::nullopt, 0, 0, "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The shape of the tables: the insulated wire thins and its resistance rises
// row by row; triple-insulated wire is offered from AWG 14 to 32, with a
// bare diameter and a resistance also for AWG 33 and 34; no conductor is
// thicker than its insulation.
TEST(WireTables, ShapeOfTheColumns) {
  for (std::size_t r = 0; r < kWireRows; ++r) {
    const int awg = static_cast<int>(r) + kFirstGauge;
    // Adds the gauge to the message of a failure inside the loop, which would otherwise not tell
    // which row failed.
    SCOPED_TRACE(awg);
    EXPECT_LT(kInsulatedBareDiameter[r], kInsulatedOuterDiameter[r]);
    // The first row has no predecessor, and r - 1 on an unsigned zero would wrap to a huge index.
    if (r > 0) {
      EXPECT_LT(kInsulatedOuterDiameter[r], kInsulatedOuterDiameter[r - 1]);
      EXPECT_LT(kInsulatedBareDiameter[r], kInsulatedBareDiameter[r - 1]);
      EXPECT_GT(kInsulatedOhmPerMm[r], kInsulatedOhmPerMm[r - 1]);
    }
    const bool offered = awg >= 14 && awg <= 32;
    const bool conductor = awg >= 14 && awg <= 34;
    // Comparing two truth values checks both directions: an offered gauge must have a diameter,
    // and one not offered must have zero.
    EXPECT_EQ(kTripleOuterDiameter[r] != 0, offered);
    EXPECT_EQ(kTripleBareDiameter[r] != 0, conductor);
    EXPECT_EQ(kTripleOhmPerMm[r] != 0, conductor);
    // The comparison holds just for offered gauges. AWG 33 has a bare diameter of 0.18 but an
    // outer diameter of 0, so it would fail here.
    if (offered) {
      EXPECT_LT(kTripleBareDiameter[r], kTripleOuterDiameter[r]);
    }
    // AWG 14 is left out because the row before it holds zeros, and its bare diameter cannot be
    // smaller than 0.
    if (conductor && awg > 14) {
      EXPECT_LT(kTripleBareDiameter[r], kTripleBareDiameter[r - 1]);
      EXPECT_GT(kTripleOhmPerMm[r], kTripleOhmPerMm[r - 1]);
    }
    if (offered && awg > 14) {
      EXPECT_LT(kTripleOuterDiameter[r], kTripleOuterDiameter[r - 1]);
    }
  }
}

// The secondary gauge test: only a zero outer diameter rejects a gauge, and
// the rejected gauge's results are still given and stored.
struct GaugeRow {
  const char* name;
  const char* gauge;
  bool unavailable;
  const char* bare;
  const char* resistance;
  // The resistance stored in the record, which is the displayed one as a float: "0.08" goes with
  // 0.08f.
  float rsec;
};

void PrintTo(const GaugeRow& row, std::ostream* os) { *os << row.name; }

class SecondaryGaugeTest : public WindingTest, public ::testing::WithParamInterface<GaugeRow> {};

TEST_P(SecondaryGaugeTest, Flag) {
  const GaugeRow& row = GetParam();
  boxes[F::SecGauge] = row.gauge;
  // Secondary() also expects a result, so this shows that a rejected gauge sets a flag and does
  // not fail the run.
  const auto r = Secondary();
  EXPECT_EQ(r->gaugeUnavailable, row.unavailable);
  EXPECT_EQ(*r->calc.textOf(F::SecBareDiameter), row.bare);
  EXPECT_EQ(*r->calc.textOf(F::SecResistance), row.resistance);
  EXPECT_EQ(r.state.Rsec, row.rsec);
  EXPECT_EQ(r.state.AwgSec, *ToSingle(row.gauge));
  // A zero outer diameter carries through the products: zero width per turn, hence zero winding
  // width and zero build. The width per turn keeps its two decimals as "0.00", while the others
  // show a plain "0".
  if (row.unavailable) {
    EXPECT_EQ(*r->calc.textOf(F::SecOuterDiameter), "0");
    EXPECT_EQ(*r->calc.textOf(F::SecWidthPerTurn), "0.00");
    EXPECT_EQ(*r->calc.textOf(F::SecWindingWidth), "0");
    EXPECT_EQ(*r->calc.textOf(F::SecBuild), "0");
  }
}

// The rows sit on both sides of the offered range, 13 against 14 and 32 against 33. AWG 33 is
// rejected although its resistance is real: 10 turns x 63 mm x 0.000129258 ohm/mm = 0.0814, shown
// as 0.08. AWG 35 has neither a conductor nor a resistance, so both show zero.
INSTANTIATE_TEST_SUITE_P(Rows, SecondaryGaugeTest,
                         ::testing::Values(GaugeRow{"Awg13", "13", true, "0", "0.00", 0.0f},
                                           GaugeRow{"Awg14", "14", false, "1.63", "0.01", 0.01f},
                                           GaugeRow{"Awg32", "32", false, "0.2", "0.07", 0.07f},
                                           GaugeRow{"Awg33", "33", true, "0.18", "0.08", 0.08f},
                                           GaugeRow{"Awg35", "35", true, "0", "0.00", 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The STREQ checks compare characters; EXPECT_EQ on two C strings would compare their addresses.
TEST(WindingConstants, GaugeMessageAndReplacement) {
  EXPECT_STREQ(messages::kRetypeGauge, "Pls Retype AWG Value");
  EXPECT_STREQ(kReplacementGauge, "26");
  // The replacement is a gauge the secondary accepts.
  EXPECT_NE(kTripleOuterDiameter[SecondaryWireRow(*ToSingle(kReplacementGauge))], 0);
}

// Inputs that cannot complete a run: the routine gives nothing.
struct FailureRow {
  const char* name;
  Side side;
  // Starts from the fixture's working inputs, so the failure can be put down to what this changes.
  void (*change)(OwnedTexts<F>&, DesignState&);
};

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class WindingFailureTest : public WindingTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(WindingFailureTest, GivesNothing) {
  const FailureRow& row = GetParam();
  row.change(boxes, state);
  if (row.side == Side::Primary) {
    EXPECT_FALSE(RunOn(CalcPrimaryWinding, boxes, state).has_value());
  } else {
    EXPECT_FALSE(RunOn(CalcSecondaryWinding, boxes, state).has_value());
  }
}

// Zero layers and zero parallel wires fail as divisors. Zero secondary turns fail one step later:
// 0 / 3 shows as "0.00", which the pitch then divides by. Gauges 42 and 8 lie outside the rows for
// AWG 10 to 41 even after rounding.
INSTANTIATE_TEST_SUITE_P(Rows, WindingFailureTest,
                         ::testing::
                             Values(
                                 FailureRow{"PrimaryEmptyLayers", Side::Primary,
                                            [](OwnedTexts<F>& b, DesignState&) { b[F::PriLayers] = ""; }},
                                 FailureRow{"PrimaryZeroLayers", Side::Primary,
                                            [](OwnedTexts<F>& b, DesignState&) { b[F::PriLayers] = "0"; }},
                                 FailureRow{"PrimaryZeroParallelWires", Side::Primary,
                                            [](OwnedTexts<F>& b, DesignState&) { b[F::PriParallel] = "0"; }},
                                 FailureRow{"PrimaryGaugeAboveTables", Side::Primary,
                                            [](OwnedTexts<F>& b, DesignState&) { b[F::PriGauge] = "42"; }},
                                 FailureRow{"PrimaryGaugeNotANumber", Side::Primary,
                                            [](OwnedTexts<F>& b, DesignState&) { b[F::PriGauge] = "AWG30"; }},
                                 FailureRow{"PrimaryEmptyTurnsBox", Side::Primary,
                                            [](OwnedTexts<F>& b, DesignState&) { b[F::PriTurns] = ""; }},
                                 // The pitch divides by the turns per layer as displayed: "0.00".
                                 FailureRow{"PrimaryTurnsPerLayerShowsZero", Side::Primary,
                                            [](OwnedTexts<F>&, DesignState& s) {
                                              // On 3 layers, 0.01 / 3 = 0.0033 shows as "0.00".
                                              // The turns are not zero, so it is the rounding that
                                              // makes the divisor zero.
                                              s.NpriText = MixedValue::Text("0.01");
                                            }},
                                 FailureRow{
                                     "PrimaryRecordTurnsEmpty", Side::Primary,
                                     [](OwnedTexts<F>&, DesignState& s) { s.NpriText = MixedValue(); }},
                                 FailureRow{"SecondaryEmptyLayers", Side::Secondary,
                                            [](OwnedTexts<F>& b, DesignState&) { b[F::SecLayers] = ""; }},
                                 FailureRow{"SecondaryZeroLayers", Side::Secondary,
                                            [](OwnedTexts<F>& b, DesignState&) { b[F::SecLayers] = "0"; }},
                                 FailureRow{"SecondaryZeroParallelWires", Side::Secondary,
                                            [](OwnedTexts<F>& b, DesignState&) { b[F::SecParallel] = "0"; }},
                                 FailureRow{"SecondaryGaugeBelowTables", Side::Secondary,
                                            [](OwnedTexts<F>& b, DesignState&) { b[F::SecGauge] = "8"; }},
                                 FailureRow{"SecondaryEmptyGauge", Side::Secondary,
                                            [](OwnedTexts<F>& b, DesignState&) { b[F::SecGauge] = ""; }},
                                 FailureRow{"SecondaryZeroTurns", Side::Secondary,
                                            [](OwnedTexts<F>&, DesignState& s) { s.Nsec = 0; }},
                                 FailureRow{
                                     "SecondaryMeanTurnLengthNotANumber", Side::Secondary,
                                     [](OwnedTexts<F>& b, DesignState&) { b[F::MeanTurnLength] = "63 mm"; }},
                                 FailureRow{"AreaOverflows", Side::Secondary,
                                            [](OwnedTexts<F>& b, DesignState&) {
                                              // Each number fits a double, but their product 1e400
                                              // is beyond its largest value of about 1.8e308, so
                                              // the failure comes from the multiplication and not
                                              // from reading the texts.
                                              b[F::BobbinWidth] = "1e200";
                                              b[F::BobbinDepth] = "1e200";
                                            }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fit test reads the bobbin and the builds leniently and the winding
// widths strictly; the first check that fails gives its message.
struct FitCase {
  const char* name;
  std::vector<std::pair<F, const char*>> texts;  // over a design that fits
  bool fits;
  // Empty where the fit test refuses without a message, as it does for a text it cannot read or a
  // number that overflows, and also where the design fits.
  const char* message;
};

// Needs no design record and no calculation run, because the fit test takes its texts alone.
class FitTestTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTestTest, RefusesWithTheFirstFailingCheck) {
  OwnedTexts<F> t;
  // A design that fits: both widths are below 8.4, and the builds add up to 0.9 + 1.83 = 2.73
  // against a depth of 3.6. A secondary build of 2.71 makes 3.61 and is just too deep, while a
  // width of exactly 8.4 still passes.
  t[F::BobbinWidth] = "8.4";
  // The line ending is deliberate: it keeps the lenient reading of the bobbin in play in the cases
  // that do not replace the depth.
  t[F::BobbinDepth] = "3.6\r\n";
  t[F::PriWindingWidth] = "5.4";
  t[F::SecWindingWidth] = "2.7553";
  t[F::PriBuild] = "0.9";
  t[F::SecBuild] = "1.83";
  // Replaces base texts after they are set. The case with both windings too wide expects the
  // primary's message, which pins the order of the checks.
  for (const auto& [field, text] : GetParam().texts) t[field] = text;
  const FitVerdict v = FitTest(t);
  EXPECT_EQ(v.fits, GetParam().fits);
  // The message may be a null pointer, and EXPECT_STREQ treats null and "" as different, so null
  // is turned into "" first.
  EXPECT_STREQ(v.message ? v.message : "", GetParam().message);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, FitTestTest, ::testing::Values(
    FitCase{"Fits",                  {},                                                     true,  ""},
    FitCase{"WidthOnTheBound",       {{F::PriWindingWidth, "8.4"}},                          true,  ""},
    FitCase{"PrimaryTooWide",        {{F::PriWindingWidth, "8.5"}, {F::SecWindingWidth, "9"}}, false, messages::kPrimaryTooWide},
    FitCase{"SecondaryTooWide",      {{F::SecWindingWidth, "8.41"}},                         false, messages::kSecondaryTooWide},
    FitCase{"BuildsTooDeep",         {{F::SecBuild, "2.71"}},                                false, messages::kTooDeep},
    FitCase{"LenientBobbinText",     {{F::BobbinWidth, "8 .4mm"}},                           true,  ""},
    FitCase{"UnreadableWidthSilent", {{F::PriWindingWidth, "5.4mm"}},                        false, ""},
    FitCase{"OverflowingBobbinSilent", {{F::BobbinDepth, "1e999"}},                          false, ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace corvane::flyback
