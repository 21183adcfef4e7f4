#include "wizard/loss_page.h"

#include "core/numeric_text.h"
#include "flyback/messages.h"
#include "flyback/operating_point.h"

namespace corvane::ui {

namespace fb = flyback;
namespace fl = flyback::loss;
namespace fc = flyback::calc;
using F = fl::Field;

LossPage::LossPage(PageFlow& flow, Messages& messages)
    : FieldPage(flow, WindowId::Loss, messages, fl::kFields) {
  // Operating point.
  TextBox& vac = add(F::Vac);
  vac.onChange = [this] { showMode(); };
  vac.onLostFocus = [this] { leaveVac(); };
  add(F::VsMin);
  add(F::Dpri);
  addCaptionField(F::Mode);

  // Primary side: the two resistors the designer may change, then the
  // results; the secondary side and the total.
  for (F f : {F::RdsOn, F::Rsen, F::PriRms, F::PriAverage, F::PriRipple, F::PriPeak, F::MosfetLoss,
              F::SenseLoss, F::PriWireLoss, F::TotalPriLoss, F::Dsec, F::SecRms, F::SecAverage, F::SecRipple,
              F::SecPeak, F::SecWindingLoss, F::SecWireLoss, F::TotalSecLoss, F::TotalLoss}) {
    add(f);
  }

  addButton(kPrevButton, [this] { flow_.move(WindowId::Loss, WindowId::Winding); });
  addButton(kMainButton, [this] { flow_.move(WindowId::Loss, WindowId::Main); });
  addButton(kMakerButton, [this] { flow_.openMakerPage(WindowId::Loss); });
  setTabOrder({kMakerButton, describe(F::Vac).control, describe(F::Rsen).control, describe(F::RdsOn).control,
               kMainButton, kPrevButton});
}

void LossPage::load() {
  // The first figures are those of the design as it arrives: the operating
  // point at the Vac box's text, evaluated as a focus loss of that box does.
  if (!operatingPoint()) {
    // No operating point at this input: the losses rest on the texts the
    // three boxes start with.
    flow_.state() =
        fl::TakeStartingPoint(flow_.state(), box(F::VsMin).text(), box(F::Dpri).text(), box(F::Dsec).text());
  }
  showMode();
  calculateLosses();
}

void LossPage::reset() {
  FieldPage::reset();
  carry_ = {};
}

bool LossPage::operatingPoint() {
  const auto run = this->run<fc::kOperatingPoint>();
  const fl::OperatingPoint& point = *run;
  CalcOutcome outcome = OutcomeOf<fc::kOperatingPoint>(CalcOutcome::Status::Done);
  switch (point.status) {
    case fl::OperatingPoint::Status::Ok:
      record(outcome);
      apply(run.writes(), point.calc);
      return true;
    case fl::OperatingPoint::Status::RetypeVac:
      outcome.status = CalcOutcome::Status::Failed;
      outcome.failure = {&fl::Describe(F::Vac), FailureReason::NoOperatingPoint};
      record(outcome);
      message(flyback::messages::kRetypeVac);
      return false;
    case fl::OperatingPoint::Status::Failed:
      outcome.status = CalcOutcome::Status::Failed;
      outcome.failure = point.failure;
      record(outcome);
      return false;
  }
  return false;
}

void LossPage::showMode() {
  // A text that is not a number (an emptied box, a lone sign) names no mode;
  // the label keeps the last one.
  if (const auto mode = fl::ConductionMode(box(F::Vac).text(), flow_.state()))
    caption(F::Mode).setText(*mode);
}

void LossPage::leaveVac() {
  // Runs at every focus loss, changed text or not. The mode label is left
  // as the last change of the text set it. The losses follow in every
  // outcome, with the operating point the record holds now.
  operatingPoint();
  calculateLosses();
}

void LossPage::calculateLosses() {
  const auto run = this->run<fc::kLosses>();
  if (!record(run)) return;
  carry_ = (*run)->carry;
  apply(run.writes(), (*run)->calc);
}

}  // namespace corvane::ui
