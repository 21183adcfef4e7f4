// Page 2 of the flyback wizard: the admissible range of the turns ratio, and
// the transformer designed around the chosen ratio at the boundary of
// discontinuous and continuous conduction.
//
// Every change of an input recalculates its group at once; the range and
// plausibility checks run when the designer leaves a box and see the results
// of the last recalculation.
#pragma once

#include "ui/pages/window_model.h"

namespace corvane::ui {

class PageFlow;

class TransformerPage : public WindowModel {
 public:
  TransformerPage(PageFlow& flow, Messages& messages);

  void load() override;

  static constexpr const char* kVdsMessage = "Pls Type The Correct Vds Value";
  static constexpr const char* kK1Message = "Pls Type The Correct K1 Value between (0-1)";
  static constexpr const char* kVdoMessage = "Pls Type Correct Vdo Value";
  static constexpr const char* kK2Message = "Pls Type The Correct K2 Value between (0-1)";
  static constexpr const char* kDmMessage = "Pls Type The Correct Dm Value between (0.5-1)";
  static constexpr const char* kVacCriticalMessage = "Can't Work At This Mode, Pls Retype This Value";
  static constexpr const char* kBmaxMessage = " This Value Is Too Big";
  static constexpr const char* kVdsHint = "The maximum Vds value of Mosfet which you choosen";
  static constexpr const char* kDmHint = "this value is limited by IC ,will be reached at surge load";
  static constexpr const char* kCriticalModeHint =
      "boundary of DCM and CCM, if you only want one mode,pls type this value smaller or bigger than your "
      "input voltage";

 private:
  void updateRatioLimits();
  void updateTransformerDesign();

  void changedAe();
  void changedFluxOrAux();

  void leftVds();
  void leftK1();
  void leftVdo();
  void leftK2();
  void leftDm();
  void leftTurnsRatio();
  void leftVacCritical();
  void leftFluxOrAux();

  PageFlow& flow_;
};

}  // namespace corvane::ui
