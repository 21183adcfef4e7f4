#include "flyback/electrical.h"

#include <gtest/gtest.h>

#include "core/numeric_text.h"

namespace corvane::flyback {
namespace {

class ElectricalTest : public ::testing::Test {
 protected:
  BoxTexts boxes = ElectricalDefaults();
  DesignState state;

  CalcResult Load() {
    auto r = LoadElectricalParameters(boxes, state);
    EXPECT_TRUE(r.has_value());
    return *r;
  }
};

TEST_F(ElectricalTest, DefaultTextsGiveTheWorkedExample) {
  const CalcResult r = Load();
  const std::vector<BoxWrite> expected = {{"Text13(1)", "380.42"},
                                          {"Text14(0)", "93.65"},
                                          {"Text15(0)", "65.50"},
                                          {"Text16(0)", "1.875"},
                                          {"Text17(0)", "3.13"}};
  EXPECT_EQ(r.writes, expected);
  EXPECT_EQ(r.state.VsMax, 380.42f);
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
  boxes["Text9(3)"] = "50";
  auto r = CalcBulkVoltages(boxes, state, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->state.Fsw, 50.0f);
  EXPECT_EQ(r->state.Ts, 20.0f);
}

// The bulk voltages do not depend on the switching frequency: one without a
// period keeps the last period and the run goes on.
class FrequencyWithoutPeriodTest : public ElectricalTest,
                                   public ::testing::WithParamInterface<const char*> {};

TEST_P(FrequencyWithoutPeriodTest, KeepsTheLastPeriodAndTheRunGoesOn) {
  state = Load().state;
  boxes["Text9(3)"] = GetParam();
  boxes["Text2(10)"] = "1";
  auto r = CalcBulkVoltages(boxes, state, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->state.Fsw, RequireSingle(GetParam()));
  EXPECT_EQ(r->state.Ts, 10.0f);
  ASSERT_NE(r->textOf("Text13(1)"), nullptr);
  EXPECT_EQ(*r->textOf("Text13(1)"), "1.41");
  EXPECT_EQ(r->state.VsMax, 1.41f);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, FrequencyWithoutPeriodTest, ::testing::Values("0", "1e-40"),
                         [](const auto& info) {
                           return info.index == 0 ? "Zero" : "PeriodBeyondSingleRange";
                         });

TEST_F(ElectricalTest, GuardKeepsResultsButTakesInputs) {
  state = Load().state;
  boxes["Text12(11)"] = "10";  // too small a capacitor for the surge load
  auto r = CalcBulkVoltages(boxes, state, false);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->writes.empty());
  EXPECT_EQ(r->state.CBulk, 10.0f);
  EXPECT_EQ(r->state.VsMinSurge, 65.5f);
  EXPECT_EQ(r->state.VsMax, 380.42f);
}

TEST_F(ElectricalTest, IncompleteInputChangesNothing) {
  state = Load().state;
  boxes["Text1(0)"] = "90";
  auto r = CalcBulkVoltages(boxes, state, true);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->writes.empty());
  EXPECT_EQ(r->state, state);
}

struct EdgeRow {
  const char* name;
  const char* box;
  const char* text;
  const char* resultBox;
  const char* expected;
};

void PrintTo(const EdgeRow& row, std::ostream* os) { *os << row.name; }

class ElectricalEdgeTest : public ElectricalTest, public ::testing::WithParamInterface<EdgeRow> {};

TEST_P(ElectricalEdgeTest, Texts) {
  const EdgeRow& row = GetParam();
  boxes[row.box] = row.text;
  if (std::string_view(row.name) == "RecurringCurrent") boxes["Text5(7)"] = "50";
  auto r = CalcBulkVoltages(boxes, state, false);
  ASSERT_TRUE(r);
  const std::string* text = r->textOf(row.resultBox);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ElectricalEdgeTest,
    ::testing::Values(EdgeRow{"ZeroRatedPower", "Text5(7)", "0", "Text16(0)", "0"},
                      EdgeRow{"ZeroMaximumInput", "Text2(10)", "0", "Text13(1)", "0.00"},
                      EdgeRow{"NegativeMaximumInput", "Text2(10)", "-5", "Text13(1)", "-7.07"},
                      EdgeRow{"RecurringCurrent", "Text4(8)", "3", "Text16(0)", "16.66667"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureRow {
  const char* name;
  const char* box;
  const char* text;
};

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class ElectricalFailureTest : public ElectricalTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(ElectricalFailureTest, FailsAndChangesNothing) {
  state = Load().state;
  boxes[GetParam().box] = GetParam().text;
  EXPECT_FALSE(CalcBulkVoltages(boxes, state, false).has_value());
}

INSTANTIATE_TEST_SUITE_P(Rows, ElectricalFailureTest,
                         ::testing::Values(FailureRow{"EmptyBox", "Text1(0)", ""},
                                           FailureRow{"LoneSign", "Text7(5)", "-"},
                                           FailureRow{"SecondPoint", "Text10(2)", "0.8.5"},
                                           FailureRow{"ZeroEfficiency", "Text10(2)", "0."},
                                           FailureRow{"ZeroLineFrequency", "Text3(9)", "0"},
                                           FailureRow{"ZeroOutputVoltage", "Text4(8)", "0"},
                                           FailureRow{"BeyondSingleRange", "Text1(0)", "1e39"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::flyback
