// Sweeps: one independent walk per value of a key, on several threads.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/walk.h"

namespace corvane::cli {

// A command line that cannot be carried out; the text is the one-line reason.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxSweepPoints = 1'000'000;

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
// that is not a number, a step of 0 or of the wrong sign, or too many points.
SweepPlan PlanSweep(std::string_view key, std::string_view from, std::string_view to, std::string_view step);

// Receives each point of a sweep, in order of i, on the calling thread.
using SweepSink = std::function<void(std::size_t i, const std::string& value, const Design& design)>;

// Runs one independent walk per point on `threads` threads and hands the
// results to `sink` in order. `settings` apply to every point; the swept key
// is set last.
void RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads,
              const SweepSink& sink);
std::vector<Design> RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads);
// Every core of the machine, at least one.
unsigned AllThreads();

}  // namespace corvane::cli
