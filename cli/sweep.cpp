#include "cli/sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "cli/text_support.h"
#include "core/numeric_text.h"

namespace corvane::cli {

double SweepPlan::value(std::size_t i) const {
  const double v = from + static_cast<double>(i) * step;
  // A range through zero meets it as rounding noise (0.3 - 3 × 0.1 is about
  // -5.6E-17): within a billionth of a step it is zero, and never "-0".
  if (std::fabs(v) < std::fabs(step) * 1e-9) return 0.0;
  return v;
}

std::string SweepPlan::valueText(std::size_t i) const { return ShortText(value(i)); }

SweepPlan PlanSweep(std::string_view keyName, std::string_view fromText, std::string_view toText,
                    std::string_view stepText) {
  SweepPlan plan;
  plan.key = FindKey(keyName);
  if (!plan.key) throw UsageError("unknown key " + Shown(keyName) + " (corvane-cli keys lists them)");
  const std::string named = ui::NamedField(*plan.key) + ": ";
  auto number = [&](std::string_view text, const char* what) {
    const auto v = ToDouble(text);
    if (!v) throw UsageError(named + what + " " + Shown(text) + " is not a number");
    return *v;
  };
  const double from = number(fromText, "FROM");
  const double to = number(toText, "TO");
  const double step = number(stepText, "STEP");
  if (step == 0) throw UsageError(named + "STEP must not be 0");
  const std::string tooMany = named + "more than " + std::to_string(kMaxSweepPoints) + " points from " +
                              Shown(fromText) + " to " + Shown(toText) + " by " + Shown(stepText);
  if (to != from && (to > from) != (step > 0)) {
    throw UsageError(named + "STEP " + Shown(stepText) + " leads away from TO " + Shown(toText));
  }
  double span = to - from;
  double steps = span / step;
  if (!std::isfinite(span)) steps = to / step - from / step;
  if (!std::isfinite(steps) || steps >= static_cast<double>(kMaxSweepPoints)) throw UsageError(tooMany);
  // TO counts when it lies on the grid within the rounding of the bounds.
  const double nearest = std::nearbyint(steps);
  const double last = std::fabs(steps - nearest) <= 1e-9 + 1e-12 * steps ? nearest : std::floor(steps);
  plan.from = from;
  plan.step = step;
  plan.count = static_cast<std::size_t>(last) + 1;
  if (plan.count > kMaxSweepPoints) throw UsageError(tooMany);
  if (!std::isfinite(plan.value(plan.count - 1))) {
    throw UsageError(named + "the sweep leaves the range of numbers");
  }
  return plan;
}

unsigned AllThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

void RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads,
              const SweepSink& sink) {
  if (plan.count == 0) return;
  threads = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, plan.count));
  // Points run in blocks, so that a long sweep holds only one block of
  // results while they go out in order.
  const std::size_t block = std::max<std::size_t>(64, std::size_t{threads} * 256);
  std::vector<std::string> values;
  std::vector<Design> results;
  for (std::size_t start = 0; start < plan.count; start += block) {
    const std::size_t n = std::min(block, plan.count - start);
    values.resize(n);
    for (std::size_t j = 0; j < n; ++j) values[j] = plan.valueText(start + j);
    results.assign(n, Design{});
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      std::vector<Setting> point = settings;
      point.push_back({plan.key, std::string()});
      for (std::size_t j = next++; j < n; j = next++) {
        point.back().text = values[j];
        results[j] = RunDesign(point);
      }
    };
    std::vector<std::thread> helpers;
    const unsigned helpersWanted = static_cast<unsigned>(std::min<std::size_t>(threads, n)) - 1;
    helpers.reserve(helpersWanted);
    for (unsigned t = 0; t < helpersWanted; ++t) helpers.emplace_back(work);
    work();
    for (auto& h : helpers) h.join();
    for (std::size_t j = 0; j < n; ++j) sink(start + j, values[j], results[j]);
  }
}

std::vector<Design> RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads) {
  std::vector<Design> all;
  all.reserve(plan.count);
  RunSweep(plan, settings, threads,
           [&](std::size_t, const std::string&, const Design& d) { all.push_back(d); });
  return all;
}

}  // namespace corvane::cli
