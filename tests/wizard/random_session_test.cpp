// Randomized sessions on the six windows without a display: many thousand
// actions of a designer who types anything at all, keystroke by keystroke or
// pasted, moves the focus by Tab and by click, and presses every button,
// menu entry and label. After every action the session's invariants must
// hold (fuzz/session_driver.h). A session that ends the program is followed
// by a new one. The batch calculator's walks get random texts too.
//
// The suite runs a fixed seed. For more, or another seed:
//   CORVANE_RANDOM_EVENTS=1000000 CORVANE_RANDOM_SEED=7 ./wizard_random_session_tests
// A failure names the seed and the action count that replay it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "fuzz/batch_checks.h"
#include "fuzz/session_driver.h"
#include "tests/wizard/seeded_choices.h"

namespace corvane::session {
namespace {

// A designer's choices from a seeded generator. Texts are mostly numbers in
// every state of being typed: signs, points, exponents, blanks around them,
// magnitudes beyond the single and the double range, and the edge texts.
class RandomChoices : public SeededChoices {
 public:
  using SeededChoices::SeededChoices;

  std::string text() override {
    if (pick(3) == 0) return EdgeTexts()[pick(EdgeTexts().size())];
    static const char* const blanks[] = {" ", "  ", "\t", "\r\n"};
    static const char* const farExponents[] = {"38",  "39",  "45",  "46",  "307",
                                               "308", "309", "323", "324", "999"};
    std::string t;
    if (pick(8) == 0) t += blanks[pick(3)];
    switch (pick(5)) {
      case 0:
        t += '-';
        break;
      case 1:
        t += '+';
        break;
      default:
        break;
    }
    digits(t, pick(7));
    if (pick(3) == 0) {
      t += '.';
      digits(t, pick(5));
    }
    if (pick(5) == 0) {
      t += pick(2) ? 'e' : 'E';
      if (pick(2)) t += pick(2) ? '-' : '+';
      if (pick(3) == 0) {
        t += farExponents[pick(std::size(farExponents))];
      } else {
        digits(t, pick(3));
      }
    }
    if (pick(8) == 0) t += blanks[pick(std::size(blanks))];
    return t;
  }

 private:
  void digits(std::string& t, std::size_t count) {
    for (; count > 0; --count) t += static_cast<char>('0' + pick(10));
  }
};

TEST(RandomSessionTest, EveryActionLeavesTheWizardConsistent) {
  const std::uint64_t seed = FromEnvironment("CORVANE_RANDOM_SEED", 20261222);
  const std::uint64_t actions = FromEnvironment("CORVANE_RANDOM_EVENTS", 100000);
  const std::string replay = "replay with CORVANE_RANDOM_SEED=" + std::to_string(seed) +
                             " CORVANE_RANDOM_EVENTS=" + std::to_string(actions);
  SCOPED_TRACE(replay);

  RandomChoices choices(seed);
  auto session = std::make_unique<Session>();
  std::uint64_t sessions = 1;
  std::set<WindowId> seen;
  std::set<std::string> messages;
  for (std::uint64_t n = 1; n <= actions; ++n) {
    if (session->ended()) {
      session = std::make_unique<Session>();
      ++sessions;
    }
    std::string problem;
    try {
      problem = session->step(choices);
    } catch (const std::exception& e) {
      problem = std::string("an exception left the window's event: ") + e.what();
    }
    ASSERT_TRUE(problem.empty()) << "seed " << seed << ", step " << n << " (session " << sessions
                                 << "): " << problem << "\nthe session's latest actions:\n"
                                 << session->log() << replay;
    seen.insert(session->flow().aboutOpen() ? WindowId::About : session->flow().visible());
    messages.insert(session->messages().begin(), session->messages().end());
  }

  // A run long enough for the suite has to have been everywhere, or it
  // proves less than it claims.
  if (actions >= 10000) {
    for (WindowId id : {WindowId::Main, WindowId::About, WindowId::Electrical, WindowId::Transformer,
                        WindowId::Winding, WindowId::Loss}) {
      EXPECT_TRUE(seen.count(id)) << Describe(id) << " was never reached";
    }
    EXPECT_GE(messages.size(), 10u) << "the sessions met few of the pages' messages";
    EXPECT_GT(sessions, 1u) << "no session ended the program";
  }
}

// The batch calculator walks the same pages with pasted texts: random
// settings for random keys must leave a design that keeps the same rules.
TEST(RandomSessionTest, EveryBatchWalkKeepsTheRules) {
  const std::uint64_t seed = FromEnvironment("CORVANE_RANDOM_SEED", 20261222);
  const std::uint64_t walks = FromEnvironment("CORVANE_RANDOM_EVENTS", 100000) / 50;
  const std::string replay = "replay with CORVANE_RANDOM_SEED=" + std::to_string(seed);
  SCOPED_TRACE(replay);
  RandomChoices choices(seed);
  std::uint64_t complete = 0;
  for (std::uint64_t n = 1; n <= walks; ++n) {
    std::vector<cli::Setting> settings;
    for (std::size_t k = choices.pick(6); k > 0; --k) {
      settings.push_back({cli::Keys()[choices.pick(cli::Keys().size())], choices.text()});
    }
    const cli::Design design = cli::RunDesign(settings);
    const std::string problem = CheckDesign(design, settings);
    ASSERT_TRUE(problem.empty()) << "seed " << seed << ", walk " << n << ": " << problem
                                 << "\nafter corvane-cli design" << DescribeSettings(settings);
    if (design.complete()) ++complete;
  }
  // Most random texts spoil a design, but not all of them.
  if (walks >= 1000) {
    EXPECT_GT(complete, 0u);
  }
}

// The checks themselves must catch what they are there for.

TEST(RandomSessionTest, NumberTextsAreThoseOfShortTextAndPatternText) {
  for (const char* text : {"0", "-0.00", "93.65", "1E-05", "-1.234568E+07", "1.79769313486232E+308", "380"}) {
    EXPECT_TRUE(IsNumberText(text)) << text;
  }
  for (const char* text :
       {"", "-", ".", "1.", ".5", "1e-05", "1E5", "1E+5", "inf", "-nan", "1,5", " 1", "0.5\r\n"}) {
    EXPECT_FALSE(IsNumberText(text)) << text;
  }
}

TEST(RandomSessionTest, TheComposedRangeMessageIsKnownOnlyInItsOwnForm) {
  EXPECT_TRUE(IsKnownMessage("Type The Correct Value between  2.77to  4.69"));
  EXPECT_TRUE(IsKnownMessage("Type The Correct Value between  0to  "));
  EXPECT_FALSE(IsKnownMessage("Type The Correct Value between  2.77 to  4.69"));
  EXPECT_FALSE(IsKnownMessage("Type The Correct Value between  infto  4.69"));
  EXPECT_FALSE(IsKnownMessage("Pls Type The Correct Vds Value "));
}

TEST(RandomSessionTest, AnInfiniteResultOrRecordFieldIsReported) {
  Session session;
  ASSERT_EQ(session.check(), "");
  session.flow().created(WindowId::Main).click("FB");
  ASSERT_EQ(session.check(), "");

  session.flow().state().Lpri = INFINITY;
  EXPECT_NE(session.check().find("Lpri"), std::string::npos) << session.check();
  session.flow().state().Lpri = 0;
  session.flow().state().NMax = MixedValue::Single(NAN);
  EXPECT_NE(session.check().find("NMax"), std::string::npos) << session.check();
  session.flow().state().NMax = MixedValue::Single(4.69f);

  ui::WindowModel& page1 = *session.flow().window(WindowId::Electrical);
  page1.box(page1.boxes().back()->name()).setText("-nan");
  EXPECT_NE(session.check().find("not finite"), std::string::npos) << session.check();
}

}  // namespace
}  // namespace corvane::session
