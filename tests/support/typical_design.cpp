/*
 * Walks the default texts of four pages, with any changes laid over them, through the pages'
 * calculations in order. One record runs through the whole walk: a completed run hands back its
 * texts and its record, and the next run reads both. A copy of the record is kept after each page.
 * The first run that does not complete ends the walk with no design. The shared design is the same
 * walk without changes.
 */
#include "tests/support/typical_design.h"

#include <stdexcept>

#include "core/numeric_text.h"
#include "flyback/electrical.h"
#include "flyback/fields.h"
#include "flyback/losses.h"
#include "flyback/operating_point.h"
#include "flyback/record_updates.h"
#include "flyback/transformer.h"
#include "flyback/winding.h"
#include "tests/support/calc_run.h"

namespace corvane::testing {

namespace fb = flyback;
using fb::testing::RunOn;

namespace {

// A completed run's texts into the page's boxes and its record kept; false
// for a run that did not complete.
template <class F, class R>
bool Take(fb::OwnedTexts<F>& boxes, DesignState& state, const fb::testing::Ran<R>& run,
          const fb::CalcResult<F>& result) {
  if (!run) return false;
  state = run.state;
  for (const auto& w : result.writes) boxes[w.field] = w.text;
  return true;
}

}  // namespace

std::optional<TypicalDesign> DesignWith(const DesignChanges& changes) {
  using W = fb::winding::Field;
  using L = fb::loss::Field;
  TypicalDesign t;
  t.page1 = fb::electrical::Defaults();
  t.page2 = fb::transformer::Defaults();
  t.page3 = fb::winding::Defaults();
  t.page4 = fb::loss::Defaults();
  DesignState s;
  for (const auto& [f, text] : changes.page1) t.page1[f] = text;
  const auto load = RunOn(fb::electrical::LoadElectricalParameters, t.page1, s);
  // The run is tested before Take because *load is evaluated as an argument, before Take could
  // look at the run itself.
  if (!load || !Take(t.page1, s, load, *load)) return std::nullopt;
  t.afterPage1 = s;

  // Page 2 takes its maximum duty at its first showing.
  for (const auto& [f, text] : changes.page2) t.page2[f] = text;
  // When TakeSingle gives no record, the one before it stays in use and the walk goes on.
  s = fb::TakeSingle(s, &DesignState::Dm, t.page2[fb::transformer::Field::Dm]).value_or(s);
  const auto limits = RunOn(fb::transformer::UpdateRatioLimits, t.page2, s);
  if (!limits || !Take(t.page2, s, limits, *limits)) return std::nullopt;
  const auto design = RunOn(fb::transformer::UpdateTransformerDesign, t.page2, s);
  if (!design || !Take(t.page2, s, design, *design)) return std::nullopt;
  t.afterPage2 = s;

  // Page 3 takes the turns from the record and its gauges into it.
  t.page3[W::PriTurns] = s.NpriText.displayText();
  t.page3[W::SecTurns] = ShortText(s.Nsec);
  // These come after the turns, so that a change to PriTurns replaces the record's figure, and
  // before the gauges are taken, so that a changed gauge reaches the record.
  for (const auto& [f, text] : changes.page3) t.page3[f] = text;
  s = fb::TakeText(s, &DesignState::AwgPriText, t.page3[W::PriGauge]);
  s = fb::TakeSingle(s, &DesignState::AwgSec, t.page3[W::SecGauge]).value_or(s);
  const auto primary = RunOn(fb::winding::CalcPrimaryWinding, t.page3, s);
  if (!primary || !Take(t.page3, s, primary, *primary)) return std::nullopt;
  const auto secondary = RunOn(fb::winding::CalcSecondaryWinding, t.page3, s);
  if (!secondary || !Take(t.page3, s, secondary, secondary->calc)) return std::nullopt;
  t.afterPage3 = s;

  // The mode label follows the Vac box's text.
  t.page4[L::Vac] = changes.vac;
  t.page4[L::Mode] = fb::loss::ConductionMode(t.page4[L::Vac], s).value_or(t.page4[L::Mode]);
  const auto point = RunOn(fb::loss::EvaluateOperatingPoint, t.page4, s);
  // This run's outcome is the operating point itself, with its own status, so its texts are
  // reached through outcome and not through the arrow.
  if (!point || !Take(t.page4, s, point, point.outcome.calc)) return std::nullopt;
  const auto losses = RunOn(fb::loss::CalcLosses, t.page4, s);
  if (!losses || !Take(t.page4, s, losses, losses->calc)) return std::nullopt;
  t.afterPage4 = s;
  return t;
}

const std::string& TypicalDesign::text(const fb::FieldDesc& f) const {
  switch (f.page) {
    case fb::Page::Electrical:
      return page1.texts[f.id];
    case fb::Page::Transformer:
      return page2.texts[f.id];
    case fb::Page::Winding:
      return page3.texts[f.id];
    case fb::Page::Loss:
      break;
  }
  return page4.texts[f.id];
}

const TypicalDesign& Typical() {
  // If the lambda throws, the static stays unset and the next call walks the design again.
  static const TypicalDesign typical = [] {
    auto t = DesignWith({});
    if (!t) throw std::logic_error("a calculation of the typical design did not complete");
    return *t;
  }();
  return typical;
}

}  // namespace corvane::testing
