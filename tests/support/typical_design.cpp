#include "tests/support/typical_design.h"

#include <gtest/gtest.h>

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

// A completed run's texts into the page's boxes and its record kept.
template <class F, class R>
void Take(fb::OwnedTexts<F>& boxes, DesignState& state, const fb::testing::Ran<R>& run,
          const fb::CalcResult<F>& result) {
  EXPECT_TRUE(run) << "a calculation of the typical design did not complete";
  state = run.state;
  for (const auto& w : result.writes) boxes[w.field] = w.text;
}

TypicalDesign Walk() {
  using W = fb::winding::Field;
  TypicalDesign t;
  t.page1 = fb::electrical::Defaults();
  t.page2 = fb::transformer::Defaults();
  t.page3 = fb::winding::Defaults();
  t.page4 = fb::loss::Defaults();
  DesignState s;
  const auto load = RunOn(fb::electrical::LoadElectricalParameters, t.page1, s);
  Take(t.page1, s, load, *load);
  t.afterPage1 = s;

  // Page 2 takes its maximum duty at its first showing.
  s = fb::TakeSingle(s, &DesignState::Dm, t.page2[fb::transformer::Field::Dm]).value_or(s);
  const auto limits = RunOn(fb::transformer::UpdateRatioLimits, t.page2, s);
  Take(t.page2, s, limits, *limits);
  const auto design = RunOn(fb::transformer::UpdateTransformerDesign, t.page2, s);
  Take(t.page2, s, design, *design);
  t.afterPage2 = s;

  // Page 3 takes the turns from the record and its gauges into it.
  t.page3[W::PriTurns] = s.NpriText.displayText();
  t.page3[W::SecTurns] = ShortText(s.Nsec);
  s = fb::TakeText(s, &DesignState::AwgPriText, t.page3[W::PriGauge]);
  s = fb::TakeSingle(s, &DesignState::AwgSec, t.page3[W::SecGauge]).value_or(s);
  const auto primary = RunOn(fb::winding::CalcPrimaryWinding, t.page3, s);
  Take(t.page3, s, primary, *primary);
  const auto secondary = RunOn(fb::winding::CalcSecondaryWinding, t.page3, s);
  Take(t.page3, s, secondary, secondary->calc);
  t.afterPage3 = s;

  const auto point = RunOn(fb::loss::EvaluateOperatingPoint, t.page4, s);
  Take(t.page4, s, point, point.outcome.calc);
  const auto losses = RunOn(fb::loss::CalcLosses, t.page4, s);
  Take(t.page4, s, losses, losses->calc);
  t.afterPage4 = s;
  return t;
}

}  // namespace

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
  static const TypicalDesign typical = Walk();
  return typical;
}

const char* TypicalTextOf(std::string_view key) {
  for (const TypicalText& t : kTypicalTexts) {
    if (key == t.key) return t.text;
  }
  ADD_FAILURE() << "no typical text of " << key;
  return "";
}

const char* TypicalTextOf(const fb::FieldDesc& field) { return TypicalTextOf(field.key); }

}  // namespace corvane::testing
