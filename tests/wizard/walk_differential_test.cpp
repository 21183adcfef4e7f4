// The batch walk on pages created once (ui::Walker: pages reset between
// designs, calculations handed over when they would run alike, page 4 run
// directly without its window) against the plain walk on a new flow, the
// one the windows' pages make, on many random designs and on sweeps of every
// key: every box text, the mode, every message and problem byte for byte,
// and the record to the bit. A walker that runs page 4 through its handlers
// is held to the same.
//
// The suite runs 20,000 designs (10,000 under a sanitizer). For more, or
// another seed:
//   CORVANE_WALK_DESIGNS=1000000 CORVANE_WALK_SEED=7 ./wizard_walk_differential_tests
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fuzz/walk_compare.h"
#include "tests/wizard/seeded_choices.h"

namespace corvane::session {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kDesigns = 10'000;
#else
constexpr std::uint64_t kDesigns = 20'000;
#endif

class RandomChoices : public SeededChoices {
 public:
  using SeededChoices::SeededChoices;
  std::string text() override {
    if (pick(2) == 0) return EdgeTexts()[pick(EdgeTexts().size())];
    static const std::string alphabet = "0123456789.-+eE &H\t";
    std::string t;
    for (std::size_t n = pick(9); n > 0; --n) t += alphabet[pick(alphabet.size())];
    return t;
  }
};

// How many of the walked designs met each outcome, so that the designs are
// known to reach every kind of end.
struct Tally {
  std::uint64_t designs = 0, complete = 0, stopped = 0, failed = 0, withMessages = 0;
  std::uint64_t stoppedOn[4] = {};
  std::uint64_t reused[4] = {};  // by the number of pages the walker went back over

  void add(const ui::Design& plain, std::size_t pagesReused) {
    ++designs;
    ++reused[pagesReused];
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
  void print() const {
    auto n = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    std::printf(
        "%llu designs: %llu complete, %llu stopped (pages 1-3: %llu, %llu, %llu), %llu with failed "
        "calculations, %llu with messages; %llu walked whole, %llu, %llu and %llu from pages 1, 2 and 3\n",
        n(designs), n(complete), n(stopped), n(stoppedOn[0]), n(stoppedOn[1]), n(stoppedOn[2]), n(failed),
        n(withMessages), n(reused[0]), n(reused[1]), n(reused[2]), n(reused[3]));
  }
  void expectEveryEnd() const {
    if (designs < 1000) return;
    EXPECT_GT(complete, designs / 20);
    EXPECT_GT(stoppedOn[0], 0u);
    EXPECT_GT(stoppedOn[2], 0u);
    EXPECT_GT(failed, designs / 100);
    EXPECT_GT(withMessages, designs / 20);
  }
};

// Walks `designs` designs, each from next(previous settings), on one walker
// and each on a new flow, and compares them.
// The walker that runs page 4 directly and the one that runs it through its
// handlers, each checking every kept run it hands over.
struct Walkers {
  ui::Walker direct, handlers;
  // The calculations whose kept runs were handed over where a fresh run
  // would have given otherwise.
  std::string differed;

  Walkers() {
    handlers.setDirect(false);
    for (ui::Walker* w : {&direct, &handlers}) {
      w->checkHandOvers([this](const flyback::CalcInfo& c) {
        if (differed.find(c.name) == std::string::npos) differed += std::string(" ") + c.name;
      });
    }
  }
  // Empty when both walkers give the plain walk's design.
  std::string check(const std::vector<ui::Setting>& settings, const ui::Design& plain) {
    for (ui::Walker* w : {&direct, &handlers}) {
      const std::string difference = FirstDifference(w->run(settings), plain);
      if (!difference.empty())
        return (w == &direct ? "page 4 direct: " : "page 4 by its handlers: ") + difference;
    }
    if (!differed.empty()) return "kept runs that a fresh run would not give:" + differed;
    return {};
  }
};

template <class Next>
Tally Compare(std::uint64_t designs, std::uint64_t seed, Next&& next) {
  Walkers walkers;
  Tally tally;
  std::vector<ui::Setting> settings;
  for (std::uint64_t n = 0; n < designs; ++n) {
    settings = next(settings);
    const ui::Design plain = ui::RunDesign(settings);
    const std::string difference = walkers.check(settings, plain);
    EXPECT_TRUE(difference.empty()) << "design " << n << " of seed " << seed << ":" << Described(settings)
                                    << "\n"
                                    << difference;
    if (!difference.empty()) break;
    tally.add(plain, walkers.direct.pagesReused());
  }
  tally.print();
  return tally;
}

TEST(WalkDifferentialTest, ReusedPagesGiveThePlainWalksDesigns) {
  const std::uint64_t designs = FromEnvironment("CORVANE_WALK_DESIGNS", kDesigns);
  const std::uint64_t seed = FromEnvironment("CORVANE_WALK_SEED", 20261224);
  RandomChoices choices(seed);
  Compare(designs, seed, [&](const std::vector<ui::Setting>&) {
    return DesignSettings(choices);
  }).expectEveryEnd();
}

// Designs in runs that give their first pages the texts of the design
// before, as a sweep or grid of a later page's inputs does: the walker goes
// back to those pages instead of walking them, and must still give every
// character of the plain walk, whatever the earlier design met.
TEST(WalkDifferentialTest, DesignsSharingTheirFirstPagesGiveThePlainWalksDesigns) {
  const std::uint64_t designs = FromEnvironment("CORVANE_WALK_DESIGNS", kDesigns);
  const std::uint64_t seed = FromEnvironment("CORVANE_WALK_SEED", 20261224) + 1;
  RandomChoices choices(seed);
  const Tally tally = Compare(designs, seed, [&](const std::vector<ui::Setting>& previous) {
    if (choices.pick(8) == 0) return DesignSettings(choices);
    return SameFirstPages(previous, DesignSettings(choices), 1 + choices.pick(4));
  });
  tally.expectEveryEnd();
  if (designs >= 1000) {
    for (std::size_t pages = 1; pages <= 3; ++pages) EXPECT_GT(tally.reused[pages], designs / 20) << pages;
  }
}

// Sweeps of every input key, as `corvane-cli sweep KEY …` walks them: on a
// few random designs, the key through a range of its default scaled from
// far below to far above (refusals, replaced texts, failed calculations and
// their messages on the way), then through texts that are no number or
// empty. A sweep of a page-4 key goes back to page 3 at every point and
// walks page 4 alone; the others walk more pages.
TEST(WalkDifferentialTest, SweepsOfEveryKeyGiveThePlainWalksDesigns) {
  const std::uint64_t seed = FromEnvironment("CORVANE_WALK_SEED", 20261224) + 2;
#if defined(__SANITIZE_ADDRESS__)
  const std::uint64_t bases = FromEnvironment("CORVANE_WALK_SWEEP_BASES", 2);
#else
  const std::uint64_t bases = FromEnvironment("CORVANE_WALK_SWEEP_BASES", 4);
#endif
  constexpr int kPoints = 48;
  RandomChoices choices(seed);
  std::uint64_t designs = 0, onPage4 = 0, withMessages = 0, incomplete = 0;
  for (const flyback::FieldDesc* key : InputFields()) {
    for (std::uint64_t b = 0; b < bases; ++b) {
      Walkers walkers;
      std::vector<ui::Setting> base;
      for (ui::Setting& s : DesignSettings(choices)) {
        if (s.key != key) base.push_back(std::move(s));
      }
      // The first base is the design of the defaults.
      if (b == 0) base.clear();
      const auto start = ToDouble(key->defaultText);
      std::vector<std::string> texts;
      for (int i = 0; i < kPoints; ++i) {
        const double v = start ? *start * (0.02 + 3.0 * i / kPoints) : 10.0 * i / kPoints;
        texts.push_back(i % 3 == 0 ? ShortText(static_cast<float>(v)) : PatternText(v, Pattern::TwoDecimals));
      }
      for (const char* odd : {"", "abc", "-1", "0", "1E+40", "30.5"}) texts.emplace_back(odd);
      for (const std::string& text : texts) {
        std::vector<ui::Setting> settings = base;
        settings.push_back({key, text});
        const ui::Design plain = ui::RunDesign(settings);
        const std::string difference = walkers.check(settings, plain);
        ASSERT_TRUE(difference.empty()) << "sweep of " << key->key << " on base " << b << " of seed " << seed
                                        << ":" << Described(settings) << "\n"
                                        << difference;
        ++designs;
        onPage4 += plain.reached[3];
        withMessages += !plain.messages.empty();
        incomplete += !plain.complete();
      }
    }
  }
  std::printf("%llu designs in sweeps: %llu reached page 4, %llu with messages, %llu incomplete\n",
              static_cast<unsigned long long>(designs), static_cast<unsigned long long>(onPage4),
              static_cast<unsigned long long>(withMessages), static_cast<unsigned long long>(incomplete));
  EXPECT_GT(onPage4, designs / 2);
  EXPECT_GT(withMessages, designs / 20);
  EXPECT_GT(incomplete, designs / 20);
}

}  // namespace
}  // namespace corvane::session
