// Page 2 of the flyback wizard: the admissible range of the turns ratio, and
// the transformer designed around the chosen ratio at the boundary of
// discontinuous and continuous conduction.
//
// Every change of an input recalculates its group at once; the range and
// plausibility checks run when the designer leaves a box and see the results
// of the last recalculation.
#pragma once

#include "flyback/messages.h"
#include "flyback/transformer_fields.h"
#include "wizard/page_support.h"

namespace corvane::ui {

class TransformerPage : public FieldPage<flyback::transformer::Field> {
 public:
  using Field = flyback::transformer::Field;

  TransformerPage(PageFlow& flow, Messages& messages);

  void load() override;
  const char* nextButton() const override { return kNextButton; }

  static constexpr const char* kMakerButton = "Command1";
  static constexpr const char* kPrevButton = "Command2";
  static constexpr const char* kNextButton = "Command3";

  static constexpr const char* kVdsMessage = flyback::messages::kVds;
  static constexpr const char* kK1Message = flyback::messages::kK1;
  static constexpr const char* kVdoMessage = flyback::messages::kVdo;
  static constexpr const char* kK2Message = flyback::messages::kK2;
  static constexpr const char* kDmMessage = flyback::messages::kDm;
  static constexpr const char* kVacCriticalMessage = flyback::messages::kVacCritical;
  static constexpr const char* kBmaxMessage = flyback::messages::kBmax;
  static constexpr const char* kVdsHint = flyback::messages::kVdsHint;
  static constexpr const char* kDmHint = flyback::messages::kDmHint;
  static constexpr const char* kCriticalModeHint = flyback::messages::kCriticalModeHint;

 private:
  void updateRatioLimits();
  void updateTransformerDesign();

  // The design is not run because the field's text cannot be taken: its
  // boxes keep the results of earlier texts.
  void refusedDesign(Field field, FailureReason reason);
  void changedAe();
  void changedFluxOrAux();

  // The checks of kLeaveChecks, then what a passing check does besides.
  void left(Field box);
  void leftVdo();
  void leftTurnsRatio();
  void leftVacCritical();

  // The outcome of the limits run whose writes are being applied, while no
  // other run of the limits came in between.
  const void* applyingLimits_ = nullptr;
};

}  // namespace corvane::ui
