// The texts a design gives the physical analysis's own settings
// (flyback::analysis::kSettings: t_ambient, winding_order, insulation,
// clamp_ratio, j_limit). A setting not given keeps its default. They are
// the design's inputs beside the pages' boxes: the command line's --set,
// the design file and the Analysis window give them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::ui {

struct AnalysisSettings {
  static constexpr std::size_t kCount = 5;  // flyback::analysis::kSettingCount
  // By setting, in the order of kSettings; empty for a setting not given.
  std::array<std::string, kCount> given;

  bool empty() const;
  // Gives the setting of that key its text; false for a key that names no
  // setting.
  bool set(std::string_view key, std::string text);
  // The text of setting `i`: the given one, else its default.
  std::string_view text(std::size_t i) const;
  bool operator==(const AnalysisSettings&) const = default;
};

// Whether the key names a setting of the analysis.
bool IsAnalysisSetting(std::string_view key);
// Why `text` cannot be the setting of that key, in one line ("winding_order
// \"X\" is neither P-S nor P/2-S-P/2", "j_limit \"abc\" is not a number");
// empty for a text the analysis reads. The analysis itself takes any text
// and makes its figures unavailable; a grid that varies a setting refuses
// such a value before its first point.
std::string AnalysisSettingProblem(std::string_view key, std::string_view text);
// Whether the setting of that key is a number (all but winding_order).
bool IsNumericAnalysisSetting(std::string_view key);

}  // namespace corvane::ui
