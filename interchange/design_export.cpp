#include "interchange/design_export.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/numeric_text.h"
#include "core/utf8.h"
#include "interchange/design_parts.h"

namespace corvane::interchange {

namespace {

namespace fa = flyback::analysis;

// Why a setting of the analysis the design gives will not do for a
// document, which would otherwise hold the default in its place or figures
// of an analysis that could not read it; empty when every setting will do.
std::string SettingsProblem(const ui::Design& design, const ui::AnalysisChoice& choice) {
  for (const fa::SettingDesc& s : fa::kSettings) {
    const std::string_view text = ui::SettingOf(design, choice, s.id);
    const std::string named = "the analysis's setting " + std::string(s.key) + " " + QuotedForMessage(text);
    if (s.id == fa::Setting::WindingOrder) {
      if (text != fa::kOrderPrimarySecondary && text != fa::kOrderInterleaved)
        return named + " is neither " + fa::kOrderPrimarySecondary + " nor " + fa::kOrderInterleaved;
      continue;
    }
    const std::optional<double> v = ToDouble(text);
    if (!v || !std::isfinite(*v)) return named + " is not a number";
    switch (s.id) {
      case fa::Setting::Ambient:
        if (*v <= -273.15) return named + " is not above absolute zero";
        break;
      case fa::Setting::Insulation:
        if (*v < 0) return named + " is below zero";
        break;
      case fa::Setting::ClampRatio:
        if (*v <= 1) return named + " is not above 1";
        break;
      case fa::Setting::CurrentDensityLimit:
        if (*v <= 0) return named + " is not above zero";
        break;
      default:
        break;
    }
  }
  return "";
}

}  // namespace

MasExport ExportMas(const ui::Design& design, const CoreParts& parts, ui::AnalysisChoice choice) {
  if (!choice.core && !parts.shape.empty()) choice.core = catalogue::FindShape(parts.shape);
  if (!choice.material && !parts.material.empty()) choice.material = catalogue::FindMaterial(parts.material);
  MasOptions options;
  if (const auto ambient = ToDouble(ui::SettingOf(design, choice, flyback::analysis::Setting::Ambient))) {
    options.ambientTemperature = *ambient;
  }
  const flyback::analysis::Analysis analysis = ui::AnalyseDesign(design, choice);
  MasExport e = MasDocumentOf(design, parts, options, &analysis);
  if (e.ok()) {
    if (std::string problem = SettingsProblem(design, choice); !problem.empty()) {
      e.refusal = std::move(problem);
      e.document = nullptr;
    }
  }
  return e;
}

MasExport ExportMas(const ui::Design& design, ui::AnalysisChoice choice) {
  return ExportMas(design, PartsOfDesign(design.parts), std::move(choice));
}

}  // namespace corvane::interchange
