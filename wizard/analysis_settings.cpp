/*
 * Keeps a design's setting texts by their index in the analysis's table, which FindSetting()
 * derives from a key. Storing and checking are separate: set() takes any text for a known key, and
 * AnalysisSettingProblem() judges one without storing it.
 */
#include "wizard/analysis_settings.h"

#include <cmath>

#include "flyback/analysis.h"

namespace corvane::ui {

namespace fa = flyback::analysis;
// given is indexed by setting id, so a count differing from the table's must stop the build.
static_assert(AnalysisSettings::kCount == fa::kSettingCount);

bool AnalysisSettings::empty() const {
  for (const std::string& g : given) {
    if (!g.empty()) return false;
  }
  return true;
}

bool AnalysisSettings::set(std::string_view key, std::string text) {
  const fa::SettingDesc* d = fa::FindSetting(key);
  if (!d) return false;
  given[static_cast<std::size_t>(d->id)] = std::move(text);
  return true;
}

std::string_view AnalysisSettings::text(std::size_t i) const {
  // Storing an empty text therefore brings the default back. The view of a given text holds only
  // until that text changes.
  return given[i].empty() ? std::string_view(fa::kSettings[i].defaultText) : std::string_view(given[i]);
}

bool IsAnalysisSetting(std::string_view key) { return fa::FindSetting(key) != nullptr; }

bool IsNumericAnalysisSetting(std::string_view key) {
  const fa::SettingDesc* d = fa::FindSetting(key);
  return d && d->id != fa::Setting::WindingOrder;
}

std::string AnalysisSettingProblem(std::string_view key, std::string_view text) {
  const fa::SettingDesc* d = fa::FindSetting(key);
  if (!d) return "unknown setting " + std::string(key);
  const std::string quoted = std::string(d->key) + " \"" + std::string(text) + "\"";
  if (d->id == fa::Setting::WindingOrder) {
    if (text == fa::kOrderPrimarySecondary || text == fa::kOrderInterleaved) return {};
    return quoted + " is neither " + fa::kOrderPrimarySecondary + " nor " + fa::kOrderInterleaved;
  }
  const auto v = fa::ReadNumber(text);
  if (!v) return quoted + " is not a number";
  if (!std::isfinite(*v)) return quoted + " is not a finite number";
  // The bounds the analysis holds the numbers to.
  if (d->id == fa::Setting::Insulation && !(*v >= 0)) return quoted + " is below zero";
  // The bound itself is refused: 1 fails and 1.01 passes, whereas insulation accepts 0.
  if (d->id == fa::Setting::ClampRatio && !(*v > 1)) return quoted + " is not above 1";
  if (d->id == fa::Setting::CurrentDensityLimit && !(*v > 0)) return quoted + " is not above zero";
  return {};
}

}  // namespace corvane::ui
