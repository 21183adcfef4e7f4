#include "wizard/loss_page.h"

#include <functional>
#include <ostream>

#include "core/numeric_text.h"
#include "tests/support/typical_texts.h"
#include "tests/wizard/wizard_fixture.h"

namespace corvane::ui {
namespace {

using corvane::testing::TypicalTextOf;

using BoxTexts = PageTexts;

// Every box of the page after the typical run: the operating point at 88 V
// (CCM below the critical 140 V), and the budget of the default design with
// its 0.48 mH primary, 1.59 ohm primary and 0.07 ohm secondary winding.
BoxTexts TypicalRun() {
  return {
      {C(L::Vac), "88"},
      {C(L::VsMin), TypicalTextOf(L::VsMin)},
      {C(L::Dpri), TypicalTextOf(L::Dpri)},
      {C(L::Dsec), TypicalTextOf(L::Dsec)},
      {C(L::RdsOn), "1.6"},
      {C(L::Rsen), "0.1"},
      // Primary: Ilave 1.30 and the whole ripple 1.13 give the peak 2.43.
      {C(L::PriAverage), TypicalTextOf(L::PriAverage)},
      {C(L::PriRipple), TypicalTextOf(L::PriRipple)},
      {C(L::PriPeak), TypicalTextOf(L::PriPeak)},
      {C(L::PriRms), TypicalTextOf(L::PriRms)},
      {C(L::MosfetLoss), TypicalTextOf(L::MosfetLoss)},
      {C(L::SenseLoss), TypicalTextOf(L::SenseLoss)},
      {C(L::PriWireLoss), TypicalTextOf(L::PriWireLoss)},
      {C(L::TotalPriLoss), TypicalTextOf(L::TotalPriLoss)},
      // Secondary: the primary currents times 4, the valley 1.30 - 0.565.
      {C(L::SecAverage), TypicalTextOf(L::SecAverage)},
      {C(L::SecRipple), TypicalTextOf(L::SecRipple)},
      {C(L::SecPeak), TypicalTextOf(L::SecPeak)},
      {C(L::SecRms), TypicalTextOf(L::SecRms)},
      {C(L::SecWindingLoss), TypicalTextOf(L::SecWindingLoss)},
      {C(L::SecWireLoss), TypicalTextOf(L::SecWireLoss)},
      {C(L::TotalSecLoss), TypicalTextOf(L::TotalSecLoss)},
      {C(L::TotalLoss), TypicalTextOf(L::TotalLoss)},
  };
}

// The texts of `boxes` with some of them replaced.
BoxTexts With(BoxTexts boxes, const BoxTexts& changed) {
  for (const auto& [name, text] : changed) boxes[name] = text;
  return boxes;
}

class LossPageTest : public WizardFixture {
 protected:
  // Main window, Flyback(&N), then Next on pages 1, 2 and 3. `onPage1` runs
  // on page 1 before its Next, `onPage2` on page 2 before its Next.
  WindowModel& reachLossPage(const std::function<void(WindowModel&)>& onPage1 = {},
                             const std::function<void(WindowModel&)>& onPage2 = {}) {
    WindowModel& p1 = openWizard();
    if (onPage1) onPage1(p1);
    p1.click("Command2");
    WindowModel& p2 = *flow.window(WindowId::Transformer);
    if (onPage2) onPage2(p2);
    p2.click("Command3");
    flow.window(WindowId::Winding)->click("Command2");
    EXPECT_EQ(flow.visible(), WindowId::Loss);
    return *flow.window(WindowId::Loss);
  }

  // Enters the Vac box and leaves it for the Rsen box, as Tab does.
  void passThroughVac(WindowModel& page) {
    page.focus(C(L::Vac));
    page.focus(C(L::Rsen));
  }

  static std::string mode(WindowModel& page) { return page.caption(C(L::Mode)).text(); }
};

TEST_F(LossPageTest, TypicalRunShowsTheBudgetOfTheDefaultDesign) {
  WindowModel& page = reachLossPage();
  const DesignState& s = flow.state();
  ASSERT_EQ(s.Lpri, 0.48f);
  ASSERT_EQ(s.RpriText, MixedValue::Text("1.59"));
  ASSERT_EQ(s.Rsec, 0.07f);

  EXPECT_EQ(TextsOnPage(page), TypicalRun());
  EXPECT_EQ(mode(page), "CCM");
  EXPECT_EQ(s.VsMin, 93.65f);
  EXPECT_EQ(s.DpriText, MixedValue::Text("0.58"));
  EXPECT_EQ(s.DsecText, MixedValue::Text("0.42"));
  EXPECT_TRUE(messages.texts.empty());

  const auto& carry = static_cast<LossPage&>(page).carry();
  EXPECT_EQ(carry.DeltaIlText, "1.13");
  EXPECT_DOUBLE_EQ(carry.IlmaxValue, 2.43);
  EXPECT_DOUBLE_EQ(carry.IlminValue, 0.735);

  EXPECT_EQ(page.focused(), "Command3");
  EXPECT_EQ(page.tabOrder(), (std::vector<std::string>{"Command3", C(L::Vac), C(L::Rsen), C(L::RdsOn),
                                                       "Command2", "Command1"}));
}

TEST_F(LossPageTest, TypingChangesOnlyTheModeUntilTheVacBoxIsLeft) {
  WindowModel& page = reachLossPage();
  page.type(C(L::Vac), "880");
  EXPECT_EQ(mode(page), "DCM");
  EXPECT_EQ(TextsOnPage(page), With(TypicalRun(), {{C(L::Vac), "880"}}));
  EXPECT_EQ(flow.state().VsMin, 93.65f);

  page.tab();
  EXPECT_EQ(page.focused(), C(L::Rsen));
  EXPECT_EQ(text(page, C(L::VsMin)), "1241.81");
  EXPECT_EQ(text(page, C(L::Dpri)), "0.07");
  EXPECT_EQ(text(page, C(L::Dsec)), "0.679114875793457");  // 1241.81 / 128 as a single, times 0.07
  EXPECT_EQ(flow.state().VsMin, 1241.81f);
  EXPECT_EQ(flow.state().DsecText, MixedValue::Text("0.679114875793457"));
  EXPECT_NE(text(page, C(L::TotalLoss)), TypicalTextOf(L::TotalLoss));
  EXPECT_EQ(mode(page), "DCM");
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(LossPageTest, ResistorsTakeEffectAtTheNextFocusLossOfTheVacBox) {
  WindowModel& page = reachLossPage();
  page.type(C(L::RdsOn), "3.2");
  page.tab();  // leaving the Rds(on) box recalculates nothing
  EXPECT_EQ(page.focused(), "Command2");
  EXPECT_EQ(TextsOnPage(page), With(TypicalRun(), {{C(L::RdsOn), "3.2"}}));

  // Tab from the unchanged Vac box lands on the Rsen box and recalculates.
  page.focus(C(L::Vac));
  page.tab();
  EXPECT_EQ(page.focused(), C(L::Rsen));
  EXPECT_EQ(TextsOnPage(page), With(TypicalRun(), {{C(L::RdsOn), "3.2"},
                                                   {C(L::MosfetLoss), "6.64"},
                                                   {C(L::TotalPriLoss), "10.15"},
                                                   {C(L::TotalLoss), "10.88"}}));
}

TEST_F(LossPageTest, MakerPageButtonLeavesThePageAsItIs) {
  WindowModel& page = reachLossPage();
  page.click("Command3");
  EXPECT_EQ(openedFrom, std::vector<WindowId>{WindowId::Loss});
  EXPECT_EQ(TextsOnPage(page), TypicalRun());
  EXPECT_EQ(flow.visible(), WindowId::Loss);

  // A click from the Vac box leaves that box first, which recalculates.
  page.type(C(L::Rsen), "0.2");
  page.type(C(L::Vac), "88");  // the same text: no change
  page.click("Command3");
  EXPECT_EQ(openedFrom.size(), 2u);
  EXPECT_EQ(text(page, C(L::SenseLoss)), "0.41");  // 0.2 x 1.44^2
  EXPECT_EQ(flow.visible(), WindowId::Loss);
}

TEST_F(LossPageTest, InputWithoutValleyVoltageKeepsTheOperatingPoint) {
  WindowModel& page = reachLossPage();
  page.type(C(L::Vac), "100");
  passThroughVac(page);
  ASSERT_EQ(text(page, C(L::VsMin)), "115.25");
  page.type(C(L::RdsOn), "3.2");

  page.type(C(L::Vac), "50");
  EXPECT_EQ(mode(page), "CCM");
  page.tab();
  EXPECT_EQ(messages.texts, std::vector<std::string>{"Retype Vac Value"});
  EXPECT_EQ(text(page, C(L::Vac)), "50");
  EXPECT_EQ(text(page, C(L::VsMin)), "115.25");
  EXPECT_EQ(text(page, C(L::Dpri)), "0.53");
  EXPECT_EQ(text(page, C(L::Dsec)), "0.47");
  EXPECT_EQ(flow.state().VsMin, 115.25f);
  EXPECT_EQ(flow.state().DpriText, MixedValue::Text("0.53"));
  // The losses still run, with the kept point and the new Rds(on):
  // 3.2 x 1.33^2 and the totals that follow.
  EXPECT_EQ(text(page, C(L::PriRms)), "1.33");
  EXPECT_EQ(text(page, C(L::MosfetLoss)), "5.66");
  EXPECT_EQ(text(page, C(L::TotalLoss)), "9.51");
}

struct BadTextRow {
  const char* name;
  const char* box;
  const char* typed;
};

void PrintTo(const BadTextRow& row, std::ostream* os) { *os << row.name; }

class BadTextTest : public LossPageTest, public ::testing::WithParamInterface<BadTextRow> {};

TEST_P(BadTextTest, KeepsTheLastGoodResultsSilently) {
  WindowModel& page = reachLossPage();
  // A first good evaluation away from the defaults.
  page.type(C(L::Vac), "880");
  passThroughVac(page);
  const BoxTexts good = TextsOnPage(page);
  const DesignState record = flow.state();

  page.type(GetParam().box, GetParam().typed);
  passThroughVac(page);
  EXPECT_EQ(TextsOnPage(page), With(good, {{GetParam().box, GetParam().typed}}));
  EXPECT_EQ(flow.state(), record);
  EXPECT_EQ(mode(page), "DCM");
  EXPECT_TRUE(messages.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, BadTextTest,
                         ::testing::Values(BadTextRow{"EmptyVac", C(L::Vac), ""},
                                           BadTextRow{"LoneSignVac", C(L::Vac), "-"},
                                           BadTextRow{"EmptyRdsOn", C(L::RdsOn), ""},
                                           BadTextRow{"LettersRsen", C(L::Rsen), "abc"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A design other than the default, set on an earlier page before going
// forward: the first showing already shows its operating point.
struct DesignRow {
  const char* name;
  int page;  // 1 or 2
  const char* box;
  const char* typed;
  const char* vsMin;
  const char* dpri;
  const char* dsec;
  const char* mode;
  const char* average;  // Text1: the input current at the valley voltage over the duty
};

void PrintTo(const DesignRow& row, std::ostream* os) { *os << row.name; }

class OtherDesignTest : public LossPageTest, public ::testing::WithParamInterface<DesignRow> {};

TEST_P(OtherDesignTest, FirstShowingEvaluatesTheArrivingDesign) {
  const DesignRow& row = GetParam();
  auto change = [&](WindowModel& w) {
    w.type(row.box, row.typed);
    w.tab();  // page 2 takes some inputs only when their box is left
  };
  WindowModel& page = row.page == 1 ? reachLossPage(change) : reachLossPage({}, change);
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_EQ(text(page, C(L::VsMin)), row.vsMin);
  EXPECT_EQ(text(page, C(L::Dpri)), row.dpri);
  EXPECT_EQ(text(page, C(L::Dsec)), row.dsec);
  EXPECT_EQ(mode(page), row.mode);
  EXPECT_EQ(flow.state().VsMin, ToSingle(row.vsMin));
  EXPECT_EQ(flow.state().DpriText, MixedValue::Text(row.dpri));
  EXPECT_EQ(flow.state().DsecText, MixedValue::Text(row.dsec));
  EXPECT_EQ(text(page, C(L::PriAverage)), row.average);  // the losses rest on that point
}

INSTANTIATE_TEST_SUITE_P(Rows, OtherDesignTest,
                         ::testing::Values(DesignRow{"LargerBulkCapacitor", 1, C(E::CBulk), "220", "104.44",
                                                     "0.55", "0.45", "CCM", "1.23"},
                                           // Page 2 derives 0.19 mH for a critical input of 80 V.
                                           DesignRow{"CriticalInputBelowVac", 2, C(T::VacCritical), "80",
                                                     "93.65", "0.55", "0.402402350306511", "DCM", "1.37"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LossPageTest, FirstShowingWithoutValleyVoltageUsesTheDefaultTexts) {
  // The bulk capacitor shrinks in the record after page 3 has been reached.
  WindowModel& p1 = openWizard();
  p1.click("Command2");
  flow.window(WindowId::Transformer)->click("Command3");
  flow.state().CBulk = 50;
  flow.window(WindowId::Winding)->click("Command2");
  WindowModel& page = *flow.window(WindowId::Loss);

  EXPECT_EQ(messages.texts, std::vector<std::string>{"Retype Vac Value"});
  EXPECT_EQ(TextsOnPage(page), TypicalRun());
  EXPECT_EQ(mode(page), "CCM");
  EXPECT_EQ(flow.state().VsMin, 93.65f);
  EXPECT_EQ(flow.state().DpriText, MixedValue::Text("0.58"));
  EXPECT_EQ(flow.state().DsecText, MixedValue::Text("0.42"));
}

TEST_F(LossPageTest, ShowingAgainRecomputesNothing) {
  WindowModel& page = reachLossPage();
  page.click("Command1");
  ASSERT_EQ(flow.visible(), WindowId::Winding);
  // Earlier pages change the design while this page is hidden.
  flow.state().Rsec = 0.5f;
  flow.state().VacCritical = 50;
  flow.window(WindowId::Winding)->click("Command2");
  ASSERT_EQ(&page, flow.window(WindowId::Loss));
  EXPECT_EQ(TextsOnPage(page), TypicalRun());
  EXPECT_EQ(mode(page), "CCM");

  // The next focus loss takes the new design; the label keeps the mode of
  // the old boundary until the Vac text changes.
  passThroughVac(page);
  EXPECT_EQ(text(page, C(L::Dpri)), "0.88");
  EXPECT_EQ(mode(page), "CCM");
  page.type(C(L::Vac), "88.0");
  EXPECT_EQ(mode(page), "DCM");
}

TEST_F(LossPageTest, MainAndFlybackReturnToPageOneAsLeft) {
  WindowModel& page = reachLossPage([](WindowModel& p1) { p1.type(C(E::CBulk), "220"); });
  const BoxTexts page1 = TextsOnPage(*flow.window(WindowId::Electrical));
  const BoxTexts page4 = TextsOnPage(page);
  const DesignState record = flow.state();

  page.click("Command2");
  EXPECT_EQ(flow.visible(), WindowId::Main);
  main().click("FB");
  EXPECT_EQ(flow.visible(), WindowId::Electrical);
  EXPECT_EQ(TextsOnPage(*flow.window(WindowId::Electrical)), page1);
  EXPECT_EQ(text(*flow.window(WindowId::Electrical), C(E::CBulk)), "220");
  EXPECT_EQ(TextsOnPage(page), page4);
  EXPECT_EQ(flow.state(), record);
}

}  // namespace
}  // namespace corvane::ui
