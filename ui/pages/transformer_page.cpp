#include "ui/pages/transformer_page.h"

#include <string>

#include "core/numeric_text.h"
#include "flyback/transformer.h"
#include "ui/pages/page_flow.h"
#include "ui/pages/page_support.h"

namespace corvane::ui {

namespace fb = flyback;

TransformerPage::TransformerPage(PageFlow& flow, Messages& messages)
    : WindowModel(WindowId::Transformer, messages), flow_(flow) {
  const fb::BoxTexts defaults = fb::TransformerDefaults();
  for (const char* name :
       {fb::kVdsMaxBox, fb::kK1Box, fb::kVdoMaxBox, fb::kK2Box, fb::kRectifierDropBox, fb::kDmBox,
        fb::kTurnsRatioBox, fb::kVacCriticalBox, fb::kAeBox, fb::kBmaxBox, fb::kVauxBox}) {
    addBox(name, defaults.at(name), true);
  }
  for (const char* name :
       {fb::kN1Box, fb::kN2Box, fb::kN3Box, fb::kNMinBox, fb::kNMaxBox, fb::kCriticalBulkBox,
        fb::kInductanceBox, fb::kCriticalDutyBox, fb::kAuxTurnsBox, fb::kKFactorBox, fb::kSecondaryTurnsBox,
        fb::kPrimaryTurnsBox, fb::kAirGapBox, fb::kFluxSwingBox, fb::kInductorCurrentBox}) {
    addBox(name, "0", false);
  }

  // The limit boxes share their arrays with the inputs above them: writing a
  // limit raises the array's change handling, which runs the limits again.
  // That nested run writes the same texts, and an unchanged text raises
  // nothing, so the chain ends with the boxes and fields of a single run.
  const auto limits = [this] { updateRatioLimits(); };
  for (const char* name : {fb::kVdsMaxBox, fb::kN1Box}) {
    box(name).onChange = limits;
    box(name).onLostFocus = [this] { leftVds(); };
  }
  for (const char* name : {fb::kK1Box, fb::kN2Box, fb::kNMinBox}) {
    box(name).onChange = limits;
    box(name).onLostFocus = [this] { leftK1(); };
  }
  for (const char* name : {fb::kVdoMaxBox, fb::kN3Box, fb::kNMaxBox}) {
    box(name).onChange = limits;
    box(name).onLostFocus = [this] { leftVdo(); };
  }
  box(fb::kK2Box).onChange = limits;
  box(fb::kK2Box).onLostFocus = [this] { leftK2(); };
  box(fb::kRectifierDropBox).onChange = limits;
  box(fb::kDmBox).onChange = limits;
  box(fb::kDmBox).onLostFocus = [this] { leftDm(); };

  box(fb::kTurnsRatioBox).onChange = [this] { updateTransformerDesign(); };
  box(fb::kTurnsRatioBox).onLostFocus = [this] { leftTurnsRatio(); };
  // Typing an AC input recalculates nothing; it takes effect on leaving.
  box(fb::kVacCriticalBox).onLostFocus = [this] { leftVacCritical(); };
  box(fb::kAeBox).onChange = [this] { changedAe(); };
  for (const char* name : {fb::kBmaxBox, fb::kVauxBox}) {
    box(name).onChange = [this] { changedFluxOrAux(); };
    box(name).onLostFocus = [this] { leftFluxOrAux(); };
  }

  addButton("Command1", [this] { flow_.openMakerPage(WindowId::Transformer); });
  addButton("Command2", [this] { flow_.move(WindowId::Transformer, WindowId::Electrical); });
  addButton("Command3", [this] { flow_.move(WindowId::Transformer, WindowId::Winding); });

  addLabelClick("Label10(0)", [this] { message(kVdsHint); });
  addLabelClick("Label110(10)", [this] { message(kDmHint); });
  // Every label of the Label1 array, headings and descriptions alike.
  for (int i = 0; i <= 27; ++i) {
    addLabelClick("Label1(" + std::to_string(i) + ")", [this] { message(kCriticalModeHint); });
  }

  setTabOrder({fb::kVdsMaxBox, fb::kK1Box, fb::kK2Box, fb::kRectifierDropBox, fb::kDmBox, fb::kVdoMaxBox,
               fb::kTurnsRatioBox, fb::kVacCriticalBox, fb::kBmaxBox, fb::kAeBox, fb::kVauxBox, "Command3",
               "Command2", "Command1"});
}

void TransformerPage::load() {
  if (auto dm = ToSingle(box(fb::kDmBox).text())) flow_.state().Dm = *dm;
  updateRatioLimits();
  updateTransformerDesign();
}

// A run that cannot complete (a text that is not a number, a zero
// denominator, a bulk voltage with no real value) changes nothing: the page
// keeps its last good results.
void TransformerPage::updateRatioLimits() {
  if (auto r = fb::UpdateRatioLimits(BoxTextsOf(*this), flow_.state())) Apply(*r, *this, flow_.state());
}

void TransformerPage::updateTransformerDesign() {
  if (auto r = fb::UpdateTransformerDesign(BoxTextsOf(*this), flow_.state())) Apply(*r, *this, flow_.state());
}

void TransformerPage::changedAe() {
  const auto ae = ToSingle(box(fb::kAeBox).text());
  if (!ae) return;
  flow_.state().Ae = *ae;
  updateTransformerDesign();
}

void TransformerPage::changedFluxOrAux() {
  // Either member takes the flux density, also when only Vaux changed.
  const auto bmax = ToSingle(box(fb::kBmaxBox).text());
  if (!bmax) return;
  flow_.state().Bmax = *bmax;
  updateTransformerDesign();
}

// The checks on leaving a box. A text that is not a number cannot be
// compared: such a check shows nothing and changes nothing. Every bound is
// strict, so a value on the bound passes.

void TransformerPage::leftVds() {
  // The switch rating is judged by the limit it gives, not by its own text.
  const auto n1 = ToDouble(box(fb::kN1Box).text());
  if (n1 && *n1 < 0) {
    message(kVdsMessage);
    box(fb::kVdsMaxBox).setText("650");
  }
}

void TransformerPage::leftK1() {
  const auto k1 = ToDouble(box(fb::kK1Box).text());
  if (k1 && *k1 > 1) {
    message(kK1Message);
    box(fb::kK1Box).setText("0.7");
  }
}

void TransformerPage::leftVdo() {
  const DesignState& s = flow_.state();
  if (s.N2 > s.N1) {
    message(kVdoMessage);
    box(fb::kVdoMaxBox).setText("200");
  }
}

void TransformerPage::leftK2() {
  const auto k2 = ToDouble(box(fb::kK2Box).text());
  if (k2 && *k2 > 1) {
    message(kK2Message);
    box(fb::kK2Box).setText("0.75");
  }
}

void TransformerPage::leftDm() {
  const auto dm = ToDouble(box(fb::kDmBox).text());
  if (!dm) return;
  if (*dm > 1 || *dm < 0.5) {
    message(kDmMessage);
    box(fb::kDmBox).setText("0.7");
    return;
  }
  // A Dm of 1 leaves the limits at their last good values, but is kept.
  if (auto single = ToSingle(box(fb::kDmBox).text())) flow_.state().Dm = *single;
}

void TransformerPage::leftTurnsRatio() {
  DesignState& s = flow_.state();
  const auto typed = ToSingle(box(fb::kTurnsRatioBox).text());
  if (!typed) return;
  s.N = *typed;
  if (s.N < s.NMin || s.N > s.NMax.toDouble()) {
    message("Type The Correct Value between  " + ShortText(s.NMin) + "to  " + s.NMax.displayText());
    // The middle of the range, in single precision; the write recalculates.
    try {
      s.N = ((MixedValue::Single(s.NMin) + s.NMax) / MixedValue::Integer(2)).toSingle();
    } catch (const CalculationFailure&) {
      return;
    }
    box(fb::kTurnsRatioBox).setText(ShortText(s.N));
    return;
  }
  s.N = *typed;
  box(fb::kTurnsRatioBox).setText(PatternText(s.N, Pattern::TwoDecimals));
  // Also when the text was already in two-decimal form.
  updateTransformerDesign();
}

void TransformerPage::leftVacCritical() {
  const auto vac = ToDouble(box(fb::kVacCriticalBox).text());
  if (!vac) return;
  const auto square = fb::CriticalBulkSquare(*vac, flow_.state());
  if (!square) return;
  if (*square < 0) {
    // The replacement has no change handling: it is used by the next run of
    // the design, whatever starts it.
    message(kVacCriticalMessage);
    box(fb::kVacCriticalBox).setText("90");
    return;
  }
  updateTransformerDesign();
  if (auto single = ToSingle(box(fb::kVacCriticalBox).text())) flow_.state().VacCritical = *single;
}

void TransformerPage::leftFluxOrAux() {
  // Leaving either member tests the flux density; the value stays.
  const auto bmax = ToDouble(box(fb::kBmaxBox).text());
  if (bmax && *bmax > 0.7) message(kBmaxMessage);
}

}  // namespace corvane::ui
