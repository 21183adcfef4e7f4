#include "flyback/losses.h"

#include <utility>

#include "core/checked_math.h"
#include "core/numeric_text.h"
#include "flyback/operating_point.h"

namespace corvane::flyback {

std::optional<PrimaryLossResult> CalcPrimaryLoss(std::string_view rdsText, std::string_view rsenText,
                                                 const DesignState& state) {
  try {
    const DesignState& s = state;
    const double dpri = s.DpriText.toDouble();

    // The average current while the MOSFET conducts: the input power drawn
    // at the valley voltage, spread over the on-time.
    const float inputCurrent =
        ToSingleValue(Div(Div(static_cast<double>(s.PoRated), static_cast<double>(s.Efficiency)),
                          static_cast<double>(s.VsMin)));
    const std::string average =
        PatternText(Div(static_cast<double>(inputCurrent), dpri), Pattern::TwoDecimals);

    // The ripple: volt-microseconds over millihenries, hence the 1000.
    const double ripple =
        Div(Div(static_cast<double>(s.VsMin) * dpri * s.Ts, static_cast<double>(s.Lpri)), 1000.0);

    PrimaryLossCarry carry;
    carry.DeltaIlText = PatternText(ripple, Pattern::TwoDecimals);

    // The peak uses the whole ripple, the valley half of it, the half going
    // through its shortest text first.
    carry.IlmaxValue = Finite(LeadingValue(average) + LeadingValue(carry.DeltaIlText));
    const std::string peak = ShortText(carry.IlmaxValue);
    const double delta = RequireDouble(carry.DeltaIlText);
    carry.IlminValue = Finite(LeadingValue(average) - LeadingValue(ShortText(delta / 2)));

    // A current ramping from x - delta up to x during the on-time, zero for
    // the rest of the period.
    const double x = RequireDouble(peak);
    const double meanSquare = dpri * (Pow(x, 2) - x * delta + Pow(delta, 2) / 3);
    const std::string rms = PatternText(Pow(meanSquare, 0.5), Pattern::TwoDecimals);

    // The losses rest on the RMS current as shown.
    const double i2 = Pow(RequireDouble(rms), 2);
    const std::string mosfet = PatternText(Finite(RequireDouble(rdsText) * i2), Pattern::TwoDecimals);
    const std::string sense = PatternText(Finite(RequireDouble(rsenText) * i2), Pattern::TwoDecimals);
    const std::string wire = PatternText(Finite(s.RpriText.toDouble() * i2), Pattern::TwoDecimals);
    const std::string total =
        ShortText(Finite(LeadingValue(mosfet) + LeadingValue(sense) + LeadingValue(wire)));

    PrimaryLossResult r;
    r.calc.writes = {{kPriAverageBox, average}, {kPriRippleBox, carry.DeltaIlText}, {kPriPeakBox, peak},
                     {kPriRmsBox, rms},         {kMosfetLossBox, mosfet},           {kSenseLossBox, sense},
                     {kPriWireLossBox, wire},   {kTotalPriLossBox, total}};
    r.calc.state = state;
    r.carry = carry;
    return r;
  } catch (const CalculationFailure&) {
    return std::nullopt;
  }
}

std::optional<CalcResult> CalcSecondaryLoss(std::string_view totalPrimaryText, const PrimaryLossCarry& carry,
                                            const DesignState& state) {
  try {
    const DesignState& s = state;
    const double n = s.N;
    const double dsec = s.DsecText.toDouble();

    // The secondary currents are the primary ones scaled by the turns ratio.
    const std::string average = PatternText(Div(static_cast<double>(s.IoRated), dsec), Pattern::TwoDecimals);
    const std::string ripple =
        PatternText(Finite(RequireDouble(carry.DeltaIlText) * n), Pattern::TwoDecimals);
    const std::string peak = PatternText(Finite(carry.IlmaxValue * n), Pattern::TwoDecimals);

    // The secondary mean square from the shown peak a and the valley b. The
    // middle term is subtracted, where a ramp from a down to b would add it;
    // the page's figures rest on this form. It is formed as (a * n) * valley,
    // which equals a * b.
    const double a = RequireDouble(peak);
    const double b = Finite(carry.IlminValue * n);
    const double meanSquare = Finite((Pow(a, 2) - Finite(a * n) * carry.IlminValue + Pow(b, 2)) * dsec / 3);
    const std::string rms = PatternText(Pow(meanSquare, 0.5), Pattern::TwoDecimals);
    const float is = RequireSingle(rms);

    const std::string winding =
        PatternText(Finite(Pow(is, 2) * static_cast<double>(s.Rsec)), Pattern::TwoDecimals);
    const std::string wire = "0";
    const std::string totalSecondary = ShortText(Finite(LeadingValue(wire) + LeadingValue(winding)));
    const std::string total =
        ShortText(Finite(LeadingValue(totalSecondary) + LeadingValue(totalPrimaryText)));

    CalcResult r;
    r.writes = {{kSecAverageBox, average},
                {kSecRippleBox, ripple},
                {kSecPeakBox, peak},
                {kSecRmsBox, rms},
                {kSecWindingLossBox, winding},
                {kSecWireLossBox, wire},
                {kTotalSecLossBox, totalSecondary},
                {kTotalLossBox, total}};
    r.state = state;
    return r;
  } catch (const CalculationFailure&) {
    return std::nullopt;
  }
}

std::optional<LossResult> CalcLosses(std::string_view rdsText, std::string_view rsenText,
                                     const DesignState& state) {
  std::optional<PrimaryLossResult> primary = CalcPrimaryLoss(rdsText, rsenText, state);
  if (!primary) return std::nullopt;
  const std::string* totalPrimary = primary->calc.textOf(kTotalPriLossBox);
  std::optional<CalcResult> secondary = CalcSecondaryLoss(*totalPrimary, primary->carry, state);
  if (!secondary) return std::nullopt;

  LossResult r;
  r.calc.writes = std::move(primary->calc.writes);
  r.calc.writes.insert(r.calc.writes.end(), secondary->writes.begin(), secondary->writes.end());
  r.calc.state = state;
  r.carry = std::move(primary->carry);
  return r;
}

BoxTexts LossDefaults() {
  return {{kLossVacBox, "88"},    {kLossVsMinBox, "93.65"}, {kLossDpriBox, "0.58"},
          {kLossDsecBox, "0.42"}, {kLossRdsOnBox, "1.6"},   {kLossRsenBox, "0.1"}};
}

}  // namespace corvane::flyback
