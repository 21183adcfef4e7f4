#include "flyback/losses.h"

#include <iterator>
#include <utility>
#include <vector>

#include "core/checked_math.h"
#include "core/numeric_text.h"
#include "flyback/operating_point.h"

namespace corvane::flyback::loss {

using D = DesignState;

Outcome<PrimaryLossResult> CalcPrimaryLoss(std::string_view rdsText, std::string_view rsenText,
                                           RecordView& s) {
  try {
    const double dpri = s[&D::DpriText].toDouble();

    // The average current while the MOSFET conducts: the input power drawn
    // at the valley voltage, spread over the on-time.
    const float inputCurrent =
        ToSingleValue(Div(Div(static_cast<double>(s[&D::PoRated]), static_cast<double>(s[&D::Efficiency])),
                          static_cast<double>(s[&D::VsMin])));
    const std::string average =
        PatternText(Div(static_cast<double>(inputCurrent), dpri), Pattern::TwoDecimals);

    // The ripple: volt-microseconds over millihenries, hence the 1000.
    const double ripple = Div(
        Div(static_cast<double>(s[&D::VsMin]) * dpri * s[&D::Ts], static_cast<double>(s[&D::Lpri])), 1000.0);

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
    const std::string mosfet =
        PatternText(Finite(FieldNumber(rdsText, Describe(Field::RdsOn)) * i2), Pattern::TwoDecimals);
    const std::string sense =
        PatternText(Finite(FieldNumber(rsenText, Describe(Field::Rsen)) * i2), Pattern::TwoDecimals);
    const std::string wire = PatternText(Finite(s[&D::RpriText].toDouble() * i2), Pattern::TwoDecimals);
    const std::string total =
        ShortText(Finite(LeadingValue(mosfet) + LeadingValue(sense) + LeadingValue(wire)));

    PrimaryLossResult r;
    r.calc.writes = {{Field::PriAverage, average}, {Field::PriRipple, carry.DeltaIlText},
                     {Field::PriPeak, peak},       {Field::PriRms, rms},
                     {Field::MosfetLoss, mosfet},  {Field::SenseLoss, sense},
                     {Field::PriWireLoss, wire},   {Field::TotalPriLoss, total}};
    r.carry = carry;
    return r;
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

namespace {

// The eight secondary writes of CalcSecondaryLoss.
Outcome<std::vector<FieldWrite<Field>>> SecondaryLossWrites(std::string_view totalPrimaryText,
                                                            const PrimaryLossCarry& carry, RecordView& s) {
  try {
    const double n = s[&D::N];
    const double dsec = s[&D::DsecText].toDouble();

    // The secondary currents are the primary ones scaled by the turns ratio.
    const std::string average =
        PatternText(Div(static_cast<double>(s[&D::IoRated]), dsec), Pattern::TwoDecimals);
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
        PatternText(Finite(Pow(is, 2) * static_cast<double>(s[&D::Rsec])), Pattern::TwoDecimals);
    const std::string wire = "0";
    const std::string totalSecondary = ShortText(Finite(LeadingValue(wire) + LeadingValue(winding)));
    const std::string total =
        ShortText(Finite(LeadingValue(totalSecondary) + LeadingValue(totalPrimaryText)));

    return std::vector<FieldWrite<Field>>{{Field::SecAverage, average},
                                          {Field::SecRipple, ripple},
                                          {Field::SecPeak, peak},
                                          {Field::SecRms, rms},
                                          {Field::SecWindingLoss, winding},
                                          {Field::SecWireLoss, wire},
                                          {Field::TotalSecLoss, totalSecondary},
                                          {Field::TotalLoss, total}};
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

}  // namespace

Outcome<CalcResult<Field>> CalcSecondaryLoss(std::string_view totalPrimaryText, const PrimaryLossCarry& carry,
                                             RecordView& s) {
  auto writes = SecondaryLossWrites(totalPrimaryText, carry, s);
  if (!writes) return writes.failure();
  return CalcResult<Field>{std::move(*writes), {}};
}

Outcome<LossResult> CalcLosses(const TextView<Field>& texts, RecordView& s) {
  Outcome<PrimaryLossResult> primary = CalcPrimaryLoss(texts[Field::RdsOn], texts[Field::Rsen], s);
  if (!primary) return primary.failure();
  const std::string* totalPrimary = primary->calc.textOf(Field::TotalPriLoss);
  auto secondary = SecondaryLossWrites(*totalPrimary, primary->carry, s);
  if (!secondary) return secondary.failure();

  LossResult r;
  r.calc.writes = std::move(primary->calc.writes);
  r.calc.writes.insert(r.calc.writes.end(), std::make_move_iterator(secondary->begin()),
                       std::make_move_iterator(secondary->end()));
  r.carry = std::move(primary->carry);
  return r;
}

}  // namespace corvane::flyback::loss
