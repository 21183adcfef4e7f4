/*
 * Drives the winding page through its window model: text goes into named boxes, buttons are
 * clicked, and the shown texts, the design record, the messages and the visible window are
 * compared. The fixture walks through pages 1 and 2 to get there and can put turns into the record
 * on the way, which page 3 takes over at its first showing. The parameterised suites share one
 * worked example of 40 primary and 10 secondary turns, and its figures set the typed limits in
 * their tables. Depth and gauges act when their box is left, the other inputs as they are typed,
 * so several tables say whether to leave the box.
 */
#include "ui/pages/winding_page.h"

#include <map>
#include <string>
#include <vector>

#include "core/numeric_text.h"
#include "tests/ui/pages/wizard_fixture.h"

namespace corvane::ui {
namespace {

using Texts = std::map<std::string, std::string>;
using Strings = std::vector<std::string>;

// Every box the two routines write.
const char* const kResultBoxes[] = {"Text1",  "Text19(1)", "Text3", "Text2",  "Text4",  "Text10",
                                    "Text9",  "Text5",     "Text6", "Text14", "Text12", "Text13",
                                    "Text11", "Text7",     "Text8", "Text15", "Text16"};

class WindingPageTest : public WizardFixture {
 protected:
  // Dereferences the pointer from the flow without a check, so call it only once the wizard has
  // been opened.
  WindowModel& page2() { return *flow.window(WindowId::Transformer); }
  WindowModel& page3() { return *flow.window(WindowId::Winding); }

  // Page 1 Next, then page 2 Next.
  WindowModel& reachPage3() {
    toPage2();
    page2().click("Command3");
    return page3();
  }

  // The same, with the turns in the record that page 2 would have left.
  WindowModel& reachPage3With(const char* primaryTurns, float secondaryTurns) {
    toPage2();
    // The record has to be changed before page 3 opens: its turns boxes are filled at the first
    // showing and do not follow the record afterwards. The primary turns are kept as text, the
    // secondary turns as a float.
    flow.state().NpriText = MixedValue::Text(primaryTurns);
    flow.state().Nsec = secondaryTurns;
    page2().click("Command3");
    return page3();
  }

  // Takes a snapshot keyed by box name, so two moments can be compared in one step. The texts are
  // compared as shown, which makes trailing zeros count: 0.3 and 0.30 are different results.
  Texts results(WindowModel& page) {
    Texts texts;
    for (const char* name : kResultBoxes) texts[name] = page.box(name).text();
    return texts;
  }

 private:
  // Returns void because a fatal gtest assertion can only stand in a void function; the callers
  // that return a window therefore leave the check to this helper.
  void toPage2() {
    openWizard().click("Command2");
    ASSERT_EQ(flow.visible(), WindowId::Transformer);
  }
};

TEST_F(WindingPageTest, TypicalRunTakesTheTurnsOfPage2) {
  WindowModel& page = reachPage3();
  EXPECT_EQ(text(page, "Text18(1)"), "54");
  EXPECT_EQ(text(page, "Text22(2)"), "14");
  // With three layers, 54 turns give 18 per layer, and 18 * 0.3 is the width 5.4 in Text9. On the
  // secondary side 14 / 3 is rounded to 4.67 first, and 4.67 * 0.59 gives 2.7553 in Text8.
  const Texts expected = {{"Text19(1)", "28.08"}, {"Text9", "5.4"},  {"Text8", "2.7553"}, {"Text5", "0.9"},
                          {"Text15", "1.77"},     {"Text6", "1.59"}, {"Text16", "0.07"}};
  for (const auto& [box, shown] : expected) EXPECT_EQ(text(page, box.c_str()), shown) << box;
  const DesignState& s = flow.state();
  // The primary resistance and gauge are recorded as text exactly as shown, the secondary ones as
  // floats, hence the two kinds of comparison.
  EXPECT_EQ(s.RpriText, MixedValue::Text("1.59"));
  EXPECT_EQ(s.Rsec, 0.07f);
  EXPECT_EQ(s.AwgPriText, MixedValue::Text("30"));
  EXPECT_EQ(s.AwgSec, 29.0f);
  page.click("Command2");
  EXPECT_EQ(flow.visible(), WindowId::Loss);
  EXPECT_TRUE(messages.texts.empty());
}

// Design defaults with 40 primary and 10 secondary turns in the record.
class WorkedExampleTest : public WindingPageTest {
 protected:
  // The base fixture is complete before this runs, so the page reference can be bound here and is
  // ready when a test body starts.
  WorkedExampleTest() : page(reachPage3With("40", 10)) {}
  void leave() { page.tab(); }
  WindowModel& page;
};

TEST_F(WorkedExampleTest, FirstShowingGivesBothWorkedExamples) {
  // Later tests lean on these figures. The widths come from rounded turns per layer: 13.33 * 0.3 =
  // 3.999 and 3.33 * 0.59 = 1.9647. The builds are three layers of wire: 3 * 0.3 = 0.9 and 3 *
  // 0.59 = 1.77, together 2.67. The area 28.08 is the bobbin width 7.8 times the depth 3.6.
  const Texts expected = {
      {"Text1", "13.33"}, {"Text19(1)", "28.08"}, {"Text3", "0.59"},   {"Text2", "0.3"},  {"Text4", "0.25"},
      {"Text10", "0.30"}, {"Text9", "3.999"},     {"Text5", "0.9"},    {"Text6", "1.18"}, {"Text14", "3.33"},
      {"Text12", "2.34"}, {"Text13", "0.59"},     {"Text11", "0.285"}, {"Text7", "0.59"}, {"Text8", "1.9647"},
      {"Text15", "1.77"}, {"Text16", "0.05"}};
  EXPECT_EQ(results(page), expected);
  EXPECT_EQ(text(page, "Text18(1)"), "40");
  EXPECT_EQ(text(page, "Text22(2)"), "10");
  EXPECT_EQ(flow.state().RpriText, MixedValue::Text("1.18"));
  EXPECT_EQ(flow.state().Rsec, 0.05f);
  EXPECT_EQ(page.focused(), "Text20(0)");
  EXPECT_EQ(page.tabOrder(), (Strings{"Text20(0)", "Text21(3)", "Text18(0)", "Text20(1)", "Text21(0)",
                                      "Text19(0)", "Text18(1)", "Text20(2)", "Text21(1)", "Text19(2)",
                                      "Text22(2)", "Command2", "Command1", "Text18(3)", "Command3"}));
}

TEST_F(WorkedExampleTest, PrevAndTheMakerPageLeaveTheWindings) {
  const Texts before = results(page);
  page.click("Command3");
  // The button reports the window it was pressed in and page 3 stays visible. Nothing is typed
  // before the snapshots are compared, so a difference could only come from leaving the page and
  // showing it again.
  EXPECT_EQ(openedFrom, std::vector<WindowId>{WindowId::Winding});
  EXPECT_EQ(flow.visible(), WindowId::Winding);
  page.click("Command1");
  EXPECT_EQ(flow.visible(), WindowId::Transformer);
  page2().click("Command3");
  EXPECT_EQ(results(page), before);
}

// One input changed before Next; a null box means the worked example is tested as it stands.
struct FitRow {
  const char* name;
  const char* box;
  const char* typed;
  const char* message;  // nullptr when both windings fit and page 4 shows
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of the
// row type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const FitRow& row, std::ostream* os) { *os << row.name; }

class FitTest : public WorkedExampleTest, public ::testing::WithParamInterface<FitRow> {};

// The typed box is left for Next itself, so a depth or a gauge is taken by
// its focus loss before the test.
TEST_P(FitTest, NextMovesOnlyWhenBothWindingsFit) {
  const FitRow& row = GetParam();
  if (row.box) page.type(row.box, row.typed);
  page.click("Command2");
  if (row.message) {
    EXPECT_EQ(messages.texts, Strings{row.message});
    EXPECT_EQ(flow.visible(), WindowId::Winding);
  } else {
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(flow.visible(), WindowId::Loss);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FitTest,
    ::testing::Values(FitRow{"WorkedExampleFits", nullptr, nullptr, nullptr},
                      FitRow{"PrimaryWiderThanBobbin", "Text18(3)", "3.9", WindingPage::kPrimaryTooWide},
                      FitRow{"PrimaryAsWideAsBobbin", "Text18(3)", "3.999", nullptr},
                      FitRow{"BothWiderShowsThePrimaryOnly", "Text18(3)", "1.9",
                             WindingPage::kPrimaryTooWide},
                      FitRow{"SecondaryWiderThanBobbin", "Text22(2)", "40", WindingPage::kSecondaryTooWide},
                      FitRow{"BuildsDeeperThanBobbin", "Text20(0)", "2.6", WindingPage::kTooDeep},
                      FitRow{"BuildsAsDeepAsBobbin", "Text20(0)", "2.67", nullptr},
                      FitRow{"PrimaryGaugeTakenAtNext", "Text20(1)", "23", WindingPage::kPrimaryTooWide}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkedExampleTest, LeavingTheDepthBoxRoundsTheAreaThroughTheRoutines) {
  page.type("Text18(3)", "7.85");
  page.type("Text20(0)", "3.65");
  EXPECT_EQ(text(page, "Text19(1)"), "28.26");  // typed, not yet left
  Strings shown;
  // Records each text the area box shows, because the unrounded value is overwritten within the
  // same focus loss and the final text alone would not reveal it.
  page.box("Text19(1)").onShown = [&] { shown.push_back(text(page, "Text19(1)")); };
  leave();
  // Leaving the depth box first writes the plain product 7.85 * 3.65 = 28.6525; the recalculation
  // that follows rewrites it with two decimals.
  EXPECT_EQ(shown, (Strings{"28.6525", "28.65"}));
  EXPECT_EQ(text(page, "Text19(1)"), "28.65");
  EXPECT_EQ(text(page, "Text3"), "0.59");
  // Follows the new width, not the area: 7.85 / 3.33 turns per layer is 2.36 after rounding.
  EXPECT_EQ(text(page, "Text12"), "2.36");
}

struct PendingRow {
  const char* name;
  const char* box;
  const char* typed;
};

void PrintTo(const PendingRow& row, std::ostream* os) { *os << row.name; }

class PendingTest : public WorkedExampleTest, public ::testing::WithParamInterface<PendingRow> {};

TEST_P(PendingTest, DepthAndGaugesTakeEffectWhenTheBoxIsLeft) {
  // Focus moves before the snapshot, since the page opens with the depth box focused and leaving
  // that box recalculates by itself.
  page.focus(GetParam().box);
  const Texts before = results(page);
  const DesignState record = flow.state();
  page.type(GetParam().box, GetParam().typed);
  // Neither the result boxes nor the gauges in the record may move while the text is only typed.
  EXPECT_EQ(results(page), before);
  EXPECT_EQ(flow.state().AwgPriText, record.AwgPriText);
  EXPECT_EQ(flow.state().AwgSec, record.AwgSec);
  leave();
  EXPECT_NE(results(page), before);
  EXPECT_TRUE(messages.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, PendingTest,
                         ::testing::Values(PendingRow{"Depth", "Text20(0)", "3"},
                                           PendingRow{"PrimaryGauge", "Text20(1)", "28"},
                                           PendingRow{"SecondaryGauge", "Text20(2)", "26"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One input and the windings it must recompute; leaveBox is set for the depth and the gauges,
// which wait for the focus loss.
struct RecalcRow {
  const char* name;
  const char* box;
  const char* typed;
  bool leaveBox;
  bool primary;    // the primary winding is recomputed
  bool secondary;  // the secondary winding is recomputed
};

void PrintTo(const RecalcRow& row, std::ostream* os) { *os << row.name; }

class RecalcTest : public WorkedExampleTest, public ::testing::WithParamInterface<RecalcRow> {};

// Marks one result of each winding that only a run of its routine writes,
// once the focus is in the box (leaving the depth box recomputes both).
TEST_P(RecalcTest, EachInputRecomputesItsWindings) {
  const RecalcRow& row = GetParam();
  page.focus(row.box);
  // The marks overwrite real results, so a box still reading "marked" proves that its routine did
  // not run, even where a run would have produced the same figures as before.
  page.box("Text2").setText("marked");
  page.box("Text13").setText("marked");
  page.type(row.box, row.typed);
  if (row.leaveBox) leave();
  EXPECT_EQ(text(page, "Text2") != "marked", row.primary);
  EXPECT_EQ(text(page, "Text13") != "marked", row.secondary);
}

// The two width rows differ in the area box. 7.80 * 3.6 is still 28.08, so only the primary runs;
// 7.9 * 3.6 changes the area, and that brings in the secondary. The depth row shows that leaving
// the box recalculates even when the number is the same and a line break follows it.
INSTANTIATE_TEST_SUITE_P(
    Rows, RecalcTest,
    ::testing::Values(RecalcRow{"BobbinName", "Text18(0)", "EE25", false, true, false},
                      RecalcRow{"PrimaryTurns", "Text18(1)", "41", false, true, false},
                      RecalcRow{"BobbinWidthSameArea", "Text18(3)", "7.80", false, true, false},
                      RecalcRow{"BobbinWidthNewArea", "Text18(3)", "7.9", false, true, true},
                      RecalcRow{"SecondaryTurns", "Text22(2)", "11", false, false, true},
                      RecalcRow{"PrimaryLayers", "Text19(0)", "2", false, true, true},
                      RecalcRow{"SecondaryLayers", "Text19(2)", "2", false, true, true},
                      RecalcRow{"PrimaryParallelWires", "Text21(0)", "2", false, true, true},
                      RecalcRow{"SecondaryParallelWires", "Text21(1)", "2", false, true, true},
                      RecalcRow{"MeanTurnLength", "Text21(3)", "60", false, true, true},
                      RecalcRow{"DepthLeftUnchanged", "Text20(0)", "3.6\r\n", true, true, true},
                      RecalcRow{"PrimaryGaugeLeft", "Text20(1)", "28", true, true, true},
                      RecalcRow{"SecondaryGaugeLeft", "Text20(2)", "28", true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// No focus loss is needed here: the record and the turns per layer follow the typing, 45 / 3 =
// 15.00 and 12 / 3 = 4.00.
TEST_F(WorkedExampleTest, TurnsBoxesTakeTheirTurnsIntoTheRecord) {
  page.type("Text18(1)", "45");
  EXPECT_EQ(flow.state().NpriText, MixedValue::Text("45"));
  EXPECT_EQ(text(page, "Text1"), "15.00");
  page.type("Text22(2)", "12");
  EXPECT_EQ(flow.state().Nsec, 12.0f);
  EXPECT_EQ(text(page, "Text14"), "4.00");
}

struct GaugeRow {
  const char* name;
  const char* gauge;
};

void PrintTo(const GaugeRow& row, std::ostream* os) { *os << row.name; }

class RefusedGaugeTest : public WorkedExampleTest, public ::testing::WithParamInterface<GaugeRow> {};

TEST_P(RefusedGaugeTest, GaugeWithoutTripleWireIsReplacedAndRecalculated) {
  page.type("Text20(2)", GetParam().gauge);
  leave();
  EXPECT_EQ(messages.texts, Strings{"Pls Retype AWG Value"});
  EXPECT_EQ(text(page, "Text20(2)"), "26");
  const Texts gauge26 = {{"Text13", "0.7"},  {"Text11", "0.4"}, {"Text7", "0.70"},
                         {"Text8", "2.331"}, {"Text15", "2.1"}, {"Text16", "0.04"}};
  for (const auto& [box, shown] : gauge26) EXPECT_EQ(text(page, box.c_str()), shown) << box;
  EXPECT_EQ(flow.state().AwgSec, 26.0f);
  EXPECT_EQ(flow.state().Rsec, 0.04f);
  // The fit test sees the build of gauge 26 (0.9 + 2.1), not the refused
  // gauge's build of 0.
  messages.texts.clear();
  // A depth of 2.9 tells the builds apart: 0.9 + 2.1 = 3.0 is too deep, whereas the earlier gauge
  // (0.9 + 1.77 = 2.67) or a build of 0 would fit.
  page.type("Text20(0)", "2.9");
  page.click("Command2");
  EXPECT_EQ(messages.texts, Strings{WindingPage::kTooDeep});
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedGaugeTest,
                         ::testing::Values(GaugeRow{"NoTripleWireAtAll", "35"},
                                           GaugeRow{"BareDiameterButNoOuter", "33"},
                                           GaugeRow{"ThickerThanOffered", "12"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkedExampleTest, GaugeRefusedInsideANestedRunIsReportedOnce) {
  // With the primary unable to run, the area is left unrounded by the focus
  // loss and rewritten by the secondary routine itself, whose nested run
  // meets the refused gauge first.
  page.type("Text19(0)", "0");
  page.type("Text18(3)", "7.85");
  page.type("Text20(0)", "3.65");
  // Going to this box takes the focus from the depth box, which leaves 28.6525 in the area box for
  // the secondary routine to round later.
  page.type("Text20(2)", "35");
  leave();
  EXPECT_EQ(messages.texts, Strings{"Pls Retype AWG Value"});
  EXPECT_EQ(text(page, "Text20(2)"), "26");
  EXPECT_EQ(text(page, "Text19(1)"), "28.65");
  // Same figures as for a gauge refused without nesting, so the outer run has to end with the
  // replacement gauge too.
  EXPECT_EQ(text(page, "Text13"), "0.7");
  EXPECT_EQ(text(page, "Text15"), "2.1");
  EXPECT_EQ(flow.state().AwgSec, 26.0f);
}

struct BadInputRow {
  const char* name;
  const char* box;
  const char* typed;
  bool leaveBox;
};

void PrintTo(const BadInputRow& row, std::ostream* os) { *os << row.name; }

class BadInputTest : public WorkedExampleTest, public ::testing::WithParamInterface<BadInputRow> {};

// Input that cannot be calculated is passed over silently, and resistances and gauges in the
// record stay with the results they belong to. The turns in the record are not compared here.
TEST_P(BadInputTest, KeepsTheLastGoodResults) {
  const BadInputRow& row = GetParam();
  const Texts before = results(page);
  const DesignState record = flow.state();
  page.type(row.box, row.typed);
  if (row.leaveBox) leave();
  EXPECT_EQ(results(page), before);
  EXPECT_EQ(flow.state().RpriText, record.RpriText);
  EXPECT_EQ(flow.state().Rsec, record.Rsec);
  EXPECT_EQ(flow.state().AwgPriText, record.AwgPriText);
  EXPECT_EQ(flow.state().AwgSec, record.AwgSec);
  EXPECT_TRUE(messages.texts.empty());
}

// 1e300 still fits a double but not the float that holds the secondary turns, while 1e999 exceeds
// both. Zero layers or parallel wires are numbers, yet they must be treated like missing input.
// Gauges 9 and 42 keep the old results without a message, unlike the gauges that are replaced by
// 26.
INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest,
                         ::testing::Values(BadInputRow{"EmptyPrimaryTurns", "Text18(1)", "", false},
                                           BadInputRow{"LoneSignPrimaryTurns", "Text18(1)", "-", false},
                                           BadInputRow{"EmptySecondaryTurns", "Text22(2)", "", false},
                                           BadInputRow{"LoneSignSecondaryTurns", "Text22(2)", "-", false},
                                           BadInputRow{"HugeSecondaryTurns", "Text22(2)", "1e300", false},
                                           BadInputRow{"SecondaryTurnsBeyondDouble", "Text22(2)", "1e999",
                                                       false},
                                           BadInputRow{"EmptyBobbinWidth", "Text18(3)", "", false},
                                           BadInputRow{"LettersForDepth", "Text20(0)", "abc", true},
                                           BadInputRow{"LoneSignMeanTurnLength", "Text21(3)", "-", false},
                                           BadInputRow{"ZeroPrimaryLayers", "Text19(0)", "0", false},
                                           BadInputRow{"ZeroSecondaryLayers", "Text19(2)", "0", false},
                                           BadInputRow{"ZeroPrimaryParallelWires", "Text21(0)", "0", false},
                                           BadInputRow{"ZeroSecondaryParallelWires", "Text21(1)", "0", false},
                                           BadInputRow{"PrimaryGaugeBelowTable", "Text20(1)", "9", true},
                                           BadInputRow{"PrimaryGaugeAboveTable", "Text20(1)", "42", true},
                                           BadInputRow{"SecondaryGaugeBelowTable", "Text20(2)", "9", true},
                                           BadInputRow{"SecondaryGaugeAboveTable", "Text20(2)", "42", true},
                                           BadInputRow{"EmptySecondaryGauge", "Text20(2)", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The overflowing width must not count as a bobbin wide enough for anything: Next neither moves on
// nor shows a message.
TEST_F(WorkedExampleTest, BobbinBeyondTheRangeOfADoubleStaysOnThePage) {
  page.type("Text18(3)", "1e999");
  page.click("Command2");
  EXPECT_EQ(flow.visible(), WindowId::Winding);
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(WindingPageTest, TurnsBoxesKeepTheirTextWhenPage2ChangesTheTurns) {
  WindowModel& page = reachPage3();
  page.click("Command1");
  page2().type("Text32(1)", "100");  // a larger core area needs fewer turns
  const MixedValue primaryTurns = flow.state().NpriText;
  const float secondaryTurns = flow.state().Nsec;
  // Guards the premise: if page 2 had left the turns at 54 and 14, the unchanged boxes below would
  // prove nothing.
  ASSERT_NE(primaryTurns, MixedValue::Text("54"));
  ASSERT_NE(secondaryTurns, 14.0f);
  page2().click("Command3");
  EXPECT_EQ(text(page, "Text18(1)"), "54");
  EXPECT_EQ(text(page, "Text22(2)"), "14");
  EXPECT_EQ(text(page, "Text6"), "1.59");
  // The next run of both routines takes the turns per layer from the
  // record and the resistance from the boxes.
  page.type("Text21(3)", "63");
  // The record and the box now disagree on the turns. Text1 uses the new turns over three layers,
  // while the resistance still matches the 54 in the box.
  EXPECT_EQ(text(page, "Text1"), PatternText(primaryTurns.toDouble() / 3, Pattern::TwoDecimals));
  EXPECT_EQ(text(page, "Text6"), "1.59");
}

}  // namespace
}  // namespace corvane::ui
