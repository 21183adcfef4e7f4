// The search against the plain walk of every candidate: the same best
// candidates and the same front; pruned against exhaustive, one thread
// against many and blocks against the whole: the same findings.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <tuple>

#include "flyback/fields.h"
#include "search/search.h"
#include "search/verdict.h"

namespace corvane::search {
namespace {

const flyback::FieldDesc& Key(const char* key) {
  const flyback::FieldDesc* f = flyback::FindByKey(key);
  EXPECT_NE(f, nullptr) << key;
  return *f;
}

// The values an axis may take, as texts.
struct Pool {
  const char* key;
  std::vector<const char*> values;
};
const std::vector<Pool>& Pools() {
  static const std::vector<Pool> pools = {
      {"n", {"2.5", "3", "3.5", "4", "4.5", "5", "7"}},
      {"bmax", {"0.2", "0.25", "0.3", "0.35", "0.4"}},
      {"vac_critical", {"100", "140", "180", "300"}},
      {"pri_awg", {"24", "26", "28", "30", "32", "34"}},
      {"sec_awg", {"20", "22", "24", "26", "29", "30", "33"}},
      {"pri_layers", {"1", "1", "2", "3", "4"}},
      {"sec_layers", {"1", "2", "3"}},
      {"pri_parallel", {"1", "2", "3"}},
      {"sec_parallel", {"1", "2", "4"}},
      {"po_rated", {"40", "60", "90"}},
      {"vo_rated", {"12", "19", "32"}},
      {"vac", {"88", "115", "230"}},
      {"ae", {"50", "80", "120"}},
      {"bw", {"6", "7.8", "10", "14"}},
      {"h", {"2.5", "3.6", "6"}},
  };
  return pools;
}

// A random space of 2 to 4 axes and at most about 200 candidates, in a
// random order of its axes.
Space RandomSpace(std::mt19937& rng) {
  Space space;
  std::vector<std::size_t> picks(Pools().size());
  for (std::size_t i = 0; i < picks.size(); ++i) picks[i] = i;
  std::shuffle(picks.begin(), picks.end(), rng);
  const std::size_t axes = 2 + rng() % 3;
  std::uint64_t count = 1;
  for (std::size_t a = 0; a < axes; ++a) {
    const Pool& pool = Pools()[picks[a]];
    std::vector<std::string> values(pool.values.begin(), pool.values.end());
    std::shuffle(values.begin(), values.end(), rng);
    values.resize(std::min<std::size_t>(values.size(), 1 + rng() % 5));
    if (count * values.size() > 200) values.resize(std::max<std::size_t>(1, 200 / count));
    count *= values.size();
    space.axes.push_back(ListAxis(Key(pool.key), values));
  }
  // Now and then catalogue cores and materials, a shared text.
  if (rng() % 3 == 0 && count <= 100) {
    std::vector<std::string> cores = {"PQ 26/25", "PQ 32/30", "ETD 34/17/11", "E 25/13/7"};
    std::shuffle(cores.begin(), cores.end(), rng);
    cores.resize(1 + rng() % 2);
    space.axes.insert(space.axes.begin() + static_cast<std::ptrdiff_t>(rng() % (space.axes.size() + 1)),
                      CoreAxis(cores));
    if (rng() % 2) {
      space.axes.push_back(MaterialAxis(rng() % 2 ? std::vector<std::string>{"N87", "3C95"}
                                                  : std::vector<std::string>{"N97"}));
    } else {
      space.parts.material = "N87";
    }
  }
  if (rng() % 3 == 0) space.settings.push_back({&Key("rds_on"), rng() % 2 ? "0.8" : "2"});
  // A flux density the surge load does not saturate, unless varied.
  if (std::none_of(space.axes.begin(), space.axes.end(), [](const Axis& a) { return a.name == "bmax"; })) {
    space.settings.push_back({&Key("bmax"), "0.27"});
  }
  return space;
}

bool NamesParts(const Space& space) {
  bool core = false, material = !space.parts.material.empty();
  for (const Axis& a : space.axes) {
    core = core || a.part == Axis::Part::Core;
    material = material || a.part == Axis::Part::Material;
  }
  return core && material;
}

SearchControl Threads(unsigned n, const std::atomic<bool>* cancel = nullptr) {
  SearchControl c;
  c.threads = n;
  c.cancel = cancel;
  return c;
}

// The analysis's limits are those of its settings; a current density of
// 6 A/mm2 rejects nearly every design of these spaces (the typical design
// runs its secondary at 51 A/mm2), so most rounds allow more.
SearchJob JobOf(Space space, std::size_t top, const char* objective = "total_loss", bool maximise = false,
                const char* densityLimit = "80") {
  SearchJob job;
  job.analysis.set("j_limit", densityLimit);
  const bool parts = NamesParts(space);
  if (parts && std::string(objective) == "total_loss") objective = "p_total_phys";
  job.space = std::move(space);
  job.objective = *FindFigure(objective);
  job.maximise = maximise;
  job.frontLoss = *FindFigure(parts ? "p_total_phys" : "total_loss");
  job.frontSize = *FindFigure(parts ? "core_volume" : "copper_mass");
  job.top = top;
  job.nearMisses = top;
  return job;
}

using Point = std::tuple<double, double, Candidate>;
std::vector<Point> PointsOf(const Front& f) {
  std::vector<Point> out;
  for (const FrontPoint& p : f.points()) out.emplace_back(p.size, p.loss, p.candidate);
  return out;
}

// The findings two searches must share, as comparable values.
struct Seen {
  std::uint64_t candidates, feasible;
  std::vector<std::pair<Candidate, double>> best;
  std::vector<std::tuple<Candidate, double, std::string>> near;
  std::vector<Point> front;
  std::vector<std::tuple<std::string, std::uint64_t, Candidate>> reasons;
  bool operator==(const Seen&) const = default;
};
Seen SeenOf(const SearchOutcome& o) {
  Seen s{o.findings.candidates, o.findings.feasible, {}, {}, PointsOf(o.findings.front), {}};
  for (const Scored& b : o.findings.best.ranked()) s.best.emplace_back(b.candidate, b.key);
  for (const NearMiss& m : o.findings.near.ranked())
    s.near.emplace_back(m.scored.candidate, m.scored.key, m.reason);
  for (const auto& [why, t] : o.findings.reasonsByCount()) s.reasons.emplace_back(why, t.count, t.first);
  return s;
}

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  os << s.candidates << " candidates, " << s.feasible << " feasible; best";
  for (const auto& [c, k] : s.best) os << ' ' << c << ':' << k;
  os << "; reasons";
  for (const auto& [why, n, first] : s.reasons) os << " [" << why << "] " << n << " from " << first << ';';
  return os;
}

// The optimum reported is the optimum of the space: every candidate walked
// on the plain path (a new page flow each) and ranked by hand.
TEST(Search, FindsTheBestAndTheFrontOfWalkingEveryCandidateThePlainWay) {
  std::mt19937 rng(2027);
  std::size_t withFeasible = 0, withFront = 0;
  for (int round = 0; round < 240; ++round) {
    const std::size_t top = 1 + rng() % 8;
    const bool maximise = round % 5 == 4;
    SearchJob job = JobOf(RandomSpace(rng), top, maximise ? "copper_mass" : "total_loss", maximise,
                          round % 7 == 6 ? "6" : "80");
    const SearchOutcome found = Search(job, Threads(1 + static_cast<unsigned>(rng() % 4)));

    std::vector<Scored> ranked;
    Front front;
    std::uint64_t feasible = 0;
    for (Candidate c = 0; c < job.space.count(); ++c) {
      const ui::Design d = job.space.walk(c);
      if (!d.complete() || !d.messages.empty()) continue;
      const flyback::analysis::Analysis a = AnalysisOf(d, job.analysis);
      if (a.failedChecks() > 0) continue;
      ++feasible;
      const auto value = job.objective.of(d, &a);
      ASSERT_TRUE(value) << "a feasible design without " << job.objective.key;
      ranked.push_back({c, maximise ? -*value : *value});
      front.offer(*job.frontLoss->of(d, &a), *job.frontSize->of(d, &a), c);
    }
    std::sort(ranked.begin(), ranked.end(), RanksBefore);
    ranked.resize(std::min(ranked.size(), top));
    const std::vector<Scored> best = found.findings.best.ranked();
    ASSERT_EQ(best.size(), ranked.size()) << "round " << round;
    for (std::size_t i = 0; i < best.size(); ++i) {
      EXPECT_EQ(best[i].candidate, ranked[i].candidate) << "round " << round << ", rank " << i + 1;
      EXPECT_EQ(best[i].key, ranked[i].key);
    }
    EXPECT_EQ(found.findings.feasible, feasible) << "round " << round;
    EXPECT_EQ(found.findings.candidates, job.space.count());
    EXPECT_EQ(PointsOf(found.findings.front), PointsOf(front)) << "round " << round;
    withFeasible += feasible > 0;
    withFront += front.points().size() > 1;
  }
  // The rounds hold something to find.
  EXPECT_GT(withFeasible, 30u) << withFeasible;
  EXPECT_GT(withFront, 10u) << withFront;
}

// Pruning skips walks, never changes what is found; nor do the threads or
// the blocks the walk is cut into.
TEST(Search, PrunedThreadedAndBlockedSearchesFindWhatTheExhaustiveOneFinds) {
  std::mt19937 rng(31);
  std::uint64_t skipped = 0;
  // Spaces with a fault of each page before axes of later pages: refused
  // on page 2 (n), stopped on page 3 (a winding too deep), shown a message
  // on page 3 without stopping (a gauge without triple-insulated wire).
  auto fixed = [](std::vector<std::pair<const char*, std::vector<std::string>>> axes) {
    Space space;
    for (auto& [key, values] : axes) space.axes.push_back(ListAxis(Key(key), values));
    return space;
  };
  // And a primary too wide for the bobbin before secondaries whose gauge
  // the page replaces, whose winding does not fit either, or that cannot be
  // calculated.
  const std::vector<Space> fixedSpaces = {
      fixed({{"vac", {"88", "230"}}, {"sec_awg", {"29", "33"}}, {"n", {"3", "9"}}}),
      fixed({{"h", {"0.5", "3.6"}}, {"vac", {"88", "115", "230"}}, {"pri_awg", {"28", "30"}}}),
      fixed({{"sec_awg", {"33", "30"}}, {"vac", {"88", "100", "115", "230"}}}),
      fixed({{"pri_layers", {"1", "3"}},
             {"sec_awg", {"20", "29", "33"}},
             {"sec_layers", {"1", "3", "6"}},
             {"sec_parallel", {"1", "5"}},
             {"ns", {"10", "0"}}}),
  };
  for (int round = 0; round < 150; ++round) {
    const std::size_t r = static_cast<std::size_t>(round);
    const bool isFixed = r < fixedSpaces.size();
    SearchJob job = JobOf(isFixed ? fixedSpaces[r] : RandomSpace(rng), isFixed ? 20 : 1 + rng() % 6);
    job.prune = false;
    const SearchOutcome exhaustive = Search(job, Threads(1));
    const Seen expected = SeenOf(exhaustive);
    ASSERT_EQ(exhaustive.walked, job.space.count());

    job.prune = true;
    for (unsigned threads : {1u, 3u, 8u}) {
      const SearchOutcome pruned = Search(job, Threads(threads));
      EXPECT_EQ(SeenOf(pruned), expected) << "round " << round << ", " << threads << " threads";
      if (threads == 1) skipped += job.space.count() - pruned.walked;
    }
    const std::uint64_t n = job.space.count();
    const std::uint64_t blocks = 1 + rng() % 5;
    Findings merged(job.top, job.nearMisses);
    for (std::uint64_t b = 0; b < blocks; ++b) {
      SearchJob part = job;
      part.begin = n * b / blocks;
      part.end = n * (b + 1) / blocks;
      merged.merge(Search(part, Threads(2)).findings);
    }
    SearchOutcome whole;
    whole.findings = merged;
    EXPECT_EQ(SeenOf(whole), expected) << "round " << round << ", " << blocks << " blocks";
  }
  // Pruning did skip walks.
  EXPECT_GT(skipped, 200u);
}

TEST(Search, CountsACandidateUnderTheFirstFaultOfTheEarliestPage) {
  ui::Walker walker;
  struct Case {
    std::vector<std::pair<const char*, const char*>> settings;
    int page;
    const char* reason;
  };
  const Case cases[] = {
      {{}, -1, ""},
      {{{"n", "9"}}, 1, "page 2: the turns ratio n is outside its usable range"},
      // A turns ratio refused on page 2 comes before a winding that does not fit.
      {{{"n", "9"}, {"pri_layers", "1"}}, 1, "page 2: the turns ratio"},
      {{{"pri_layers", "1"}}, 2, "page 3: the primary winding is wider than the bobbin"},
      {{{"h", "0.5"}}, 2, "page 3: the windings are deeper than the bobbin"},
      {{{"sec_awg", "35"}}, 2, "page 3: no triple-insulated wire"},
      {{{"vo_rated", "abc"}}, 0, "page 1: vo_rated (frmFB Text4(8)): \"…\" is not a number"},
  };
  for (const Case& c : cases) {
    std::vector<ui::Setting> settings;
    for (const auto& [k, t] : c.settings) settings.push_back({&Key(k), t});
    for (int twice = 0; twice < 2; ++twice) {  // also on pages the walker goes back to
      const ui::Design& d = walker.run(settings);
      const Fault f = FirstFault(d, walker);
      EXPECT_EQ(f.page, c.page) << c.reason;
      EXPECT_TRUE(f.reason.starts_with(c.reason)) << f.reason;
      EXPECT_EQ(PagesPass(d), c.page < 0) << c.reason;
    }
  }
}

TEST(Search, ACancelledSearchEndsWithCancelled) {
  std::mt19937 rng(3);
  SearchJob job = JobOf(RandomSpace(rng), 5);
  std::atomic<bool> cancel{true};
  EXPECT_THROW(Search(job, Threads(4, &cancel)), Cancelled);
}

TEST(Space, NumbersCandidatesAsASweepOfTheSameGridRowsItsPoints) {
  Space space;
  space.axes.push_back(RangeAxis(Key("n"), 3, 0.5, 3));
  space.axes.push_back(ListAxis(Key("pri_awg"), {"28", "30"}));
  space.axes.push_back(RangeAxis(Key("vo_rated"), 12, 7, 2));
  ASSERT_EQ(space.count(), 12u);
  // The last axis fastest.
  EXPECT_EQ(space.labels(0), (std::vector<std::string>{"3", "28", "12"}));
  EXPECT_EQ(space.labels(1), (std::vector<std::string>{"3", "28", "19"}));
  EXPECT_EQ(space.labels(11), (std::vector<std::string>{"4", "30", "19"}));
  // The walk puts page 1's axis outermost, then page 2's, then page 3's.
  const WalkOrder order(space);
  std::vector<std::size_t> at;
  order.indices(1, at);
  EXPECT_EQ(at, (std::vector<std::size_t>{0, 1, 0}));
  order.indices(6, at);
  EXPECT_EQ(at, (std::vector<std::size_t>{0, 0, 1}));
  std::set<Candidate> seen;
  for (std::uint64_t p = 0; p < space.count(); ++p) {
    order.indices(p, at);
    EXPECT_EQ(order.positionOf(space.candidate(at)), p);
    seen.insert(space.candidate(at));
  }
  EXPECT_EQ(seen.size(), space.count());
}

}  // namespace
}  // namespace corvane::search
