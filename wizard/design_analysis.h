// The physical analysis (flyback/analysis.h) of a walk's design, or of the
// wizard's windows as they stand: the design's record and the texts of the
// pages reached, with the analysis's own settings and the catalogue's core
// and material the design is analysed with.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "flyback/analysis.h"
#include "wizard/analysis_settings.h"
#include "wizard/walk.h"

namespace corvane::ui {

// What the analysis takes beside the design, in place of the design's own:
// texts for its settings (empty for none: the design's, else the default)
// and a core and material (none: the design's parts, if it names any).
struct AnalysisChoice {
  AnalysisSettings settings;
  const catalogue::Shape* core = nullptr;
  const catalogue::Material* material = nullptr;
  // The text of a setting by its key; false for a key that names none.
  bool set(std::string_view key, std::string text) { return settings.set(key, std::move(text)); }
};

// The text the analysis takes for a setting: the choice's, else the
// design's, else its default.
std::string_view SettingOf(const Design& design, const AnalysisChoice& choice, flyback::analysis::Setting s);

// The analysis of `design` with `choice`'s settings and parts; a part the
// choice leaves out is the design's own (Design::parts), when it names one.
flyback::analysis::Analysis AnalyseDesign(const Design& design, const AnalysisChoice& choice = {});
// The core and material that analysis takes; nullptr for none.
const catalogue::Shape* CoreOf(const Design& design, const AnalysisChoice& choice);
const catalogue::Material* MaterialOf(const Design& design, const AnalysisChoice& choice);

}  // namespace corvane::ui
