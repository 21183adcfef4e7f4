/*
 * Drives page 2 through its boxes, buttons and labels, and checks both the box texts and the
 * design record after each event. Two calculations are told apart throughout: the limits of the
 * turns ratio, which run while their inputs are typed, and the transformer design, which some
 * inputs start only when their box is left. Leaving a box may also show a message and replace the
 * text. Several tests run the same calculation once more outside the page, from the page's texts
 * and a record, and expect the page to agree with it.
 */
#include "wizard/transformer_page.h"

#include <ostream>
#include <string>
#include <vector>

#include "flyback/fields.h"
#include "flyback/transformer.h"
#include "tests/support/calc_run.h"
#include "tests/support/typical_texts.h"
#include "tests/wizard/wizard_fixture.h"

namespace corvane::ui {
namespace {

using corvane::testing::TypicalTextOf;

namespace fb = flyback;

// Page 2 as the designer reaches it: main window, Flyback(&N), page 1's Next.
class TransformerPageTest : public WizardFixture {
 protected:
  // Walking to page 2 inside the initializer works because the base fixture, with its flow, is
  // complete before `page` is bound. A test body therefore starts with the first showing's
  // calculations already done.
  TransformerPageTest() : page(reachPage2()) {}

  WindowModel& reachPage2() {
    openWizard().click("Command2");
    return *flow.window(WindowId::Transformer);
  }

  // Types into a box and leaves it with Tab.
  void typeAndLeave(const char* box, const char* typed) {
    // The two steps raise different events: typing raises the box's change handling, and Tab then
    // raises the check on leaving. Tests that need the state in between call them separately.
    page.type(box, typed);
    page.tab();
  }

  PageTexts texts() { return TextsOnPage(page); }
  // The page's texts keyed by field, as the calculations take them, while texts() above keys them
  // by control name. The cast holds only because this window of the flow is a TransformerPage.
  fb::TextView<TransformerPage::Field> fieldTexts() { return static_cast<TransformerPage&>(page).texts(); }

  WindowModel& page;
};

TEST_F(TransformerPageTest, LoadStepShowsTheLimitsAndTheDesign) {
  EXPECT_EQ(flow.visible(), WindowId::Transformer);
  const std::pair<const char*, const char*> shown[] = {
      {C(T::N1), TypicalTextOf(T::N1)},
      {C(T::N2), TypicalTextOf(T::N2)},
      {C(T::N3), TypicalTextOf(T::N3)},
      {C(T::NMin), TypicalTextOf(T::NMin)},
      {C(T::NMax), TypicalTextOf(T::NMax)},
      {C(T::CriticalBulk), TypicalTextOf(T::CriticalBulk)},
      {C(T::CriticalDuty), TypicalTextOf(T::CriticalDuty)},
      {C(T::Inductance), TypicalTextOf(T::Inductance)},
      {C(T::KFactor), TypicalTextOf(T::KFactor)},
      {C(T::PrimaryTurns), TypicalTextOf(T::PrimaryTurns)},
      {C(T::SecondaryTurns), TypicalTextOf(T::SecondaryTurns)},
      {C(T::AuxTurns), TypicalTextOf(T::AuxTurns)},
      {C(T::AirGap), TypicalTextOf(T::AirGap)},
      {C(T::FluxSwing), TypicalTextOf(T::FluxSwing)},
      {C(T::InductorCurrent), TypicalTextOf(T::InductorCurrent)},
  };
  for (const auto& [box, expected] : shown) EXPECT_EQ(text(page, box), expected) << box;

  const DesignState& s = flow.state();
  // The record holds the rounded figures that the boxes show, so exact comparison with a decimal
  // literal as a single is right here. The upper limit is the smaller candidate: N1 is 5.28, but
  // the duty limit gives 4.69, and NMax takes 4.69.
  EXPECT_EQ(s.Dm, 0.7f);
  EXPECT_EQ(s.N1, 5.28f);
  EXPECT_EQ(s.NMin, 2.77f);
  EXPECT_EQ(s.NMax, MixedValue::Single(4.69f));
  EXPECT_EQ(s.N, 4.0f);
  EXPECT_EQ(s.VacCritical, 140.0f);
  EXPECT_EQ(s.VsCritical, 180.23f);
  EXPECT_EQ(s.DcText, MixedValue::Text("0.42"));
  EXPECT_EQ(s.Lpri, 0.48f);
  EXPECT_EQ(s.NpriText, MixedValue::Text("54"));
  EXPECT_EQ(s.Nsec, 14.0f);
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(TransformerPageTest, ResultBoxesTakeNoInput) {
  for (const char* box :
       {C(T::N1), C(T::N2), C(T::N3), C(T::NMin), C(T::NMax), C(T::CriticalBulk), C(T::PrimaryTurns)}) {
    EXPECT_FALSE(page.box(box).enabled()) << box;
    // type() reports whether the box took the text, so this checks the refusal itself; the N1 text
    // below shows that nothing was written either.
    EXPECT_FALSE(page.type(box, "1")) << box;
  }
  EXPECT_EQ(text(page, C(T::N1)), TypicalTextOf(T::N1));
}

TEST_F(TransformerPageTest, TabOrderStartsAtVdsAndComesBack) {
  const std::vector<std::string> expected = {
      C(T::VdsMax), C(T::K1),         C(T::K2),          C(T::RectifierDrop), C(T::Dm),
      C(T::VdoMax), C(T::TurnsRatio), C(T::VacCritical), C(T::Bmax),          C(T::Ae),
      C(T::Vaux),   "Command3",       "Command2",        "Command1",          C(T::VdsMax)};
  std::vector<std::string> visited = {page.focused()};
  // The expected list names 14 stops and then the first one again, so 14 Tabs close the circle.
  // Each Tab out of a box also runs that box's check on leaving, which is why the absence of
  // messages below says something about the default texts.
  for (std::size_t i = 1; i < expected.size(); ++i) {
    page.tab();
    visited.push_back(page.focused());
  }
  EXPECT_EQ(visited, expected);
  EXPECT_TRUE(messages.texts.empty());  // the default texts pass every check
  EXPECT_EQ(flow.visible(), WindowId::Transformer);
}

// The limits: every change recalculates them, and only them, as one run of
// the calculation from the box texts does, although the limit boxes raise
// their arrays' change handling again when they are written.
struct LimitsRow {
  // Becomes part of the test's name, so it must be unique among the rows and made of letters,
  // digits and underscores, as GoogleTest requires.
  const char* name;
  const char* box;
  const char* typed;
};

// GoogleTest finds this overload through the row's namespace and prints the name in its reports,
// in place of the raw bytes of a struct it can't print.
void PrintTo(const LimitsRow& row, std::ostream* os) { *os << row.name; }

class LimitsChangeTest : public TransformerPageTest, public ::testing::WithParamInterface<LimitsRow> {};

TEST_P(LimitsChangeTest, NestedRunsEndWithTheResultOfOneRun) {
  // The record from before the typing is the starting point of the comparison run. Comparing whole
  // records at the end then also shows that no field outside the limits moved.
  const DesignState before = flow.state();
  const std::string designBefore =
      text(page, C(T::PrimaryTurns)) + text(page, C(T::CriticalBulk)) + text(page, C(T::Inductance));
  page.type(GetParam().box, GetParam().typed);

  // The texts are read after the event, so this single run sees the typed value. If the nested
  // change handling had let an intermediate result stand, the record or one of the written boxes
  // would differ.
  const auto once = fb::testing::RunOn(fb::transformer::UpdateRatioLimits, fieldTexts(), before);
  ASSERT_TRUE(once.has_value());
  EXPECT_EQ(flow.state(), once.state);
  for (const auto& write : once->writes)
    EXPECT_EQ(static_cast<TransformerPage&>(page).box(write.field).text(), write.text) << write.field;
  // Without this check, a row whose value left every limit as it was would pass while proving
  // nothing.
  EXPECT_NE(flow.state(), before);  // the row does change a limit
  EXPECT_EQ(text(page, C(T::PrimaryTurns)) + text(page, C(T::CriticalBulk)) + text(page, C(T::Inductance)),
            designBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LimitsChangeTest,
    ::testing::Values(LimitsRow{"Vds", C(T::VdsMax), "600"}, LimitsRow{"K1", C(T::K1), "0.8"},
                      LimitsRow{"Vdo", C(T::VdoMax), "250"}, LimitsRow{"K2", C(T::K2), "0.9"},
                      LimitsRow{"Vd", C(T::RectifierDrop), "1"}, LimitsRow{"Dm", C(T::Dm), "0.6"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformerPageTest, DmChangeMovesOnlyTheDutyLimit) {
  page.type(C(T::Dm), "0.6");
  // The duty limit follows Dm / (1 - Dm): the quotient falls from 0.7 / 0.3 = 2.33 to 0.6 / 0.4 =
  // 1.5, and N3 with it from 4.69 to 3.01. That is below N1, so NMax takes it as well.
  EXPECT_EQ(text(page, C(T::N3)), "3.01");
  EXPECT_EQ(text(page, C(T::NMax)), "3.01");
  EXPECT_EQ(text(page, C(T::N1)), TypicalTextOf(T::N1));
  EXPECT_EQ(text(page, C(T::NMin)), TypicalTextOf(T::NMin));
}

// The checks on leaving a box.
struct LeaveRow {
  const char* name;
  const char* box;
  const char* typed;
  const char* message;  // nullptr when the value passes
  // What the box shows after Tab: the typed text, the same number reformatted, or the replacement
  // for a refused value.
  const char* finalText;
};

void PrintTo(const LeaveRow& row, std::ostream* os) { *os << row.name; }

class LeaveCheckTest : public TransformerPageTest, public ::testing::WithParamInterface<LeaveRow> {};

TEST_P(LeaveCheckTest, RefusesWithItsMessageAndReplacement) {
  const LeaveRow& row = GetParam();
  typeAndLeave(row.box, row.typed);
  if (row.message) {
    // Comparing the whole list demands exactly one message. Writing the replacement into the box
    // must not set off a second one.
    EXPECT_EQ(messages.texts, std::vector<std::string>{row.message});
  } else {
    EXPECT_TRUE(messages.texts.empty());
  }
  EXPECT_EQ(text(page, row.box), row.finalText);
  // The limits follow the text left in the box.
  const auto once = fb::testing::RunOn(fb::transformer::UpdateRatioLimits, fieldTexts(), flow.state());
  // There is nothing to compare when the limits can't be formed, as in the row DmOne, where 1 - Dm
  // is zero.
  if (once) {
    for (const auto& write : once->writes)
      EXPECT_EQ(static_cast<TransformerPage&>(page).box(write.field).text(), write.text) << write.field;
  }
}

// The rows sit on both sides of each bound, and the bounds differ in kind. K1 is checked only from
// above, so 0 and -0.5 pass, while Dm must lie from 0.5 to 1. A Bmax that is too big gets a
// message but keeps its text. A ratio that passes is rewritten with two decimals, so 4 becomes
// 4.00 and 3.5 becomes 3.50.
INSTANTIATE_TEST_SUITE_P(
    Rows, LeaveCheckTest,
    ::testing::Values(
        LeaveRow{"VdsMakingN1Negative", C(T::VdsMax), "400", TransformerPage::kVdsMessage, "650"},
        LeaveRow{"VdsJustAboveTheBulkVoltage", C(T::VdsMax), "448", nullptr, "448"},
        LeaveRow{"K1One", C(T::K1), "1", nullptr, "1"},
        LeaveRow{"K1AboveOne", C(T::K1), "1.01", TransformerPage::kK1Message, "0.7"},
        LeaveRow{"K1Zero", C(T::K1), "0", nullptr, "0"},
        LeaveRow{"K1Negative", C(T::K1), "-0.5", nullptr, "-0.5"},
        LeaveRow{"VdoMakingN2AboveN1", C(T::VdoMax), "100", TransformerPage::kVdoMessage, "200"},
        LeaveRow{"VdoKeepingN2BelowN1", C(T::VdoMax), "150", nullptr, "150"},
        LeaveRow{"K2One", C(T::K2), "1", nullptr, "1"},
        LeaveRow{"K2AboveOne", C(T::K2), "1.01", TransformerPage::kK2Message, "0.75"},
        LeaveRow{"DmHalf", C(T::Dm), "0.5", nullptr, "0.5"}, LeaveRow{"DmOne", C(T::Dm), "1", nullptr, "1"},
        LeaveRow{"DmBelowHalf", C(T::Dm), "0.49", TransformerPage::kDmMessage, "0.7"},
        LeaveRow{"DmAboveOne", C(T::Dm), "1.01", TransformerPage::kDmMessage, "0.7"},
        LeaveRow{"BmaxOnTheBound", C(T::Bmax), "0.7", nullptr, "0.7"},
        LeaveRow{"BmaxTooBig", C(T::Bmax), "0.71", TransformerPage::kBmaxMessage, "0.71"},
        LeaveRow{"NAboveTheRange", C(T::TurnsRatio), "5", "Type The Correct Value between  2.77to  4.69",
                 "3.73"},
        LeaveRow{"NBelowTheRange", C(T::TurnsRatio), "2.76", "Type The Correct Value between  2.77to  4.69",
                 "3.73"},
        LeaveRow{"NOnTheLowerBound", C(T::TurnsRatio), "2.77", nullptr, "2.77"},
        LeaveRow{"NOnTheUpperBound", C(T::TurnsRatio), "4.69", nullptr, "4.69"},
        LeaveRow{"NWhole", C(T::TurnsRatio), "4", nullptr, "4.00"},
        LeaveRow{"NOneDecimal", C(T::TurnsRatio), "3.5", nullptr, "3.50"},
        LeaveRow{"VacCriticalWithoutARealBulkVoltage", C(T::VacCritical), "50",
                 TransformerPage::kVacCriticalMessage, "90"},
        LeaveRow{"VacCriticalLow", C(T::VacCritical), "60", nullptr, "60"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformerPageTest, RefusedDmIsReplacedAndTheLimitsRecalculated) {
  page.type(C(T::Dm), "0.49");
  // 0.49 / 0.51 is 0.96, against 2.33 for the default 0.7, which brings the limit from 4.69 down
  // to 1.93. The value is judged only on leaving, so until then the limits follow a Dm that is
  // about to be refused.
  EXPECT_EQ(text(page, C(T::N3)), "1.93");  // recalculated while typing
  page.tab();
  EXPECT_EQ(text(page, C(T::Dm)), "0.7");
  EXPECT_EQ(text(page, C(T::N3)), TypicalTextOf(T::N3));
  EXPECT_EQ(text(page, C(T::NMax)), TypicalTextOf(T::NMax));
  EXPECT_EQ(flow.state().Dm, 0.7f);
}

TEST_F(TransformerPageTest, DmOfOneIsTakenOnLeavingAlthoughItsLimitCannotBeFormed) {
  page.type(C(T::Dm), "1");
  EXPECT_EQ(flow.state().Dm, 0.7f);  // 1 / (1 - Dm) has no value: the limits stay
  EXPECT_EQ(text(page, C(T::N3)), TypicalTextOf(T::N3));
  page.tab();
  EXPECT_TRUE(messages.texts.empty());
  // Leaving stores Dm without needing a limit. From here the record holds a Dm of 1 while the N3
  // box still shows the limit for 0.7, until an input that can be used runs the limits again.
  EXPECT_EQ(flow.state().Dm, 1.0f);
  EXPECT_EQ(text(page, C(T::N3)), TypicalTextOf(T::N3));
}

TEST_F(TransformerPageTest, VdsIsJudgedByTheLimitItGives) {
  page.type(C(T::VdsMax), "400");
  // N1 drops by 6.52 when Vds drops by 250 V, about 0.026 per volt, so it crosses zero near 447.5
  // V. That is why 448 passes in the rows above and 400 is refused: the check on leaving looks at
  // the sign of this result, not at a fixed voltage.
  EXPECT_EQ(text(page, C(T::N1)), "-1.24");  // shown unclamped while typing
  page.tab();
  EXPECT_EQ(messages.texts, std::vector<std::string>{TransformerPage::kVdsMessage});
  EXPECT_EQ(text(page, C(T::VdsMax)), "650");
  EXPECT_EQ(text(page, C(T::N1)), TypicalTextOf(T::N1));
  EXPECT_EQ(flow.state().N1, 5.28f);
  // A refusal doesn't hold the focus: the text is replaced and Tab still goes on to the next box.
  EXPECT_EQ(page.focused(), C(T::K1));
}

TEST_F(TransformerPageTest, NOutsideTheRangeBecomesTheMiddleAndIsDesignedFor) {
  typeAndLeave(C(T::TurnsRatio), "5");
  EXPECT_EQ(messages.texts, std::vector<std::string>{"Type The Correct Value between  2.77to  4.69"});
  EXPECT_EQ(text(page, C(T::TurnsRatio)), "3.73");
  // The middle of the range: (2.77 + 4.69) / 2 = 3.73.
  EXPECT_EQ(flow.state().N, (2.77f + 4.69f) / 2);
  // This run starts from the record that the event left behind. The two can be equal only if one
  // more run changes nothing, which means that the design was already made for the replacement
  // 3.73 and not for the refused 5.
  const auto expected =
      fb::testing::RunOn(fb::transformer::UpdateTransformerDesign, fieldTexts(), flow.state());
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(flow.state(), expected.state);
  for (const auto& write : expected->writes)
    EXPECT_EQ(static_cast<TransformerPage&>(page).box(write.field).text(), write.text) << write.field;
  EXPECT_EQ(text(page, C(T::CriticalDuty)), "0.40");
  EXPECT_EQ(text(page, C(T::PrimaryTurns)), "50");
  // 50 primary turns over a ratio of 3.73 give 13.4, hence 13; with the default design it is 54
  // over 4, which is 13.5 and becomes 14.
  EXPECT_EQ(text(page, C(T::SecondaryTurns)), "13");
}

TEST_F(TransformerPageTest, NInsideTheRangeDesignsAgainEvenWhenItsTextStays) {
  typeAndLeave(C(T::TurnsRatio), "4");
  EXPECT_EQ(text(page, C(T::TurnsRatio)), "4.00");
  EXPECT_TRUE(messages.texts.empty());

  // Page 1 changes the rated power; page 2 keeps its results until one of
  // its own events runs the design again.
  page.click("Command2");
  // Page 1 writes the new power into the shared record, but page 2 isn't told. The inductance
  // checked below is therefore still the one for the old power, even after page 2 has been shown
  // again.
  page1().type(C(E::PoRated), "40");
  page1().click("Command2");
  EXPECT_EQ(text(page, C(T::Inductance)), TypicalTextOf(T::Inductance));
  page.focus(C(T::TurnsRatio));
  page.tab();  // "4.00" stays "4.00": no change, but the design runs
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_EQ(text(page, C(T::TurnsRatio)), "4.00");
  // Only the record had changed, so a different inductance proves that leaving the ratio box ran
  // the design although its text stayed the same.
  EXPECT_NE(text(page, C(T::Inductance)), TypicalTextOf(T::Inductance));
  EXPECT_EQ(flow.state().PoRated, 40.0f);
  const auto expected =
      fb::testing::RunOn(fb::transformer::UpdateTransformerDesign, fieldTexts(), flow.state());
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(flow.state(), expected.state);
}

TEST_F(TransformerPageTest, VacCriticalTakesEffectOnlyOnLeaving) {
  page.type(C(T::VacCritical), "120");
  EXPECT_EQ(text(page, C(T::CriticalBulk)), TypicalTextOf(T::CriticalBulk));
  EXPECT_EQ(flow.state().VacCritical, 140.0f);
  page.tab();
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_EQ(flow.state().VacCritical, 120.0f);
  // The bulk voltages in these tests fit the root of 2 x Vac^2 less about 6718. For 120 V that is
  // 28800 - 6718 = 22082, whose root is 148.60. For 60 V, 482 is left and the value passes; for 50
  // V, 5000 - 6718 is negative and there is no real root.
  EXPECT_EQ(text(page, C(T::CriticalBulk)), "148.60");
}

TEST_F(TransformerPageTest, VacCriticalWithoutARealBulkVoltageRecalculatesNothing) {
  const DesignState before = flow.state();
  const PageTexts boxesBefore = texts();
  typeAndLeave(C(T::VacCritical), "50");
  EXPECT_EQ(messages.texts, std::vector<std::string>{TransformerPage::kVacCriticalMessage});
  EXPECT_EQ(text(page, C(T::VacCritical)), "90");
  // The box now reads 90 while the record still holds 140. The two disagree on purpose until some
  // event runs the design and reads the box.
  EXPECT_EQ(flow.state(), before);
  PageTexts expected = boxesBefore;
  expected[C(T::VacCritical)] = "90";
  EXPECT_EQ(texts(), expected);

  // The replacement is used by the next run of the design, whatever starts it.
  page.type(C(T::Ae), "80.0");
  EXPECT_EQ(flow.state().VacCritical, 90.0f);
  EXPECT_EQ(text(page, C(T::CriticalBulk)), "97.37");
}

TEST_F(TransformerPageTest, TooBigBmaxWarnsAndStaysWhicheverMemberIsLeft) {
  // The design uses the value while it is typed; the bound is checked only on leaving, and then
  // only with a warning.
  page.type(C(T::Bmax), "0.71");
  EXPECT_EQ(flow.state().Bmax, 0.71f);
  const std::string turns = text(page, C(T::PrimaryTurns));
  EXPECT_EQ(turns, "27");  // the design follows the typed value
  page.focus(C(T::Vaux));
  EXPECT_EQ(messages.texts, std::vector<std::string>{TransformerPage::kBmaxMessage});
  page.type(C(T::Vaux), "12");
  EXPECT_EQ(text(page, C(T::AuxTurns)), "3");  // 12 / 32 of 27 / 4 turns
  page.tab();
  // The second message comes from leaving the Vaux box. The check looks at the Bmax text whichever
  // of the two boxes is left, so a Bmax that is too big warns again each time.
  EXPECT_EQ(messages.texts,
            (std::vector<std::string>{TransformerPage::kBmaxMessage, TransformerPage::kBmaxMessage}));
  EXPECT_EQ(text(page, C(T::Bmax)), "0.71");
  EXPECT_EQ(flow.state().Bmax, 0.71f);
  EXPECT_EQ(text(page, C(T::PrimaryTurns)), turns);
}

TEST_F(TransformerPageTest, AeChangeRedesigns) {
  page.type(C(T::Ae), "100");
  EXPECT_EQ(flow.state().Ae, 100.0f);
  // A larger core area needs fewer turns, 43 in place of 54, while the inductance doesn't depend
  // on the area and must stay.
  EXPECT_EQ(text(page, C(T::PrimaryTurns)), "43");
  EXPECT_EQ(text(page, C(T::Inductance)), TypicalTextOf(T::Inductance));
}

// Label hints: a message, and nothing else changes.
struct HintRow {
  const char* name;
  const char* label;
  const char* message;
};

void PrintTo(const HintRow& row, std::ostream* os) { *os << row.name; }

class HintTest : public TransformerPageTest, public ::testing::WithParamInterface<HintRow> {};

TEST_P(HintTest, ShowsItsMessageAndChangesNothing) {
  const DesignState before = flow.state();
  const PageTexts boxesBefore = texts();
  const std::string focusBefore = page.focused();
  page.clickLabel(GetParam().label);
  EXPECT_EQ(messages.texts, std::vector<std::string>{GetParam().message});
  EXPECT_EQ(flow.state(), before);
  EXPECT_EQ(texts(), boxesBefore);
  // Had the label taken the focus, the box losing it would have run its check on leaving, which
  // can show a message or rewrite a text.
  EXPECT_EQ(page.focused(), focusBefore);
  EXPECT_EQ(flow.visible(), WindowId::Transformer);
}

// Builds the rows from two parallel arrays, because a test's name can't contain the parentheses of
// a control name. Entry i of kNames belongs to entry i of kLabels, and the loop runs over the
// length of kLabels, so a label added to one array needs its name in the other.
std::vector<HintRow> HintRows() {
  std::vector<HintRow> rows = {{"VdsSymbol", "Label10(0)", TransformerPage::kVdsHint},
                               {"DmSymbol", "Label110(10)", TransformerPage::kDmHint}};
  // Every member of the Label1 array, headings and descriptions alike.
  static const char* const kNames[] = {
      "Label1_0",  "Label1_1",  "Label1_2",  "Label1_3",  "Label1_4",  "Label1_5",  "Label1_6",
      "Label1_7",  "Label1_8",  "Label1_9",  "Label1_10", "Label1_11", "Label1_12", "Label1_13",
      "Label1_14", "Label1_15", "Label1_16", "Label1_17", "Label1_18", "Label1_19", "Label1_20",
      "Label1_21", "Label1_22", "Label1_23", "Label1_24", "Label1_25", "Label1_26", "Label1_27"};
  static const char* const kLabels[] = {
      "Label1(0)",  "Label1(1)",  "Label1(2)",  "Label1(3)",  "Label1(4)",  "Label1(5)",  "Label1(6)",
      "Label1(7)",  "Label1(8)",  "Label1(9)",  "Label1(10)", "Label1(11)", "Label1(12)", "Label1(13)",
      "Label1(14)", "Label1(15)", "Label1(16)", "Label1(17)", "Label1(18)", "Label1(19)", "Label1(20)",
      "Label1(21)", "Label1(22)", "Label1(23)", "Label1(24)", "Label1(25)", "Label1(26)", "Label1(27)"};
  for (std::size_t i = 0; i < std::size(kLabels); ++i) {
    rows.push_back({kNames[i], kLabels[i], TransformerPage::kCriticalModeHint});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Labels, HintTest, ::testing::ValuesIn(HintRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformerPageTest, OtherLabelsShowNothing) {
  // Labels without a hint, some of them members of other label arrays; a click on them must be
  // accepted in silence.
  for (const char* label : {"Label2(2)", "Label11(24)", "Label16(28)", "Label6", "Label9", "Label19"}) {
    page.clickLabel(label);
  }
  EXPECT_TRUE(messages.texts.empty());
}

// A box in the middle of being retyped, or with a value the design cannot
// use, leaves the last good results in place, also when it is left.
struct BadInputRow {
  // Owns its text, unlike the names in the other rows, because most of these are put together at
  // run time, such as Vds and Empty to VdsEmpty.
  std::string name;
  const char* box;
  const char* typed;
  // Whether Tab follows the typing. It is false where leaving the box would bring a message and a
  // replacement.
  bool leave;
};

void PrintTo(const BadInputRow& row, std::ostream* os) { *os << row.name; }

class BadInputTest : public TransformerPageTest, public ::testing::WithParamInterface<BadInputRow> {};

TEST_P(BadInputTest, KeepsTheLastGoodResults) {
  const BadInputRow& row = GetParam();
  const DesignState before = flow.state();
  // The typed text itself stays in its box, so it is the one difference allowed between the page
  // before and after.
  PageTexts expected = texts();
  expected[row.box] = row.typed;
  page.type(row.box, row.typed);
  if (row.leave) page.tab();
  EXPECT_EQ(flow.state(), before);
  EXPECT_EQ(texts(), expected);
  EXPECT_TRUE(messages.texts.empty());
  // Looks through every box of the page, since a division by zero or an invalid root would appear
  // as one of these words in a result.
  for (const auto& [box, shown] : texts()) {
    EXPECT_EQ(shown.find("inf"), std::string::npos) << box;
    EXPECT_EQ(shown.find("nan"), std::string::npos) << box;
  }

  // Its default text back brings the same results back.
  page.type(row.box, fb::FindByControl(fb::Page::Transformer, row.box)->defaultText);
  // One result from each calculation: N1 stands for the limits and the primary turns for the
  // design.
  EXPECT_EQ(text(page, C(T::N1)), TypicalTextOf(T::N1));
  EXPECT_EQ(text(page, C(T::PrimaryTurns)), TypicalTextOf(T::PrimaryTurns));
}

std::vector<BadInputRow> BadInputRows() {
  std::vector<BadInputRow> rows;
  const std::pair<const char*, const char*> inputs[] = {{C(T::VdsMax), "Vds"},
                                                        {C(T::K1), "K1"},
                                                        {C(T::VdoMax), "Vdo"},
                                                        {C(T::K2), "K2"},
                                                        {C(T::RectifierDrop), "Vd"},
                                                        {C(T::Dm), "Dm"},
                                                        {C(T::TurnsRatio), "N"},
                                                        {C(T::VacCritical), "VacCritical"},
                                                        {C(T::Ae), "Ae"},
                                                        {C(T::Bmax), "Bmax"},
                                                        {C(T::Vaux), "Vaux"}};
  // The states a box passes through while a number is being retyped: cleared, then only a sign or
  // a point, as on the way to -0.5 or .5.
  const std::pair<const char*, const char*> typed[] = {{"", "Empty"}, {"-", "LoneSign"}, {".", "LonePoint"}};
  for (const auto& [box, quantity] : inputs) {
    for (const auto& [text, kind] : typed) rows.push_back({std::string(quantity) + kind, box, text, true});
  }
  // Numbers the calculations cannot use: a rectifier drop that cancels the
  // output voltage, and a zero ratio while it is being typed.
  rows.push_back({"VdCancellingTheOutputVoltage", C(T::RectifierDrop), "-32", true});
  // The ratio 0 isn't left, because it lies below the range from 2.77 to 4.69 and Tab would
  // replace it with 3.73 and show the range message.
  rows.push_back({"ZeroRatioWhileTyping", C(T::TurnsRatio), "0", false});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest, ::testing::ValuesIn(BadInputRows()),
                         [](const auto& info) { return info.param.name; });

TEST_F(TransformerPageTest, ButtonsMoveWithoutATest) {
  const DesignState before = flow.state();
  const PageTexts boxesBefore = texts();
  // The button names carry no common meaning across the pages. Here Command1 opens the maker's
  // page, Command3 goes forward and Command2 goes back, whereas on page 1 Command2 is the one that
  // goes forward.
  page.click("Command1");
  EXPECT_EQ(openedFrom, std::vector<WindowId>{WindowId::Transformer});
  EXPECT_EQ(flow.visible(), WindowId::Transformer);
  EXPECT_EQ(flow.state(), before);
  EXPECT_EQ(texts(), boxesBefore);

  page.click("Command3");
  EXPECT_EQ(flow.visible(), WindowId::Winding);
  // Goes back through the flow itself, so that the test doesn't depend on the buttons of page 3.
  flow.move(WindowId::Winding, WindowId::Transformer);
  page.click("Command2");
  EXPECT_EQ(flow.visible(), WindowId::Electrical);
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(TransformerPageTest, NextDoesNotCheckARatioThatWasNeverLeft) {
  typeAndLeave(C(T::Dm), "0.6");  // the range now ends below the ratio 4
  EXPECT_EQ(text(page, C(T::NMax)), "3.01");
  // The range is now 2.77 to 3.01 and the ratio is 4, yet no message comes: the ratio is checked
  // only when its own box is left, and the focus was never in it.
  page.click("Command3");
  EXPECT_EQ(flow.visible(), WindowId::Winding);
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_EQ(text(page, C(T::TurnsRatio)), "4");
}

TEST_F(TransformerPageTest, ClickingNextLeavesTheRatioBoxFirst) {
  page.type(C(T::TurnsRatio), "50");
  // The click first takes the focus from the ratio box, whose check replaces 50 with 3.73 and runs
  // the design; only then does the button move on. Page 3 therefore finds the replaced ratio in
  // the record.
  page.click("Command3");
  EXPECT_EQ(messages.texts, std::vector<std::string>{"Type The Correct Value between  2.77to  4.69"});
  EXPECT_EQ(text(page, C(T::TurnsRatio)), "3.73");
  EXPECT_EQ(flow.visible(), WindowId::Winding);
  EXPECT_EQ(flow.state().N, 3.73f);
}

TEST_F(TransformerPageTest, ShownAgainKeepsItsFirstResults) {
  const PageTexts first = texts();
  const DesignState firstState = flow.state();
  page.click("Command2");
  page1().type(C(E::VoRated), "24");  // rated output voltage
  page1().click("Command2");
  EXPECT_EQ(&page, flow.window(WindowId::Transformer));
  EXPECT_EQ(texts(), first);
  EXPECT_EQ(flow.state().VoRated, 24.0f);
  // The record is mixed at this point: the output voltage is new, while the limits and turns still
  // belong to the old one.
  EXPECT_EQ(flow.state().N1, firstState.N1);
  EXPECT_EQ(flow.state().Nsec, firstState.Nsec);

  // One of its own inputs runs the limits with the new record, and the
  // design keeps its first figures.
  page.type(C(T::RectifierDrop), "0.7");
  // The drop is an input of the limits only, so N1 takes in the 24 V at last, while the turns and
  // the critical bulk voltage wait for an event that runs the design.
  EXPECT_NE(text(page, C(T::N1)), first.at(C(T::N1)));
  EXPECT_EQ(text(page, C(T::PrimaryTurns)), first.at(C(T::PrimaryTurns)));
  EXPECT_EQ(text(page, C(T::CriticalBulk)), first.at(C(T::CriticalBulk)));
}

}  // namespace
}  // namespace corvane::ui
