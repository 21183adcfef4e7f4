// The walk through the four pages without a display: the problems it
// records from each calculation's last outcome, named by key and box.
#include "wizard/walk.h"

#include "flyback/calculations.h"
#include "flyback/electrical_fields.h"
#include "flyback/loss_fields.h"
#include "wizard/page_support.h"

#include <gtest/gtest.h>

#include "tests/support/typical_design.h"

#include <set>
#include <string>
#include <vector>

namespace corvane::ui {
namespace {

struct ProblemRow {
  const char* name;
  const char* key;
  const char* text;
  std::vector<std::string> problems;
};

void PrintTo(const ProblemRow& row, std::ostream* os) { *os << row.name; }

class WalkProblems : public ::testing::TestWithParam<ProblemRow> {};

TEST_P(WalkProblems, NameTheKeyTheBoxAndWhy) {
  const ProblemRow& row = GetParam();
  const flyback::FieldDesc* key = flyback::FindByKey(row.key);
  ASSERT_NE(key, nullptr);
  const Design d = RunDesign({{key, row.text}});
  EXPECT_EQ(d.problems, row.problems);
  EXPECT_FALSE(d.complete());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WalkProblems,
    ::testing::Values(
        ProblemRow{
            "NotANumber",
            "ae",
            "x",
            {"ae (frmFB2 Text32(1)): \"x\" is not a number: the critical point, inductance and turns could "
             "not be calculated; vs_critical to il_ave keep their earlier texts"}},
        // Leaving the box does not run the design at all: its results stay
        // those of the earlier text.
        ProblemRow{
            "RefusedBeforeTheRun",
            "vac_critical",
            ".",
            {"vac_critical (frmFB2 Text31(1)): \".\" is not a number: the critical point, inductance and "
             "turns could not be calculated; vs_critical to il_ave keep their earlier texts"}},
        ProblemRow{
            "ZeroDivisor",
            "c_bulk",
            "0",
            {"frmFB: the bulk voltages and output currents could not be calculated from these inputs (a "
             "zero divisor); vs_max to io_surge keep their earlier texts"}},
        ProblemRow{
            "GateRefused",
            "po_rated",
            "0",
            {"frmFB Command2 (Next) refused, the walk stopped on page 1: the last complete calculation "
             "left io_rated (frmFB Text16(0)) at 0"}},
        // The page keeps the bulk voltages of its load step (88 V) and
        // writes nothing; the walk says so.
        ProblemRow{
            "NoValleyVoltage",
            "vac_min",
            "70",
            {"po_surge (frmFB Text6(6)): \"100\": the bulk capacitor cannot hold the valley voltage above 0 "
             "at this load: raise c_bulk or vac_min; the bulk voltages and output currents could not be "
             "calculated; vs_max to io_surge keep their earlier texts"}},
        ProblemRow{
            "NoOperatingPoint",
            "vac",
            "20",
            {"vac (frmFB4 Text30(0)): \"20\" gives no operating point: vs_min, d_pri and d_sec and the "
             "losses rest on the earlier operating point"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Walk, TheDefaultTextsGiveACompleteDesign) {
  const Design d = RunDesign({});
  EXPECT_TRUE(d.complete());
  EXPECT_TRUE(d.messages.empty());
  ASSERT_NE(d.text(flyback::loss::Describe(flyback::loss::Field::TotalLoss)), nullptr);
  EXPECT_EQ(*d.text(flyback::loss::Describe(flyback::loss::Field::TotalLoss)),
            testing::TypicalTextOf("total_loss"));
  EXPECT_EQ(d.mode, "CCM");
}

// Every row of the calculations' table runs on its page: a walk that types
// one text on page 1 (the load step runs only the load computation) and
// leaves each page as the batch walk does hears each of them.
TEST(WalkTest, RunsEveryCalculationOfTheTable) {
  struct Heard : CalcLog {
    std::set<const flyback::CalcInfo*> calcs;
    void record(WindowId, const CalcOutcome& o) override { calcs.insert(&o.info()); }
  } heard;
  RecordedMessages messages;
  PageFlow flow(messages, nullptr);
  flow.setCalcLog(&heard);
  flow.start();
  flow.created(WindowId::Main).click("FB");
  flow.window(WindowId::Electrical)
      ->type(flyback::electrical::Describe(flyback::electrical::Field::VacMin).control, "90");
  for (WindowId page : kWizardPages) {
    auto& w = static_cast<WizardPage&>(*flow.window(page));
    // As the walk does: the settling box entered and left once more, then Next.
    if (const char* settling = w.settlingBox()) {
      w.focus(settling);
      w.tab();
    }
    if (!w.nextButton()) break;
    w.click(w.nextButton());
    ASSERT_NE(flow.visible(), page);
  }
  for (const flyback::CalcInfo* c : flyback::calc::kAll) {
    EXPECT_TRUE(heard.calcs.count(c)) << c->name << " runs on no page";
  }
}

}  // namespace
}  // namespace corvane::ui
