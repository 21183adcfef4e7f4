// The build sheet of the wizard as it stands, and of a walk: figures left
// over from another design are out of date, named with how to refresh them
// in place of "Complete"; an input a page refused and replaced is marked.
#include "sheet/sheet_source.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/numeric_text.h"

#include "flyback/fields.h"
#include "sheet/sheet_layout.h"
#include "wizard/electrical_page.h"
#include "wizard/stale_figures.h"
#include "wizard/transformer_page.h"
#include "wizard/winding_page.h"

namespace corvane::ui {
namespace {

namespace fb = flyback;

const fb::FieldDesc& Key(const char* key) { return *fb::FindByKey(key); }

// A sheet as its classic figures leave it, without its failed physical
// checks (the typical design fails some, which make the status call for
// attention too): these tests are about figures out of date and inputs
// replaced.
BuildSheet Classic(BuildSheet sheet) {
  sheet.physical.failed = 0;
  return sheet;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The wizard's windows without a display, walked as a designer clicks.
class WizardSheet : public ::testing::Test {
 protected:
  WizardSheet() : flow(messages, nullptr) {
    flow.start();
    flow.created(WindowId::Main).click("FB");
  }
  WindowModel& page(WindowId id) { return *flow.window(id); }
  // Types into a box of the page shown and leaves it.
  void type(const char* key, const std::string& text) {
    WindowModel& w = page(flow.visible());
    w.type(Key(key).control, text);
    w.tab();
  }
  void next() {
    const WindowId at = flow.visible();
    page(at).click(at == WindowId::Electrical    ? ElectricalPage::kNextButton
                   : at == WindowId::Transformer ? TransformerPage::kNextButton
                                                 : WindingPage::kNextButton);
  }

  RecordedMessages messages;
  PageFlow flow;
};

// Page 3 shown with page 2's turns, then N changed on page 2: page 3 keeps
// the old turns, as the windows always did, and the sheet says which and
// how to take the new ones instead of "Complete". Typing page 2's turns into
// page 3 brings the sheet back to complete.
TEST_F(WizardSheet, TurnsPageThreeKeptFromAnEarlierNAreOutOfDate) {
  next();
  type("n", "4.5");
  next();
  next();
  ASSERT_EQ(flow.visible(), WindowId::Loss);
  EXPECT_EQ(SheetStatus(Classic(SheetOfWizard(flow))),
            "Complete: all four pages reached, every calculation completed");
  const std::string npri = page(WindowId::Transformer).box(Key("npri").control).text();

  page(WindowId::Loss).click("Command1");  // Prev
  page(WindowId::Winding).click(WindingPage::kPrevButton);
  type("n", "4");
  const std::string now = page(WindowId::Transformer).box(Key("npri").control).text();
  ASSERT_NE(now, npri);
  ASSERT_EQ(page(WindowId::Winding).box(Key("np").control).text(), npri);

  const BuildSheet sheet = SheetOfWizard(flow);
  EXPECT_EQ(StateOf(sheet), SheetState::Attention);
  ASSERT_FALSE(sheet.outOfDate.empty());
  const std::string status = SheetStatus(sheet);
  EXPECT_EQ(status.rfind("OUT OF DATE: page 3's Np (np) " + npri + " turns are not page 2's Npri (npri) " +
                             now + " turns",
                         0),
            0u)
      << status;
  EXPECT_NE(status.find("type " + now + " into page 3's Np (np)"), std::string::npos) << status;
  EXPECT_EQ(sheet.warnings.front().rfind("Out of date: page 3's Np", 0), 0u) << Joined(sheet.warnings);
  // Page 4's losses are those of the old design too: page 2's changes
  // reached the record, not page 4's boxes.
  EXPECT_NE(status.find("; page 4's "), std::string::npos) << status;

  // Page 3 takes the new turns when they are typed into it; page 4 then
  // follows once its Vac box is left.
  next();
  type("np", now);
  type("ns", page(WindowId::Transformer).box(Key("nsec").control).text());
  next();
  WindowModel& losses = page(WindowId::Loss);
  losses.focus(Key("vac").control);
  losses.tab();
  EXPECT_EQ(Joined(SheetOfWizard(flow).outOfDate), "");
}

// Page 4 recalculates only when its Vac box is left: a new Rsen shows the
// old losses, which the sheet names as out of date with the way to refresh
// them; leaving Vac refreshes them.
TEST_F(WizardSheet, LossesOfEarlierTextsAreOutOfDate) {
  next();
  next();
  next();
  WindowModel& losses = page(WindowId::Loss);
  const std::string before = losses.box(Key("p_sense").control).text();
  losses.type(Key("r_sense").control, "0.2");
  losses.tab();
  ASSERT_EQ(losses.box(Key("p_sense").control).text(), before);

  const BuildSheet stale = SheetOfWizard(flow);
  ASSERT_EQ(stale.outOfDate.size(), 1u) << Joined(stale.outOfDate);
  const std::string& line = stale.outOfDate.front();
  EXPECT_EQ(line.rfind("page 4's ", 0), 0u) << line;
  EXPECT_NE(line.find("Psense (p_sense) " + before + " W"), std::string::npos) << line;
  EXPECT_NE(line.find("do not follow from the texts shown: click into page 4's Vac box and leave it"),
            std::string::npos)
      << line;
  EXPECT_EQ(SheetStatus(stale).rfind("OUT OF DATE: page 4's ", 0), 0u);

  losses.focus(Key("vac").control);
  losses.tab();
  ASSERT_NE(losses.box(Key("p_sense").control).text(), before);
  const BuildSheet fresh = Classic(SheetOfWizard(flow));
  EXPECT_TRUE(fresh.outOfDate.empty()) << Joined(fresh.outOfDate);
  EXPECT_EQ(StateOf(fresh), SheetState::Complete);
}

// A value the page refuses: the box shows its replacement, the sheet the
// text the designer typed beside it, for the windows as for a walk.
TEST_F(WizardSheet, ARefusedInputIsMarkedWithWhatWasTyped) {
  next();
  type("n", "10");
  const std::string replacement = page(WindowId::Transformer).box(Key("n").control).text();
  ASSERT_NE(replacement, "10");
  next();
  next();
  const BuildSheet sheet = Classic(SheetOfWizard(flow));
  ASSERT_EQ(sheet.replaced, std::vector<std::string>{"N (n): 10 refused, replaced by " + replacement});
  EXPECT_EQ(StateOf(sheet), SheetState::Attention);
  EXPECT_EQ(SheetStatus(sheet),
            "Complete, but an input was refused and replaced (marked in the tables): N (n): 10 refused, "
            "replaced by " +
                replacement);
  std::vector<std::string> marked;
  for (const SheetPage& p : sheet.pages) {
    for (const SheetGroup& g : p.groups) {
      for (const SheetRow& r : g.rows) {
        if (!r.refused.empty()) marked.push_back(r.symbol + " " + r.refused + " " + r.value);
      }
    }
  }
  EXPECT_EQ(marked, std::vector<std::string>{"N 10 " + replacement});

  const std::vector<Setting> given = {{&Key("n"), "10"}};
  EXPECT_EQ(SheetOfDesign(RunDesign(given), given).replaced, sheet.replaced);
}

// Turns of page 3 against page 2's in a walk: given turns that are not
// page 2's are named, the same number written otherwise is the same; a
// reformatted or untouched input is not marked as replaced.
TEST(SheetOfDesign, TurnsAndReplacementsOfAWalk) {
  const struct {
    std::vector<Setting> given;
    std::size_t outOfDate;
  } rows[] = {
      {{}, 0},
      {{{&Key("np"), "54"}}, 0},
      {{{&Key("np"), "54.0"}}, 0},
      {{{&Key("np"), "40"}}, 1},
      {{{&Key("ns"), "10"}}, 1},
      {{{&Key("np"), "40"}, {&Key("ns"), "10"}}, 2},
      {{{&Key("n"), "4"}, {&Key("vac"), "115"}}, 0},
  };
  for (const auto& row : rows) {
    const Design d = RunDesign(row.given);
    SCOPED_TRACE(row.given.empty() ? "defaults" : row.given.front().key->key);
    EXPECT_EQ(TurnsNotPageTwos(d).size(), row.outOfDate);
    const BuildSheet sheet = Classic(SheetOfDesign(d, row.given));
    EXPECT_EQ(sheet.outOfDate.size(), row.outOfDate);
    EXPECT_TRUE(sheet.replaced.empty()) << Joined(sheet.replaced);
    EXPECT_EQ(StateOf(sheet), row.outOfDate ? SheetState::Attention : SheetState::Complete);
  }
  // Page 3 not reached: nothing to compare.
  EXPECT_TRUE(TurnsNotPageTwos(RunDesign({{&Key("po_rated"), "0"}})).empty());
}

// The default design changes from CCM to DCM between two of the curve's AC
// inputs: the sheet finds the input of the change, a walk just below it is
// in the one mode and just above in the other.
TEST(SheetOfDesign, TheLossCurveMarksWhereTheModeChanges) {
  const BuildSheet sheet = SheetOfDesign(RunDesign({}), {});
  ASSERT_EQ(sheet.lossCurve.modeChanges.size(), 1u);
  const LossCurve::ModeChange& change = sheet.lossCurve.modeChanges.front();
  EXPECT_EQ(change.below, "CCM");
  EXPECT_EQ(change.above, "DCM");
  const double step = (269.0 - 88.0) / (kLossCurvePoints - 1);
  for (const auto& [vac, mode] :
       {std::pair{change.vac - step / 100, "CCM"}, std::pair{change.vac + step / 100, "DCM"}}) {
    EXPECT_EQ(RunDesign({{&Key("vac"), ShortText(vac)}}).mode, mode) << vac;
  }
  EXPECT_TRUE(sheet.lossCurve.mode.empty());
  // A range all in one mode names it.
  const BuildSheet high = SheetOfDesign(RunDesign({{&Key("vac_min"), "200"}}), {{&Key("vac_min"), "200"}});
  EXPECT_TRUE(high.lossCurve.modeChanges.empty());
  EXPECT_EQ(high.lossCurve.mode, "DCM");
}

// In DCM page 4 shows the secondary's duty to 15 digits: its row keeps the
// page's text, the key figures round both duties to the hundredth.
TEST(SheetOfDesign, KeyFiguresRoundTheDutiesTheTableShowsAsThePageDoes) {
  const std::vector<Setting> given = {{&Key("vac"), "200"}};
  const Design d = RunDesign(given);
  const std::string dsec = *d.text(Key("d_sec"));
  ASSERT_GT(dsec.size(), 10u);
  const BuildSheet sheet = SheetOfDesign(d, given);
  std::vector<std::string> keys;
  for (const KeyFigure& k : sheet.keyFigures) keys.push_back(k.name + " = " + k.value);
  EXPECT_NE(std::find(keys.begin(), keys.end(),
                      "Sec operating duty Dsec = " + PatternText(*ToDouble(dsec), Pattern::TwoDecimals)),
            keys.end())
      << Joined(keys);
  EXPECT_NE(std::find(keys.begin(), keys.end(), "Operating duty cycle Dpri = " + *d.text(Key("d_pri"))),
            keys.end())
      << Joined(keys);
  bool shown = false;
  for (const SheetGroup& g : sheet.pages[3].groups) {
    for (const SheetRow& r : g.rows) shown = shown || (r.symbol == "Dsec" && r.value == dsec);
  }
  EXPECT_TRUE(shown);
}

// No symbol of the sheet names quantities of two pages: page 3's pitches,
// which the window calls Dpri and Dsec like page 4's duties, are named by
// what they are, with the page's symbol in their description.
TEST(SheetOfDesign, EachSymbolNamesTheQuantitiesOfOnePage) {
  const BuildSheet sheet = SheetOfDesign(RunDesign({}), {});
  std::map<std::string, std::set<int>> pagesOf;
  for (const SheetPage& p : sheet.pages) {
    for (const SheetGroup& g : p.groups) {
      for (const SheetRow& r : g.rows) {
        if (!r.symbol.empty()) pagesOf[r.symbol].insert(p.number);
      }
    }
  }
  for (const auto& [symbol, pages] : pagesOf) EXPECT_EQ(pages.size(), 1u) << symbol;
  EXPECT_EQ(SheetSymbol(Key("pitch_pri")), "Pitch(pri)");
  EXPECT_EQ(SheetDescription(Key("pitch_sec")), "Pitch (Dsec on the page)");
  EXPECT_EQ(SheetSymbol(Key("d_sec")), "Dsec");
}

}  // namespace
}  // namespace corvane::ui
