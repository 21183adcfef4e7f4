// A design chained through the four pages' calculations as the wizard's load
// steps and the designer's moves run them, for the analysis tests: the
// default texts with any input replaced, the record and every page's texts.
// Also the catalogue's core and material the tests analyse it with.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/materials.h"
#include "catalogue/shapes.h"
#include "core/numeric_text.h"
#include "flyback/analysis.h"
#include "flyback/electrical.h"
#include "flyback/losses.h"
#include "flyback/operating_point.h"
#include "flyback/transformer.h"
#include "flyback/winding.h"
#include "tests/support/calc_run.h"

namespace corvane::flyback::testing {

using E = electrical::Field;
using T = transformer::Field;
using W = winding::Field;
using L = loss::Field;

template <class F, class R>
void ApplyTo(OwnedTexts<F>& boxes, DesignState& state, const Ran<R>& run, const CalcResult<F>& r) {
  state = run.state;
  for (const auto& w : r.writes) boxes[w.field] = w.text;
}

// Inputs that replace the defaults, page by page.
struct Changes {
  std::vector<std::pair<E, std::string>> page1;
  std::vector<std::pair<T, std::string>> page2;
  std::vector<std::pair<W, std::string>> page3;  // the turns boxes too, after page 3 takes them
  std::string vac = "88";
};

struct Chain {
  DesignState state;
  OwnedTexts<E> page1 = electrical::Defaults();
  OwnedTexts<T> page2 = transformer::Defaults();
  OwnedTexts<W> page3 = winding::Defaults();
  OwnedTexts<L> page4 = loss::Defaults();
  TextView<T> view2;
  TextView<W> view3;
  TextView<L> view4;

  // The analysis input of the chain, with every page reached.
  analysis::Input input() {
    view2 = page2.view();
    view3 = page3.view();
    view4 = page4.view();
    analysis::Input in;
    in.state = &state;
    in.transformer = &view2;
    in.winding = &view3;
    in.loss = &view4;
    return in;
  }
};

// The chain of the default texts with the changes; nothing when a
// calculation on the way does not complete.
inline std::optional<Chain> Walk(const Changes& changes = {}) {
  Chain c;
  for (const auto& [f, t] : changes.page1) c.page1[f] = t;
  auto electrical = RunOn(electrical::LoadElectricalParameters, c.page1, c.state);
  if (!electrical) return std::nullopt;
  ApplyTo(c.page1, c.state, electrical, *electrical);

  for (const auto& [f, t] : changes.page2) c.page2[f] = t;
  auto limits = RunOn(transformer::UpdateRatioLimits, c.page2, c.state);
  if (!limits) return std::nullopt;
  ApplyTo(c.page2, c.state, limits, *limits);
  auto design = RunOn(transformer::UpdateTransformerDesign, c.page2, c.state);
  if (!design) return std::nullopt;
  ApplyTo(c.page2, c.state, design, *design);

  c.page3[W::PriTurns] = c.state.NpriText.displayText();
  c.page3[W::SecTurns] = ShortText(c.state.Nsec);
  for (const auto& [f, t] : changes.page3) c.page3[f] = t;
  c.state.AwgPriText = MixedValue::Text(c.page3[W::PriGauge]);
  if (const auto g = ToSingle(c.page3[W::SecGauge])) c.state.AwgSec = *g;
  auto primary = RunOn(winding::CalcPrimaryWinding, c.page3, c.state);
  if (!primary) return std::nullopt;
  ApplyTo(c.page3, c.state, primary, *primary);
  auto secondary = RunOn(winding::CalcSecondaryWinding, c.page3, c.state);
  if (!secondary) return std::nullopt;
  ApplyTo(c.page3, c.state, secondary, secondary->calc);

  c.page4[L::Vac] = changes.vac;
  if (const auto mode = loss::ConductionMode(changes.vac, c.state)) c.page4[L::Mode] = *mode;
  const auto point = RunOn(loss::EvaluateOperatingPoint, c.page4, c.state);
  if (!point) return std::nullopt;
  ApplyTo(c.page4, c.state, point, point.outcome.calc);
  auto losses = RunOn(loss::CalcLosses, c.page4, c.state);
  if (!losses) return std::nullopt;
  ApplyTo(c.page4, c.state, losses, losses->calc);
  return c;
}

// The catalogue's ETD 29/16/10 (Ae 76.5 mm², near page 2's 80 mm²) and N87.
inline catalogue::Shape TestCore() { return *catalogue::FindShape("ETD 29/16/10"); }
inline catalogue::Material TestMaterial() { return *catalogue::FindMaterial("N87"); }

}  // namespace corvane::flyback::testing
