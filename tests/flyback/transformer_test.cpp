/*
 * Runs the ratio limits and the transformer design through RunOn and compares what comes back: the
 * ordered list of field texts written and the design record left behind. The starting point is the
 * default boxes plus the record the electrical page produces, and the single tests and
 * parameterised rows then change a box or a record field. The two calculations are run separately,
 * so the design tests start without ratio limits in the record. Figures kept in the record are
 * largely the displayed texts read back as singles, which is why expected values such as 2.77 look
 * rounded.
 */
#include "flyback/transformer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/numeric_text.h"
#include "flyback/electrical.h"
#include "tests/support/calc_run.h"
#include "tests/support/typical_texts.h"

namespace corvane::flyback {
namespace {

using corvane::testing::TypicalTextOf;

using testing::RunOn;

using namespace transformer;
using F = transformer::Field;

// The record as page 1 leaves it with its default texts: VoRated 32,
// VsMax 380.42, VsMinSurge 65.5, Ts 10 and the rest of the default design.
DesignState ElectricalState() {
  auto r = RunOn(electrical::LoadElectricalParameters, electrical::Defaults(), DesignState{});
  // A value-returning function cannot use ASSERT_TRUE, so a failed page 1 run is recorded here and
  // an empty record is returned; the tests that follow would then fail on their figures as well.
  EXPECT_TRUE(r.has_value());
  return r ? r.state : DesignState{};
}

// Wraps a plain record in the view CriticalBulkSquare reads, so a test can vary the line voltage
// and the record without going through the boxes.
Outcome<double> CriticalBulkSquareOf(double vac, const DesignState& state) {
  RecordView record(state);
  return CriticalBulkSquare(vac, record);
}

// GoogleTest builds a new fixture object for each test and each row, so a box changed in one never
// reaches another.
class TransformerTest : public ::testing::Test {
 protected:
  OwnedTexts<F> boxes = transformer::Defaults();
  DesignState state = ElectricalState();
};

TEST_F(TransformerTest, RatioLimitsOfTheDefaultDesign) {
  auto r = RunOn(UpdateRatioLimits, boxes, state);
  ASSERT_TRUE(r);
  // Vector equality also checks the order of the writes, so reordering them in the calculation
  // fails here even when the texts are right.
  const std::vector<FieldWrite<F>> expected = {{F::N1, TypicalTextOf(F::N1)},
                                               {F::N2, TypicalTextOf(F::N2)},
                                               {F::N3, TypicalTextOf(F::N3)},
                                               {F::NMin, TypicalTextOf(F::NMin)},
                                               {F::NMax, TypicalTextOf(F::NMax)}};
  EXPECT_EQ(r->writes, expected);

  // Starting from the input record and comparing the whole of it shows that the run changes these
  // six fields and leaves the others alone.
  DesignState s = state;
  s.Dm = 0.7f;
  s.N1 = 5.28f;
  s.N2 = 2.77f;  // the displayed limit, not the raw 2.7687
  s.N3 = 4.69f;
  s.NMin = 2.77f;
  // The upper bound is the smallest of N1, N3 and a ceiling of 100: here 4.69 from N3, below the
  // 5.28 of N1.
  s.NMax = MixedValue::Single(4.69f);
  EXPECT_EQ(r.state, s);
}

// Dm enters N3 alone, through Dm / (1 - Dm). Going from 0.7 to 0.5 takes that factor from 2.33 to
// 1 and N3 from 4.69 to 2.01; NMax follows because N3 is the smaller limit in both runs.
TEST_F(TransformerTest, DmMovesOnlyItsOwnLimitAndTheUpperBound) {
  auto before = RunOn(UpdateRatioLimits, boxes, state);
  boxes[F::Dm] = "0.5";
  auto after = RunOn(UpdateRatioLimits, boxes, state);
  ASSERT_TRUE(before && after);
  // The loop below indexes both lists with one counter, so unequal lengths have to stop the test
  // first.
  ASSERT_EQ(after->writes.size(), before->writes.size());
  for (std::size_t i = 0; i < after->writes.size(); ++i) {
    const FieldWrite<F>& w = after->writes[i];
    const bool moves = w.field == F::N3 || w.field == F::NMax;
    EXPECT_EQ(w.text != before->writes[i].text, moves) << w.field;
  }
  // Built on the first run's result, so N1, N2 and NMin are expected to come out the same from
  // both runs.
  DesignState s = before.state;
  s.Dm = 0.5f;
  s.N3 = 2.01f;
  s.NMax = MixedValue::Single(2.01f);
  EXPECT_EQ(after.state, s);
}

TEST_F(TransformerTest, DesignOfTheDefaultRatio) {
  auto r = RunOn(UpdateTransformerDesign, boxes, state);
  ASSERT_TRUE(r);
  const std::vector<FieldWrite<F>> expected = {{F::CriticalBulk, TypicalTextOf(F::CriticalBulk)},
                                               {F::CriticalDuty, TypicalTextOf(F::CriticalDuty)},
                                               {F::Inductance, TypicalTextOf(F::Inductance)},
                                               {F::PrimaryTurns, TypicalTextOf(F::PrimaryTurns)},
                                               {F::AirGap, TypicalTextOf(F::AirGap)},
                                               {F::FluxSwing, TypicalTextOf(F::FluxSwing)},
                                               {F::InductorCurrent, TypicalTextOf(F::InductorCurrent)},
                                               {F::AuxTurns, TypicalTextOf(F::AuxTurns)},
                                               {F::KFactor, TypicalTextOf(F::KFactor)},
                                               {F::SecondaryTurns, TypicalTextOf(F::SecondaryTurns)}};
  EXPECT_EQ(r->writes, expected);

  // The surge-load duty and currents stay unrounded singles, each operation
  // rounded to single.
  const float dSurge = 128.0f / (128.0f + 65.5f);
  const float iinSurge = 100.0f / (65.5f * 0.85f);
  const float ilAve = iinSurge / dSurge;
  // Ties the locals to independently written decimals, within half a unit of the fifth place, so
  // that the exact comparison does not rest on the formula alone.
  EXPECT_NEAR(dSurge, 0.66150, 5e-6);
  EXPECT_NEAR(iinSurge, 1.79614, 5e-6);
  EXPECT_NEAR(ilAve, 2.71526, 5e-6);

  DesignState s = state;
  s.N = 4.0f;
  s.VacCritical = 140.0f;
  s.Ae = 80.0f;
  s.Bmax = 0.35f;
  s.VsCritical = 180.23f;
  // The critical duty and the primary turns are kept as text, while the secondary turns and the
  // inductance are kept as numbers; MixedValue equality would tell a text from a single.
  s.DcText = MixedValue::Text("0.42");
  s.Lpri = 0.48f;
  s.KFactor = 5.6f;
  s.DSurge = MixedValue::Single(dSurge);
  s.IinSurge = iinSurge;
  s.ILAve = MixedValue::Single(ilAve);
  s.NpriText = MixedValue::Text("54");
  s.DeltaB = 0.1f;
  s.Nsec = 14.0f;  // 54 / 4 = 13.5, a half taken away from zero
  EXPECT_EQ(r.state, s);
}

TEST_F(TransformerTest, CriticalBulkSquareMayBeNegative) {
  auto r = CriticalBulkSquareOf(140.0, state);
  ASSERT_TRUE(r);
  EXPECT_NEAR(*r, 32481.6, 0.05);

  // Below about 58 V rms the rated load drains the bulk capacitor below the
  // critical point: the square is negative and the design has no value.
  auto low = CriticalBulkSquareOf(50.0, state);
  // A negative square still counts as a value here; it is the design run that gives no result for
  // it, as the NegativeBulkSquare row checks.
  ASSERT_TRUE(low);
  // The drop under load does not depend on the line voltage: 2 x 140² - 32481.6 = 6718.4. At 50 V
  // that leaves 5000 - 6718.4 = -1718.4.
  EXPECT_NEAR(*low, 5000.0 - (2 * 19600.0 - 32481.6), 0.05);

  DesignState noCapacitor = state;
  noCapacitor.CBulk = 0;
  EXPECT_FALSE(CriticalBulkSquareOf(140.0, noCapacitor));
}

// One changed input box and the texts the run then writes.
struct TextRow {
  // Becomes part of the GoogleTest test name, so it must be unique within its suite and hold only
  // letters, digits and underscores.
  const char* name;
  F field;
  const char* text;
  std::vector<FieldWrite<F>> writes;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const TextRow& row, std::ostream* os) { *os << row.name; }

std::string RowName(const ::testing::TestParamInfo<TextRow>& info) { return info.param.name; }

class RatioLimitsRowTest : public TransformerTest, public ::testing::WithParamInterface<TextRow> {};

TEST_P(RatioLimitsRowTest, Writes) {
  boxes[GetParam().field] = GetParam().text;
  auto r = RunOn(UpdateRatioLimits, boxes, state);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->writes, GetParam().writes);
  // Holds for negative limits too: NMin is N2 as displayed, with no floor applied.
  EXPECT_EQ(r.state.NMin, r.state.N2);
  // NMax stays a single even when the ceiling of 100 decides it and the text has no decimals.
  EXPECT_EQ(r.state.NMax.kind(), MixedValue::Kind::Single);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RatioLimitsRowTest,
    ::testing::Values(
        // Vd + VoRated = 0.1: N1 1720.80 and N3 1528.33, so the ceiling holds.
        TextRow{
            "BothLimitsAboveTheCeiling",
            F::RectifierDrop,
            "-31.9",
            {{F::N1, "1720.80"}, {F::N2, "2.24"}, {F::N3, "1528.33"}, {F::NMin, "2.24"}, {F::NMax, "100"}}},
        // 0.85 x 400 = 340 V against a 380.42 V bulk: shown and kept negative.
        TextRow{"NegativeSwitchLimitIsNotClamped",
                F::VdsMax,
                "400",
                {{F::N1, "-1.24"}, {F::N2, "2.77"}, {F::N3, "4.69"}, {F::NMin, "2.77"}, {F::NMax, "-1.24"}}},
        // 0.85 x 22.222 rounded to single first: -27.745000612 shows -27.75,
        // where the double product would give -27.744999630 and -27.74.
        TextRow{
            "RectifierRatingRoundedToSingle",
            F::VdoMax,
            "22.222",
            {{F::N1, "5.28"}, {F::N2, "-27.75"}, {F::N3, "4.69"}, {F::NMin, "-27.75"}, {F::NMax, "4.69"}}},
        TextRow{"EmptyRangeIsNotPrevented",
                F::Dm,
                "0.5",
                {{F::N1, "5.28"}, {F::N2, "2.77"}, {F::N3, "2.01"}, {F::NMin, "2.77"}, {F::NMax, "2.01"}}}),
    RowName);

class DesignRowTest : public TransformerTest, public ::testing::WithParamInterface<TextRow> {};

TEST_P(DesignRowTest, Writes) {
  boxes[GetParam().field] = GetParam().text;
  auto r = RunOn(UpdateTransformerDesign, boxes, state);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->writes, GetParam().writes);
  // Checks that record and display agree: the primary turns are stored as the very text written,
  // the secondary turns as that text's number.
  EXPECT_EQ(r.state.NpriText, MixedValue::Text(*r->textOf(F::PrimaryTurns)));
  EXPECT_EQ(r.state.Nsec, RequireSingle(*r->textOf(F::SecondaryTurns)));
}

// In the second row the surge duty is 320 / (320 + 65.5) = 0.830, so the inductor current is
// 1.79614 / 0.830 = 2.16. Its 95 primary turns over 10 give 9.5, which rounds to 10 under either
// rule for halves; only the first row tells the two rules apart.
INSTANTIATE_TEST_SUITE_P(Rows, DesignRowTest,
                         ::testing::Values(
                             // 58 primary turns over 4 is 14.5: the secondary turns go to 15,
                             // not to the even 14; the auxiliary turns come from 58 / 4 directly.
                             TextRow{"HalfSecondaryTurnAwayFromZero",
                                     F::Bmax,
                                     "0.33",
                                     {{F::CriticalBulk, "180.23"},
                                      {F::CriticalDuty, "0.42"},
                                      {F::Inductance, "0.48"},
                                      {F::PrimaryTurns, "58"},
                                      {F::AirGap, "0.70"},
                                      {F::FluxSwing, "0.09"},
                                      {F::InductorCurrent, "2.72"},
                                      {F::AuxTurns, "7"},
                                      {F::KFactor, "5.6"},
                                      {F::SecondaryTurns, "15"}}},
                             // A critical duty above one half is shown like any other.
                             TextRow{"CriticalDutyAboveOneHalf",
                                     F::TurnsRatio,
                                     "10",
                                     {{F::CriticalBulk, "180.23"},
                                      {F::CriticalDuty, "0.64"},
                                      {F::Inductance, "1.11"},
                                      {F::PrimaryTurns, "95"},
                                      {F::AirGap, "0.82"},
                                      {F::FluxSwing, "0.07"},
                                      {F::InductorCurrent, "2.16"},
                                      {F::AuxTurns, "4"},
                                      {F::KFactor, "12.99"},
                                      {F::SecondaryTurns, "10"}}}),
                         RowName);

// One changed input box that leaves the run without a value.
struct FailureRow {
  const char* name;
  F field;
  const char* text;
};

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

// The name generator takes the suite's own parameter type, so failure rows need one apart from
// RowName.
std::string FailureName(const ::testing::TestParamInfo<FailureRow>& info) { return info.param.name; }

class RatioLimitsFailureTest : public TransformerTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(RatioLimitsFailureTest, GivesNoResult) {
  boxes[GetParam().field] = GetParam().text;
  // Only the absence of a value is checked, not the reason the run gives for it.
  EXPECT_FALSE(RunOn(UpdateRatioLimits, boxes, state));
}

// The first three texts are not complete numbers. A drop of -32 makes the sum with the 32 V output
// zero, which N1 and N3 divide by; 138 makes that sum 170, using up the whole derated rectifier
// rating N2 divides by the rest of; Dm of 1 makes 1 - Dm zero. 1e300 fits a double, but the limit
// from it does not fit a single.
INSTANTIATE_TEST_SUITE_P(Rows, RatioLimitsFailureTest,
                         ::testing::Values(FailureRow{"EmptySwitchRating", F::VdsMax, ""},
                                           FailureRow{"LoneSignAsDrop", F::RectifierDrop, "-"},
                                           FailureRow{"DmNotANumber", F::Dm, "0.7x"},
                                           FailureRow{"DropCancelsOutputVoltage", F::RectifierDrop, "-32"},
                                           FailureRow{"NoRectifierMargin", F::RectifierDrop, "138"},
                                           FailureRow{"DmOfOne", F::Dm, "1"},
                                           FailureRow{"LimitBeyondSingleRange", F::VdsMax, "1e300"}),
                         FailureName);

class DesignFailureTest : public TransformerTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(DesignFailureTest, GivesNoResult) {
  boxes[GetParam().field] = GetParam().text;
  EXPECT_FALSE(RunOn(UpdateTransformerDesign, boxes, state));
}

INSTANTIATE_TEST_SUITE_P(Rows, DesignFailureTest,
                         ::testing::Values(FailureRow{"RatioNotANumber", F::TurnsRatio, "abc"},
                                           FailureRow{"EmptyAuxiliaryVoltage", F::Vaux, ""},
                                           FailureRow{"ZeroRatio", F::TurnsRatio, "0"},
                                           FailureRow{"ZeroCoreArea", F::Ae, "0"},
                                           FailureRow{"ZeroFluxDensity", F::Bmax, "0"},
                                           // Lpri shows 0.00, and the air gap divides by it.
                                           FailureRow{"InductanceReadsBackAsZero", F::TurnsRatio, "0.1"},
                                           FailureRow{"NegativeBulkSquare", F::VacCritical, "50"}),
                         FailureName);

}  // namespace
}  // namespace corvane::flyback
