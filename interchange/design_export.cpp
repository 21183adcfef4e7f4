/*
 * Turns a walked design into a MAS document, or into a refusal that says why there is none.
 * ExportMas fills in the core and material the choice lacks, checks the analysis settings, reads
 * the construction sheet's inputs into the options, then runs the analysis and builds the
 * document. Both checks return the first problem they meet as text, empty meaning none. That text
 * is held back until the document is built, so the builder's own refusal takes precedence.
 */
#include "interchange/design_export.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/numeric_text.h"
#include "core/utf8.h"
#include "flyback/winding_plan.h"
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
      // The winding order is a word, so it must not reach the number check below.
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
        // The bound itself is refused: "1" fails, "1.2" passes.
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

namespace fv = flyback::vendor;

// The primary inductance's tolerance and the auxiliary's wire from the
// construction sheet's inputs into `options`; why an input will not do, else
// empty.
std::string TakeVendorInputs(const fv::Texts& vendor, std::string_view jLimit, MasOptions& options) {
  // An empty result means the input holds a usable number, which the dereferences of NumberOf
  // below rely on.
  auto problem = [&](fv::Input i) { return fv::Problem(fv::Describe(i), vendor.text(i)); };
  if (std::string p = problem(fv::Input::LpTolerance); !p.empty()) return p;
  // Percent to a fraction: 10 gives 0.1, so 0.5 mH is written with the bounds 0.45 and 0.55 mH.
  options.inductanceTolerance = *fv::NumberOf(vendor.text(fv::Input::LpTolerance)) / 100;
  MasWire wire;
  // A gauge that is given decides alone: aux_current is then neither checked nor used.
  if (!vendor.text(fv::Input::AuxGauge).empty()) {
    if (std::string p = problem(fv::Input::AuxGauge); !p.empty()) return p;
    const int awg = static_cast<int>(*fv::NumberOf(vendor.text(fv::Input::AuxGauge)));
    const std::optional<flyback::WireGauge> g = fv::MagnetWire(awg);
    if (!g || !(g->bareDiameter > 0))
      return "aux_awg " + std::to_string(awg) + " is no gauge of the magnet-wire table";
    wire = {awg, g->bareDiameter, g->outerDiameter, "the transformer construction sheet's aux_awg"};
  } else {
    if (std::string p = problem(fv::Input::AuxCurrent); !p.empty()) return p;
    const double amps = *fv::NumberOf(vendor.text(fv::Input::AuxCurrent));
    const double limit = *ToDouble(jLimit);  // SettingsProblem has read it
    const std::optional<fv::AuxGauge> g = fv::ChooseAuxGauge(amps, limit);
    if (!g) {
      return "no magnet wire of the table carries aux_current " +
             std::string(vendor.text(fv::Input::AuxCurrent)) + " A at j_limit " + std::string(jLimit) +
             " A/mm2";
    }
    wire = {g->wire.awg, g->wire.bareDiameter, g->wire.outerDiameter,
            "the transformer construction sheet's, for aux_current " +
                std::string(vendor.text(fv::Input::AuxCurrent)) + " A at j_limit " + std::string(jLimit) +
                " A/mm2" + (g->atFinest ? ", no finer than AWG 36" : "")};
  }
  // Set only once the checks have passed, so a refused input leaves no auxiliary wire in the
  // options.
  options.auxiliaryWire = std::move(wire);
  return "";
}

}  // namespace

MasExport ExportMas(const ui::Design& design, const CoreParts& parts, ui::AnalysisChoice choice,
                    const flyback::vendor::Texts& vendor) {
  // Must come before the settings are read and the analysis runs, as both take `choice`; a core or
  // material already chosen there stays.
  if (!choice.core && !parts.shape.empty()) choice.core = catalogue::FindShape(parts.shape);
  if (!choice.material && !parts.material.empty()) choice.material = catalogue::FindMaterial(parts.material);
  MasOptions options;
  // Text that is no number leaves the default here; SettingsProblem then refuses it, so that
  // default does not get into a document.
  if (const auto ambient = ToDouble(ui::SettingOf(design, choice, flyback::analysis::Setting::Ambient))) {
    options.ambientTemperature = *ambient;
  }
  std::string problem = SettingsProblem(design, choice);
  // TakeVendorInputs dereferences the number in j_limit untested, so it may run only after the
  // settings have passed.
  if (problem.empty()) {
    problem =
        TakeVendorInputs(vendor, ui::SettingOf(design, choice, fa::Setting::CurrentDensityLimit), options);
  }
  const flyback::analysis::Analysis analysis = ui::AnalyseDesign(design, choice);
  MasExport e = MasDocumentOf(design, parts, options, &analysis);
  // An incomplete design is thus reported as incomplete even when a setting is bad as well.
  if (e.ok() && !problem.empty()) {
    e.refusal = std::move(problem);
    e.document = nullptr;
  }
  return e;
}

MasExport ExportMas(const ui::Design& design, ui::AnalysisChoice choice,
                    const flyback::vendor::Texts& vendor) {
  return ExportMas(design, PartsOfDesign(design.parts), std::move(choice), vendor);
}

}  // namespace corvane::interchange
