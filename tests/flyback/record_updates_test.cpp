/*
 * Runs typed texts through the functions that put them into a DesignState and compares the record
 * that comes back. In the three table suites a row gives the typed text and the expected result,
 * and the test body builds its own starting record, so rows do not depend on each other. The rows
 * pin how strict the entries are: TakeSingle refuses an empty text or a lone sign,
 * TakeSecondaryTurns reads a text without digits as 0, and CheckTurnsRatio tells such a text apart
 * from a number outside the limits.
 */
#include "flyback/record_updates.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::flyback {
namespace {

struct SingleRow {
  const char* name;
  const char* text;
  bool taken;
  float value;
};

class TakeSingleTest : public ::testing::TestWithParam<SingleRow> {};

TEST_P(TakeSingleTest, TakesOnlyASingle) {
  const SingleRow& row = GetParam();
  DesignState s;
  s.Ae = 80;
  const auto after = TakeSingle(s, &DesignState::Ae, row.text);
  // A mismatch ends the test here, before the optional is dereferenced below.
  ASSERT_EQ(after.has_value(), row.taken);
  if (!row.taken) return;
  EXPECT_EQ(after->Ae, row.value);
  DesignState expected = s;
  expected.Ae = row.value;
  EXPECT_EQ(*after, expected);  // nothing else changes
}

// 1e39 is well formed but lies above the largest float, about 3.4e38, so it is refused.
INSTANTIATE_TEST_SUITE_P(Rows, TakeSingleTest,
                         ::testing::Values(SingleRow{"Number", "95.5", true, 95.5f},
                                           SingleRow{"Blanks", " 12 ", true, 12.0f},
                                           SingleRow{"Empty", "", false, 0},
                                           SingleRow{"LoneSign", "-", false, 0},
                                           SingleRow{"BeyondSingle", "1e39", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TakeText, KeepsTheTextAsItIs) {
  const DesignState s = TakeText(DesignState{}, &DesignState::NpriText, "54\r\n");
  EXPECT_EQ(s.NpriText, MixedValue::Text("54\r\n"));
}

struct TurnsRow {
  const char* name;
  const char* text;
  bool taken;
  float nsec;
};

class SecondaryTurnsTest : public ::testing::TestWithParam<TurnsRow> {};

TEST_P(SecondaryTurnsTest, ReadsLeniently) {
  const TurnsRow& row = GetParam();
  const auto s = TakeSecondaryTurns(DesignState{}, row.text);
  ASSERT_EQ(s.has_value(), row.taken);
  if (row.taken) {
    EXPECT_EQ(s->Nsec, row.nsec);
  }
}

// The leading number counts and the rest is dropped: 12abc gives 12, abc gives 0, and &H10 is read
// in base 16 as 16. Of these rows only 1e40, too large for a float, is refused.
INSTANTIATE_TEST_SUITE_P(Rows, SecondaryTurnsTest,
                         ::testing::Values(TurnsRow{"Whole", "14", true, 14},
                                           TurnsRow{"LeadingNumber", "12abc", true, 12},
                                           TurnsRow{"NoDigit", "abc", true, 0},
                                           TurnsRow{"Hexadecimal", "&H10", true, 16},
                                           TurnsRow{"BeyondSingle", "1e40", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RatioRow {
  const char* name;
  const char* typed;
  TurnsRatioCheck::Outcome outcome;
  float n;  // the record's ratio afterwards
  const char* text;
  const char* message;
};

class TurnsRatioTest : public ::testing::TestWithParam<RatioRow> {};

TEST_P(TurnsRatioTest, TakesTheRatioOrTheMiddleOfTheRange) {
  const RatioRow& row = GetParam();
  DesignState s;
  // No accepted or corrected row ends at 4, so the NotANumber row shows that the old ratio is
  // kept. Outside the limits the middle is taken: (2.77 + 4.69) / 2 = 3.73, for 1 and 9 alike.
  s.N = 4;
  s.NMin = 2.77f;
  s.NMax = MixedValue::Single(4.69f);
  const TurnsRatioCheck check = CheckTurnsRatio(s, row.typed);
  EXPECT_EQ(check.outcome, row.outcome);
  EXPECT_EQ(check.state.N, row.n);
  EXPECT_EQ(check.text, row.text);
  EXPECT_EQ(check.message, row.message);
}

constexpr const char* kRange = "Type The Correct Value between  2.77to  4.69";

INSTANTIATE_TEST_SUITE_P(
    Rows, TurnsRatioTest,
    ::testing::Values(RatioRow{"NotANumber", "abc", TurnsRatioCheck::Outcome::NotANumber, 4, "", ""},
                      RatioRow{"InRange", "3", TurnsRatioCheck::Outcome::InRange, 3, "3.00", ""},
                      RatioRow{"OnTheLowerBound", "2.77", TurnsRatioCheck::Outcome::InRange, 2.77f, "2.77",
                               ""},
                      RatioRow{"Below", "1", TurnsRatioCheck::Outcome::OutOfRange, 3.73f, "3.73", kRange},
                      RatioRow{"Above", "9", TurnsRatioCheck::Outcome::OutOfRange, 3.73f, "3.73", kRange}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::flyback
