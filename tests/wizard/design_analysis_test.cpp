// The analysis of a walk: the same figures as the analysis of the same
// design chained through the calculations, pages not reached named, and a
// walker's designs analysed alike.
#include "wizard/design_analysis.h"

#include <gtest/gtest.h>

#include "tests/flyback/analysis_fixture.h"

namespace corvane::ui {
namespace {

namespace fa = flyback::analysis;
using Q = fa::Quantity;

// Shorthand for the settings lists, which refer to a field by its descriptor and not by its key.
const flyback::FieldDesc* Key(const char* key) { return flyback::FindByKey(key); }

TEST(DesignAnalysisTest, AWalkIsAnalysedAsItsChainOfCalculations) {
  const Design walked = RunDesign({});
  ASSERT_TRUE(walked.complete());
  auto chain = *flyback::testing::Walk();
  // Both the choice and the chained input hold pointers to this core and the material, so these
  // locals must outlive the two analyses.
  const catalogue::Shape core = flyback::testing::TestCore();
  const catalogue::Material material = flyback::testing::TestMaterial();
  fa::Input in = chain.input();
  in.core = &core;
  in.material = &material;
  AnalysisChoice choice;
  choice.core = &core;
  choice.material = &material;
  const fa::Analysis a = AnalyseDesign(walked, choice), b = fa::Analyse(in);
  for (const fa::QuantityDesc& d : fa::kQuantities) {
    EXPECT_EQ(a.text(d.id), b.text(d.id)) << d.key;
    // Comparing the reasons as well means that a figure missing on both sides must also be missing
    // for the same cause.
    EXPECT_EQ(a.reason(d.id), b.reason(d.id)) << d.key;
  }
  EXPECT_EQ(a.text(Q::Checks), b.text(Q::Checks));
}

TEST(DesignAnalysisTest, SettingsByKey) {
  AnalysisChoice choice;
  EXPECT_EQ(choice.text(fa::Setting::Ambient), "40");
  EXPECT_TRUE(choice.set("clamp_ratio", "1.2"));
  // "vac" is a key of the design, not of the analysis, so it is refused. The accepted ratio of 1.2
  // then shows up as VClamp = 1.2 * VReflected.
  EXPECT_FALSE(choice.set("vac", "1"));
  const fa::Analysis a = AnalyseDesign(RunDesign({}), choice);
  EXPECT_EQ(a.check(fa::Check::DrainVoltage).verdict, fa::Verdict::Passed);
  EXPECT_NEAR(a.value(Q::VClamp), 1.2 * a.value(Q::VReflected), 1e-12);
}

TEST(DesignAnalysisTest, PagesNotReachedAreNamed) {
  // A bobbin too narrow: page 3's Next refuses.
  const Design stopped = RunDesign({{Key("bw"), "3.9"}});
  // The index counts from zero: reached[3] is page 4, the page named in the reason below.
  ASSERT_FALSE(stopped.reached[3]);
  const fa::Analysis a = AnalyseDesign(stopped);
  EXPECT_EQ(a.reason(Q::PhysIPriRms), "page 4 was not reached");
  // Figures that rest on the earlier pages stay available, so stopping at page 3 costs only what
  // comes later.
  EXPECT_TRUE(a.available(Q::PhysLowIPriRms));
  EXPECT_TRUE(a.available(Q::RPriDc));
  const fa::Analysis none = AnalyseDesign(Design{});
  EXPECT_EQ(none.reason(Q::PhysLowVdc), "no design record");
}

TEST(DesignAnalysisTest, AWalkersDesignsAreAnalysedAsNewWalks) {
  Walker walker;
  // The order matters: "abc" is no number and is followed by 265, so anything the shared walker
  // kept from that walk would show against a new one.
  for (const char* vac : {"88", "140", "230", "50", "abc", "265"}) {
    const std::vector<Setting> settings = {{Key("vac"), vac}};
    const fa::Analysis a = AnalyseDesign(walker.run(settings)), b = AnalyseDesign(RunDesign(settings));
    for (const fa::QuantityDesc& d : fa::kQuantities)
      EXPECT_EQ(a.text(d.id), b.text(d.id)) << vac << " " << d.key;
  }
}

}  // namespace
}  // namespace corvane::ui
