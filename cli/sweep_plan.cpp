/*
 * Turns the texts of the sweep options into checked plans of points, and maps a point's number
 * back to the texts that point takes. PlanGrid hands each axis text to PlanList or PlanRange, the
 * latter passing its pieces to PlanSweep, and multiplies the counts into one grid. Points are
 * numbered rather than stored, so indices and valueTexts can work out a point on its own from the
 * ranges. A refused text leaves as a UsageError, so a plan that is returned has passed its checks.
 * Shards cut the numbered points into contiguous blocks.
 */
#include "cli/sweep_plan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "cli/text_support.h"
#include "core/numeric_text.h"
#include "search/space.h"

namespace corvane::cli {

double SweepPlan::value(std::size_t i) const { return search::RangeValue(from, step, i); }

std::string SweepPlan::valueText(std::size_t i) const { return isList() ? texts[i] : ShortText(value(i)); }

// At most one of key, part and setting is filled by the planners, so the order of these tests only
// decides which empty ones are passed over.
std::string_view SweepPlan::name() const {
  return key ? std::string_view(key->key) : !part.empty() ? part : std::string_view(setting);
}

SweepPlan PlanSweep(std::string_view keyName, std::string_view fromText, std::string_view toText,
                    std::string_view stepText, std::size_t maxPoints) {
  SweepPlan plan;
  plan.key = FindKey(keyName);
  // An input key wins over a setting of the same name; the setting is tried only when FindKey
  // finds nothing.
  if (!plan.key && ui::IsNumericAnalysisSetting(keyName)) plan.setting = std::string(keyName);
  if (!plan.key && plan.setting.empty()) {
    if (ui::IsAnalysisSetting(keyName)) {
      throw UsageError(std::string(keyName) + " is no number: --vary-list " + std::string(keyName) +
                       "=A,B varies it");
    }
    throw UsageError("unknown key " + Shown(keyName) + " (corvane-cli keys lists them)");
  }
  const std::string named = (plan.key ? ui::NamedField(*plan.key) : plan.setting) + ": ";
  auto number = [&](std::string_view text, const char* what) {
    const auto v = ToDouble(text);
    if (!v) throw UsageError(named + what + " " + Shown(text) + " is not a number");
    return *v;
  };
  const double from = number(fromText, "FROM");
  const double to = number(toText, "TO");
  const double step = number(stepText, "STEP");
  if (step == 0) throw UsageError(named + "STEP must not be 0");
  const std::string tooMany = named + "more than " + std::to_string(maxPoints) + " points from " +
                              Shown(fromText) + " to " + Shown(toText) + " by " + Shown(stepText);
  // TO equal to FROM passes with a step of either sign and makes a sweep of one point.
  if (to != from && (to > from) != (step > 0)) {
    throw UsageError(named + "STEP " + Shown(stepText) + " leads away from TO " + Shown(toText));
  }
  double span = to - from;
  double steps = span / step;
  // The difference of two finite bounds can overflow: from -1e308 to 1e308 by 1e306 the span is
  // infinite, but dividing first gives 100 + 100 = 200 steps.
  if (!std::isfinite(span)) steps = to / step - from / step;
  // Refusing here, before the cast to a size below, keeps an infinite, NaN or huge step count from
  // reaching that cast.
  if (!std::isfinite(steps) || steps >= static_cast<double>(maxPoints)) throw UsageError(tooMany);
  // TO counts when it lies on the grid within the rounding of the bounds.
  const double nearest = std::nearbyint(steps);
  // From 0 to 0.3 by 0.1 the quotient falls just under 3; it is within the tolerance, so 3 is
  // taken and TO becomes the fourth point. From 0 to 1 by 0.3 it is about 3.33, so floor gives 3
  // and the sweep ends at 0.9.
  const double last = std::fabs(steps - nearest) <= 1e-9 + 1e-12 * steps ? nearest : std::floor(steps);
  plan.from = from;
  plan.step = step;
  plan.count = static_cast<std::size_t>(last) + 1;
  // The earlier test lets through a quotient a hair below maxPoints, which rounding to nearest can
  // lift to maxPoints itself, one point too many.
  if (plan.count > maxPoints) throw UsageError(tooMany);
  // The last value lies farthest from FROM, so testing it alone covers the values before it.
  if (!std::isfinite(plan.value(plan.count - 1))) {
    throw UsageError(named + "the sweep leaves the range of numbers");
  }
  if (!plan.setting.empty()) {
    // The text checked is the one valueText later gives the point, so rounding in the text cannot
    // slip past the check.
    for (std::size_t i = 0; i < plan.count; ++i) {
      if (std::string problem = ui::AnalysisSettingProblem(plan.setting, plan.valueText(i)); !problem.empty())
        throw UsageError(problem);
    }
  }
  return plan;
}

std::vector<std::size_t> GridPlan::indices(std::size_t i) const {
  std::vector<std::size_t> at(ranges.size());
  // Peels off the fastest range first, as digits of a mixed-radix number. With counts 2 and 3,
  // point 4 gives 4 % 3 = 1 for the last range, then 4 / 3 = 1 and 1 % 2 = 1 for the first. A
  // count of 0 would divide by zero; the planners make none.
  for (std::size_t k = ranges.size(); k-- > 0;) {
    at[k] = i % ranges[k].count;
    i /= ranges[k].count;
  }
  return at;
}

bool GridPlan::variesAnalysis() const {
  return std::any_of(ranges.begin(), ranges.end(), [](const SweepPlan& r) { return !r.setting.empty(); });
}

ui::AnalysisSettings GridPlan::analysisOf(const std::vector<std::string>& values,
                                          const ui::AnalysisSettings& base) const {
  ui::AnalysisSettings out = base;
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    // Values are matched to ranges by position, so `values` needs an entry for each range,
    // including those of keys and parts that are skipped here.
    if (!ranges[k].setting.empty()) out.set(ranges[k].setting, values[k]);
  }
  return out;
}

std::vector<std::string> GridPlan::valueTexts(std::size_t i) const {
  const std::vector<std::size_t> at = indices(i);
  std::vector<std::string> texts;
  texts.reserve(ranges.size());
  for (std::size_t k = 0; k < ranges.size(); ++k) texts.push_back(ranges[k].valueText(at[k]));
  return texts;
}

SweepPlan PlanRange(std::string_view axisText, std::size_t maxPoints) {
  const std::string shown = "--vary " + Shown(axisText);
  const std::size_t equals = axisText.find('=');
  std::vector<std::string_view> parts;
  if (equals != std::string_view::npos) {
    std::string_view rest = axisText.substr(equals + 1);
    for (std::size_t colon; (colon = rest.find(':')) != std::string_view::npos;
         rest.remove_prefix(colon + 1)) {
      parts.push_back(rest.substr(0, colon));
    }
    // The piece after the last colon is added even when empty, so two colons make exactly three
    // parts; without an equals sign there are none.
    parts.push_back(rest);
  }
  if (equals == std::string_view::npos || equals == 0 || parts.size() != 3) {
    throw UsageError(shown + " is not KEY=FROM:TO:STEP");
  }
  try {
    return PlanSweep(axisText.substr(0, equals), parts[0], parts[1], parts[2], maxPoints);
  } catch (const UsageError& e) {
    throw UsageError(shown + ": " + e.what());
  }
}

SweepPlan PlanList(std::string_view axisText, std::size_t maxPoints) {
  const std::string shown = "--vary-list " + Shown(axisText);
  const std::size_t equals = axisText.find('=');
  if (equals == std::string_view::npos || equals == 0) throw UsageError(shown + " is not KEY=A,B,C");
  const std::string_view name = axisText.substr(0, equals);
  SweepPlan plan;
  if (name == ui::kCoreKey || name == ui::kMaterialKey) {
    // `part` is a view, so it is set to the ui constant and not to `name`, which points into the
    // caller's text.
    plan.part = name == ui::kCoreKey ? ui::kCoreKey : ui::kMaterialKey;
  } else if (ui::IsAnalysisSetting(name)) {
    plan.setting = std::string(name);
  } else {
    plan.key = FindKey(name);
    if (!plan.key) throw UsageError(shown + ": " + NotAnInput(name));
  }
  std::string_view rest = axisText.substr(equals + 1);
  for (;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view text = rest.substr(0, comma);
    // Refuses "A,,B", a trailing comma and a bare "KEY=" alike. A returned list therefore has at
    // least one text, which isList() relies on.
    if (text.empty()) throw UsageError(shown + ": an empty text in the list");
    if (plan.texts.size() >= maxPoints) {
      throw UsageError(shown + ": more than " + std::to_string(maxPoints) + " texts (--max-points)");
    }
    if (plan.part == ui::kCoreKey) {
      const ui::CoreLookup core = ui::LookUpCore(text);
      if (!core.shape) throw UsageError(shown + ": " + core.reason);
      plan.texts.emplace_back(core.shape->name);
      // Added in step with `texts`, so the same index finds a core's name and the texts it types.
      plan.typed.push_back(ui::CoreTexts(*core.shape));
    } else if (plan.part == ui::kMaterialKey) {
      const ui::MaterialLookup material = ui::LookUpMaterial(text);
      if (!material.material) throw UsageError(shown + ": " + material.reason);
      plan.texts.emplace_back(material.material->name);
    } else if (!plan.setting.empty()) {
      if (std::string problem = ui::AnalysisSettingProblem(plan.setting, text); !problem.empty())
        throw UsageError(shown + ": " + problem);
      plan.texts.emplace_back(text);
    } else {
      plan.texts.emplace_back(text);
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  plan.count = plan.texts.size();
  return plan;
}

GridPlan PlanGrid(const std::vector<std::string>& axisTexts, std::size_t maxPoints,
                  const std::vector<bool>& lists) {
  if (axisTexts.empty()) throw UsageError("--vary: no range given");
  if (axisTexts.size() > kMaxGridKeys) {
    throw UsageError("--vary: at most " + std::to_string(kMaxGridKeys) + " keys, not " +
                     std::to_string(axisTexts.size()));
  }
  GridPlan grid;
  grid.count = 1;
  for (std::size_t s = 0; s < axisTexts.size(); ++s) {
    const std::string& axisText = axisTexts[s];
    SweepPlan range =
        s < lists.size() && lists[s] ? PlanList(axisText, maxPoints) : PlanRange(axisText, maxPoints);
    // Names are compared, not axis texts, so a key given once as a range and once as a list is
    // also caught.
    for (const SweepPlan& earlier : grid.ranges) {
      if (earlier.name() == range.name()) {
        throw UsageError("--vary " + (range.key ? ui::NamedField(*range.key) : std::string(range.name())) +
                         " is varied twice");
      }
    }
    // Both counts are at most maxPoints, so the product is checked before
    // it could leave the range of a size.
    if (range.count > maxPoints / grid.count) {
      throw UsageError("--vary: the grid has more than " + std::to_string(maxPoints) +
                       " points (--max-points)");
    }
    // With a limit of 10 and 4 points so far, 10 / 4 is 2: a range of 2 makes 8 points, while one
    // of 3 was refused above. The count starts at 1 and stays positive, so that division is
    // defined.
    grid.count *= range.count;
    grid.ranges.push_back(range);
  }
  return grid;
}

// The parts are left empty for the caller to fill in.
GridPlan GridOf(const SweepPlan& plan) { return GridPlan{{plan}, plan.count, {}}; }

std::size_t Shard::begin(std::size_t points) const {
  // The product is taken in 128 bits so it cannot overflow before the division. Ten points in 3
  // shards give [0, 3), [3, 6) and [6, 10); each begin is the formula of the previous shard's end,
  // so no point is lost or repeated.
  return static_cast<std::size_t>(static_cast<unsigned __int128>(points) * (index - 1) / count);
}

std::size_t Shard::end(std::size_t points) const {
  return static_cast<std::size_t>(static_cast<unsigned __int128>(points) * index / count);
}

namespace {

// A whole number of decimal digits only, or nothing.
std::optional<std::size_t> Whole(std::string_view text) {
  std::size_t value = 0;
  const char* last = text.data() + text.size();
  if (text.empty()) return std::nullopt;
  auto [ptr, ec] = std::from_chars(text.data(), last, value);
  // Trailing characters leave ptr short of the end, and a number too large for a size sets ec;
  // from_chars itself takes no sign or leading space for an unsigned value.
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

}  // namespace

Shard ParseShard(std::string_view text) {
  const std::string shown = "--shard " + Shown(text);
  const std::size_t slash = text.find('/');
  const auto k = slash == std::string_view::npos ? std::nullopt : Whole(text.substr(0, slash));
  // A second slash stays in this half, so "1/2/3" fails as a number.
  const auto n = slash == std::string_view::npos ? std::nullopt : Whole(text.substr(slash + 1));
  if (!k || !n) throw UsageError(shown + " is not K/N");
  if (*n == 0) throw UsageError(shown + ": N must be at least 1");
  // Shard::begin subtracts 1 from K and divides by N, so both must be at least 1; K up to N keeps
  // the block within the points.
  if (*k == 0 || *k > *n) throw UsageError(shown + ": K must be from 1 to N");
  return Shard{*k, *n};
}

unsigned ParseJobs(std::string_view text) {
  const std::string shown = "--jobs " + Shown(text);
  const auto n = Whole(text);
  if (!n) throw UsageError(shown + " is not a number of threads");
  if (*n == 0) throw UsageError(shown + ": at least one thread");
  if (*n > 4096) throw UsageError(shown + ": at most 4096 threads");
  // The bound above makes this narrowing lossless.
  return static_cast<unsigned>(*n);
}

std::size_t ParseMaxPoints(std::string_view text) {
  const std::string shown = "--max-points " + Shown(text);
  const auto n = Whole(text);
  if (!n) throw UsageError(shown + " is not a number of points");
  if (*n == 0 || *n > kMaxGridPoints) {
    throw UsageError(shown + ": from 1 to " + std::to_string(kMaxGridPoints));
  }
  return *n;
}

}  // namespace corvane::cli
