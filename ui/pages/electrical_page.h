// Page 1 of the flyback wizard: the electrical requirements of the supply,
// recalculated at every change into the bulk-capacitor voltages and the
// output currents.
#pragma once

#include "ui/pages/window_model.h"

namespace corvane::ui {

class PageFlow;

class ElectricalPage : public WindowModel {
 public:
  ElectricalPage(PageFlow& flow, Messages& messages);

  void load() override;

  // Set by a change that empties a box, cleared by a change that accepts
  // its text; one value for the whole page.
  bool inputIncomplete() const { return inputIncomplete_; }

  static constexpr const char* kGateMessage = "pls input parameter again or click calculate button";

 private:
  void calculate();
  void changed(const TextBox& box);
  void changedBounded(const TextBox& box, double bound, bool inclusive, const char* message,
                      const char* replacement);
  void next();

  PageFlow& flow_;
  bool inputIncomplete_ = false;
};

}  // namespace corvane::ui
