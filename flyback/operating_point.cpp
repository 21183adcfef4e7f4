/*
 * Turns the AC input on the loss page into a valley voltage, a conduction mode and two duties. The
 * valley comes first because both duty formulas divide by it or by a sum with it, and the
 * comparison with the critical input then picks the formula. Values are rounded to their box text
 * and read back before the next step uses them, so the duties follow from the numbers on the page.
 */
#include "flyback/operating_point.h"

#include "flyback/electrical.h"

#include "core/checked_math.h"
#include "core/numeric_text.h"

namespace corvane::flyback::loss {
namespace {

using D = DesignState;

const char* ModeOf(float vac, float vacCritical) {
  return vac >= vacCritical ? kDiscontinuousMode : kContinuousMode;
}

}  // namespace

std::optional<std::string> ConductionMode(std::string_view vacText, const DesignState& state) {
  const std::optional<float> vac = ToSingle(vacText);
  if (!vac) return std::nullopt;
  return std::string(ModeOf(*vac, state.VacCritical));
}

OperatingPoint EvaluateOperatingPoint(const TextView<Field>& texts, RecordView& s) {
  auto unchanged = [&](OperatingPoint::Status status, CalcFailure failure) {
    OperatingPoint point;
    point.status = status;
    point.failure = failure;
    return point;
  };
  try {
    const std::string_view vacText = texts[Field::Vac];
    const double q = electrical::ValleySquare(FieldNumber(vacText, Describe(Field::Vac)), s[&D::PoRated], s);
    // A negative square has no real root, so this exit must stay ahead of the power below. It is
    // reported apart from a failed calculation because the input is a valid number that only has
    // to be retyped.
    if (q < 0) return unchanged(OperatingPoint::Status::RetypeVac, {});
    const std::string vsMin = PatternText(Pow(q, 0.5), Pattern::TwoDecimals);
    s.set(&D::VsMin, RequireSingle(vsMin));
    const std::string mode = ModeOf(FieldSingle(vacText, Describe(Field::Vac)), s[&D::VacCritical]);
    std::string dpri;
    std::string dsec;
    if (mode == kContinuousMode) {
      // Single precision throughout; the secondary conducts for the rest of
      // the period left by the primary duty as shown.
      const float k = s[&D::N] * s[&D::VoRated];
      // With N 4, 12 V out and a 100 V valley, k is 48 and d is 48 / 148 = 0.324. The primary
      // shows 0.32 and the secondary gets 0.68.
      const float d = Div(k, k + s[&D::VsMin]);
      dpri = PatternText(d, Pattern::TwoDecimals);
      dsec = ShortText(1.0 - LeadingValue(dpri));
    } else {
      // The primary duty that stores the input energy in the inductance; the
      // secondary conducts for the shown primary duty scaled by the bulk
      // voltage over the reflected output voltage, and is not rounded.
      const double energy = ((2.0 * static_cast<double>(s[&D::Lpri])) * s[&D::Fsw]) * s[&D::PoRated];
      // Inductance in mH times frequency in kHz needs no scale factor. For 0.5 mH, 65 kHz, 60 W,
      // 300 V and efficiency 0.8 the quotient is 3900 / 72000, its root 0.233, and the duty shows
      // 0.23.
      const double drive = Pow(s[&D::VsMin], 2) * s[&D::Efficiency];
      dpri = PatternText(Pow(Div(energy, drive), 0.5), Pattern::TwoDecimals);
      const float r = Div(s[&D::VsMin], s[&D::N] * s[&D::VoRated]);
      dsec = ShortText(static_cast<double>(r) * RequireDouble(dpri));
    }
    s.set(&D::DpriText, MixedValue::Text(dpri));
    s.set(&D::DsecText, MixedValue::Text(dsec));
    OperatingPoint result;
    result.status = OperatingPoint::Status::Ok;
    result.calc.writes = {{Field::VsMin, vsMin}, {Field::Dpri, dpri}, {Field::Dsec, dsec}};
    result.mode = mode;
    return result;
  } catch (const CalculationFailure& e) {
    return unchanged(OperatingPoint::Status::Failed, FailureOf(e));
  }
}

// Works on a copy. An unreadable valley text keeps the old VsMin, while the duty texts are taken
// unchecked.
DesignState TakeStartingPoint(const DesignState& state, std::string_view vsMinText, std::string_view dpriText,
                              std::string_view dsecText) {
  DesignState s = state;
  if (const auto vsMin = ToSingle(vsMinText)) s.VsMin = *vsMin;
  s.DpriText = MixedValue::Text(std::string(dpriText));
  s.DsecText = MixedValue::Text(std::string(dsecText));
  return s;
}

}  // namespace corvane::flyback::loss
