#include "ui/pages/loss_page.h"

#include "core/numeric_text.h"
#include "flyback/operating_point.h"
#include "ui/pages/page_flow.h"
#include "ui/pages/page_support.h"

namespace corvane::ui {

using namespace flyback;

LossPage::LossPage(PageFlow& flow, Messages& messages) : WindowModel(WindowId::Loss, messages), flow_(flow) {
  const BoxTexts defaults = LossDefaults();

  // Operating point.
  TextBox& vac = addBox(kLossVacBox, defaults.at(kLossVacBox), true);
  vac.onChange = [this] { showMode(); };
  vac.onLostFocus = [this] { leaveVac(); };
  addBox(kLossVsMinBox, defaults.at(kLossVsMinBox), false);
  addBox(kLossDpriBox, defaults.at(kLossDpriBox), false);
  addCaption(kLossModeLabel, kContinuousMode);

  // Primary side: the two resistors the designer may change, then the results.
  addBox(kLossRdsOnBox, defaults.at(kLossRdsOnBox), true);
  addBox(kLossRsenBox, defaults.at(kLossRsenBox), true);
  for (const char* name : {kPriRmsBox, kPriAverageBox, kPriRippleBox, kPriPeakBox, kMosfetLossBox,
                           kSenseLossBox, kPriWireLossBox, kTotalPriLossBox}) {
    addBox(name, "0", false);
  }

  // Secondary side and the total. The secondary RMS box starts at "1".
  addBox(kLossDsecBox, defaults.at(kLossDsecBox), false);
  addBox(kSecRmsBox, "1", false);
  for (const char* name : {kSecAverageBox, kSecRippleBox, kSecPeakBox, kSecWindingLossBox, kSecWireLossBox,
                           kTotalSecLossBox, kTotalLossBox}) {
    addBox(name, "0", false);
  }

  addButton("Command1", [this] { flow_.move(WindowId::Loss, WindowId::Winding); });
  addButton("Command2", [this] { flow_.move(WindowId::Loss, WindowId::Main); });
  addButton("Command3", [this] { flow_.openMakerPage(WindowId::Loss); });
  setTabOrder({"Command3", kLossVacBox, kLossRsenBox, kLossRdsOnBox, "Command2", "Command1"});
}

void LossPage::load() {
  // The first figures are those of the design as it arrives: the operating
  // point at the Vac box's text, evaluated as a focus loss of that box does.
  DesignState& s = flow_.state();
  const OperatingPoint point = EvaluateOperatingPoint(box(kLossVacBox).text(), s);
  if (point.status == OperatingPoint::Status::Ok) {
    Apply(point.calc, *this, s);
  } else {
    if (point.status == OperatingPoint::Status::RetypeVac) message(kRetypeVacMessage);
    // No operating point at this input: the losses rest on the texts the
    // three boxes start with.
    if (const auto vsMin = ToSingle(box(kLossVsMinBox).text())) s.VsMin = *vsMin;
    s.DpriText = MixedValue::Text(box(kLossDpriBox).text());
    s.DsecText = MixedValue::Text(box(kLossDsecBox).text());
  }
  showMode();
  calculateLosses();
}

void LossPage::showMode() {
  // A text that is not a number (an emptied box, a lone sign) names no mode;
  // the label keeps the last one.
  if (const auto mode = ConductionMode(box(kLossVacBox).text(), flow_.state())) {
    caption(kLossModeLabel).setText(*mode);
  }
}

void LossPage::leaveVac() {
  // Runs at every focus loss, changed text or not. The mode label is left
  // as the last change of the text set it.
  DesignState& s = flow_.state();
  const OperatingPoint point = EvaluateOperatingPoint(box(kLossVacBox).text(), s);
  switch (point.status) {
    case OperatingPoint::Status::Ok:
      Apply(point.calc, *this, s);
      break;
    case OperatingPoint::Status::RetypeVac:
      message(kRetypeVacMessage);
      break;
    case OperatingPoint::Status::Failed:
      break;
  }
  // The losses follow in every outcome, with the operating point the record
  // holds now.
  calculateLosses();
}

void LossPage::calculateLosses() {
  std::optional<LossResult> losses =
      CalcLosses(box(kLossRdsOnBox).text(), box(kLossRsenBox).text(), flow_.state());
  if (!losses) return;
  carry_ = losses->carry;
  Apply(losses->calc, *this, flow_.state());
}

}  // namespace corvane::ui
