/*
 * Runs the loss calculations on plain strings in place of text boxes. texts_ holds each field's
 * text, view_ repeats them in the form the calculations read, and mode_ is the label. An outcome
 * is logged first; then the run's writes go into the flow's record and, through setText, into the
 * texts. load() or restore() has to come before walk(), as either sets the texts and the record it
 * starts from.
 */
#include "wizard/loss_direct.h"

#include <algorithm>

#include "flyback/calculations.h"
#include "flyback/messages.h"
#include "flyback/operating_point.h"

namespace corvane::ui {

namespace fb = flyback;
namespace fl = flyback::loss;
namespace fc = flyback::calc;
using F = fl::Field;

namespace {

// The place of each input in the page's tab order (LossPage: the maker's
// button, Vac, Rsen, RdsOn, then the buttons).
int TabPlace(F f) {
  switch (f) {
    case F::Vac:
      return 1;
    case F::Rsen:
      return 2;
    case F::RdsOn:
      return 3;
    default:
      // -1 marks a field the walk cannot paste; Covers() turns such settings down.
      return -1;
  }
}

}  // namespace

bool DirectLossPage::Covers(const std::vector<const Setting*>& settings) {
  return std::all_of(settings.begin(), settings.end(), [](const Setting* s) {
    // The page is checked first because an id has meaning only within its own page: another page's
    // id cast to F could pass for Vac. An empty list counts as covered.
    return s->key->page == fb::Page::Loss && TabPlace(static_cast<F>(s->key->id)) >= 0;
  });
}

void DirectLossPage::setText(F f, std::string_view text, PageFlow& flow) {
  std::string& t = texts_[fb::Index(f)];
  if (SameText(text, t)) return;
  t.assign(text);
  // Without this the next run would read the old text.
  view(f);
  if (f == F::Vac) showMode(flow);
}

void DirectLossPage::showMode(const PageFlow& flow) {
  if (const auto mode = fl::ConductionMode(texts_[fb::Index(F::Vac)], flow.state())) mode_ = *mode;
}

void DirectLossPage::record(CalcOutcome outcome, LastOutcomes& log) const {
  const fb::FieldDesc* field = outcome.failure.field;
  // The id indexes texts_ only if the field is of this page, and the mode is left out because its
  // label is not kept there.
  if (outcome.status == CalcOutcome::Status::Failed && field && field->page == fb::Page::Loss &&
      static_cast<F>(field->id) != F::Mode) {
    outcome.text = texts_[field->id];
  }
  log.record(WindowId::Loss, outcome);
}

bool DirectLossPage::operatingPoint(PageFlow& flow, Messages& messages, LastOutcomes& log) {
  const auto run = flow.run<fc::kOperatingPoint>(view_);
  const fl::OperatingPoint& point = *run;
  CalcOutcome outcome = OutcomeOf<fc::kOperatingPoint>(CalcOutcome::Status::Done);
  switch (point.status) {
    case fl::OperatingPoint::Status::Ok:
      record(outcome, log);
      run.writes().applyTo(flow.state());
      for (const auto& write : point.calc.writes) setText(write.field, write.text, flow);
      return true;
    case fl::OperatingPoint::Status::RetypeVac:
      outcome.status = CalcOutcome::Status::Failed;
      // Naming Vac here lets record() log the text that has no operating point.
      outcome.failure = {&fl::Describe(F::Vac), FailureReason::NoOperatingPoint};
      record(outcome, log);
      messages.show(fb::messages::kRetypeVac);
      return false;
    case fl::OperatingPoint::Status::Failed:
      outcome.status = CalcOutcome::Status::Failed;
      outcome.failure = point.failure;
      record(outcome, log);
      return false;
  }
  return false;
}

void DirectLossPage::losses(PageFlow& flow, LastOutcomes& log) {
  const auto run = flow.run<fc::kLosses>(view_);
  const auto& outcome = *run;
  CalcOutcome o{run.calc(), outcome ? CalcOutcome::Status::Done : CalcOutcome::Status::Failed, {}};
  if (!outcome) o.failure = outcome.failure();
  record(o, log);
  if (!outcome) return;
  run.writes().applyTo(flow.state());
  for (const auto& write : outcome->calc.writes) setText(write.field, write.text, flow);
}

void DirectLossPage::leaveVac(PageFlow& flow, Messages& messages, LastOutcomes& log) {
  // The result is ignored: unlike load(), a failure here does not fall back on the starting texts.
  operatingPoint(flow, messages, log);
  losses(flow, log);
}

void DirectLossPage::load(PageFlow& flow, Messages& messages, LastOutcomes& log) {
  // The texts the page starts with; most are already those of the design
  // before.
  for (std::size_t i = 0; i < fl::kFields.size(); ++i) {
    const std::string_view first = static_cast<F>(i) == F::Mode ? "" : fl::kFields[i].defaultText;
    if (!SameText(texts_[i], first)) texts_[i].assign(first);
    // Refreshed even for an unchanged text, so that the first load fills every place.
    view(static_cast<F>(i));
  }
  if (!SameText(mode_, fl::Describe(F::Mode).defaultText)) mode_ = fl::Describe(F::Mode).defaultText;
  if (!operatingPoint(flow, messages, log)) {
    // A failed run wrote no texts, so these three are still the defaults set above.
    flow.state() = fl::TakeStartingPoint(flow.state(), texts_[fb::Index(F::VsMin)],
                                         texts_[fb::Index(F::Dpri)], texts_[fb::Index(F::Dsec)]);
  }
  showMode(flow);
  losses(flow, log);
}

void DirectLossPage::walk(PageFlow& flow, Messages& messages, LastOutcomes& log,
                          const std::vector<const Setting*>& settings) {
  std::vector<const Setting*> ordered = settings;
  // Stable, so of two settings for one box the later one wins. RdsOn, Vac, Rsen have places 3, 1,
  // 2 and are pasted as Vac, Rsen, RdsOn.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Setting* a, const Setting* b) {
    return TabPlace(static_cast<F>(a->key->id)) < TabPlace(static_cast<F>(b->key->id));
  });
  // The losses run after Vac still read the earlier resistor texts; the last leaving picks up the
  // new ones.
  for (const Setting* s : ordered) {
    const F f = static_cast<F>(s->key->id);
    setText(f, s->text, flow);
    // The tab that follows leaves the box: only the Vac box's leaving runs
    // anything.
    if (f == F::Vac) leaveVac(flow, messages, log);
  }
  // The walk enters the Vac box once more and leaves it.
  leaveVac(flow, messages, log);
}

DirectLossPage::Loaded DirectLossPage::loaded(const PageFlow& flow, const LastOutcomes& log,
                                              std::vector<std::string> messages) const {
  return Loaded{flow.state(), texts_, mode_, std::move(messages), log};
}

void DirectLossPage::restore(const Loaded& l, PageFlow& flow, RecordedMessages& messages, LastOutcomes& log) {
  flow.state() = l.state;
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    if (!SameText(texts_[i], l.texts[i])) texts_[i] = l.texts[i];
    view_.texts[i] = texts_[i];
  }
  mode_ = l.mode;
  // Added after what the caller has recorded already, whereas the log is replaced.
  messages.texts.insert(messages.texts.end(), l.messages.begin(), l.messages.end());
  log = l.log;
}

}  // namespace corvane::ui
