// The points of a sweep or grid as the command line gives them: the values
// of each range, their product, the block of a shard, and the checks of the
// numbers the sweep options take.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/keys.h"
#include "wizard/analysis_settings.h"
#include "wizard/parts.h"

namespace corvane::cli {

// A command line that cannot be carried out; the text is the one-line reason.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file, a stream or a module that failed (a design file refused, no
// permission, a full disk, a broken pipe, a PDF module that cannot be
// loaded): exit status 2 with the one-line reason alone, for the command
// line itself was right.
class FileRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The default limit on a run's points, and the largest limit --max-points takes.
inline constexpr std::size_t kMaxSweepPoints = 1'000'000;
inline constexpr std::size_t kMaxGridPoints = 100'000'000;
// The most keys a grid varies.
inline constexpr std::size_t kMaxGridKeys = 6;

// The values of a sweep: from + i × step for i below count, each computed
// afresh so that no error piles up over a long range. Where i × step is
// meant to cancel FROM (it does to a billionth of FROM and of the step), the
// value is zero; any other value stays as computed, however small.
//
// A range of --vary-list holds its texts instead, in the order given; it
// varies an input key, or a part (core or material) over catalogue names,
// which then has no key and whose core's texts are typed before the other
// settings of a point (`typed`, one list per name).
struct SweepPlan {
  const Key* key = nullptr;  // nullptr for a part
  double from = 0;
  double step = 1;
  std::size_t count = 0;
  std::vector<std::string> texts;           // a list's texts; empty for a numeric range
  std::string_view part;                    // ui::kCoreKey or ui::kMaterialKey; empty for a key
  std::vector<std::vector<Setting>> typed;  // a core list's texts per name
  // A setting of the physical analysis (ui::IsAnalysisSetting) the range
  // varies instead of a key: it types nothing, and each point's analysis
  // (its analysis columns and its feasible verdict) takes the point's text.
  std::string setting;

  bool isList() const { return !texts.empty(); }
  // The key's, the part's or the setting's name: "vac", "core", "j_limit".
  std::string_view name() const;
  // A numeric range's value.
  double value(std::size_t i) const;
  // The shortest text of the value, as the walk is given it, or the list's text.
  std::string valueText(std::size_t i) const;
};

// Checks the bounds and counts the points: TO is included when it lies on
// the grid within rounding. The key is an input key or a numeric setting of
// the analysis (t_ambient, insulation, clamp_ratio, j_limit), whose every
// value is checked as a list's text is. Throws UsageError for an unknown key, a bound
// that is not a number, a step of 0 or of the wrong sign, or more than
// `maxPoints` points.
SweepPlan PlanSweep(std::string_view key, std::string_view from, std::string_view to, std::string_view step,
                    std::size_t maxPoints = kMaxSweepPoints);

// The cartesian product of several ranges, the last varying fastest: point
// i takes value i_k of range k, where i = ((i_0 × n_1 + i_1) × n_2 + i_2) …
struct GridPlan {
  std::vector<SweepPlan> ranges;
  std::size_t count = 0;  // the product of the ranges' counts
  // The catalogue parts every point names (its physical analysis is of
  // them); a range of a part names its own at each point instead.
  ui::PartChoice parts;

  // The index into each range of point i.
  std::vector<std::size_t> indices(std::size_t i) const;
  // The value texts of point i, one per range.
  std::vector<std::string> valueTexts(std::size_t i) const;
  bool variesAnalysis() const;
  // `base` with the texts the ranges of settings give the analysis of the
  // point whose value texts are `values` (one per range).
  ui::AnalysisSettings analysisOf(const std::vector<std::string>& values,
                                  const ui::AnalysisSettings& base) const;
};

// One --vary value, KEY=FROM:TO:STEP, as PlanSweep checks it; a UsageError
// names --vary.
SweepPlan PlanRange(std::string_view axisText, std::size_t maxPoints = kMaxSweepPoints);
// One --vary-list value, KEY=A,B,C: an input key and its texts, core or
// material and catalogue names (each checked, and kept as the catalogue
// names it), or a setting of the analysis and texts it reads
// (ui::AnalysisSettingProblem); no text empty. A UsageError names --vary-list.
SweepPlan PlanList(std::string_view axisText, std::size_t maxPoints = kMaxSweepPoints);
// The grid of these --vary values: at most kMaxGridKeys keys, no key twice,
// at most `maxPoints` points in all. `lists` marks the --vary-list ones
// (none when shorter).
GridPlan PlanGrid(const std::vector<std::string>& axisTexts, std::size_t maxPoints = kMaxSweepPoints,
                  const std::vector<bool>& lists = {});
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

}  // namespace corvane::cli
