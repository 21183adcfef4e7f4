// Page 3 of the flyback wizard: the build of the primary and the secondary
// winding on the chosen bobbin, their resistances, and the test that both
// windings fit the bobbin before page 4.
#pragma once

#include "ui/pages/window_model.h"

namespace corvane::ui {

class PageFlow;

class WindingPage : public WindowModel {
 public:
  WindingPage(PageFlow& flow, Messages& messages);

  void load() override;

  static constexpr const char* kPrimaryTooWide = "Pls Retype Pri Value, Make sure Wp<Width";
  static constexpr const char* kSecondaryTooWide = "Pls Retype Sec Value ,Make sure Wp<Width";
  static constexpr const char* kTooDeep = "Pls Retype Pri or Sec Value ,Make sure Ap<Depth";

 private:
  // The change handling of the boxes, one handler per control array.
  void bobbinOrPrimaryTurnsChanged();
  void secondaryTurnsChanged();
  void bothWindings();
  // Focus loss of the depth and gauge boxes.
  void depthOrGaugeLeft();

  void primary();
  void secondary();
  void next();
  void fitTestAndMove();

  PageFlow& flow_;
};

}  // namespace corvane::ui
