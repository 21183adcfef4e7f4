// The default texts of all four pages, chained through the calculations as
// the wizard's load steps run them: every figure of a typical design.
#include <gtest/gtest.h>

#include "core/numeric_text.h"
#include "flyback/electrical.h"
#include "flyback/losses.h"
#include "flyback/operating_point.h"
#include "flyback/transformer.h"
#include "flyback/winding.h"

namespace corvane::flyback {
namespace {

// Runs a calculation's writes into the page's boxes and keeps its record.
void ApplyTo(BoxTexts& boxes, DesignState& state, const CalcResult& r) {
  state = r.state;
  for (const auto& w : r.writes) boxes[w.box] = w.text;
}

TEST(TypicalRunTest, DefaultTextsThroughAllFourPages) {
  DesignState state;

  BoxTexts page1 = ElectricalDefaults();
  auto electrical = LoadElectricalParameters(page1, state);
  ASSERT_TRUE(electrical);
  ApplyTo(page1, state, *electrical);
  EXPECT_EQ(page1["Text13(1)"], "380.42");
  EXPECT_EQ(page1["Text14(0)"], "93.65");
  EXPECT_EQ(page1["Text15(0)"], "65.50");
  EXPECT_EQ(page1["Text16(0)"], "1.875");
  EXPECT_EQ(page1["Text17(0)"], "3.13");

  BoxTexts page2 = TransformerDefaults();
  state.Dm = 0.7f;
  auto limits = UpdateRatioLimits(page2, state);
  ASSERT_TRUE(limits);
  ApplyTo(page2, state, *limits);
  auto design = UpdateTransformerDesign(page2, state);
  ASSERT_TRUE(design);
  ApplyTo(page2, state, *design);
  const std::pair<const char*, const char*> page2Figures[] = {
      {"Text18(1)", "5.28"}, {"Text19(0)", "2.77"}, {"Text20(1)", "4.69"}, {"Text1", "180.23"},
      {"Text2", "0.42"},     {"Text3", "0.48"},     {"Text5", "54"},       {"Text9", "14"},
      {"Text4", "6"},        {"Text7", "0.61"},     {"Text6", "0.10"}};
  for (const auto& [box, text] : page2Figures) EXPECT_EQ(page2[box], text) << box;

  // The winding page takes the turns from the record at its first showing.
  BoxTexts page3 = WindingDefaults();
  page3["Text18(1)"] = state.NpriText.displayText();
  page3["Text22(2)"] = ShortText(state.Nsec);
  state.AwgPriText = MixedValue::Text(page3["Text20(1)"]);
  state.AwgSec = RequireSingle(page3["Text20(2)"]);
  auto primary = CalcPrimaryWinding(page3, state);
  ASSERT_TRUE(primary);
  ApplyTo(page3, state, *primary);
  auto secondary = CalcSecondaryWinding(page3, state);
  ASSERT_TRUE(secondary);
  EXPECT_FALSE(secondary->gaugeUnavailable);
  ApplyTo(page3, state, secondary->calc);
  const std::pair<const char*, const char*> page3Figures[] = {
      {"Text18(1)", "54"}, {"Text22(2)", "14"}, {"Text9", "5.4"},  {"Text8", "2.7553"},
      {"Text5", "0.9"},    {"Text15", "1.77"},  {"Text6", "1.59"}, {"Text16", "0.07"}};
  for (const auto& [box, text] : page3Figures) EXPECT_EQ(page3[box], text) << box;
  EXPECT_EQ(state.RpriText, MixedValue::Text("1.59"));
  EXPECT_EQ(state.Rsec, 0.07f);

  // The loss page evaluates its default AC input, then the budget.
  BoxTexts page4 = LossDefaults();
  EXPECT_EQ(ConductionMode(page4["Text30(0)"], state), std::optional<std::string>("CCM"));
  OperatingPoint point = EvaluateOperatingPoint(page4["Text30(0)"], state);
  ASSERT_EQ(point.status, OperatingPoint::Status::Ok);
  ApplyTo(page4, state, point.calc);
  EXPECT_EQ(page4["Text18(3)"], "93.65");
  EXPECT_EQ(page4["Text19(1)"], "0.58");
  EXPECT_EQ(page4["Text22(2)"], "0.42");
  auto losses = CalcLosses(page4["Text18(1)"], page4["Text19(0)"], state);
  ASSERT_TRUE(losses);
  const std::vector<BoxWrite> budget = {
      {"Text1", "1.30"},  {"Text2", "1.13"},  {"Text10", "2.43"}, {"Text20(1)", "1.44"},
      {"Text3", "3.32"},  {"Text4", "0.21"},  {"Text9", "3.30"},  {"Text6", "6.83"},
      {"Text14", "4.46"}, {"Text13", "4.52"}, {"Text7", "9.72"},  {"Text24(2)", "3.23"},
      {"Text12", "0.73"}, {"Text11", "0"},    {"Text5", "0.73"},  {"Text8", "7.56"}};
  EXPECT_EQ(losses->calc.writes, budget);
}

}  // namespace
}  // namespace corvane::flyback
