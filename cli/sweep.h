// Sweeps and grids: one independent walk per point, on threads that live
// for the whole run, the results handed on in the order of the points.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/keys.h"

namespace corvane::cli {

// A command line that cannot be carried out; the text is the one-line reason.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The default limit on a run's points, and the largest limit --max-points takes.
inline constexpr std::size_t kMaxSweepPoints = 1'000'000;
inline constexpr std::size_t kMaxGridPoints = 100'000'000;
// The most keys a grid varies.
inline constexpr std::size_t kMaxGridKeys = 6;

// The values of a sweep: from + i × step for i below count, each computed
// afresh so that no error piles up over a long range. A value within a
// billionth of a step of zero is zero.
struct SweepPlan {
  const Key* key = nullptr;
  double from = 0;
  double step = 1;
  std::size_t count = 0;

  double value(std::size_t i) const;
  // The shortest text of the value, as the walk is given it.
  std::string valueText(std::size_t i) const;
};

// Checks the bounds and counts the points: TO is included when it lies on
// the grid within rounding. Throws UsageError for an unknown key, a bound
// that is not a number, a step of 0 or of the wrong sign, or more than
// `maxPoints` points.
SweepPlan PlanSweep(std::string_view key, std::string_view from, std::string_view to, std::string_view step,
                    std::size_t maxPoints = kMaxSweepPoints);

// The cartesian product of several ranges, the last varying fastest: point
// i takes value i_k of range k, where i = ((i_0 × n_1 + i_1) × n_2 + i_2) …
struct GridPlan {
  std::vector<SweepPlan> ranges;
  std::size_t count = 0;  // the product of the ranges' counts

  // The index into each range of point i.
  std::vector<std::size_t> indices(std::size_t i) const;
  // The value texts of point i, one per range.
  std::vector<std::string> valueTexts(std::size_t i) const;
};

// One --vary value, KEY=FROM:TO:STEP, as PlanSweep checks it; a UsageError
// names --vary.
SweepPlan PlanRange(std::string_view spec, std::size_t maxPoints = kMaxSweepPoints);
// The grid of these --vary values: at most kMaxGridKeys keys, no key twice,
// at most `maxPoints` points in all.
GridPlan PlanGrid(const std::vector<std::string>& specs, std::size_t maxPoints = kMaxSweepPoints);
// A grid of the one range.
GridPlan GridOf(const SweepPlan& plan);

// The K-th of N equal contiguous blocks of a run's points (1 <= K <= N).
struct Shard {
  std::size_t index = 1;  // K
  std::size_t count = 1;  // N
  // Points [begin, end) of `points`: the blocks differ by at most one point
  // and, in order, cover every point once. A shard may be empty.
  std::size_t begin(std::size_t points) const;
  std::size_t end(std::size_t points) const;
  bool first() const { return index == 1; }
};

// "K/N"; a UsageError names --shard.
Shard ParseShard(std::string_view text);
// A thread count of at least 1; a UsageError names --jobs.
unsigned ParseJobs(std::string_view text);
// A limit of points from 1 to kMaxGridPoints; a UsageError names --max-points.
std::size_t ParseMaxPoints(std::string_view text);

// The CPUs this process may run on (its affinity), at least one.
unsigned AllThreads();

// Runs the points [begin, end) on `threads` threads that live for the whole
// run, the calling thread one of them, each walking its designs on pages of
// its own (ui::Walker); one thread runs them all on the calling thread. `work(slot, i, design)` runs on the
// point's thread right after its walk; `deliver(slot, i)` runs on the
// calling thread, in order of i. A slot (below `window`, at least 1) holds
// one point between the two: at most `window` points are in flight, so the
// caller's slots bound the memory of any number of points.
using PointWork = std::function<void(std::size_t slot, std::size_t i, const Design& design)>;
using PointDelivery = std::function<void(std::size_t slot, std::size_t i)>;
void RunPoints(std::size_t begin, std::size_t end, unsigned threads, std::size_t window,
               const std::function<void(std::size_t i, std::vector<Setting>& settings)>& settingsOf,
               const PointWork& work, const PointDelivery& deliver);
// The number of slots RunPoints uses for `threads` threads.
std::size_t WindowFor(unsigned threads);

// What one point of a grid leaves for the calling thread.
struct PointRow {
  std::vector<std::string> values;    // the varied keys' texts
  std::string row;                    // what `writeRow` wrote
  bool complete = false;              // the design's complete()
  std::vector<std::string> problems;  // the design's problems
  std::vector<std::string> messages;  // the design's messages
  Design design;                      // the whole design, when kept
};
using RowWriter =
    std::function<void(std::ostream& out, const std::vector<std::string>& values, const Design&)>;
using RowSink = std::function<void(std::size_t i, const PointRow& point)>;

// Runs the points [begin, end) of a grid (RunPoints): each point's thread
// writes its row with `writeRow`, and `sink` gets the points in order on the
// calling thread. `settings` apply to every point, the varied keys last;
// `keepDesigns` hands on the whole design too.
void RunGridRows(const GridPlan& grid, std::size_t begin, std::size_t end,
                 const std::vector<Setting>& settings, unsigned threads, bool keepDesigns,
                 const RowWriter& writeRow, const RowSink& sink);

// Receives each point of a sweep, in order of i, on the calling thread.
using SweepSink = std::function<void(std::size_t i, const std::string& value, const Design& design)>;

// Runs one independent walk per point on `threads` threads and hands the
// results to `sink` in order. `settings` apply to every point; the swept key
// is set last.
void RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads,
              const SweepSink& sink);
std::vector<Design> RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads);

}  // namespace corvane::cli
