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
template <class F>
void ApplyTo(OwnedTexts<F>& boxes, DesignState& state, const CalcResult<F>& r) {
  state = r.state;
  for (const auto& w : r.writes) boxes[w.field] = w.text;
}

using E = electrical::Field;
using T = transformer::Field;
using W = winding::Field;
using L = loss::Field;
using namespace electrical;
using namespace transformer;
using namespace winding;
using namespace loss;

TEST(TypicalRunTest, DefaultTextsThroughAllFourPages) {
  DesignState state;

  OwnedTexts<E> page1 = electrical::Defaults();
  auto electrical = LoadElectricalParameters(page1, state);
  ASSERT_TRUE(electrical);
  ApplyTo(page1, state, *electrical);
  EXPECT_EQ(page1[E::VsMax], "380.42");
  EXPECT_EQ(page1[E::VsMinRated], "93.65");
  EXPECT_EQ(page1[E::VsMinSurge], "65.50");
  EXPECT_EQ(page1[E::IoRated], "1.875");
  EXPECT_EQ(page1[E::IoSurge], "3.13");

  OwnedTexts<T> page2 = transformer::Defaults();
  state.Dm = 0.7f;
  auto limits = UpdateRatioLimits(page2, state);
  ASSERT_TRUE(limits);
  ApplyTo(page2, state, *limits);
  auto design = UpdateTransformerDesign(page2, state);
  ASSERT_TRUE(design);
  ApplyTo(page2, state, *design);
  const std::pair<T, const char*> page2Figures[] = {{T::N1, "5.28"},           {T::N2, "2.77"},
                                                    {T::NMax, "4.69"},         {T::CriticalBulk, "180.23"},
                                                    {T::CriticalDuty, "0.42"}, {T::Inductance, "0.48"},
                                                    {T::PrimaryTurns, "54"},   {T::SecondaryTurns, "14"},
                                                    {T::AuxTurns, "6"},        {T::AirGap, "0.61"},
                                                    {T::FluxSwing, "0.10"}};
  for (const auto& [box, text] : page2Figures) EXPECT_EQ(page2[box], text) << box;

  // The winding page takes the turns from the record at its first showing.
  OwnedTexts<W> page3 = winding::Defaults();
  page3[W::PriTurns] = state.NpriText.displayText();
  page3[W::SecTurns] = ShortText(state.Nsec);
  state.AwgPriText = MixedValue::Text(page3[W::PriGauge]);
  state.AwgSec = RequireSingle(page3[W::SecGauge]);
  auto primary = CalcPrimaryWinding(page3, state);
  ASSERT_TRUE(primary);
  ApplyTo(page3, state, *primary);
  auto secondary = CalcSecondaryWinding(page3, state);
  ASSERT_TRUE(secondary);
  EXPECT_FALSE(secondary->gaugeUnavailable);
  ApplyTo(page3, state, secondary->calc);
  const std::pair<W, const char*> page3Figures[] = {
      {W::PriTurns, "54"},         {W::SecTurns, "14"},
      {W::PriWindingWidth, "5.4"}, {W::SecWindingWidth, "2.7553"},
      {W::PriBuild, "0.9"},        {W::SecBuild, "1.77"},
      {W::PriResistance, "1.59"},  {W::SecResistance, "0.07"}};
  for (const auto& [box, text] : page3Figures) EXPECT_EQ(page3[box], text) << box;
  EXPECT_EQ(state.RpriText, MixedValue::Text("1.59"));
  EXPECT_EQ(state.Rsec, 0.07f);

  // The loss page evaluates its default AC input, then the budget.
  OwnedTexts<L> page4 = loss::Defaults();
  EXPECT_EQ(ConductionMode(page4[L::Vac], state), std::optional<std::string>("CCM"));
  OperatingPoint point = EvaluateOperatingPoint(page4[L::Vac], state);
  ASSERT_EQ(point.status, OperatingPoint::Status::Ok);
  ApplyTo(page4, state, point.calc);
  EXPECT_EQ(page4[L::VsMin], "93.65");
  EXPECT_EQ(page4[L::Dpri], "0.58");
  EXPECT_EQ(page4[L::Dsec], "0.42");
  auto losses = CalcLosses(page4[L::RdsOn], page4[L::Rsen], state);
  ASSERT_TRUE(losses);
  const std::vector<FieldWrite<L>> budget = {
      {L::PriAverage, "1.30"},     {L::PriRipple, "1.13"},    {L::PriPeak, "2.43"},
      {L::PriRms, "1.44"},         {L::MosfetLoss, "3.32"},   {L::SenseLoss, "0.21"},
      {L::PriWireLoss, "3.30"},    {L::TotalPriLoss, "6.83"}, {L::SecAverage, "4.46"},
      {L::SecRipple, "4.52"},      {L::SecPeak, "9.72"},      {L::SecRms, "3.23"},
      {L::SecWindingLoss, "0.73"}, {L::SecWireLoss, "0"},     {L::TotalSecLoss, "0.73"},
      {L::TotalLoss, "7.56"}};
  EXPECT_EQ(losses->calc.writes, budget);
}

}  // namespace
}  // namespace corvane::flyback
