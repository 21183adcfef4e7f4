/*
 * Types into the boxes of the wizard's first page and checks the result boxes, the design record,
 * the messages and the window shown. The fixture opens the wizard with its default values, so
 * expected results are mostly the typical texts. Much of the behaviour turns on one flag: emptying
 * a box sets it, the next change only clears it, and the change after that recalculates. A value
 * over its bound is replaced by the page, and this write-back counts as a change too, so it
 * follows the same rule.
 */
#include "wizard/electrical_page.h"

#include "flyback/fields.h"

#include "flyback/electrical.h"
#include "tests/support/typical_texts.h"
#include "tests/wizard/wizard_fixture.h"

namespace corvane::ui {
namespace {

using corvane::testing::TypicalTextOf;

class ElectricalPageTest : public WizardFixture {
 protected:
  ElectricalPageTest() : page(openWizard()) {}
  // The cast is needed because the fixture hands out the general window model, while the flag
  // belongs to the page class; it holds as long as the wizard opens on this page.
  bool incomplete() { return static_cast<ElectricalPage&>(page).inputIncomplete(); }
  WindowModel& page;
};

TEST_F(ElectricalPageTest, LoadStepShowsTheDefaultResults) {
  EXPECT_EQ(text(page, C(E::VsMax)), TypicalTextOf(E::VsMax));
  EXPECT_EQ(text(page, C(E::VsMinRated)), TypicalTextOf(E::VsMinRated));
  EXPECT_EQ(text(page, C(E::VsMinSurge)), TypicalTextOf(E::VsMinSurge));
  EXPECT_EQ(text(page, C(E::IoRated)), TypicalTextOf(E::IoRated));
  EXPECT_EQ(text(page, C(E::IoSurge)), TypicalTextOf(E::IoSurge));
  // The period goes with the switching frequency as 1000 / f, so 10 belongs to a frequency of 100.
  EXPECT_EQ(flow.state().Ts, 10.0f);
  EXPECT_EQ(page.focused(), C(E::VacMin));
}

// Retyping a value digit by digit shows the delay: the empty box sets the flag, "9" clears it
// while the record still holds 88, and "90" is the first text to be calculated.
TEST_F(ElectricalPageTest, EmptiedBoxDelaysTheRecalculationByOneChange) {
  page.type(C(E::VacMin), "");
  EXPECT_TRUE(incomplete());
  EXPECT_EQ(text(page, C(E::VsMinRated)), TypicalTextOf(E::VsMinRated));
  page.type(C(E::VacMin), "9");
  EXPECT_FALSE(incomplete());
  EXPECT_EQ(flow.state().VacMin, 88.0f);  // cleared the flag, did not recalculate
  page.type(C(E::VacMin), "90");
  EXPECT_EQ(flow.state().VacMin, 90.0f);
  EXPECT_NE(text(page, C(E::VsMinRated)), TypicalTextOf(E::VsMinRated));
}

TEST_F(ElectricalPageTest, OutputVoltageBoxIsTrackedLikeEveryOther) {
  page.type(C(E::VoRated), "");
  EXPECT_TRUE(incomplete());
  const DesignState before = flow.state();
  // Asking for the calculation directly does not get round the flag.
  page.click("Command1");
  EXPECT_EQ(text(page, C(E::IoRated)), TypicalTextOf(E::IoRated));
  // While a box is empty the calculation changes nothing, not even the
  // inputs the record holds.
  EXPECT_EQ(flow.state(), before);
}

// A typed value with the message it should cause and the text the box should end up with, which is
// the typed text itself when the value is accepted.
struct BoundRow {
  const char* name;
  const char* box;
  const char* typed;
  const char* message;  // nullptr when accepted
  const char* finalText;
};

void PrintTo(const BoundRow& row, std::ostream* os) { *os << row.name; }

class BoundTest : public ElectricalPageTest, public ::testing::WithParamInterface<BoundRow> {};

TEST_P(BoundTest, UpperBoundsRefuseAndWriteBack) {
  const BoundRow& row = GetParam();
  page.type(row.box, row.typed);
  if (row.message) {
    EXPECT_EQ(messages.texts, std::vector<std::string>{row.message});
  } else {
    EXPECT_TRUE(messages.texts.empty());
  }
  EXPECT_EQ(text(page, row.box), row.finalText);
  // A write-back puts a number in the box, so a refusal must not leave the page marked incomplete.
  EXPECT_FALSE(incomplete());
}

// The bounds are not alike: an efficiency of 1 is refused, while 5 and 150 are still accepted for
// the bridge time and the power. There is no lower bound on the power, so -3 passes without a
// message.
INSTANTIATE_TEST_SUITE_P(
    Rows, BoundTest,
    ::testing::Values(
        BoundRow{"EfficiencyOne", C(E::Efficiency), "1", "This value should be smaller than 1", "0.85"},
        BoundRow{"EfficiencyBelowOne", C(E::Efficiency), "0.99", nullptr, "0.99"},
        BoundRow{"BridgeTimeFive", C(E::TBridge), "5", nullptr, "5"},
        BoundRow{"BridgeTimeAboveFive", C(E::TBridge), "5.1", "This value should be smaller than 5", "3.5"},
        BoundRow{"PowerAtBound", C(E::PoRated), "150", nullptr, "150"},
        BoundRow{"PowerAboveBound", C(E::PoRated), "151", "pls type value between 0-150", "60"},
        BoundRow{"NegativePowerPasses", C(E::PoRated), "-3", nullptr, "-3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElectricalPageTest, RefusedValueIsRecalculatedByTheWriteBack) {
  // Starting from an accepted 0.5 makes the test meaningful: from the default, the record would
  // read 0.85 whether or not the write-back recalculated.
  page.type(C(E::Efficiency), "0.5");
  EXPECT_EQ(flow.state().Efficiency, 0.5f);
  page.type(C(E::Efficiency), "1");
  EXPECT_EQ(text(page, C(E::Efficiency)), "0.85");
  EXPECT_EQ(flow.state().Efficiency, 0.85f);
  EXPECT_EQ(text(page, C(E::VsMinRated)), TypicalTextOf(E::VsMinRated));
}

TEST_F(ElectricalPageTest, TypingTwoHundredIntoAnEmptiedPowerBox) {
  page.type(C(E::PoRated), "");
  page.type(C(E::PoRated), "2");
  // The "2" only cleared the flag, so the record keeps 60 until "20" is typed. "200" then exceeds
  // 150 and 60 is written back and calculated.
  EXPECT_EQ(flow.state().PoRated, 60.0f);
  page.type(C(E::PoRated), "20");
  EXPECT_EQ(flow.state().PoRated, 20.0f);
  const std::string at20 = text(page, C(E::VsMinRated));
  page.type(C(E::PoRated), "200");
  EXPECT_EQ(messages.texts, std::vector<std::string>{"pls type value between 0-150"});
  EXPECT_EQ(text(page, C(E::PoRated)), "60");
  EXPECT_EQ(flow.state().PoRated, 60.0f);
  EXPECT_EQ(text(page, C(E::VsMinRated)), TypicalTextOf(E::VsMinRated));
  // Confirms that 20 really moved the result, so its return to the typical text comes from the
  // write-back.
  EXPECT_NE(at20, "93.65");
}

TEST_F(ElectricalPageTest, RefusalAfterAnEmptiedBoxOnlyClearsTheFlag) {
  page.type(C(E::VacMin), "");
  // Leaves 9 in the box and 88 in the record. The difference is the witness: any later
  // recalculation would carry the 9 into the record.
  page.type(C(E::VacMin), "9");  // clears the flag without recalculating
  page.type(C(E::Efficiency), "");
  // The emptied efficiency box has set the flag again, so the write-back of 0.85 is used up in
  // clearing it.
  page.type(C(E::Efficiency), "1");
  EXPECT_EQ(messages.texts, std::vector<std::string>{"This value should be smaller than 1"});
  EXPECT_EQ(text(page, C(E::Efficiency)), "0.85");
  EXPECT_FALSE(incomplete());
  EXPECT_EQ(flow.state().VacMin, 88.0f);  // the write-back did not recalculate
  EXPECT_EQ(text(page, C(E::VsMinRated)), TypicalTextOf(E::VsMinRated));
}

struct BadInputRow {
  const char* name;
  const char* box;
  const char* typed;
};

void PrintTo(const BadInputRow& row, std::ostream* os) { *os << row.name; }

class BadInputTest : public ElectricalPageTest, public ::testing::WithParamInterface<BadInputRow> {};

// Text that is not a usable number keeps the results and the record without a message, and must
// not block the page afterwards.
TEST_P(BadInputTest, KeepsTheLastGoodResults) {
  page.type(GetParam().box, GetParam().typed);
  EXPECT_EQ(text(page, C(E::VsMax)), TypicalTextOf(E::VsMax));
  EXPECT_EQ(text(page, C(E::VsMinRated)), TypicalTextOf(E::VsMinRated));
  EXPECT_EQ(text(page, C(E::IoRated)), TypicalTextOf(E::IoRated));
  EXPECT_EQ(flow.state().VsMax, 380.42f);
  EXPECT_TRUE(messages.texts.empty());
  // The default goes back first, since the bad text would hold up the recalculation for any other
  // box as well.
  page.type(GetParam().box, flyback::FindByControl(flyback::Page::Electrical, GetParam().box)->defaultText);
  page.type(C(E::VacMin), "90");
  EXPECT_EQ(flow.state().VacMin, 90.0f);  // a number again brings the results back
}

// None of these texts is empty, so they test the reading of numbers and not the emptied box. "0."
// reads as zero, which is refused for the efficiency just as "0" is for the output voltage.
INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest,
                         ::testing::Values(BadInputRow{"LoneSign", C(E::VacMin), "-"},
                                           BadInputRow{"LonePoint", C(E::CBulk), "."},
                                           BadInputRow{"SecondPoint", C(E::Efficiency), "0.8.5"},
                                           BadInputRow{"ZeroEfficiency", C(E::Efficiency), "0."},
                                           BadInputRow{"ZeroOutputVoltage", C(E::VoRated), "0"},
                                           BadInputRow{"Letters", C(E::PoRated), "abc"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Inputs and results can part: the record takes the new value of 10 while the result boxes keep
// their last good figures, and Next still opens page 2.
TEST_F(ElectricalPageTest, GuardKeepsResultsWhileInputsChange) {
  page.type(C(E::CBulk), "10");
  EXPECT_EQ(flow.state().CBulk, 10.0f);
  EXPECT_EQ(text(page, C(E::VsMinSurge)), TypicalTextOf(E::VsMinSurge));
  page.click("Command2");
  EXPECT_EQ(flow.visible(), WindowId::Transformer);
}

// The windows keep their behaviour at a low line without a valley voltage:
// the page writes nothing and shows no message (only the batch walk, which
// has a calculation log, calls it a problem).
TEST_F(ElectricalPageTest, LowLineWithoutAValleyKeepsTheResultsSilently) {
  page.type(C(E::VacMin), "70");
  EXPECT_EQ(flow.state().VacMin, 70.0f);
  for (E f : {E::VsMax, E::VsMinRated, E::VsMinSurge, E::IoRated, E::IoSurge}) {
    EXPECT_EQ(text(page, C(f)), TypicalTextOf(f)) << C(f);
  }
  EXPECT_TRUE(messages.texts.empty());
  page.click("Command2");
  EXPECT_EQ(flow.visible(), WindowId::Transformer);
}

TEST_F(ElectricalPageTest, SwitchingFrequencySetsThePeriod) {
  // 1000 / 50 gives the period of 20.
  page.type(C(E::Fsw), "50");
  EXPECT_EQ(flow.state().Ts, 20.0f);
}

TEST_F(ElectricalPageTest, NextGate) {
  // Zero is calculated here, unlike a zero efficiency: VsMax becomes 0.00, and Next then refuses
  // with a message and stays on the page.
  page.type(C(E::VacMax), "0");
  EXPECT_EQ(text(page, C(E::VsMax)), "0.00");
  page.click("Command2");
  EXPECT_EQ(messages.texts, std::vector<std::string>{ElectricalPage::kGateMessage});
  EXPECT_EQ(flow.visible(), WindowId::Electrical);
  page.type(C(E::VacMax), "269");
  page.click("Command2");
  EXPECT_EQ(flow.visible(), WindowId::Transformer);
}

TEST_F(ElectricalPageTest, CalculationWhileIncompleteChangesNothing) {
  page.type(C(E::VacMin), "");
  // The 300 stays in its box without being calculated. VsMax would move if the button calculated
  // anything, so its default text shows that the empty VacMin box held the calculation back.
  page.type(C(E::VacMax), "300");  // clears the flag only
  page.type(C(E::VacMin), "");
  page.click("Command1");
  EXPECT_EQ(text(page, C(E::VsMax)), TypicalTextOf(E::VsMax));
}

}  // namespace
}  // namespace corvane::ui
