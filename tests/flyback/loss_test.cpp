/*
 * Checks the loss page in the order its data flows: the AC input decides the conduction mode, the
 * mode decides how the valley voltage and the two duties are found, and those three values on the
 * record feed the primary and then the secondary losses. The rows start from a record built by
 * hand and change it through a small function, so each names only what differs. Most expected
 * figures are built from the rounded texts the page shows, not from the full values behind them.
 * Refused input must leave both boxes and record as they were.
 */
#include "flyback/losses.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "core/numeric_text.h"
#include "flyback/operating_point.h"
#include "tests/support/calc_run.h"

namespace corvane::flyback {
namespace {

using testing::RunOn;

using namespace loss;
using F = loss::Field;

// The page's texts with the AC input `vac`.
OwnedTexts<F> WithVac(const char* vac) {
  // The other boxes keep their defaults, so a test controls the rest of its input through the
  // record.
  OwnedTexts<F> texts = loss::Defaults();
  texts[F::Vac] = vac;
  return texts;
}

// The page's texts with the on-resistance and the sense resistor given.
OwnedTexts<F> WithResistors(const char* rds, const char* rsen) {
  OwnedTexts<F> texts = loss::Defaults();
  texts[F::RdsOn] = rds;
  texts[F::Rsen] = rsen;
  return texts;
}

// The design of the default texts of pages 1 and 2, with a critical input of
// 140 V, a 0.6 mH primary and the winding resistances of page 3.
DesignState Design() {
  // Nothing recomputes these fields, so values that depend on each other must be changed together:
  // Ts is 1000 / 100 = 10 and IoRated is 60 / 32 = 1.875.
  DesignState s;
  s.PoRated = 60;
  s.Efficiency = 0.85f;
  s.CBulk = 150;
  s.FLine = 47;
  s.TBridge = 3.5f;
  s.VoRated = 32;
  s.Fsw = 100;
  s.Ts = 10;
  s.IoRated = 1.875f;
  s.N = 4;
  s.VacCritical = 140;
  s.Lpri = 0.6f;
  s.RpriText = MixedValue::Text("0.50");
  s.Rsec = 0.05f;
  return s;
}

// The record as the loss page's first showing leaves it: the operating point
// taken from the default texts of its three boxes.
DesignState FirstShowing() {
  const OwnedTexts<F> boxes = loss::Defaults();
  DesignState s = Design();
  // The losses read these three values from the record and not from the boxes, so a record
  // straight from Design() would lack them. The duties stay texts, digits as shown.
  s.VsMin = RequireSingle(boxes[F::VsMin]);
  s.DpriText = MixedValue::Text(boxes[F::Dpri]);
  s.DsecText = MixedValue::Text(boxes[F::Dsec]);
  return s;
}

// The adjustment of rows that change nothing; with it the tests can call adjust without a null
// check.
void Keep(DesignState&) {}

// ---- Conduction mode ----

struct ModeRow {
  const char* name;
  const char* vac;
  const char* mode;  // nullptr: no mode
};

void PrintTo(const ModeRow& row, std::ostream* os) { *os << row.name; }

class ConductionModeTest : public ::testing::TestWithParam<ModeRow> {};

TEST_P(ConductionModeTest, ComparesTheInputAsASingle) {
  const ModeRow& row = GetParam();
  const std::optional<std::string> mode = ConductionMode(row.vac, Design());
  // No mode is expected for a text that cannot be read as a number, as opposed to a number with an
  // unusual value, which still gets one.
  if (row.mode == nullptr) {
    EXPECT_FALSE(mode.has_value());
  } else {
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(*mode, row.mode);
  }
}

// DCM starts at the critical 140 V itself. Singles just below 140 lie about 0.000015 apart, so
// 139.99999 rounds to the next one down and stays CCM, while 139.999999 rounds up to 140 and
// becomes DCM. At 50 V the mode is still named, although the operating point refuses that input.
INSTANTIATE_TEST_SUITE_P(Rows, ConductionModeTest,
                         ::testing::Values(ModeRow{"AtCriticalInput", "140", "DCM"},
                                           ModeRow{"JustBelowCriticalInput", "139.99999", "CCM"},
                                           ModeRow{"RoundsUpToCriticalInput", "139.999999", "DCM"},
                                           ModeRow{"NoRealValleyStillNamed", "50", "CCM"},
                                           ModeRow{"EmptyText", "", nullptr},
                                           ModeRow{"LoneSign", "-", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Operating point ----

struct OperatingRow {
  const char* name;
  const char* vac;
  void (*adjust)(DesignState&);
  const char* vsMin;
  const char* mode;
  const char* dpri;
  const char* dsec;
};

void PrintTo(const OperatingRow& row, std::ostream* os) { *os << row.name; }

class OperatingPointTest : public ::testing::TestWithParam<OperatingRow> {};

TEST_P(OperatingPointTest, WritesTheThreeTextsAndTheRecord) {
  const OperatingRow& row = GetParam();
  // The record already holds an operating point, so the test shows old values being replaced and
  // not just empty fields being filled.
  DesignState before = FirstShowing();
  row.adjust(before);
  const auto op = RunOn(EvaluateOperatingPoint, WithVac(row.vac), before);
  ASSERT_EQ(op.outcome.status, OperatingPoint::Status::Ok);
  EXPECT_EQ(op.outcome.mode, row.mode);
  const std::vector<FieldWrite<F>> expected = {
      {F::VsMin, row.vsMin}, {F::Dpri, row.dpri}, {F::Dsec, row.dsec}};
  EXPECT_EQ(op.outcome.calc.writes, expected);

  // The expected record is the old one with three fields changed; comparing it whole also catches
  // a write to some other field.
  DesignState after = before;
  // The record must hold the number as shown in the box, rounded to two decimals, so that the
  // losses start from what the user sees.
  after.VsMin = RequireSingle(row.vsMin);
  after.DpriText = MixedValue::Text(row.dpri);
  after.DsecText = MixedValue::Text(row.dsec);
  EXPECT_EQ(op.state, after);
}

// The valleys fit the square root of 2 x Vac^2 - 6718, where 6718 is the discharge term of
// Design(): 2 x 60 / 0.85 x (1 / (2 x 47) - 0.0035) / 0.00015. For 88 V that is 93.65. In CCM the
// primary duty is 128 / (128 + 93.65), shown as 0.58, with 128 = 4 x 32. In DCM the secondary duty
// is valley / 128 times the primary duty: 180.23 / 128 x 0.51 = 0.7181. The last two rows share
// one valley and differ only by the mode.
INSTANTIATE_TEST_SUITE_P(
    Rows, OperatingPointTest,
    ::testing::Values(
        // The secondary duty is the complement of the rounded primary duty
        // 0.5775, not 0.4225.
        OperatingRow{"LowLineContinuous", "88", Keep, "93.65", "CCM", "0.58", "0.42"},
        // 2.8569531 (single) times 0.25, not rounded to two decimals.
        OperatingRow{"HighLineDiscontinuous", "265", Keep, "365.69", "DCM", "0.25", "0.714238286018372"},
        // 314.77 / 96 rounded to single before the product: 0.950867675145467
        // with the ratio left in double.
        OperatingRow{"DiscontinuousRatioInSingle", "230", [](DesignState& s) { s.N = 3; }, "314.77", "DCM",
                     "0.29", "0.950867698192596"},
        OperatingRow{"AtCriticalInput", "140", Keep, "180.23", "DCM", "0.51", "0.718103889226913"},
        OperatingRow{"JustBelowCriticalInput", "139.99999", Keep, "180.23", "CCM", "0.42", "0.58"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RejectRow {
  const char* name;
  const char* vac;
  void (*adjust)(DesignState&);
  OperatingPoint::Status status;
};

void PrintTo(const RejectRow& row, std::ostream* os) { *os << row.name; }

class OperatingPointRejectTest : public ::testing::TestWithParam<RejectRow> {};

TEST_P(OperatingPointRejectTest, ChangesNothing) {
  const RejectRow& row = GetParam();
  DesignState before = FirstShowing();
  row.adjust(before);
  const auto op = RunOn(EvaluateOperatingPoint, WithVac(row.vac), before);
  // The status separates an input that reads well but leaves no real valley, RetypeVac, from a
  // text or record that cannot be computed with, Failed.
  EXPECT_EQ(op.outcome.status, row.status);
  EXPECT_TRUE(op.outcome.calc.writes.empty());
  // A refusal must not leave a new valley beside old duties: the record is either updated in all
  // three fields or not touched.
  EXPECT_EQ(op.state, before);
}

// At 50 V, 2 x 50^2 = 5000 is less than the discharge term of about 6718, so the root has no real
// value. The zero turns ratio is tried at 265 V because that lies above the critical 140 V and so
// reaches the DCM ratio, whose divisor 0 x 32 is zero.
INSTANTIATE_TEST_SUITE_P(
    Rows, OperatingPointRejectTest,
    ::testing::Values(RejectRow{"NoRealValley", "50", Keep, OperatingPoint::Status::RetypeVac},
                      RejectRow{"EmptyText", "", Keep, OperatingPoint::Status::Failed},
                      RejectRow{"Letters", "abc", Keep, OperatingPoint::Status::Failed},
                      RejectRow{"BeyondSingleRange", "1e39", Keep, OperatingPoint::Status::Failed},
                      RejectRow{"ZeroLineFrequency", "88", [](DesignState& s) { s.FLine = 0; },
                                OperatingPoint::Status::Failed},
                      RejectRow{"ZeroBulkCapacitance", "88", [](DesignState& s) { s.CBulk = 0; },
                                OperatingPoint::Status::Failed},
                      RejectRow{"DiscontinuousWithZeroTurnsRatio", "265", [](DesignState& s) { s.N = 0; },
                                OperatingPoint::Status::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Losses ----

struct LossRow {
  const char* name;
  const char* rds;
  const char* rsen;
  void (*adjust)(DesignState&);
  // The vectors are compared element by element, so a row has to keep this order as well as the
  // texts.
  std::vector<FieldWrite<F>> writes;  // in the order the run writes them
};

void PrintTo(const LossRow& row, std::ostream* os) { *os << row.name; }

class LossTest : public ::testing::TestWithParam<LossRow> {};

TEST_P(LossTest, WritesAllSixteenBoxesInOrder) {
  const LossRow& row = GetParam();
  DesignState state = FirstShowing();
  row.adjust(state);
  const auto r = RunOn(CalcLosses, WithResistors(row.rds, row.rsen), state);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->calc.writes, row.writes);
  // A mask of the record fields the run wrote; zero means none, so running the losses again starts
  // from the same record.
  EXPECT_EQ(r.written, RecordFields{0});  // the losses go into no field of the record
}

// The record after the designer has left the Vac box with "265".
void HighLine(DesignState& s) {
  // The same three values the HighLineDiscontinuous row of the operating point expects for 265 V.
  // They are copied by hand, so a change to that row has to be made here too.
  s.VsMin = 365.69f;
  s.DpriText = MixedValue::Text("0.25");
  s.DsecText = MixedValue::Text("0.714238286018372");
}

// Each step starts from shown texts, which a row can be checked with. In the first row the peak is
// 1.30 + 0.91 = 2.21, the MOSFET loss 1.6 x 1.35^2 = 2.916, shown as 2.92, and the primary total
// 2.92 + 0.18 + 0.91 = 4.01. The secondary average is 1.875 / 0.42 = 4.46, and its ripple and peak
// are the primary's times the turns ratio: 0.91 x 4 = 3.64 and 2.21 x 4 = 8.84. The grand total is
// 4.01 + 0.42 = 4.43.
INSTANTIATE_TEST_SUITE_P(
    Rows, LossTest,
    ::testing::Values(LossRow{"FirstShowing",
                              "1.6",
                              "0.1",
                              Keep,
                              {{F::PriAverage, "1.30"},
                               {F::PriRipple, "0.91"},
                               {F::PriPeak, "2.21"},
                               {F::PriRms, "1.35"},
                               {F::MosfetLoss, "2.92"},
                               {F::SenseLoss, "0.18"},
                               {F::PriWireLoss, "0.91"},
                               {F::TotalPriLoss, "4.01"},
                               {F::SecAverage, "4.46"},
                               {F::SecRipple, "3.64"},
                               {F::SecPeak, "8.84"},
                               {F::SecRms, "2.89"},
                               {F::SecWindingLoss, "0.42"},
                               {F::SecWireLoss, "0"},
                               {F::TotalSecLoss, "0.42"},
                               {F::TotalLoss, "4.43"}}},
                      // Twice the on-resistance doubles the MOSFET loss up to its rounding
                      // (5.83, not 2 x 2.92), and both totals follow.
                      LossRow{"DoubledOnResistance",
                              "3.2",
                              "0.1",
                              Keep,
                              {{F::PriAverage, "1.30"},
                               {F::PriRipple, "0.91"},
                               {F::PriPeak, "2.21"},
                               {F::PriRms, "1.35"},
                               {F::MosfetLoss, "5.83"},
                               {F::SenseLoss, "0.18"},
                               {F::PriWireLoss, "0.91"},
                               {F::TotalPriLoss, "6.92"},
                               {F::SecAverage, "4.46"},
                               {F::SecRipple, "3.64"},
                               {F::SecPeak, "8.84"},
                               {F::SecRms, "2.89"},
                               {F::SecWindingLoss, "0.42"},
                               {F::SecWireLoss, "0"},
                               {F::TotalSecLoss, "0.42"},
                               {F::TotalLoss, "7.34"}}},
                      // 100 x 1.35^2, not 100 x 1.3515^2: the losses use the RMS current as shown.
                      LossRow{"LossesUseShownPrimaryRms",
                              "100",
                              "0.1",
                              Keep,
                              {{F::PriAverage, "1.30"},
                               {F::PriRipple, "0.91"},
                               {F::PriPeak, "2.21"},
                               {F::PriRms, "1.35"},
                               {F::MosfetLoss, "182.25"},
                               {F::SenseLoss, "0.18"},
                               {F::PriWireLoss, "0.91"},
                               {F::TotalPriLoss, "183.34"},
                               {F::SecAverage, "4.46"},
                               {F::SecRipple, "3.64"},
                               {F::SecPeak, "8.84"},
                               {F::SecRms, "2.89"},
                               {F::SecWindingLoss, "0.42"},
                               {F::SecWireLoss, "0"},
                               {F::TotalSecLoss, "0.42"},
                               {F::TotalLoss, "183.76"}}},
                      // 10 x 2.89^2, not 10 x 2.8908^2.
                      LossRow{"LossesUseShownSecondaryRms",
                              "1.6",
                              "0.1",
                              [](DesignState& s) { s.Rsec = 10; },
                              {{F::PriAverage, "1.30"},
                               {F::PriRipple, "0.91"},
                               {F::PriPeak, "2.21"},
                               {F::PriRms, "1.35"},
                               {F::MosfetLoss, "2.92"},
                               {F::SenseLoss, "0.18"},
                               {F::PriWireLoss, "0.91"},
                               {F::TotalPriLoss, "4.01"},
                               {F::SecAverage, "4.46"},
                               {F::SecRipple, "3.64"},
                               {F::SecPeak, "8.84"},
                               {F::SecRms, "2.89"},
                               {F::SecWindingLoss, "83.52"},
                               {F::SecWireLoss, "0"},
                               {F::TotalSecLoss, "83.52"},
                               {F::TotalLoss, "87.53"}}},
                      // A valley of 0.77 - 0.76, and a primary total that drops its
                      // trailing zero.
                      LossRow{"HighLineDiscontinuous",
                              "1.6",
                              "0.1",
                              HighLine,
                              {{F::PriAverage, "0.77"},
                               {F::PriRipple, "1.52"},
                               {F::PriPeak, "2.29"},
                               {F::PriRms, "0.80"},
                               {F::MosfetLoss, "1.02"},
                               {F::SenseLoss, "0.06"},
                               {F::PriWireLoss, "0.32"},
                               {F::TotalPriLoss, "1.4"},
                               {F::SecAverage, "2.63"},
                               {F::SecRipple, "6.08"},
                               {F::SecPeak, "9.16"},
                               {F::SecRms, "4.46"},
                               {F::SecWindingLoss, "0.99"},
                               {F::SecWireLoss, "0"},
                               {F::TotalSecLoss, "0.99"},
                               {F::TotalLoss, "2.39"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LossPairTest, PrimaryHandsPeakRippleAndValleyToSecondary) {
  const DesignState state = FirstShowing();
  // Both halves are given the same view, so the secondary run works on the record the primary run
  // saw; the check of written() below shows that the first half changed nothing in it.
  RecordView record(state);
  const Outcome<PrimaryLossResult> primary = CalcPrimaryLoss("1.6", "0.1", record);
  ASSERT_TRUE(primary.has_value());
  EXPECT_EQ(record.written(), RecordFields{0});
  // The peak is the average plus the whole ripple, the valley the average
  // less half of it.
  EXPECT_EQ(primary->carry.DeltaIlText, "0.91");
  // Both come from the shown 1.30 and 0.91: 1.30 + 0.91 = 2.21 and 1.30 - 0.455 = 0.845. The
  // ripple is handed on as text, these two as numbers.
  EXPECT_DOUBLE_EQ(primary->carry.IlmaxValue, 2.21);
  EXPECT_DOUBLE_EQ(primary->carry.IlminValue, 0.845);

  // The total loss adds the primary total text it is given.
  const Outcome<CalcResult<F>> secondary = CalcSecondaryLoss("10", primary->carry, record);
  ASSERT_TRUE(secondary.has_value());
  ASSERT_NE(secondary->textOf(F::TotalLoss), nullptr);
  // The "10" is deliberately not the real primary total of 4.01: 10 + 0.42 = 10.42 shows that the
  // secondary run uses the text it is handed and does not work the primary total out again.
  EXPECT_EQ(*secondary->textOf(F::TotalLoss), "10.42");

  // The pair hands on the same working values.
  const auto pair = RunOn(CalcLosses, WithResistors("1.6", "0.1"), state);
  EXPECT_EQ(pair.written, RecordFields{0});
  ASSERT_TRUE(pair.has_value());
  // Ties the two halves to the combined run, so that the checks on the halves above also hold for
  // CalcLosses.
  EXPECT_EQ(pair->carry, primary->carry);
}

struct LossFailureRow {
  const char* name;
  const char* rds;
  const char* rsen;
  void (*adjust)(DesignState&);
  // Tells which half is at fault, so that a row meant for the secondary run cannot pass because
  // the primary run failed first.
  bool primaryFails;  // false: only the secondary run fails
};

void PrintTo(const LossFailureRow& row, std::ostream* os) { *os << row.name; }

class LossFailureTest : public ::testing::TestWithParam<LossFailureRow> {};

TEST_P(LossFailureTest, PairFailsAsAWhole) {
  const LossFailureRow& row = GetParam();
  DesignState state = FirstShowing();
  row.adjust(state);
  RecordView record(state);
  // The primary run is tried alone first: it must fail for the rows that spoil its input and
  // succeed for the others.
  EXPECT_EQ(CalcPrimaryLoss(row.rds, row.rsen, record).has_value(), !row.primaryFails);
  // The pair fails in either case, so the primary losses are never shown beside secondary results
  // from an earlier run.
  EXPECT_FALSE(RunOn(CalcLosses, WithResistors(row.rds, row.rsen), state).has_value());
}

// The rows cover texts that are no number, including a decimal comma and a resistance with its
// unit, and record values that are zero where the calculation divides by them. Only the last row
// gets past the primary run, which does not need the secondary duty; the secondary average then
// has 1.875 / 0 to compute.
INSTANTIATE_TEST_SUITE_P(
    Rows, LossFailureTest,
    ::testing::Values(
        LossFailureRow{"EmptyOnResistance", "", "0.1", Keep, true},
        LossFailureRow{"CommaInOnResistance", "1,6", "0.1", Keep, true},
        LossFailureRow{"EmptySenseResistor", "1.6", "", Keep, true},
        LossFailureRow{"LoneSignSenseResistor", "1.6", "-", Keep, true},
        LossFailureRow{"ZeroPrimaryDuty", "1.6", "0.1",
                       [](DesignState& s) { s.DpriText = MixedValue::Text("0.00"); }, true},
        LossFailureRow{"ZeroInductance", "1.6", "0.1", [](DesignState& s) { s.Lpri = 0; }, true},
        LossFailureRow{"ZeroEfficiency", "1.6", "0.1", [](DesignState& s) { s.Efficiency = 0; }, true},
        LossFailureRow{"ZeroValleyVoltage", "1.6", "0.1", [](DesignState& s) { s.VsMin = 0; }, true},
        LossFailureRow{"PrimaryResistanceNotANumber", "1.6", "0.1",
                       [](DesignState& s) { s.RpriText = MixedValue::Text("0.5 Ohm"); }, true},
        LossFailureRow{"ZeroSecondaryDuty", "1.6", "0.1",
                       [](DesignState& s) { s.DsecText = MixedValue::Text("0"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::flyback
