// Page 4 of the flyback wizard: the operating point at an AC input of the
// designer's choice and the worst-case conduction-loss budget there.
//
// The mode label follows every change of the Vac text; the operating point
// and both loss calculations run when the Vac box loses the focus (and once
// in the load step). The two resistor boxes have no handling of their own:
// their texts are read by the next run of the losses.
#pragma once

#include "flyback/losses.h"
#include "ui/pages/window_model.h"

namespace corvane::ui {

class PageFlow;

class LossPage : public WindowModel {
 public:
  LossPage(PageFlow& flow, Messages& messages);

  void load() override;

  // What the last good primary run handed to the secondary one.
  const flyback::PrimaryLossCarry& carry() const { return carry_; }

 private:
  void showMode();
  void leaveVac();
  void calculateLosses();

  PageFlow& flow_;
  flyback::PrimaryLossCarry carry_;
};

}  // namespace corvane::ui
