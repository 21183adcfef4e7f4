// The batch walk on pages created once (ui::Walker: pages reset between
// designs, calculations handed over when they would run alike) against the
// plain walk on a new flow, the one the windows' pages make, on many random
// designs: every box text, the mode, every message and problem byte for byte.
//
// The suite runs 20,000 designs (10,000 under a sanitizer). For more, or
// another seed:
//   CORVANE_WALK_DESIGNS=1000000 CORVANE_WALK_SEED=7 ./ui_walk_differential_tests
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "fuzz/walk_compare.h"

namespace corvane::session {
namespace {

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  if (!value || !*value) return fallback;
  return std::strtoull(value, nullptr, 10);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kDesigns = 10'000;
#else
constexpr std::uint64_t kDesigns = 20'000;
#endif

class RandomChoices : public Choices {
 public:
  explicit RandomChoices(std::uint64_t seed) : random_(seed) {}
  std::size_t pick(std::size_t count) override {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }
  std::string text() override {
    if (pick(2) == 0) return EdgeTexts()[pick(EdgeTexts().size())];
    static const std::string alphabet = "0123456789.-+eE &H\t";
    std::string t;
    for (std::size_t n = pick(9); n > 0; --n) t += alphabet[pick(alphabet.size())];
    return t;
  }

 private:
  std::mt19937_64 random_;
};

TEST(WalkDifferentialTest, ReusedPagesGiveThePlainWalksDesigns) {
  const std::uint64_t designs = FromEnvironment("CORVANE_WALK_DESIGNS", kDesigns);
  const std::uint64_t seed = FromEnvironment("CORVANE_WALK_SEED", 20261224);
  RandomChoices choices(seed);
  ui::Walker walker;
  // How many designs met each outcome, so that the designs are known to
  // reach every kind of end.
  std::uint64_t complete = 0, stopped = 0, failed = 0, withMessages = 0;
  std::uint64_t stoppedOn[4] = {};
  for (std::uint64_t n = 0; n < designs; ++n) {
    const std::vector<ui::Setting> settings = DesignSettings(choices);
    const ui::Design plain = ui::RunDesign(settings);
    const ui::Design& fast = walker.run(settings);
    const std::string difference = FirstDifference(fast, plain);
    ASSERT_TRUE(difference.empty()) << "design " << n << " of seed " << seed << ":" << Described(settings)
                                    << "\n"
                                    << difference;
    complete += plain.complete();
    stopped += plain.stopped;
    failed += !plain.stopped && !plain.problems.empty();
    withMessages += !plain.messages.empty();
    if (plain.stopped) {
      for (int p = 3; p >= 0; --p) {
        if (plain.reached[static_cast<std::size_t>(p)]) {
          ++stoppedOn[p];
          break;
        }
      }
    }
  }
  std::printf(
      "%llu designs: %llu complete, %llu stopped (pages 1-3: %llu, %llu, %llu), %llu with failed "
      "calculations, %llu with messages\n",
      static_cast<unsigned long long>(designs), static_cast<unsigned long long>(complete),
      static_cast<unsigned long long>(stopped), static_cast<unsigned long long>(stoppedOn[0]),
      static_cast<unsigned long long>(stoppedOn[1]), static_cast<unsigned long long>(stoppedOn[2]),
      static_cast<unsigned long long>(failed), static_cast<unsigned long long>(withMessages));
  if (designs >= 1000) {
    EXPECT_GT(complete, designs / 20);
    EXPECT_GT(stoppedOn[0], 0u);
    EXPECT_GT(stoppedOn[2], 0u);
    EXPECT_GT(failed, designs / 100);
    EXPECT_GT(withMessages, designs / 20);
  }
}

}  // namespace
}  // namespace corvane::session
