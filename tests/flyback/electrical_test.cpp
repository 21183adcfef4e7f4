/*
 * Runs the electrical page's calculations on its default texts, usually with one box changed, and
 * checks the texts written, the record left behind and the way a run ends. Three endings are told
 * apart: a run that writes its results, a run that succeeds but writes nothing because a valley
 * voltage is missing, and a run that fails with a reason. Tests about kept values first put the
 * record of a full load into the fixture's state and only then edit a box, so that an old value
 * and a new one can be told apart.
 */
#include "flyback/electrical.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/numeric_text.h"
#include "tests/support/calc_run.h"
#include "tests/support/typical_texts.h"

namespace corvane::flyback {
namespace {

using corvane::testing::TypicalTextOf;

using testing::RunOn;

using namespace electrical;
using F = electrical::Field;

// gtest builds a new fixture for each test, so edits to the boxes or the record do not carry over.
// A test that needs earlier results on the record assigns Load().state to state itself.
class ElectricalTest : public ::testing::Test {
 protected:
  OwnedTexts<F> boxes = electrical::Defaults();
  DesignState state;

  testing::Ran<Outcome<Result>> Load() {
    auto r = RunOn(LoadElectricalParameters, boxes, state);
    // An ASSERT cannot be used here, since it returns without a value and this function returns
    // one.
    EXPECT_TRUE(r.has_value());
    return r;
  }
};

TEST_F(ElectricalTest, DefaultTextsGiveTheWorkedExample) {
  const auto r = Load();
  const std::vector<FieldWrite<F>> expected = {{F::VsMax, TypicalTextOf(F::VsMax)},
                                               {F::VsMinRated, TypicalTextOf(F::VsMinRated)},
                                               {F::VsMinSurge, TypicalTextOf(F::VsMinSurge)},
                                               {F::IoRated, TypicalTextOf(F::IoRated)},
                                               {F::IoSurge, TypicalTextOf(F::IoSurge)}};
  // Vectors are compared, so the order of the writes counts as well as their texts.
  EXPECT_EQ(r->writes, expected);
  EXPECT_EQ(r.state.VsMax, 380.42f);
  // The rated valley is kept on the record as text, unlike the surge valley next to it, which is a
  // single.
  EXPECT_EQ(r.state.VsMinRatedText, MixedValue::Text("93.65"));
  EXPECT_EQ(r.state.VsMinSurge, 65.5f);
  EXPECT_EQ(r.state.IoRated, 1.875f);
  EXPECT_EQ(r.state.IoSurge, 3.13f);
  EXPECT_EQ(r.state.Ts, 10.0f);
  EXPECT_EQ(r.state.VacMin, 88.0f);
  EXPECT_EQ(r.state.Efficiency, 0.85f);
}

TEST_F(ElectricalTest, SwitchingPeriodFollowsTheFrequency) {
  state = Load().state;
  boxes[F::Fsw] = "50";
  auto r = RunOn(CalcBulkVoltages, boxes, state);
  ASSERT_TRUE(r);
  EXPECT_EQ(r.state.Fsw, 50.0f);
  // The period is 1000 / frequency: 1000 / 50 = 20, against the 10 left by the default load.
  EXPECT_EQ(r.state.Ts, 20.0f);
}

// The bulk voltages do not depend on the switching frequency: one without a
// period keeps the last period and the run goes on.
class FrequencyWithoutPeriodTest : public ElectricalTest,
                                   public ::testing::WithParamInterface<const char*> {};

TEST_P(FrequencyWithoutPeriodTest, KeepsTheLastPeriodAndTheRunGoesOn) {
  state = Load().state;
  boxes[F::Fsw] = GetParam();
  // Changing a second box gives the run a new result to show; with the default input, a run that
  // stopped at the frequency could not be told from one that went on.
  boxes[F::VacMax] = "1";
  auto r = RunOn(CalcBulkVoltages, boxes, state);
  ASSERT_TRUE(r);
  EXPECT_EQ(r.state.Fsw, RequireSingle(GetParam()));
  // The frequency itself is taken, but its period is not: 1000 / 0 has no value, and 1000 / 1e-40
  // = 1e43 is beyond the largest single, about 3.4e38.
  EXPECT_EQ(r.state.Ts, 10.0f);
  ASSERT_NE(r->textOf(F::VsMax), nullptr);
  EXPECT_EQ(*r->textOf(F::VsMax), "1.41");
  // The record takes the rounded figure of the box, 1.41, and not the square root of 2, 1.41421.
  EXPECT_EQ(r.state.VsMax, 1.41f);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, FrequencyWithoutPeriodTest, ::testing::Values("0", "1e-40"),
                         [](const auto& info) {
                           // Names are given by hand because a test name may hold only letters,
                           // digits and underscores, which "1e-40" does not satisfy.
                           return info.index == 0 ? "Zero" : "PeriodBeyondSingleRange";
                         });

TEST_F(ElectricalTest, GuardKeepsResultsButTakesInputs) {
  state = Load().state;
  boxes[F::CBulk] = "10";  // too small a capacitor for the surge load
  auto r = RunOn(CalcBulkVoltages, boxes, state);
  ASSERT_TRUE(r);
  // The run counts as successful yet writes no box at all, not even VsMax; the changed input still
  // reaches the record.
  EXPECT_TRUE(r->writes.empty());
  EXPECT_EQ(r.state.CBulk, 10.0f);
  EXPECT_EQ(r.state.VsMinSurge, 65.5f);
  EXPECT_EQ(r.state.VsMax, 380.42f);
}

// A valley that is not above 0 is a shortfall of the run, naming the load
// that leaves none (the rated one when both do); a complete run has none.
TEST_F(ElectricalTest, NoValleyIsAShortfallNamingTheLoad) {
  state = Load().state;
  EXPECT_FALSE(Load()->shortfall.has_value());
  const struct {
    const char* vacMin;
    std::optional<F> load;
  } rows[] = {{"76", std::nullopt}, {"74", F::PoSurge}, {"66", F::PoSurge}, {"30", F::PoRated}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.vacMin);
    boxes[F::VacMin] = row.vacMin;
    auto r = RunOn(CalcBulkVoltages, boxes, state);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.state.VacMin, RequireSingle(row.vacMin));
    if (!row.load) {
      EXPECT_FALSE(r->shortfall.has_value());
      EXPECT_FALSE(r->writes.empty());
      continue;
    }
    EXPECT_TRUE(r->writes.empty());
    // Still the value of the first load: a shortfall leaves the earlier results in place rather
    // than clearing them.
    EXPECT_EQ(r.state.VsMinSurge, 65.5f);
    EXPECT_EQ(r->shortfall, (CalcFailure{&Describe(*row.load), FailureReason::NoValleyVoltage}));
  }
}

struct EdgeRow {
  const char* name;
  F field;
  const char* text;
  F resultBox;
  const char* expected;
};

// gtest calls this to print the parameter in its messages; without it the struct would appear as
// raw bytes.
void PrintTo(const EdgeRow& row, std::ostream* os) { *os << row.name; }

class ElectricalEdgeTest : public ElectricalTest, public ::testing::WithParamInterface<EdgeRow> {};

TEST_P(ElectricalEdgeTest, Texts) {
  const EdgeRow& row = GetParam();
  boxes[row.field] = row.text;
  // This row needs two boxes while an EdgeRow holds one: 50 / 3 recurs and shows seven digits,
  // 16.66667, where the default 60 W would give a plain 20.
  if (std::string_view(row.name) == "RecurringCurrent") boxes[F::PoRated] = "50";
  auto r = RunOn(CalcBulkVoltages, boxes, state);
  ASSERT_TRUE(r);
  const std::string* text = r->textOf(row.resultBox);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, row.expected);
}

// Zero and negative inputs are computed like other numbers: -5 times the square root of 2 is
// -7.07. A zero voltage shows two decimals, a zero current none.
INSTANTIATE_TEST_SUITE_P(
    Rows, ElectricalEdgeTest,
    ::testing::Values(EdgeRow{"ZeroRatedPower", F::PoRated, "0", F::IoRated, "0"},
                      EdgeRow{"ZeroMaximumInput", F::VacMax, "0", F::VsMax, "0.00"},
                      EdgeRow{"NegativeMaximumInput", F::VacMax, "-5", F::VsMax, "-7.07"},
                      EdgeRow{"RecurringCurrent", F::VoRated, "3", F::IoRated, "16.66667"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureRow {
  const char* name;
  F field;
  const char* text;
  bool blamesTheField;  // else no single text is at fault
  FailureReason reason;
};

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class ElectricalFailureTest : public ElectricalTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(ElectricalFailureTest, FailsNamingTheFieldAndTheReason) {
  const FailureRow& row = GetParam();
  state = Load().state;
  boxes[row.field] = row.text;
  const auto r = RunOn(CalcBulkVoltages, boxes, state);
  ASSERT_FALSE(r.has_value());
  // A text that cannot be read is blamed on its box. A zero reads well and fails only later as a
  // divisor, so no field is named; "0." shows that such a text still counts as a number.
  EXPECT_EQ(r.failure().field, row.blamesTheField ? &Describe(row.field) : nullptr);
  EXPECT_EQ(r.failure().reason, row.reason);
}

constexpr FailureReason kNaN = FailureReason::NotANumber;
constexpr FailureReason kZero = FailureReason::ZeroDivisor;

INSTANTIATE_TEST_SUITE_P(Rows, ElectricalFailureTest,
                         ::testing::Values(FailureRow{"EmptyBox", F::VacMin, "", true, kNaN},
                                           FailureRow{"LoneSign", F::TSurge, "-", true, kNaN},
                                           FailureRow{"SecondPoint", F::Efficiency, "0.8.5", true, kNaN},
                                           FailureRow{"ZeroEfficiency", F::Efficiency, "0.", false, kZero},
                                           FailureRow{"ZeroLineFrequency", F::FLine, "0", false, kZero},
                                           FailureRow{"ZeroOutputVoltage", F::VoRated, "0", false, kZero},
                                           FailureRow{"BeyondSingleRange", F::VacMin, "1e39", true,
                                                      FailureReason::OutOfRange}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::flyback
