/*
 * Drives the winding page of a wizard without a display and checks the shown results, the design
 * record, the messages and the window Next leads to. Each test walks there through the earlier
 * pages, either with the turns of the typical run or with 40 and 10 turns put into the record, and
 * then types into boxes. The bobbin depth and the two gauges act only when the focus leaves their
 * box, the other inputs as soon as they are typed, so tests of the first kind need a tab or a
 * button click after typing.
 */
#include "wizard/winding_page.h"

#include <map>
#include <string>
#include <vector>

#include "core/numeric_text.h"
#include "tests/support/typical_texts.h"
#include "tests/wizard/wizard_fixture.h"

namespace corvane::ui {
namespace {

using corvane::testing::TypicalTextOf;

using Texts = std::map<std::string, std::string>;
using Strings = std::vector<std::string>;

// Every box the two routines write.
const char* const kResultBoxes[] = {C(W::PriTurnsPerLayer), C(W::WindingArea),     C(W::PriPitch),
                                    C(W::PriOuterDiameter), C(W::PriBareDiameter), C(W::PriWidthPerTurn),
                                    C(W::PriWindingWidth),  C(W::PriBuild),        C(W::PriResistance),
                                    C(W::SecTurnsPerLayer), C(W::SecPitch),        C(W::SecOuterDiameter),
                                    C(W::SecBareDiameter),  C(W::SecWidthPerTurn), C(W::SecWindingWidth),
                                    C(W::SecBuild),         C(W::SecResistance)};

class WindingPageTest : public WizardFixture {
 protected:
  // Both accessors dereference the window pointer at once, so call them only after the step that
  // opens their page.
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
    // The turns go in after page 2 has opened and before its Next, so page 3 finds them in the
    // record at its first showing. The primary count is kept as text, the secondary as a float.
    flow.state().NpriText = MixedValue::Text(primaryTurns);
    flow.state().Nsec = secondaryTurns;
    page2().click("Command3");
    return page3();
  }

  // A snapshot by box name. Two snapshots compare as whole maps, so one changed result is enough
  // to make them differ.
  Texts results(WindowModel& page) {
    Texts texts;
    for (const char* name : kResultBoxes) texts[name] = page.box(name).text();
    return texts;
  }

 private:
  // ASSERT_EQ can only be used in a function that returns void, so this step stands apart from the
  // helpers that return a window.
  void toPage2() {
    openWizard().click("Command2");
    ASSERT_EQ(flow.visible(), WindowId::Transformer);
  }
};

// Nothing is put into the record here, so the turns come from page 2 itself. With 54 primary turns
// on 3 layers at 0.30 a turn the winding is 18 x 0.30 = 5.4 wide, well inside the 7.8 bobbin, and
// Next moves on without a message.
TEST_F(WindingPageTest, TypicalRunTakesTheTurnsOfPage2) {
  WindowModel& page = reachPage3();
  EXPECT_EQ(text(page, C(W::PriTurns)), TypicalTextOf(W::PriTurns));
  EXPECT_EQ(text(page, C(W::SecTurns)), TypicalTextOf(W::SecTurns));
  const Texts expected = {{C(W::WindingArea), "28.08"},
                          {C(W::PriWindingWidth), TypicalTextOf(W::PriWindingWidth)},
                          {C(W::SecWindingWidth), TypicalTextOf(W::SecWindingWidth)},
                          {C(W::PriBuild), TypicalTextOf(W::PriBuild)},
                          {C(W::SecBuild), TypicalTextOf(W::SecBuild)},
                          {C(W::PriResistance), TypicalTextOf(W::PriResistance)},
                          {C(W::SecResistance), TypicalTextOf(W::SecResistance)}};
  for (const auto& [box, shown] : expected) EXPECT_EQ(text(page, box.c_str()), shown) << box;
  const DesignState& s = flow.state();
  EXPECT_EQ(s.RpriText, MixedValue::Text("1.59"));
  // An exact float comparison works because the record holds the rounded figure the box shows, not
  // the unrounded resistance.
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
  // The base classes are built first, so the flow is already running when the page is reached
  // here. GoogleTest builds a new fixture for each test, so typed values don't carry over from one
  // row to the next.
  WorkedExampleTest() : page(reachPage3With("40", 10)) {}
  // Tab moves the focus to the next control, which runs the focus-loss handler of the box typed
  // into last. It must therefore directly follow the typing it is meant to finish.
  void leave() { page.tab(); }
  WindowModel& page;
};

// The figures build on rounded ones. 40 turns on 3 layers show as 13.33, and 13.33 x 0.30 gives
// the width 3.999, not 4. Likewise 10 / 3 shows as 3.33, and 3.33 x 0.59 gives 1.9647. The area is
// 7.8 x 3.6 = 28.08, and the secondary pitch is 7.8 / 3.33 = 2.34.
TEST_F(WorkedExampleTest, FirstShowingGivesBothWorkedExamples) {
  const Texts expected = {{C(W::PriTurnsPerLayer), "13.33"}, {C(W::WindingArea), "28.08"},
                          {C(W::PriPitch), "0.59"},          {C(W::PriOuterDiameter), "0.3"},
                          {C(W::PriBareDiameter), "0.25"},   {C(W::PriWidthPerTurn), "0.30"},
                          {C(W::PriWindingWidth), "3.999"},  {C(W::PriBuild), TypicalTextOf(W::PriBuild)},
                          {C(W::PriResistance), "1.18"},     {C(W::SecTurnsPerLayer), "3.33"},
                          {C(W::SecPitch), "2.34"},          {C(W::SecOuterDiameter), "0.59"},
                          {C(W::SecBareDiameter), "0.285"},  {C(W::SecWidthPerTurn), "0.59"},
                          {C(W::SecWindingWidth), "1.9647"}, {C(W::SecBuild), TypicalTextOf(W::SecBuild)},
                          {C(W::SecResistance), "0.05"}};
  EXPECT_EQ(results(page), expected);
  EXPECT_EQ(text(page, C(W::PriTurns)), "40");
  EXPECT_EQ(text(page, C(W::SecTurns)), "10");
  EXPECT_EQ(flow.state().RpriText, MixedValue::Text("1.18"));
  EXPECT_EQ(flow.state().Rsec, 0.05f);
  // The focus starts in the depth box, so the first move to another control already runs that
  // box's focus-loss handler.
  EXPECT_EQ(page.focused(), C(W::BobbinDepth));
  EXPECT_EQ(page.tabOrder(), (Strings{C(W::BobbinDepth), C(W::MeanTurnLength), C(W::BobbinName),
                                      C(W::PriGauge), C(W::PriParallel), C(W::PriLayers), C(W::PriTurns),
                                      C(W::SecGauge), C(W::SecParallel), C(W::SecLayers), C(W::SecTurns),
                                      "Command2", "Command1", C(W::BobbinWidth), "Command3"}));
}

TEST_F(WorkedExampleTest, PrevAndTheMakerPageLeaveTheWindings) {
  const Texts before = results(page);
  // Button names are per window: Command3 opens the maker page here but is Next on page 2. The
  // opener only records its owner, so the winding page stays visible.
  page.click("Command3");
  EXPECT_EQ(openedFrom, std::vector<WindowId>{WindowId::Winding});
  EXPECT_EQ(flow.visible(), WindowId::Winding);
  page.click("Command1");
  EXPECT_EQ(flow.visible(), WindowId::Transformer);
  page2().click("Command3");
  EXPECT_EQ(results(page), before);
}

// A null box means nothing is typed and the worked example is tested as it stands.
struct FitRow {
  const char* name;
  const char* box;
  const char* typed;
  const char* message;  // nullptr when both windings fit and page 4 shows
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of its raw bytes.
void PrintTo(const FitRow& row, std::ostream* os) { *os << row.name; }

class FitTest : public WorkedExampleTest, public ::testing::WithParamInterface<FitRow> {};

// The typed box is left for Next itself, so a depth or a gauge is taken by
// its focus loss before the test.
TEST_P(FitTest, NextMovesOnlyWhenBothWindingsFit) {
  const FitRow& row = GetParam();
  if (row.box) page.type(row.box, row.typed);
  page.click("Command2");
  if (row.message) {
    // Comparing the whole list also rules out a second message, which matters when both windings
    // are too wide.
    EXPECT_EQ(messages.texts, Strings{row.message});
    EXPECT_EQ(flow.visible(), WindowId::Winding);
  } else {
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(flow.visible(), WindowId::Loss);
  }
}

// The rows sit on either side of the limits, and an exact fit passes. The primary is 3.999 wide,
// so 3.9 fails and 3.999 fits. 40 secondary turns give 13.33 x 0.59 = 7.8647, wider than 7.8. The
// builds add up to 0.9 + 1.77 = 2.67, so a depth of 2.6 fails and 2.67 fits.
INSTANTIATE_TEST_SUITE_P(
    Rows, FitTest,
    ::testing::Values(
        FitRow{"WorkedExampleFits", nullptr, nullptr, nullptr},
        FitRow{"PrimaryWiderThanBobbin", C(W::BobbinWidth), "3.9", WindingPage::kPrimaryTooWide},
        FitRow{"PrimaryAsWideAsBobbin", C(W::BobbinWidth), "3.999", nullptr},
        FitRow{"BothWiderShowsThePrimaryOnly", C(W::BobbinWidth), "1.9", WindingPage::kPrimaryTooWide},
        FitRow{"SecondaryWiderThanBobbin", C(W::SecTurns), "40", WindingPage::kSecondaryTooWide},
        FitRow{"BuildsDeeperThanBobbin", C(W::BobbinDepth), "2.6", WindingPage::kTooDeep},
        FitRow{"BuildsAsDeepAsBobbin", C(W::BobbinDepth), "2.67", nullptr},
        FitRow{"PrimaryGaugeTakenAtNext", C(W::PriGauge), "23", WindingPage::kPrimaryTooWide}),
    [](const auto& info) { return std::string(info.param.name); });

// Typing the width acts at once with the old depth, 7.85 x 3.6 = 28.26. Leaving the depth box then
// writes the full product 7.85 x 3.65 = 28.6525, and the rounded 28.65 follows.
TEST_F(WorkedExampleTest, LeavingTheDepthBoxRoundsTheAreaThroughTheRoutines) {
  page.type(C(W::BobbinWidth), "7.85");
  page.type(C(W::BobbinDepth), "3.65");
  EXPECT_EQ(text(page, C(W::WindingArea)), "28.26");  // typed, not yet left
  Strings shown;
  // The hook records the intermediate text, which the final state of the box no longer shows.
  page.box(C(W::WindingArea)).onShown = [&] { shown.push_back(text(page, C(W::WindingArea))); };
  leave();
  EXPECT_EQ(shown, (Strings{"28.6525", "28.65"}));
  EXPECT_EQ(text(page, C(W::WindingArea)), "28.65");
  EXPECT_EQ(text(page, C(W::PriPitch)), "0.59");
  EXPECT_EQ(text(page, C(W::SecPitch)), "2.36");
}

struct PendingRow {
  const char* name;
  const char* box;
  const char* typed;
};

void PrintTo(const PendingRow& row, std::ostream* os) { *os << row.name; }

class PendingTest : public WorkedExampleTest, public ::testing::WithParamInterface<PendingRow> {};

// The box gets the focus before the snapshot, because moving there may itself leave the depth box
// and run its handler. After that, typing alone must change neither the results nor the gauges in
// the record.
TEST_P(PendingTest, DepthAndGaugesTakeEffectWhenTheBoxIsLeft) {
  page.focus(GetParam().box);
  const Texts before = results(page);
  // A copy, not a reference, so later changes to the live record don't reach it.
  const DesignState record = flow.state();
  page.type(GetParam().box, GetParam().typed);
  EXPECT_EQ(results(page), before);
  EXPECT_EQ(flow.state().AwgPriText, record.AwgPriText);
  EXPECT_EQ(flow.state().AwgSec, record.AwgSec);
  leave();
  EXPECT_NE(results(page), before);
  EXPECT_TRUE(messages.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, PendingTest,
                         ::testing::Values(PendingRow{"Depth", C(W::BobbinDepth), "3"},
                                           PendingRow{"PrimaryGauge", C(W::PriGauge), "28"},
                                           PendingRow{"SecondaryGauge", C(W::SecGauge), "26"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Here leaveBox is set for the depth and the gauges, which wait for the focus loss. The other rows
// must act without it.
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
  page.box(C(W::PriOuterDiameter)).setText("marked");
  page.box(C(W::SecOuterDiameter)).setText("marked");
  page.type(row.box, row.typed);
  if (row.leaveBox) leave();
  // The mark is not a number, so it can't be mistaken for a recomputed diameter, even when the new
  // diameter equals the old one.
  EXPECT_EQ(text(page, C(W::PriOuterDiameter)) != "marked", row.primary);
  EXPECT_EQ(text(page, C(W::SecOuterDiameter)) != "marked", row.secondary);
}

// The two bobbin width rows differ in the area text: 7.80 x 3.6 is still 28.08 and reruns the
// primary alone, while 7.9 x 3.6 = 28.44 is new and brings in the secondary too. Leaving the depth
// box reruns both even though its number is the same.
INSTANTIATE_TEST_SUITE_P(
    Rows, RecalcTest,
    ::testing::Values(RecalcRow{"BobbinName", C(W::BobbinName), "EE25", false, true, false},
                      RecalcRow{"PrimaryTurns", C(W::PriTurns), "41", false, true, false},
                      RecalcRow{"BobbinWidthSameArea", C(W::BobbinWidth), "7.80", false, true, false},
                      RecalcRow{"BobbinWidthNewArea", C(W::BobbinWidth), "7.9", false, true, true},
                      RecalcRow{"SecondaryTurns", C(W::SecTurns), "11", false, false, true},
                      RecalcRow{"PrimaryLayers", C(W::PriLayers), "2", false, true, true},
                      RecalcRow{"SecondaryLayers", C(W::SecLayers), "2", false, true, true},
                      RecalcRow{"PrimaryParallelWires", C(W::PriParallel), "2", false, true, true},
                      RecalcRow{"SecondaryParallelWires", C(W::SecParallel), "2", false, true, true},
                      RecalcRow{"MeanTurnLength", C(W::MeanTurnLength), "60", false, true, true},
                      RecalcRow{"DepthLeftUnchanged", C(W::BobbinDepth), "3.6\r\n", true, true, true},
                      RecalcRow{"PrimaryGaugeLeft", C(W::PriGauge), "28", true, true, true},
                      RecalcRow{"SecondaryGaugeLeft", C(W::SecGauge), "28", true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// No tab is needed: the record and the turns per layer follow the typing, 45 / 3 = 15.00 and 12 /
// 3 = 4.00.
TEST_F(WorkedExampleTest, TurnsBoxesTakeTheirTurnsIntoTheRecord) {
  page.type(C(W::PriTurns), "45");
  EXPECT_EQ(flow.state().NpriText, MixedValue::Text("45"));
  EXPECT_EQ(text(page, C(W::PriTurnsPerLayer)), "15.00");
  page.type(C(W::SecTurns), "12");
  EXPECT_EQ(flow.state().Nsec, 12.0f);
  EXPECT_EQ(text(page, C(W::SecTurnsPerLayer)), "4.00");
}

struct GaugeRow {
  const char* name;
  const char* gauge;
};

void PrintTo(const GaugeRow& row, std::ostream* os) { *os << row.name; }

class RefusedGaugeTest : public WorkedExampleTest, public ::testing::WithParamInterface<GaugeRow> {};

// The replacement 26 must reach the box, the results and the record alike. With an outer diameter
// of 0.7 on 3 layers the build is 2.1, and the width is 0.70 x 3.33 = 2.331.
TEST_P(RefusedGaugeTest, GaugeWithoutTripleWireIsReplacedAndRecalculated) {
  page.type(C(W::SecGauge), GetParam().gauge);
  leave();
  EXPECT_EQ(messages.texts, Strings{"Pls Retype AWG Value"});
  EXPECT_EQ(text(page, C(W::SecGauge)), "26");
  const Texts gauge26 = {{C(W::SecOuterDiameter), "0.7"}, {C(W::SecBareDiameter), "0.4"},
                         {C(W::SecWidthPerTurn), "0.70"}, {C(W::SecWindingWidth), "2.331"},
                         {C(W::SecBuild), "2.1"},         {C(W::SecResistance), "0.04"}};
  for (const auto& [box, shown] : gauge26) EXPECT_EQ(text(page, box.c_str()), shown) << box;
  EXPECT_EQ(flow.state().AwgSec, 26.0f);
  EXPECT_EQ(flow.state().Rsec, 0.04f);
  // The fit test sees the build of gauge 26 (0.9 + 2.1), not the refused
  // gauge's build of 0.
  messages.texts.clear();
  // A depth of 2.9 tells the two builds apart: 0.9 + 2.1 = 3.0 is too deep, while 0.9 + 0 would
  // fit.
  page.type(C(W::BobbinDepth), "2.9");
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
  page.type(C(W::PriLayers), "0");
  page.type(C(W::BobbinWidth), "7.85");
  page.type(C(W::BobbinDepth), "3.65");
  // Moving to the gauge box leaves the depth box, which sets the area to 28.6525. The tab below
  // then starts the secondary run with both the unrounded area and the refused gauge waiting.
  page.type(C(W::SecGauge), "35");
  leave();
  EXPECT_EQ(messages.texts, Strings{"Pls Retype AWG Value"});
  EXPECT_EQ(text(page, C(W::SecGauge)), "26");
  EXPECT_EQ(text(page, C(W::WindingArea)), "28.65");
  EXPECT_EQ(text(page, C(W::SecOuterDiameter)), "0.7");
  EXPECT_EQ(text(page, C(W::SecBuild)), "2.1");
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

// Unusable input is ignored silently: results, resistances and gauges stay as they were. The first
// focus move away from the depth box may rerun the windings, but with unchanged inputs that gives
// the same texts.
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

// 1e300 fits a double but not the float that holds the secondary turns, and 1e999 exceeds even a
// double. Zero layers would make turns per layer a division by zero. Gauges 9 and 42 are refused
// without a message, unlike 12, 33 and 35 for the secondary, which are reported and replaced.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadInputTest,
    ::testing::Values(BadInputRow{"EmptyPrimaryTurns", C(W::PriTurns), "", false},
                      BadInputRow{"LoneSignPrimaryTurns", C(W::PriTurns), "-", false},
                      BadInputRow{"EmptySecondaryTurns", C(W::SecTurns), "", false},
                      BadInputRow{"LoneSignSecondaryTurns", C(W::SecTurns), "-", false},
                      BadInputRow{"HugeSecondaryTurns", C(W::SecTurns), "1e300", false},
                      BadInputRow{"SecondaryTurnsBeyondDouble", C(W::SecTurns), "1e999", false},
                      BadInputRow{"EmptyBobbinWidth", C(W::BobbinWidth), "", false},
                      BadInputRow{"LettersForDepth", C(W::BobbinDepth), "abc", true},
                      BadInputRow{"LoneSignMeanTurnLength", C(W::MeanTurnLength), "-", false},
                      BadInputRow{"ZeroPrimaryLayers", C(W::PriLayers), "0", false},
                      BadInputRow{"ZeroSecondaryLayers", C(W::SecLayers), "0", false},
                      BadInputRow{"ZeroPrimaryParallelWires", C(W::PriParallel), "0", false},
                      BadInputRow{"ZeroSecondaryParallelWires", C(W::SecParallel), "0", false},
                      BadInputRow{"PrimaryGaugeBelowTable", C(W::PriGauge), "9", true},
                      BadInputRow{"PrimaryGaugeAboveTable", C(W::PriGauge), "42", true},
                      BadInputRow{"SecondaryGaugeBelowTable", C(W::SecGauge), "9", true},
                      BadInputRow{"SecondaryGaugeAboveTable", C(W::SecGauge), "42", true},
                      BadInputRow{"EmptySecondaryGauge", C(W::SecGauge), "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A third outcome of Next beside moving on and showing a fit message: the page stays and says
// nothing.
TEST_F(WorkedExampleTest, BobbinBeyondTheRangeOfADoubleStaysOnThePage) {
  page.type(C(W::BobbinWidth), "1e999");
  page.click("Command2");
  EXPECT_EQ(flow.visible(), WindowId::Winding);
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(WindingPageTest, TurnsBoxesKeepTheirTextWhenPage2ChangesTheTurns) {
  WindowModel& page = reachPage3();
  page.click("Command1");
  page2().type(C(T::Ae), "100");  // a larger core area needs fewer turns
  const MixedValue primaryTurns = flow.state().NpriText;
  const float secondaryTurns = flow.state().Nsec;
  // Without these guards the test would prove nothing if the new core area happened to give the
  // old 54 and 14 turns.
  ASSERT_NE(primaryTurns, MixedValue::Text("54"));
  ASSERT_NE(secondaryTurns, 14.0f);
  page2().click("Command3");
  EXPECT_EQ(text(page, C(W::PriTurns)), TypicalTextOf(W::PriTurns));
  EXPECT_EQ(text(page, C(W::SecTurns)), TypicalTextOf(W::SecTurns));
  EXPECT_EQ(text(page, C(W::PriResistance)), TypicalTextOf(W::PriResistance));
  // The next run of both routines takes the turns per layer from the
  // record and the resistance from the boxes.
  page.type(C(W::MeanTurnLength), "63");
  // The expected text is computed from the turns page 2 left in the record, over 3 layers. The
  // resistance below keeps its typical text because it still follows the 54 turns in the box.
  EXPECT_EQ(text(page, C(W::PriTurnsPerLayer)),
            PatternText(primaryTurns.toDouble() / 3, Pattern::TwoDecimals));
  EXPECT_EQ(text(page, C(W::PriResistance)), TypicalTextOf(W::PriResistance));
}

}  // namespace
}  // namespace corvane::ui
