// The build sheet's physical analysis: every figure with its method and
// reference, every check row, the notes, and the status that warns instead
// of calling a design complete when a check fails.
#include <gtest/gtest.h>

#include <set>

#include "core/markup_text.h"
#include "sheet/sheet_html.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_source.h"
#include "tests/flyback/analysis_fixture.h"

namespace corvane::ui {
namespace {

namespace fa = flyback::analysis;

// Works in both directions: the first loops check what the sheet lists, the one over kQuantities
// that no quantity was left out.
TEST(PhysicalSection, EveryFigureWithItsMethodAndReference) {
  const BuildSheet sheet = SheetSummaryOfDesign(RunDesign({}));
  const PhysicalSection& ph = sheet.physical;
  ASSERT_TRUE(ph.present);
  std::set<std::string> shown, methods;
  for (const PhysicalGroup& g : ph.groups) {
    for (const PhysicalFigure& f : g.figures) {
      shown.insert(f.key);
      // Two booleans that must differ: a figure has either a value or the reason it has none, so
      // both filled or both empty fails.
      EXPECT_NE(f.value.empty(), f.reason.empty()) << f.key;
    }
  }
  for (const PhysicalMethod& m : ph.methods) {
    methods.insert(m.key);
    // References count from 1. Both bounds are assertions because reference - 1 is then used as an
    // index, and 0 or a number past the end would read outside the list.
    ASSERT_GE(m.reference, 1) << m.key;
    ASSERT_LE(m.reference, static_cast<int>(ph.references.size())) << m.key;
    EXPECT_EQ(ph.references[m.reference - 1], fa::FindQuantity(m.key)->reference);
  }
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    // Checks and Notes are not looked for among the figures; the check rows are counted below.
    if (q.id == fa::Quantity::Checks || q.id == fa::Quantity::Notes) continue;
    EXPECT_TRUE(shown.count(q.key)) << q.key;
    EXPECT_TRUE(methods.count(q.key)) << q.key;
  }
  EXPECT_EQ(ph.checks.size(), fa::kCheckCount);
  EXPECT_EQ(ph.notModelled.size(), fa::kNotModelled.size());
  EXPECT_EQ(
      ph.setup,
      "Settings: t_ambient 40 °C, winding_order P-S, insulation 0.1 mm, clamp_ratio 1.5, j_limit 6 A/mm2; "
      "core: none chosen; material: none chosen");
}

TEST(PhysicalSection, AFailedCheckTurnsTheStatusIntoAWarning) {
  const Design d = RunDesign({});
  const BuildSheet failing = SheetSummaryOfDesign(d);
  EXPECT_EQ(failing.physical.failed, 3);
  EXPECT_TRUE(failing.checksFailed());
  EXPECT_EQ(
      SheetStatus(failing),
      "Complete: all four pages reached, every calculation completed; but 3 physical checks FAILED (see "
      "the physical analysis)");
  const std::string html = BuildSheetHtml(failing);
  EXPECT_NE(html.find("<div class=\"status attention\">"), std::string::npos);
  int failedRows = 0;
  for (const PhysicalCheck& c : failing.physical.checks) {
    // Adds 1 for each failed row, so the rows must add up to the same 3 that physical.failed
    // gives.
    failedRows += c.failed;
    EXPECT_EQ(c.failed, c.verdict == "FAILED");
    // Searched in escaped form, since a character such as < stands in the HTML as an entity.
    EXPECT_NE(html.find(MarkupEscaped(c.title)), std::string::npos) << c.title;
    if (!c.text.empty()) {
      EXPECT_NE(html.find(MarkupEscaped(c.text)), std::string::npos) << c.text;
    }
  }
  EXPECT_EQ(failedRows, 3);
  for (const std::string& n : failing.physical.notes)
    EXPECT_NE(html.find(MarkupEscaped(n)), std::string::npos);

  // A higher current-density limit and a lower clamp: nothing fails.
  AnalysisChoice lenient;
  // Up from 6 A/mm2, and the clamp ratio down from 1.5. The design d serves again unchanged, since
  // these settings go to the sheet and not to the walk.
  lenient.set("j_limit", "60");
  lenient.set("clamp_ratio", "1.2");
  const BuildSheet passing = SheetSummaryOfDesign(d, {}, {}, {}, lenient);
  EXPECT_EQ(passing.physical.failed, 0);
  EXPECT_EQ(SheetStatus(passing), "Complete: all four pages reached, every calculation completed");
  EXPECT_NE(BuildSheetHtml(passing).find("<div class=\"status complete\">"), std::string::npos);
  // An incomplete walk stays incomplete, whatever its checks.
  const BuildSheet stopped = SheetSummaryOfDesign(RunDesign({{flyback::FindByKey("bw"), "3.9"}}));
  EXPECT_FALSE(stopped.checksFailed());
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(SheetStatus(stopped).rfind("INCOMPLETE", 0), 0u);
}

TEST(PhysicalSection, TheCoreAndMaterialGiveTheRest) {
  const catalogue::Shape core = flyback::testing::TestCore();
  const catalogue::Material material = flyback::testing::TestMaterial();
  AnalysisChoice choice;
  // The choice holds pointers, so core and material must outlive the building of the sheet.
  choice.core = &core;
  choice.material = &material;
  const BuildSheet sheet = SheetSummaryOfDesign(RunDesign({}), {}, {}, {}, choice);
  EXPECT_NE(sheet.physical.setup.find("core: ETD 29/16/10; material: N87"), std::string::npos);
  for (const PhysicalGroup& g : sheet.physical.groups) {
    // With both chosen no figure may lack its value: by the rule of the first test, an empty
    // reason means the value is there.
    for (const PhysicalFigure& f : g.figures) EXPECT_EQ(f.reason, "") << f.key;
  }
  EXPECT_EQ(sheet.physical.failed, 5);  // the hot spot and the saturation too
}

TEST(PhysicalSection, NoneWithoutAWalk) {
  // A default Design has not been walked, so the section must be absent both from the data and
  // from the HTML.
  const BuildSheet sheet = SheetSummaryOfDesign(Design{});
  EXPECT_FALSE(sheet.physical.present);
  EXPECT_EQ(BuildSheetHtml(sheet).find("Physical analysis"), std::string::npos);
}

}  // namespace
}  // namespace corvane::ui
