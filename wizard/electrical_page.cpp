#include "wizard/electrical_page.h"

#include "core/numeric_text.h"
#include "flyback/electrical.h"
#include "wizard/walk.h"

namespace corvane::ui {

namespace fe = flyback::electrical;
namespace fc = flyback::calc;
using F = fe::Field;

ElectricalPage::ElectricalPage(PageFlow& flow, Messages& messages)
    : FieldPage(flow, WindowId::Electrical, messages, fe::kFields) {
  // Input boxes in tab order; each is the only member of its array.
  const F inputs[] = {F::VacMin,  F::TBridge, F::Efficiency, F::Fsw,   F::TSurgePeriod, F::TSurge,
                      F::PoSurge, F::PoRated, F::VoRated,    F::FLine, F::VacMax,       F::CBulk};
  std::vector<std::string> order;
  for (F f : inputs) {
    TextBox& b = add(f);
    order.push_back(b.name());
    b.onChange = [this, &b] { changed(b); };
    if (const fe::UpperBound* u = fe::UpperBoundOf(f)) b.onChange = [this, &b, u] { changedBounded(b, *u); };
  }
  for (F f : {F::VsMax, F::VsMinRated, F::VsMinSurge, F::IoRated, F::IoSurge}) add(f);
  addButton(kCalculateButton, [this] { calculate(); });
  addButton(kNextButton, [this] { next(); });
  addButton(kMainButton, [this] { flow_.move(WindowId::Electrical, WindowId::Main); });
  addButton(kMakerButton, [this] { flow_.openMakerPage(WindowId::Electrical); });
  for (const char* b : {kCalculateButton, kNextButton, kMainButton, kMakerButton}) order.emplace_back(b);
  setTabOrder(order);
}

void ElectricalPage::load() {
  const auto run = this->run<fc::kLoadElectricalParameters>();
  if (record(run)) apply(run);
}

void ElectricalPage::reset() {
  FieldPage::reset();
  inputIncomplete_ = false;
}

void ElectricalPage::calculate() {
  if (inputIncomplete_) {
    // The run does nothing while a box is empty.
    record(OutcomeOf<fc::kBulkVoltages>(CalcOutcome::Status::Skipped));
    return;
  }
  const auto run = this->run<fc::kBulkVoltages>();
  if (record(run)) apply(run);
}

void ElectricalPage::emptied() {
  inputIncomplete_ = true;
  record(OutcomeOf<fc::kBulkVoltages>(CalcOutcome::Status::Skipped));
}

void ElectricalPage::changed(const TextBox& box) {
  if (!box.text().empty()) {
    // The calculation runs first and sees the flag as the previous change
    // left it: the first change after an emptied box only clears it.
    calculate();
    inputIncomplete_ = false;
  } else {
    emptied();
  }
}

void ElectricalPage::changedBounded(const TextBox& box, const fe::UpperBound& u) {
  if (box.text().empty()) {
    emptied();
    return;
  }
  // A text that is not a number cannot be compared; it goes on to the
  // calculation, which keeps the last good results.
  if (u.fails(box.text())) {
    message(u.message);
    // The write-back raises this box's change again, which recalculates.
    this->box(u.box).setText(u.replacement);
    return;
  }
  calculate();
  inputIncomplete_ = false;
}

void ElectricalPage::next() {
  if (fe::ReadyForTransformerPage(flow_.state())) {
    flow_.move(WindowId::Electrical, WindowId::Transformer);
  } else {
    message(kGateMessage);
  }
}

std::string ElectricalPage::nextRefused() const {
  // The gate refuses while a result page 2 divides by is 0.
  const DesignState& s = flow_.state();
  std::string zero;
  auto add = [&](bool isZero, F f) {
    if (isZero) zero += (zero.empty() ? "" : ", ") + NamedField(describe(f));
  };
  add(s.VsMax == 0, F::VsMax);
  add(s.VsMinSurge == 0, F::VsMinSurge);
  add(s.IoRated == 0, F::IoRated);
  return ": the last complete calculation left " + (zero.empty() ? std::string("a result") : zero) + " at 0";
}

}  // namespace corvane::ui
