// The windows' search form: its defaults for a design, the space its texts
// describe (the same candidates as the axes built by hand, the designer's
// other inputs kept), and the texts it refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/shapes.h"
#include "flyback/fields.h"
#include "search/search_form.h"
#include "wizard/parts.h"

namespace corvane::search {
namespace {

ui::Setting Set(const char* key, const char* text) { return {flyback::FindByKey(key), text}; }

SearchForm SmallForm() {
  SearchForm f;
  f.cores = "PQ 26/20, etd29/16/10";
  f.materials = "N87";
  f.n = "3.5:4:0.5";
  f.bmax = "0.3";
  f.priAwg = "26:30:2";
  f.priLayers = "2:3";
  f.priParallel = "1";
  f.secAwg = "24";
  f.secLayers = "1:2:1";
  f.secParallel = "2";
  f.objective = "p_total_phys";
  return f;
}

// The typical design: the usable E, ETD, EFD, EQ, PQ cores whose area
// product carries 100 W at 100 kHz, N on page 2's 2.77 to 4.69 by 0.5, Bmax
// to 0.3 T, below 0.8 × 390 mT of N87.
TEST(SearchForm, DefaultsForTheTypicalDesign) {
  const ui::Design walked = ui::RunDesign({}, {});
  const SearchForm f = DefaultForm(walked, {});
  EXPECT_EQ(f.n, "3:4.5:0.5");
  EXPECT_EQ(f.bmax, "0.2:0.3:0.05");
  EXPECT_EQ(f.materials, "N87");
  EXPECT_EQ(f.priAwg, "20:34:2");
  EXPECT_EQ(f.secLayers, "1:3:1");
  EXPECT_EQ(f.objective, "p_total_phys");
  const double need = NeededAreaProduct(walked);
  // 100 W / (0.85 × 100 kHz × 0.35 T × 6 A/mm2 × 0.25)
  EXPECT_NEAR(need, 100 / (0.85 * 1e5 * 0.35 * 6e6 * 0.25), 1e-15);
  const std::vector<std::string> cores = CoresForPower(walked);
  ASSERT_FALSE(cores.empty());
  std::size_t listed = 0;
  for (const catalogue::Shape& s : catalogue::Shapes()) {
    const bool family = std::find_if(std::begin(kFormFamilies), std::end(kFormFamilies),
                                     [&](const char* x) { return s.family == x; }) != std::end(kFormFamilies);
    const double ap = s.ae * s.window.area;
    const bool expected = s.usable && family && ap >= need && ap <= 8 * need;
    const bool in = std::find(cores.begin(), cores.end(), s.name) != cores.end();
    EXPECT_EQ(in, expected) << s.name;
    listed += in;
  }
  EXPECT_EQ(listed, cores.size());
  // A design's own material is the default; its space plans.
  const SearchForm own = DefaultForm(walked, {"", "3C95"});
  EXPECT_EQ(own.materials, "3C95");
  const FormPlan plan = PlanForm(own, {}, {}, {});
  EXPECT_EQ(plan.refusal, "");
  EXPECT_EQ(plan.candidates, cores.size() * 4 * 3 * 8 * 8 * 3 * 3 * 3 * 3);
  // A material that saturates lower lowers Bmax; a design's lower Bmax stays.
  EXPECT_EQ(DefaultForm(walked, {"", "3F3"}).bmax, "0.2:0.25:0.05");  // 0.8 × 370 mT
  const ui::Design low = ui::RunDesign({}, {{flyback::FindByKey("bmax"), "0.22"}});
  EXPECT_EQ(DefaultForm(low, {}).bmax, "0.2");
}

// The form's space is the space of the same axes built by hand, over the
// designer's inputs without the texts its axes give.
TEST(SearchForm, PlansTheSpaceOfItsAxesOverTheDesignersOtherInputs) {
  const std::vector<ui::Setting> inputs = {Set("po_rated", "45"), Set("n", "9"),        Set("ae", "12"),
                                           Set("np", "99"),       Set("pri_awg", "40"), Set("rds_on", "0.8")};
  const FormPlan plan = PlanForm(SmallForm(), inputs, {}, {});
  ASSERT_EQ(plan.refusal, "");
  ASSERT_EQ(plan.candidates, 2u * 1 * 2 * 1 * 3 * 2 * 1 * 1 * 2 * 1);
  std::vector<std::string> kept;
  for (const ui::Setting& s : plan.job.space.settings) kept.push_back(s.key->key);
  EXPECT_EQ(kept, (std::vector<std::string>{"po_rated", "rds_on"}));

  Space byHand;
  byHand.settings = {Set("po_rated", "45"), Set("rds_on", "0.8")};
  byHand.axes = {CoreAxis({"PQ 26/20", "ETD 29/16/10"}),
                 MaterialAxis({"N87"}),
                 RangeAxis(*flyback::FindByKey("n"), 3.5, 0.5, 2),
                 RangeAxis(*flyback::FindByKey("bmax"), 0.3, 1, 1),
                 RangeAxis(*flyback::FindByKey("pri_awg"), 26, 2, 3),
                 RangeAxis(*flyback::FindByKey("pri_layers"), 2, 1, 2),
                 RangeAxis(*flyback::FindByKey("pri_parallel"), 1, 1, 1),
                 RangeAxis(*flyback::FindByKey("sec_awg"), 24, 1, 1),
                 RangeAxis(*flyback::FindByKey("sec_layers"), 1, 1, 2),
                 RangeAxis(*flyback::FindByKey("sec_parallel"), 2, 1, 1)};
  for (Candidate c = 0; c < plan.candidates; ++c) {
    const ui::Design a = plan.job.space.walk(c), b = byHand.walk(c);
    EXPECT_EQ(a.texts, b.texts) << c;
    EXPECT_EQ(a.parts, b.parts) << c;
    EXPECT_EQ(plan.job.space.labels(c), byHand.labels(c)) << c;
  }
}

TEST(SearchForm, RefusesWhatDescribesNoSpace) {
  const struct {
    std::string SearchForm::*field;
    const char* text;
    const char* refusal;
  } cases[] = {
      {&SearchForm::cores, " ", "Cores: empty"},
      {&SearchForm::cores, "PQ 26/20,,ETD 29/16/10", "Cores: an empty name in the list"},
      {&SearchForm::cores, "PQ 26/21", "Cores: unknown core 'PQ 26/21'"},
      {&SearchForm::materials, "N99", "Materials: unknown material 'N99'"},
      {&SearchForm::n, "3:x:1", "Turns ratio N: '3:x:1' 'x' is not a number"},
      {&SearchForm::n, "3:4:0", "Turns ratio N: '3:4:0' STEP must not be 0"},
      {&SearchForm::n, "4:3:0.5", "Turns ratio N: '4:3:0.5' STEP leads away from TO"},
      {&SearchForm::priAwg, "1:2:3:4", "Primary AWG: '1:2:3:4' is not FROM:TO:STEP"},
      {&SearchForm::secAwg, "0:1:1e-9", "Secondary AWG: '0:1:1e-9' has too many values"},
      {&SearchForm::objective, "total_los", "Objective: unknown figure 'total_los'"},
      {&SearchForm::top, "0", "Best: from 1 to 1000"},
  };
  for (const auto& c : cases) {
    SearchForm f = SmallForm();
    f.*c.field = c.text;
    const FormPlan plan = PlanForm(f, {}, {}, {});
    EXPECT_TRUE(plan.refusal.starts_with(c.refusal)) << c.text << ": " << plan.refusal;
  }
  SearchForm wide = SmallForm();
  wide.priAwg = "1:1000:1";
  wide.secAwg = "1:1000:1";
  EXPECT_EQ(PlanForm(wide, {}, {}, {}, 100'000).refusal, "the space has more than 100,000 candidates");
}

}  // namespace
}  // namespace corvane::search
