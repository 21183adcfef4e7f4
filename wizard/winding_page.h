// Page 3 of the flyback wizard: the build of the primary and the secondary
// winding on the chosen bobbin, their resistances, and the test that both
// windings fit the bobbin before page 4.
#pragma once

#include "flyback/messages.h"
#include "flyback/winding.h"
#include "flyback/winding_fields.h"
#include "wizard/page_support.h"

namespace corvane::ui {

class WindingPage : public FieldPage<flyback::winding::Field> {
 public:
  using Field = flyback::winding::Field;

  WindingPage(PageFlow& flow, Messages& messages);

  void load() override;
  void reset() override;
  const char* nextButton() const override { return kNextButton; }
  std::string nextRefused() const override;

  static constexpr const char* kPrevButton = "Command1";
  static constexpr const char* kNextButton = "Command2";
  static constexpr const char* kMakerButton = "Command3";

  static constexpr const char* kPrimaryTooWide = flyback::messages::kPrimaryTooWide;
  static constexpr const char* kSecondaryTooWide = flyback::messages::kSecondaryTooWide;
  static constexpr const char* kTooDeep = flyback::messages::kTooDeep;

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

  // The verdict of the last click on Next.
  flyback::winding::FitVerdict verdict_;
};

}  // namespace corvane::ui
