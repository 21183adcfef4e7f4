// The physical analysis (flyback/analysis.h) of a walk's design, or of the
// wizard's windows as they stand: the design's record and the texts of the
// pages reached, with the analysis's own settings and the catalogue's core
// and material the design is analysed with.
#pragma once

#include <array>
#include <string>

#include "flyback/analysis.h"
#include "wizard/walk.h"

namespace corvane::ui {

// What the analysis takes beside the design: the texts of its settings
// (each its default until given) and the core and material (none until
// chosen).
struct AnalysisChoice {
  std::array<std::string, flyback::analysis::kSettingCount> settings;
  const catalogue::Shape* core = nullptr;
  const catalogue::Material* material = nullptr;
  AnalysisChoice();
  // The text of a setting by its key; false for a key that names none.
  bool set(std::string_view key, std::string text);
  const std::string& text(flyback::analysis::Setting s) const {
    return settings[static_cast<std::size_t>(s)];
  }
};

flyback::analysis::Analysis AnalyseDesign(const Design& design, const AnalysisChoice& choice = {});

}  // namespace corvane::ui
