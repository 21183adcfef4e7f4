// Page 4 of the flyback wizard: the operating point at an AC input of the
// designer's choice and the worst-case conduction-loss budget there.
//
// The mode label follows every change of the Vac text; the operating point
// and both loss calculations run when the Vac box loses the focus (and once
// in the load step). The two resistor boxes have no handling of their own:
// their texts are read by the next run of the losses.
#pragma once

#include "flyback/losses.h"
#include "flyback/operating_point.h"
#include "wizard/page_support.h"

namespace corvane::ui {

class LossPage : public FieldPage<flyback::loss::Field> {
 public:
  using Field = flyback::loss::Field;

  LossPage(PageFlow& flow, Messages& messages);

  void load() override;
  void reset() override;
  const char* nextButton() const override { return nullptr; }
  const char* settlingBox() const override { return describe(Field::Vac).control; }

  static constexpr const char* kPrevButton = "Command1";
  static constexpr const char* kMainButton = "Command2";
  static constexpr const char* kMakerButton = "Command3";

  // What the last good primary run handed to the secondary one.
  const flyback::loss::PrimaryLossCarry& carry() const { return carry_; }

 private:
  void showMode();
  void leaveVac();
  // The operating point at the Vac box's text; gives whether the AC input
  // has none (the page then shows the message).
  bool operatingPoint();
  void calculateLosses();

  flyback::loss::PrimaryLossCarry carry_;
};

}  // namespace corvane::ui
