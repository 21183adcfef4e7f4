/*
 * Drives the wizard's electrical page by typing into its boxes and clicking its buttons, then
 * checks the box texts, the flow's record, the messages and the visible window. Much of it turns
 * on one flag of the page: emptying a box sets it, the next change only clears it, and the change
 * after that recalculates. The order and number of the typed texts therefore matter, and a step
 * added to a test can shift which change recalculates. Inputs that are refused or cannot be
 * calculated are checked against the results shown before them.
 */
#include "ui/pages/electrical_page.h"

#include "flyback/fields.h"

#include "flyback/electrical.h"
#include "tests/ui/pages/wizard_fixture.h"

namespace corvane::ui {
namespace {

// The base fixture is built first, so openWizard can be called while page is being bound. The cast
// in incomplete() is unchecked and relies on openWizard returning the electrical page.
class ElectricalPageTest : public WizardFixture {
 protected:
  ElectricalPageTest() : page(openWizard()) {}
  bool incomplete() { return static_cast<ElectricalPage&>(page).inputIncomplete(); }
  WindowModel& page;
};

TEST_F(ElectricalPageTest, LoadStepShowsTheDefaultResults) {
  EXPECT_EQ(text(page, "Text13(1)"), "380.42");
  EXPECT_EQ(text(page, "Text14(0)"), "93.65");
  EXPECT_EQ(text(page, "Text15(0)"), "65.50");
  EXPECT_EQ(text(page, "Text16(0)"), "1.875");
  EXPECT_EQ(text(page, "Text17(0)"), "3.13");
  EXPECT_EQ(flow.state().Ts, 10.0f);
  EXPECT_EQ(page.focused(), "Text1(0)");
}

TEST_F(ElectricalPageTest, EmptiedBoxDelaysTheRecalculationByOneChange) {
  page.type("Text1(0)", "");
  EXPECT_TRUE(incomplete());
  EXPECT_EQ(text(page, "Text14(0)"), "93.65");
  // The 9 tells clearing from recalculating: had this change recalculated, VacMin would be 9 and
  // not still 88.
  page.type("Text1(0)", "9");
  EXPECT_FALSE(incomplete());
  EXPECT_EQ(flow.state().VacMin, 88.0f);  // cleared the flag, did not recalculate
  page.type("Text1(0)", "90");
  EXPECT_EQ(flow.state().VacMin, 90.0f);
  EXPECT_NE(text(page, "Text14(0)"), "93.65");
}

TEST_F(ElectricalPageTest, OutputVoltageBoxIsTrackedLikeEveryOther) {
  page.type("Text4(8)", "");
  EXPECT_TRUE(incomplete());
  page.click("Command1");
  EXPECT_EQ(text(page, "Text16(0)"), "1.875");
}

// One typed text and what must follow. For an accepted text finalText is the typed text itself;
// for a refused one it is the value the page writes back.
struct BoundRow {
  const char* name;
  const char* box;
  const char* typed;
  const char* message;  // nullptr when accepted
  const char* finalText;
};

// GoogleTest finds this by argument lookup and prints the row's name in place of its raw bytes.
void PrintTo(const BoundRow& row, std::ostream* os) { *os << row.name; }

class BoundTest : public ElectricalPageTest, public ::testing::WithParamInterface<BoundRow> {};

TEST_P(BoundTest, UpperBoundsRefuseAndWriteBack) {
  const BoundRow& row = GetParam();
  page.type(row.box, row.typed);
  if (row.message) {
    // Exactly one message is expected, so the write-back, itself a change of the box, must not
    // raise a second one.
    EXPECT_EQ(messages.texts, std::vector<std::string>{row.message});
  } else {
    EXPECT_TRUE(messages.texts.empty());
  }
  EXPECT_EQ(text(page, row.box), row.finalText);
  EXPECT_FALSE(incomplete());
}

// The bounds differ at the edge: an efficiency of exactly 1 is refused, while 5 and 150 are
// accepted. The names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, BoundTest,
    ::testing::Values(
        BoundRow{"EfficiencyOne", "Text10(2)", "1", "This value should be smaller than 1", "0.85"},
        BoundRow{"EfficiencyBelowOne", "Text10(2)", "0.99", nullptr, "0.99"},
        BoundRow{"BridgeTimeFive", "Text11(1)", "5", nullptr, "5"},
        BoundRow{"BridgeTimeAboveFive", "Text11(1)", "5.1", "This value should be smaller than 5", "3.5"},
        BoundRow{"PowerAtBound", "Text5(7)", "150", nullptr, "150"},
        BoundRow{"PowerAboveBound", "Text5(7)", "151", "pls type value between 0-150", "60"},
        BoundRow{"NegativePowerPasses", "Text5(7)", "-3", nullptr, "-3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElectricalPageTest, RefusedValueIsRecalculatedByTheWriteBack) {
  // Moving the record off 0.85 first is what lets the later check show that the write-back
  // recalculated.
  page.type("Text10(2)", "0.5");
  EXPECT_EQ(flow.state().Efficiency, 0.5f);
  page.type("Text10(2)", "1");
  EXPECT_EQ(text(page, "Text10(2)"), "0.85");
  EXPECT_EQ(flow.state().Efficiency, 0.85f);
  EXPECT_EQ(text(page, "Text14(0)"), "93.65");
}

// The 2 only clears the flag, so PoRated stays 60 until 20 is typed. The 200 is then refused and
// the box goes back to 60, not to the last accepted 20, and the write-back recalculates with it.
TEST_F(ElectricalPageTest, TypingTwoHundredIntoAnEmptiedPowerBox) {
  page.type("Text5(7)", "");
  page.type("Text5(7)", "2");
  EXPECT_EQ(flow.state().PoRated, 60.0f);
  page.type("Text5(7)", "20");
  EXPECT_EQ(flow.state().PoRated, 20.0f);
  const std::string at20 = text(page, "Text14(0)");
  page.type("Text5(7)", "200");
  EXPECT_EQ(messages.texts, std::vector<std::string>{"pls type value between 0-150"});
  EXPECT_EQ(text(page, "Text5(7)"), "60");
  EXPECT_EQ(flow.state().PoRated, 60.0f);
  EXPECT_EQ(text(page, "Text14(0)"), "93.65");
  EXPECT_NE(at20, "93.65");
}

TEST_F(ElectricalPageTest, RefusalAfterAnEmptiedBoxOnlyClearsTheFlag) {
  page.type("Text1(0)", "");
  page.type("Text1(0)", "9");  // clears the flag without recalculating
  page.type("Text10(2)", "");
  // The write-back of 0.85 is the change that uses up the flag. Text1(0) still holds 9, so a
  // recalculation here would have moved VacMin from 88 to 9.
  page.type("Text10(2)", "1");
  EXPECT_EQ(messages.texts, std::vector<std::string>{"This value should be smaller than 1"});
  EXPECT_EQ(text(page, "Text10(2)"), "0.85");
  EXPECT_FALSE(incomplete());
  EXPECT_EQ(flow.state().VacMin, 88.0f);  // the write-back did not recalculate
  EXPECT_EQ(text(page, "Text14(0)"), "93.65");
}

struct BadInputRow {
  const char* name;
  const char* box;
  const char* typed;
};

void PrintTo(const BadInputRow& row, std::ostream* os) { *os << row.name; }

class BadInputTest : public ElectricalPageTest, public ::testing::WithParamInterface<BadInputRow> {};

TEST_P(BadInputTest, KeepsTheLastGoodResults) {
  page.type(GetParam().box, GetParam().typed);
  EXPECT_EQ(text(page, "Text13(1)"), "380.42");
  EXPECT_EQ(text(page, "Text14(0)"), "93.65");
  EXPECT_EQ(text(page, "Text16(0)"), "1.875");
  EXPECT_EQ(flow.state().VsMax, 380.42f);
  EXPECT_TRUE(messages.texts.empty());
  // The default goes back first, because the 90 can only be calculated once no box holds a bad
  // text. The lookup result is used unchecked, so a row's box must be a control of this page.
  page.type(GetParam().box, flyback::FindByControl(flyback::Page::Electrical, GetParam().box)->defaultText);
  page.type("Text1(0)", "90");
  EXPECT_EQ(flow.state().VacMin, 90.0f);  // a number again brings the results back
}

// Several rows are texts a box holds halfway through typing a number, such as "0." on the way to
// 0.85, which reads as zero.
INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest,
                         ::testing::Values(BadInputRow{"LoneSign", "Text1(0)", "-"},
                                           BadInputRow{"LonePoint", "Text12(11)", "."},
                                           BadInputRow{"SecondPoint", "Text10(2)", "0.8.5"},
                                           BadInputRow{"ZeroEfficiency", "Text10(2)", "0."},
                                           BadInputRow{"ZeroOutputVoltage", "Text4(8)", "0"},
                                           BadInputRow{"Letters", "Text5(7)", "abc"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElectricalPageTest, GuardKeepsResultsWhileInputsChange) {
  // The new input reaches the record although the result in Text15(0) stays as it was, and the
  // kept results still let Command2 move on.
  page.type("Text12(11)", "10");
  EXPECT_EQ(flow.state().CBulk, 10.0f);
  EXPECT_EQ(text(page, "Text15(0)"), "65.50");
  page.click("Command2");
  EXPECT_EQ(flow.visible(), WindowId::Transformer);
}

TEST_F(ElectricalPageTest, SwitchingFrequencySetsThePeriod) {
  page.type("Text9(3)", "50");
  // The period follows as 1000 / 50 = 20.
  EXPECT_EQ(flow.state().Ts, 20.0f);
}

TEST_F(ElectricalPageTest, NextGate) {
  // Unlike the bad inputs above, this zero is calculated and shown as 0.00, and that result is
  // what holds the page back until 269 is typed.
  page.type("Text2(10)", "0");
  EXPECT_EQ(text(page, "Text13(1)"), "0.00");
  page.click("Command2");
  EXPECT_EQ(messages.texts, std::vector<std::string>{ElectricalPage::kGateMessage});
  EXPECT_EQ(flow.visible(), WindowId::Electrical);
  page.type("Text2(10)", "269");
  page.click("Command2");
  EXPECT_EQ(flow.visible(), WindowId::Transformer);
}

TEST_F(ElectricalPageTest, CalculationWhileIncompleteChangesNothing) {
  page.type("Text1(0)", "");
  // The flag belongs to the page and not to a box, so this change clears it while Text1(0) is
  // still empty. Text13(1) follows Text2(10), so its old value at the end shows that 300 was never
  // calculated.
  page.type("Text2(10)", "300");  // clears the flag only
  page.type("Text1(0)", "");
  page.click("Command1");
  EXPECT_EQ(text(page, "Text13(1)"), "380.42");
}

}  // namespace
}  // namespace corvane::ui
