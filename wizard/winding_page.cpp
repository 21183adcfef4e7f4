#include "wizard/winding_page.h"

#include <cmath>
#include <string>
#include <string_view>

#include "core/numeric_text.h"
#include "core/utf8.h"
#include "flyback/record_updates.h"
#include "flyback/winding.h"
#include "wizard/walk.h"

namespace corvane::ui {

namespace fb = flyback;
namespace fw = flyback::winding;
namespace fc = flyback::calc;
using F = fw::Field;

WindingPage::WindingPage(PageFlow& flow, Messages& messages)
    : FieldPage(flow, WindowId::Winding, messages, fw::kFields) {
  // Each control array has one handler per event, whichever member raised it.
  for (F f : {F::BobbinName, F::PriTurns, F::BobbinWidth}) {
    add(f).onChange = [this] { bobbinOrPrimaryTurnsChanged(); };
  }
  for (F f : {F::PriLayers, F::SecLayers}) {
    add(f).onChange = [this] { bothWindings(); };
  }
  // The winding area is written only by the page itself; each write that
  // changes it raises the array's handling like a typed layer count.
  add(F::WindingArea).onChange = [this] { bothWindings(); };
  // The depth and the gauges take effect when their box is left.
  for (F f : {F::BobbinDepth, F::PriGauge, F::SecGauge}) {
    add(f).onLostFocus = [this] { depthOrGaugeLeft(); };
  }
  for (F f : {F::PriParallel, F::SecParallel, F::MeanTurnLength}) {
    add(f).onChange = [this] { bothWindings(); };
  }
  add(F::SecTurns).onChange = [this] { secondaryTurnsChanged(); };

  for (F f : {F::PriTurnsPerLayer, F::PriPitch, F::PriOuterDiameter, F::PriBareDiameter, F::PriWidthPerTurn,
              F::PriWindingWidth, F::PriBuild, F::PriResistance, F::SecTurnsPerLayer, F::SecPitch,
              F::SecOuterDiameter, F::SecBareDiameter, F::SecWidthPerTurn, F::SecWindingWidth, F::SecBuild,
              F::SecResistance}) {
    add(f);
  }

  addButton(kPrevButton, [this] { flow_.move(WindowId::Winding, WindowId::Transformer); });
  addButton(kNextButton, [this] { next(); });
  addButton(kMakerButton, [this] { flow_.openMakerPage(WindowId::Winding); });

  std::vector<std::string> order;
  for (F f : {F::BobbinDepth, F::MeanTurnLength, F::BobbinName, F::PriGauge, F::PriParallel, F::PriLayers,
              F::PriTurns, F::SecGauge, F::SecParallel, F::SecLayers, F::SecTurns}) {
    order.push_back(describe(f).control);
  }
  order.emplace_back(kNextButton);
  order.emplace_back(kPrevButton);
  order.push_back(describe(F::BobbinWidth).control);
  order.emplace_back(kMakerButton);
  setTabOrder(order);
}

void WindingPage::load() {
  // The turns come from the record, once; both writes raise the turns
  // boxes' own handling, which takes them back into the record.
  box(F::PriTurns).setText(flow_.state().NpriText.displayText());
  box(F::SecTurns).setText(ShortText(flow_.state().Nsec));
  DesignState& s = flow_.state();
  s = fb::TakeText(s, &DesignState::AwgPriText, box(F::PriGauge).text());
  if (auto gauge = fb::TakeSingle(s, &DesignState::AwgSec, box(F::SecGauge).text())) s = *gauge;
  primary();
  secondary();
}

void WindingPage::bobbinOrPrimaryTurnsChanged() {
  flow_.state() = fb::TakeText(flow_.state(), &DesignState::NpriText, box(F::PriTurns).text());
  primary();
}

void WindingPage::secondaryTurnsChanged() {
  // A number beyond the range of a single leaves the record and the results
  // as they are.
  auto s = fb::TakeSecondaryTurns(flow_.state(), box(F::SecTurns).text());
  if (!s) return;
  flow_.state() = std::move(*s);
  secondary();
}

void WindingPage::bothWindings() {
  primary();
  secondary();
}

void WindingPage::depthOrGaugeLeft() {
  // The unrounded product goes in first; the routines then write it again
  // with two decimals. Bobbin texts that cannot be read change nothing.
  const auto width = ToDouble(box(F::BobbinWidth).text());
  const auto depth = ToDouble(box(F::BobbinDepth).text());
  if (!width || !depth || !std::isfinite(*width * *depth)) {
    const fb::CalcFailure why = !width ? fb::CalcFailure{&describe(F::BobbinWidth), FailureReason::NotANumber}
                                : !depth
                                    ? fb::CalcFailure{&describe(F::BobbinDepth), FailureReason::NotANumber}
                                    : fb::CalcFailure{nullptr, FailureReason::OutOfRange};
    record(OutcomeOf<fc::kPrimaryWinding>(CalcOutcome::Status::Failed, why));
    record(OutcomeOf<fc::kSecondaryWinding>(CalcOutcome::Status::Failed, why));
    return;
  }
  box(F::WindingArea).setText(ShortText(*width * *depth));
  primary();
  secondary();
}

void WindingPage::primary() {
  const auto run = this->run<fc::kPrimaryWinding>();
  if (record(run)) apply(run);
}

void WindingPage::secondary() {
  const std::string gauge = box(F::SecGauge).text();
  const auto run = this->run<fc::kSecondaryWinding>();
  if (!record(run)) return;
  // A changed winding area runs both routines again, nested. When such a
  // nested run refuses the gauge, it replaces it and leaves the results of
  // the replacement; the rest of this run belongs to the refused gauge and
  // is dropped, together with its message.
  auto replacedUnderneath = [&] { return box(F::SecGauge).text() != gauge; };
  run.writes().applyTo(flow_.state());
  for (const auto& write : (*run)->calc.writes) {
    if (replacedUnderneath()) return;
    box(write.field).setText(write.text);
  }
  if (replacedUnderneath() || !(*run)->gaugeUnavailable) return;

  message(fb::messages::kRetypeGauge);
  box(F::SecGauge).setText(fw::kReplacementGauge);
  // The results, AwgSec and Rsec follow the gauge now in the box, so that
  // neither the fit test nor page 4 works with a wire that is not offered.
  if (gauge != fw::kReplacementGauge) secondary();
}

void WindingPage::reset() {
  FieldPage::reset();
  verdict_ = {};
}

void WindingPage::next() {
  verdict_ = fw::FitTest(texts());
  if (verdict_.fits) {
    flow_.move(WindowId::Winding, WindowId::Loss);
  } else if (verdict_.message) {
    message(verdict_.message);
  }
}

std::string WindingPage::nextRefused() const {
  // Messages compare by their texts: a literal's address may differ from
  // one object file to the next.
  const std::string_view message = verdict_.message ? verdict_.message : "";
  auto shown = [&](F f) { return NamedField(describe(f)) + " " + QuotedForMessage(box(f).text()); };
  if (message == kPrimaryTooWide) {
    return ": the primary winding width " + shown(F::PriWindingWidth) + " exceeds the bobbin width " +
           shown(F::BobbinWidth);
  }
  if (message == kSecondaryTooWide) {
    return ": the secondary winding width " + shown(F::SecWindingWidth) + " exceeds the bobbin width " +
           shown(F::BobbinWidth);
  }
  if (message == kTooDeep) {
    return ": the builds " + shown(F::PriBuild) + " and " + shown(F::SecBuild) +
           " together exceed the bobbin depth " + shown(F::BobbinDepth);
  }
  // No message: a figure of the fit test could not be read at all.
  auto lenient = [&](F f) {
    try {
      LeadingValue(box(f).text());
      return true;
    } catch (const CalculationFailure&) {
      return false;
    }
  };
  for (F f : {F::BobbinWidth, F::BobbinDepth, F::PriBuild, F::SecBuild}) {
    if (!lenient(f)) return " without a message: " + shown(f) + " cannot be read as a number";
  }
  for (F f : {F::PriWindingWidth, F::SecWindingWidth}) {
    if (!ToDouble(box(f).text())) return " without a message: " + shown(f) + " is not a number";
  }
  return " without a message";
}

}  // namespace corvane::ui
