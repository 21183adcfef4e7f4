#include "flyback/operating_point.h"

#include "flyback/electrical.h"

#include "core/checked_math.h"
#include "core/numeric_text.h"

namespace corvane::flyback::loss {
namespace {

const char* ModeOf(float vac, const DesignState& s) {
  return vac >= s.VacCritical ? kDiscontinuousMode : kContinuousMode;
}

}  // namespace

std::optional<std::string> ConductionMode(std::string_view vacText, const DesignState& state) {
  const std::optional<float> vac = ToSingle(vacText);
  if (!vac) return std::nullopt;
  return std::string(ModeOf(*vac, state));
}

OperatingPoint EvaluateOperatingPoint(std::string_view vacText, const DesignState& state) {
  auto unchanged = [&](OperatingPoint::Status status, CalcFailure failure) {
    OperatingPoint point;
    point.status = status;
    point.failure = failure;
    point.calc.state = state;
    return point;
  };
  try {
    // The result's record is built in place, from the record given.
    OperatingPoint result{OperatingPoint::Status::Ok, CalcResult<Field>{{}, state, {}}, {}, {}};
    DesignState& s = result.calc.state;
    const double q = electrical::ValleySquare(FieldNumber(vacText, Describe(Field::Vac)), s.PoRated, s);
    if (q < 0) return unchanged(OperatingPoint::Status::RetypeVac, {});
    const std::string vsMin = PatternText(Pow(q, 0.5), Pattern::TwoDecimals);
    s.VsMin = RequireSingle(vsMin);
    const std::string mode = ModeOf(FieldSingle(vacText, Describe(Field::Vac)), s);

    std::string dpri;
    std::string dsec;
    if (mode == kContinuousMode) {
      // Single precision throughout; the secondary conducts for the rest of
      // the period left by the primary duty as shown.
      const float k = s.N * s.VoRated;
      const float d = Div(k, k + s.VsMin);
      dpri = PatternText(d, Pattern::TwoDecimals);
      dsec = ShortText(1.0 - LeadingValue(dpri));
    } else {
      // The primary duty that stores the input energy in the inductance; the
      // secondary conducts for the shown primary duty scaled by the bulk
      // voltage over the reflected output voltage, and is not rounded.
      const double energy = ((2.0 * static_cast<double>(s.Lpri)) * s.Fsw) * s.PoRated;
      const double drive = Pow(s.VsMin, 2) * s.Efficiency;
      dpri = PatternText(Pow(Div(energy, drive), 0.5), Pattern::TwoDecimals);
      const float r = Div(s.VsMin, s.N * s.VoRated);
      dsec = ShortText(static_cast<double>(r) * RequireDouble(dpri));
    }
    s.DpriText = MixedValue::Text(dpri);
    s.DsecText = MixedValue::Text(dsec);

    result.calc.writes = {{Field::VsMin, vsMin}, {Field::Dpri, dpri}, {Field::Dsec, dsec}};
    result.mode = mode;
    return result;
  } catch (const CalculationFailure& e) {
    return unchanged(OperatingPoint::Status::Failed, FailureOf(e));
  }
}

DesignState TakeStartingPoint(const DesignState& state, std::string_view vsMinText, std::string_view dpriText,
                              std::string_view dsecText) {
  DesignState s = state;
  if (const auto vsMin = ToSingle(vsMinText)) s.VsMin = *vsMin;
  s.DpriText = MixedValue::Text(std::string(dpriText));
  s.DsecText = MixedValue::Text(std::string(dsecText));
  return s;
}

}  // namespace corvane::flyback::loss
