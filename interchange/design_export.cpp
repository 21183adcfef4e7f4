#include "interchange/design_export.h"

#include <utility>

#include "core/numeric_text.h"
#include "interchange/design_parts.h"

namespace corvane::interchange {

MasExport ExportMas(const ui::Design& design, const CoreParts& parts, ui::AnalysisChoice choice) {
  if (!choice.core && !parts.shape.empty()) choice.core = catalogue::FindShape(parts.shape);
  if (!choice.material && !parts.material.empty()) choice.material = catalogue::FindMaterial(parts.material);
  MasOptions options;
  if (const auto ambient = ToDouble(choice.text(flyback::analysis::Setting::Ambient))) {
    options.ambientTemperature = *ambient;
  }
  const flyback::analysis::Analysis analysis = ui::AnalyseDesign(design, choice);
  return MasDocumentOf(design, parts, options, &analysis);
}

MasExport ExportMas(const ui::Design& design, ui::AnalysisChoice choice) {
  return ExportMas(design, PartsOfDesign(design.parts), std::move(choice));
}

}  // namespace corvane::interchange
