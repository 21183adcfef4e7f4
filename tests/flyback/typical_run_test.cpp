// The default texts of all four pages, chained through the calculations as
// the wizard's load steps run them: every figure of the typical design, as
// the tests' table of its texts writes them down.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/numeric_text.h"
#include "flyback/fields.h"
#include "flyback/operating_point.h"
#include "tests/support/typical_design.h"

namespace corvane::flyback {
namespace {

using corvane::testing::kTypicalTexts;
using corvane::testing::Typical;

TEST(TypicalRunTest, EveryTextOfTheTableIsTheChainsText) {
  for (const auto& [key, text] : kTypicalTexts) {
    const FieldDesc* f = FindByKey(key);
    ASSERT_NE(f, nullptr) << key;
    EXPECT_EQ(Typical().text(*f), text) << key;
  }
}

TEST(TypicalRunTest, TheRecordHoldsTheFiguresAsShown) {
  const DesignState& s = Typical().afterPage4;
  EXPECT_EQ(s.Ts, 10.0f);
  EXPECT_EQ(s.NpriText, MixedValue::Text(corvane::testing::TypicalTextOf("npri")));
  EXPECT_EQ(s.Nsec, RequireSingle(corvane::testing::TypicalTextOf("nsec")));
  EXPECT_EQ(s.RpriText, MixedValue::Text(corvane::testing::TypicalTextOf("r_pri")));
  EXPECT_EQ(s.Rsec, RequireSingle(corvane::testing::TypicalTextOf("r_sec")));
  EXPECT_EQ(s.VsMin, RequireSingle(corvane::testing::TypicalTextOf("vs_min")));
  EXPECT_EQ(s.DpriText, MixedValue::Text(corvane::testing::TypicalTextOf("d_pri")));
  EXPECT_EQ(loss::ConductionMode(Typical().page4[loss::Field::Vac], s), std::optional<std::string>("CCM"));
}

}  // namespace
}  // namespace corvane::flyback
