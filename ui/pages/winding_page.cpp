#include "ui/pages/winding_page.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/numeric_text.h"
#include "flyback/winding.h"
#include "ui/pages/page_flow.h"
#include "ui/pages/page_support.h"

namespace corvane::ui {

using namespace corvane::flyback;

WindingPage::WindingPage(PageFlow& flow, Messages& messages)
    : WindowModel(WindowId::Winding, messages), flow_(flow) {
  const BoxTexts defaults = WindingDefaults();
  auto input = [&](const char* name) -> TextBox& { return addBox(name, defaults.at(name), true); };

  // Each control array has one handler per event, whichever member raised it.
  for (const char* name : {kBobbinNameBox, kPriTurnsBox, kBobbinWidthBox}) {
    input(name).onChange = [this] { bobbinOrPrimaryTurnsChanged(); };
  }
  for (const char* name : {kPriLayersBox, kSecLayersBox}) {
    input(name).onChange = [this] { bothWindings(); };
  }
  // The winding area is written only by the page itself; each write that
  // changes it raises the array's handling like a typed layer count.
  addBox(kWindingAreaBox, defaults.at(kWindingAreaBox), false).onChange = [this] { bothWindings(); };
  // The depth and the gauges take effect when their box is left.
  for (const char* name : {kBobbinDepthBox, kPriGaugeBox, kSecGaugeBox}) {
    input(name).onLostFocus = [this] { depthOrGaugeLeft(); };
  }
  for (const char* name : {kPriParallelBox, kSecParallelBox, kMeanTurnLengthBox}) {
    input(name).onChange = [this] { bothWindings(); };
  }
  input(kSecTurnsBox).onChange = [this] { secondaryTurnsChanged(); };

  for (const char* name : {kPriTurnsPerLayerBox, kPriPitchBox, kPriOuterDiameterBox, kPriBareDiameterBox,
                           kPriWidthPerTurnBox, kPriWindingWidthBox, kPriBuildBox, kPriResistanceBox,
                           kSecTurnsPerLayerBox, kSecPitchBox, kSecOuterDiameterBox, kSecBareDiameterBox,
                           kSecWidthPerTurnBox, kSecWindingWidthBox, kSecBuildBox, kSecResistanceBox}) {
    addBox(name, "0", false);
  }

  addButton("Command1", [this] { flow_.move(WindowId::Winding, WindowId::Transformer); });
  addButton("Command2", [this] { next(); });
  addButton("Command3", [this] { flow_.openMakerPage(WindowId::Winding); });

  setTabOrder({kBobbinDepthBox, kMeanTurnLengthBox, kBobbinNameBox, kPriGaugeBox, kPriParallelBox,
               kPriLayersBox, kPriTurnsBox, kSecGaugeBox, kSecParallelBox, kSecLayersBox, kSecTurnsBox,
               "Command2", "Command1", kBobbinWidthBox, "Command3"});
}

void WindingPage::load() {
  DesignState& s = flow_.state();
  // The turns come from the record, once; both writes raise the turns
  // boxes' own handling, which takes them back into the record.
  box(kPriTurnsBox).setText(s.NpriText.displayText());
  box(kSecTurnsBox).setText(ShortText(s.Nsec));
  s.AwgPriText = MixedValue::Text(box(kPriGaugeBox).text());
  if (const auto gauge = ToSingle(box(kSecGaugeBox).text())) s.AwgSec = *gauge;
  primary();
  secondary();
}

void WindingPage::bobbinOrPrimaryTurnsChanged() {
  flow_.state().NpriText = MixedValue::Text(box(kPriTurnsBox).text());
  primary();
}

void WindingPage::secondaryTurnsChanged() {
  // The lenient reading never fails on the text; a number beyond the range
  // of a single leaves the record and the results as they are.
  double turns = 0;
  try {
    turns = LeadingValue(box(kSecTurnsBox).text());
  } catch (const CalculationFailure&) {
    return;
  }
  if (!(std::fabs(turns) <= std::numeric_limits<float>::max())) return;
  flow_.state().Nsec = static_cast<float>(turns);
  secondary();
}

void WindingPage::bothWindings() {
  primary();
  secondary();
}

void WindingPage::depthOrGaugeLeft() {
  // The unrounded product goes in first; the routines then write it again
  // with two decimals. Bobbin texts that cannot be read change nothing.
  const auto width = ToDouble(box(kBobbinWidthBox).text());
  const auto depth = ToDouble(box(kBobbinDepthBox).text());
  if (!width || !depth || !std::isfinite(*width * *depth)) return;
  box(kWindingAreaBox).setText(ShortText(*width * *depth));
  primary();
  secondary();
}

void WindingPage::primary() {
  if (auto run = CalcPrimaryWinding(BoxTextsOf(*this), flow_.state())) Apply(*run, *this, flow_.state());
}

void WindingPage::secondary() {
  const std::string gauge = box(kSecGaugeBox).text();
  const auto run = CalcSecondaryWinding(BoxTextsOf(*this), flow_.state());
  if (!run) return;
  // A changed winding area runs both routines again, nested. When such a
  // nested run refuses the gauge, it replaces it and leaves the results of
  // the replacement; the rest of this run belongs to the refused gauge and
  // is dropped, together with its message.
  auto replacedUnderneath = [&] { return box(kSecGaugeBox).text() != gauge; };
  flow_.state() = run->calc.state;
  for (const BoxWrite& write : run->calc.writes) {
    if (replacedUnderneath()) return;
    box(write.box).setText(write.text);
  }
  if (replacedUnderneath() || !run->gaugeUnavailable) return;

  message(kGaugeMessage);
  box(kSecGaugeBox).setText(kReplacementGauge);
  // The results, AwgSec and Rsec follow the gauge now in the box, so that
  // neither the fit test nor page 4 works with a wire that is not offered.
  if (gauge != kReplacementGauge) secondary();
}

void WindingPage::next() {
  try {
    fitTestAndMove();
  } catch (const CalculationFailure&) {
    // A bobbin figure beyond the range of a double cannot be compared; the
    // page stays, as it does for any figure it cannot read.
  }
}

void WindingPage::fitTestAndMove() {
  // The bobbin and the builds are read leniently, the winding widths
  // strictly. A winding width that cannot be read (it never can: only the
  // routines write it) refuses the move without a message.
  const double width = LeadingValue(box(kBobbinWidthBox).text());
  const auto primaryWidth = ToDouble(box(kPriWindingWidthBox).text());
  if (!primaryWidth) return;
  if (width < *primaryWidth) {
    message(kPrimaryTooWide);
    return;
  }
  const auto secondaryWidth = ToDouble(box(kSecWindingWidthBox).text());
  if (!secondaryWidth) return;
  if (width < *secondaryWidth) {
    message(kSecondaryTooWide);
    return;
  }
  const double builds = LeadingValue(box(kPriBuildBox).text()) + LeadingValue(box(kSecBuildBox).text());
  if (LeadingValue(box(kBobbinDepthBox).text()) < builds) {
    message(kTooDeep);
    return;
  }
  flow_.move(WindowId::Winding, WindowId::Loss);
}

}  // namespace corvane::ui
