// The parts of a search's findings against plain sorting and a brute-force
// front, and their merges against one pass over everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "search/ranking.h"

namespace corvane::search {
namespace {

// Candidates are numbered 0 to n - 1, and each figure is drawn from distinct + 1 values, since
// both ends of the range are included.
std::vector<Scored> RandomScores(std::mt19937& rng, std::size_t n, int distinct) {
  // Few distinct values, so that ties and identical points are common.
  std::uniform_int_distribution<int> value(0, distinct);
  std::vector<Scored> out;
  for (std::size_t i = 0; i < n; ++i) {
    Scored s;
    s.candidate = i;
    // Quarters are exact in a double, so the merge test gets the drawn integer back from key * 4:
    // a draw of 7 gives 1.75, and 1.75 * 4 is 7 again.
    s.key = value(rng) * 0.25;
    s.loss = value(rng);
    s.size = value(rng) * 10.0;
    s.onFrontAxes = true;
    out.push_back(s);
  }
  // Unshuffled, candidates would arrive in rising order, and keeping the first of equal points
  // would pass for keeping the lowest candidate.
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

// Every point no other point dominates, one per pair of figures (the lowest
// candidate), by size.
std::vector<std::tuple<double, double, Candidate>> BruteFront(const std::vector<Scored>& all) {
  std::vector<std::tuple<double, double, Candidate>> out;
  for (const Scored& a : all) {
    bool dominated = false, represented = false;
    for (const Scored& b : all) {
      // Equal points do not dominate each other: loss 3 at size 20 falls to loss 3 at size 10, but
      // not to its own duplicate, which the next line handles.
      if (b.loss <= a.loss && b.size <= a.size && (b.loss < a.loss || b.size < a.size)) dominated = true;
      if (b.loss == a.loss && b.size == a.size && b.candidate < a.candidate) represented = true;
    }
    if (!dominated && !represented) out.emplace_back(a.size, a.loss, a.candidate);
  }
  // No two points left share a size, as the one with more loss would be dominated, so size alone
  // decides the order.
  std::sort(out.begin(), out.end());
  return out;
}

// The order of points() is kept unsorted, so comparing with BruteFront checks the order too. Both
// put size before loss in the tuple.
std::vector<std::tuple<double, double, Candidate>> PointsOf(const Front& f) {
  std::vector<std::tuple<double, double, Candidate>> out;
  for (const FrontPoint& p : f.points()) out.emplace_back(p.size, p.loss, p.candidate);
  return out;
}

TEST(Best, KeepsTheFirstKOfAStableSortWhateverTheOrderOfArrival) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    // k runs from 0 to 24 and n from 1, so keeping nothing and asking for more than there is can
    // both come up.
    const std::size_t n = 1 + rng() % 300, k = rng() % 25;
    std::vector<Scored> all = RandomScores(rng, n, 1 + static_cast<int>(rng() % 40));
    Best<Scored> best(k);
    for (const Scored& s : all) best.offer(s);
    std::vector<Scored> sorted = all;
    // std::sort is not stable, so the check by candidate below relies on RanksBefore to settle
    // equal keys itself.
    std::sort(sorted.begin(), sorted.end(), RanksBefore);
    // With k above n, a plain resize to k would pad the expected list with default scores.
    sorted.resize(std::min(k, n));
    const std::vector<Scored> kept = best.ranked();
    ASSERT_EQ(kept.size(), sorted.size()) << round;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].candidate, sorted[i].candidate) << round << " rank " << i;
      EXPECT_EQ(kept[i].key, sorted[i].key);
    }
  }
}

TEST(Front, IsTheBruteForceFrontWithTheLowestCandidateOfEachPoint) {
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    const std::size_t n = 1 + rng() % 200;
    const std::vector<Scored> all = RandomScores(rng, n, 1 + static_cast<int>(rng() % 30));
    Front front;
    for (const Scored& s : all) front.offer(s.loss, s.size, s.candidate);
    ASSERT_EQ(PointsOf(front), BruteFront(all)) << round;
    // Its staircase: sizes rising, losses falling.
    const auto& p = front.points();
    for (std::size_t i = 1; i < p.size(); ++i) {
      EXPECT_LT(p[i - 1].size, p[i].size);
      EXPECT_GT(p[i - 1].loss, p[i].loss);
    }
    for (const Scored& s : all) {
      // True when some point dominates s, hence the negation in the check below. A duplicate of a
      // front point must also be held, whichever candidate stands for it.
      const bool on = std::any_of(all.begin(), all.end(), [&](const Scored& b) {
        return b.loss <= s.loss && b.size <= s.size && (b.loss < s.loss || b.size < s.size);
      });
      EXPECT_EQ(front.holds(s.loss, s.size), !on) << round;
    }
  }
}

// Blocks found apart and merged in any order give what one pass gives.
TEST(Findings, MergedBlocksEqualOnePassOverAll) {
  std::mt19937 rng(23);
  for (int round = 0; round < 100; ++round) {
    const std::size_t n = 1 + rng() % 400, k = rng() % 12;
    const std::vector<Scored> all = RandomScores(rng, n, 1 + static_cast<int>(rng() % 20));
    const char* reasons[] = {"page 2: a", "page 3: b", "page 3: c"};
    // The whole and the blocks are filled by the same steps, so a difference between them comes
    // from merging.
    auto add = [&](Findings& f, const Scored& s) {
      ++f.candidates;
      // Draws divisible by 3 count as rejected: key 1.5 is draw 6 and is refused, key 1.75 is draw
      // 7 and is feasible.
      if (static_cast<int>(s.key * 4) % 3 == 0) {
        const std::string why = reasons[s.candidate % 3];
        f.reject(why, s.candidate);
        f.near.offer(NearMiss{s, why});
      } else {
        ++f.feasible;
        f.best.offer(s);
        f.front.offer(s.loss, s.size, s.candidate);
      }
    };
    Findings whole(k, k);
    for (const Scored& s : all) add(whole, s);
    const std::size_t blocks = 1 + rng() % 6;
    std::vector<Findings> parts(blocks, Findings(k, k));
    // Cuts contiguous blocks, the index staying below blocks: 10 scores in 3 blocks split 4, 3, 3.
    // With fewer scores than blocks some parts stay empty, so empty findings are merged too.
    for (std::size_t i = 0; i < all.size(); ++i) add(parts[i * blocks / all.size()], all[i]);
    std::shuffle(parts.begin(), parts.end(), rng);
    Findings merged(k, k);
    for (const Findings& p : parts) merged.merge(p);
    EXPECT_EQ(merged.candidates, whole.candidates);
    EXPECT_EQ(merged.feasible, whole.feasible);
    auto ids = [](const auto& ranked) {
      std::vector<Candidate> c;
      for (const auto& r : ranked) c.push_back(ScoreOf(r).candidate);
      return c;
    };
    EXPECT_EQ(ids(merged.best.ranked()), ids(whole.best.ranked())) << round;
    EXPECT_EQ(ids(merged.near.ranked()), ids(whole.near.ranked())) << round;
    EXPECT_EQ(PointsOf(merged.front), PointsOf(whole.front)) << round;
    ASSERT_EQ(merged.rejections.size(), whole.rejections.size());
    // With the sizes equal, finding each reason of the whole in the merged findings shows that
    // both hold the same reasons.
    for (const auto& [why, t] : whole.rejections) {
      EXPECT_EQ(merged.rejections.at(why).count, t.count);
      EXPECT_EQ(merged.rejections.at(why).first, t.first);
    }
  }
}

TEST(Findings, CountTheReasonsTheMostFirstAndEqualCountsByText) {
  Findings f;
  f.reject("page 3: b", 9, 5);
  f.reject("page 2: a", 4, 5);
  f.reject("page 3: c", 2, 7);
  // Without a count this adds one, making 5 + 1 = 6, and the lower candidate 1 replaces 9 as the
  // first although it comes later.
  f.reject("page 3: b", 1);
  const auto by = f.reasonsByCount();
  ASSERT_EQ(by.size(), 3u);
  EXPECT_EQ(by[0].first, "page 3: c");
  EXPECT_EQ(by[1].first, "page 3: b");
  EXPECT_EQ(by[1].second.count, 6u);
  EXPECT_EQ(by[1].second.first, 1u);
  EXPECT_EQ(by[2].first, "page 2: a");
}

}  // namespace
}  // namespace corvane::search
