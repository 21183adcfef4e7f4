#include "wizard/analysis_settings.h"

#include "flyback/analysis.h"

namespace corvane::ui {

namespace fa = flyback::analysis;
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
  return given[i].empty() ? std::string_view(fa::kSettings[i].defaultText) : std::string_view(given[i]);
}

bool IsAnalysisSetting(std::string_view key) { return fa::FindSetting(key) != nullptr; }

}  // namespace corvane::ui
