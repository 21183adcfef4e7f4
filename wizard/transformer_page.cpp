#include "wizard/transformer_page.h"

#include <string>

#include "core/numeric_text.h"
#include "flyback/record_updates.h"
#include "flyback/transformer.h"

namespace corvane::ui {

namespace fb = flyback;
namespace ft = flyback::transformer;
namespace fc = flyback::calc;
using F = ft::Field;

TransformerPage::TransformerPage(PageFlow& flow, Messages& messages)
    : FieldPage(flow, WindowId::Transformer, messages, ft::kFields) {
  for (F f : {F::VdsMax,
              F::K1,
              F::VdoMax,
              F::K2,
              F::RectifierDrop,
              F::Dm,
              F::TurnsRatio,
              F::VacCritical,
              F::Ae,
              F::Bmax,
              F::Vaux,
              F::N1,
              F::N2,
              F::N3,
              F::NMin,
              F::NMax,
              F::CriticalBulk,
              F::Inductance,
              F::CriticalDuty,
              F::AuxTurns,
              F::KFactor,
              F::SecondaryTurns,
              F::PrimaryTurns,
              F::AirGap,
              F::FluxSwing,
              F::InductorCurrent}) {
    add(f);
  }

  // The limit boxes share their arrays with the inputs above them: writing a
  // limit raises the array's change handling, which runs the limits again.
  // That nested run writes the same texts, and an unchanged text raises
  // nothing, so the chain ends with the boxes and fields of a single run.
  const auto limits = [this] { updateRatioLimits(); };
  for (F f : {F::VdsMax, F::N1}) {
    box(f).onChange = limits;
    box(f).onLostFocus = [this] { left(F::VdsMax); };
  }
  for (F f : {F::K1, F::N2, F::NMin}) {
    box(f).onChange = limits;
    box(f).onLostFocus = [this] { left(F::K1); };
  }
  for (F f : {F::VdoMax, F::N3, F::NMax}) {
    box(f).onChange = limits;
    box(f).onLostFocus = [this] { leftVdo(); };
  }
  box(F::K2).onChange = limits;
  box(F::K2).onLostFocus = [this] { left(F::K2); };
  box(F::RectifierDrop).onChange = limits;
  box(F::Dm).onChange = limits;
  box(F::Dm).onLostFocus = [this] { left(F::Dm); };

  box(F::TurnsRatio).onChange = [this] { updateTransformerDesign(); };
  box(F::TurnsRatio).onLostFocus = [this] { leftTurnsRatio(); };
  // Typing an AC input recalculates nothing; it takes effect on leaving.
  box(F::VacCritical).onLostFocus = [this] { leftVacCritical(); };
  box(F::Ae).onChange = [this] { changedAe(); };
  for (F f : {F::Bmax, F::Vaux}) {
    box(f).onChange = [this] { changedFluxOrAux(); };
    // Leaving either member tests the flux density; the value stays.
    box(f).onLostFocus = [this] { left(F::Bmax); };
  }

  addButton(kMakerButton, [this] { flow_.openMakerPage(WindowId::Transformer); });
  addButton(kPrevButton, [this] { flow_.move(WindowId::Transformer, WindowId::Electrical); });
  addButton(kNextButton, [this] { flow_.move(WindowId::Transformer, WindowId::Winding); });

  addLabelClick(describe(F::VdsMax).symbol.control, [this] { message(kVdsHint); });
  addLabelClick(describe(F::Dm).symbol.control, [this] { message(kDmHint); });
  // Every label of the Label1 array, headings and descriptions alike.
  for (int i = 0; i <= 27; ++i) {
    addLabelClick("Label1(" + std::to_string(i) + ")", [this] { message(kCriticalModeHint); });
  }

  std::vector<std::string> order;
  for (F f : {F::VdsMax, F::K1, F::K2, F::RectifierDrop, F::Dm, F::VdoMax, F::TurnsRatio, F::VacCritical,
              F::Bmax, F::Ae, F::Vaux}) {
    order.push_back(describe(f).control);
  }
  for (const char* b : {kNextButton, kPrevButton, kMakerButton}) order.emplace_back(b);
  setTabOrder(order);
}

void TransformerPage::load() {
  if (auto s = fb::TakeSingle(flow_.state(), &DesignState::Dm, box(F::Dm).text()))
    flow_.state() = std::move(*s);
  updateRatioLimits();
  updateTransformerDesign();
}

// A run that cannot complete (a text that is not a number, a zero
// denominator, a bulk voltage with no real value) changes nothing: the page
// keeps its last good results.
void TransformerPage::updateRatioLimits() {
  const auto run = this->run<fc::kRatioLimits>();
  if (!record(run)) return;
  // Each limit box its writes change runs the limits again, nested. A kept
  // run handed over again while it is being applied (and no other run came
  // in between) would take the same fields and then write its texts from
  // the first: those before the box that raised it are its own already, and
  // the rest the outer application writes next, in the same order, with the
  // same handling. So the nested run only takes its fields. A flow that
  // keeps no runs runs each one afresh, never the one being applied.
  if (&*run == applyingLimits_) {
    run.writes().applyTo(flow_.state());
    return;
  }
  struct Applying {
    const void*& at;
    ~Applying() { at = nullptr; }  // an outer application another run came into skips no more
  } applying{applyingLimits_};
  applyingLimits_ = &*run;
  apply(run);
}

void TransformerPage::updateTransformerDesign() {
  const auto run = this->run<fc::kTransformerDesign>();
  if (record(run)) apply(run);
}

void TransformerPage::refusedDesign(F field, FailureReason reason) {
  record(OutcomeOf<fc::kTransformerDesign>(CalcOutcome::Status::Failed, {&describe(field), reason}));
}

void TransformerPage::changedAe() {
  auto s = fb::TakeSingle(flow_.state(), &DesignState::Ae, box(F::Ae).text());
  if (!s) return refusedDesign(F::Ae, FailureReason::NotANumber);
  flow_.state() = std::move(*s);
  updateTransformerDesign();
}

void TransformerPage::changedFluxOrAux() {
  // Either member takes the flux density, also when only Vaux changed.
  auto s = fb::TakeSingle(flow_.state(), &DesignState::Bmax, box(F::Bmax).text());
  if (!s) return refusedDesign(F::Bmax, FailureReason::NotANumber);
  flow_.state() = std::move(*s);
  updateTransformerDesign();
}

// The checks on leaving a box. A text that is not a number cannot be
// compared: such a check shows nothing and changes nothing.
void TransformerPage::left(F leftBox) {
  const ft::LeaveCheck* check = ft::LeaveCheckOf(leftBox);
  const std::string tested = box(check->tested).text();
  if (check->fails(tested)) {
    message(check->message);
    if (check->replacement) box(leftBox).setText(check->replacement);
    return;
  }
  // A Dm of 1 leaves the limits at their last good values, but is kept.
  if (leftBox == F::Dm) {
    if (auto s = fb::TakeSingle(flow_.state(), &DesignState::Dm, tested)) flow_.state() = std::move(*s);
  }
}

void TransformerPage::leftVdo() {
  if (ft::RectifierRatingRefused(flow_.state())) {
    message(kVdoMessage);
    box(F::VdoMax).setText(ft::kVdoReplacement);
  }
}

void TransformerPage::leftTurnsRatio() {
  fb::TurnsRatioCheck check = fb::CheckTurnsRatio(flow_.state(), box(F::TurnsRatio).text());
  using Outcome = fb::TurnsRatioCheck::Outcome;
  if (check.outcome == Outcome::NotANumber) return;
  flow_.state() = std::move(check.state);
  if (check.outcome == Outcome::OutOfRange) {
    message(check.message);
    // The middle of the range; the write recalculates.
    if (!check.text.empty()) box(F::TurnsRatio).setText(check.text);
    return;
  }
  box(F::TurnsRatio).setText(check.text);
  // Also when the text was already in two-decimal form.
  updateTransformerDesign();
}

void TransformerPage::leftVacCritical() {
  const auto vac = ToDouble(box(F::VacCritical).text());
  if (!vac) return refusedDesign(F::VacCritical, FailureReason::NotANumber);
  RecordView record(flow_.state());
  const auto square = ft::CriticalBulkSquare(*vac, record);
  if (!square) return refusedDesign(F::VacCritical, square.failure().reason);
  if (*square < 0) {
    // The replacement has no change handling: it is used by the next run of
    // the design, whatever starts it.
    message(kVacCriticalMessage);
    box(F::VacCritical).setText(ft::kVacCriticalReplacement);
    return;
  }
  updateTransformerDesign();
  if (auto s = fb::TakeSingle(flow_.state(), &DesignState::VacCritical, box(F::VacCritical).text())) {
    flow_.state() = std::move(*s);
  }
}

}  // namespace corvane::ui
