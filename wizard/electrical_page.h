// Page 1 of the flyback wizard: the electrical requirements of the supply,
// recalculated at every change into the bulk-capacitor voltages and the
// output currents.
#pragma once

#include "flyback/electrical.h"
#include "flyback/messages.h"
#include "wizard/page_support.h"

namespace corvane::ui {

class ElectricalPage : public FieldPage<flyback::electrical::Field> {
 public:
  using Field = flyback::electrical::Field;

  ElectricalPage(PageFlow& flow, Messages& messages);

  void load() override;
  void reset() override;
  const char* nextButton() const override { return kNextButton; }
  std::string nextRefused() const override;

  // Set by a change that empties a box, cleared by a change that accepts
  // its text; one value for the whole page. Emptying a box tells the log
  // that the bulk voltages were skipped.
  bool inputIncomplete() const { return inputIncomplete_; }

  static constexpr const char* kCalculateButton = "Command1";
  static constexpr const char* kNextButton = "Command2";
  static constexpr const char* kMainButton = "Command3";
  static constexpr const char* kMakerButton = "Command4";

  static constexpr const char* kGateMessage = flyback::messages::kNotReadyForPage2;

 private:
  void calculate();
  void changed(const TextBox& box);
  void changedBounded(const TextBox& box, const flyback::electrical::UpperBound& bound);
  void next();
  void emptied();

  bool inputIncomplete_ = false;
};

}  // namespace corvane::ui
