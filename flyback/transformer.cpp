#include "flyback/transformer.h"

#include <string>
#include <utility>

#include "core/checked_math.h"
#include "core/numeric_text.h"
#include "flyback/electrical.h"

namespace corvane::flyback::transformer {
namespace {

// Square millimetres per square metre, formed as a power like every square
// of the design.
double MmSquaredPerM2() { return Pow(1000, 2); }

using Reader = FieldReader<Field, kFields.size()>;

// The permeability of free space, 12.56e-7 H/m, formed as the air gap has
// always formed it: 10 to the power -7, times 12.56.
double PermeabilityOfFreeSpace() { return Pow(10, -7) * 12.56; }

}  // namespace

Outcome<Result> UpdateRatioLimits(const Texts& texts, const DesignState& state) {
  try {
    const Reader in(texts, kFields);
    DesignState s = state;
    // The derated switch rating stays double; the derated rectifier rating is
    // rounded to single before anything is taken from it.
    const double p1 = Finite(in.number(Field::K1) * in.number(Field::VdsMax));
    const float p2 = ToSingleValue(in.number(Field::K2) * in.number(Field::VdoMax));
    s.Dm = in.single(Field::Dm);

    // The rectifier drop is read from its box at each use.
    const double n1 = Div(p1 - s.VsMax, in.number(Field::RectifierDrop) + s.VoRated);
    const std::string n1Text = PatternText(n1, Pattern::TwoDecimals);
    s.N1 = RequireSingle(n1Text);

    const double n2 =
        Div<double>(s.VsMax, (static_cast<double>(p2) - s.VoRated) - in.number(Field::RectifierDrop));
    const std::string n2Text = PatternText(n2, Pattern::TwoDecimals);
    s.N2 = RequireSingle(n2Text);

    const double n3 = Finite(Div<double>(s.VsMinSurge, in.number(Field::RectifierDrop) + s.VoRated) *
                             Div<double>(s.Dm, 1.0 - s.Dm));
    const std::string n3Text = PatternText(n3, Pattern::TwoDecimals);
    s.N3 = RequireSingle(n3Text);

    s.NMin = s.N2;
    s.NMax = MinOfThree(s.N1, 100, s.N3);  // 100 caps the ratio whatever the limits

    Result r;
    r.writes = {{Field::N1, n1Text},
                {Field::N2, n2Text},
                {Field::N3, n3Text},
                {Field::NMin, ShortText(s.NMin)},
                {Field::NMax, s.NMax.displayText()}};
    r.state = std::move(s);
    return r;
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

Outcome<double> CriticalBulkSquare(double vacCritical, const DesignState& state) {
  try {
    return electrical::ValleySquare(vacCritical, state.PoRated, state);
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

Outcome<Result> UpdateTransformerDesign(const Texts& texts, const DesignState& state) {
  try {
    const Reader in(texts, kFields);
    DesignState s = state;
    s.N = in.single(Field::TurnsRatio);
    s.VacCritical = in.single(Field::VacCritical);
    s.Ae = in.single(Field::Ae);
    s.Bmax = in.single(Field::Bmax);

    // Bulk voltage at the critical point; no real value when its square is
    // negative.
    const std::string vsCriticalText =
        PatternText(Pow(electrical::ValleySquare(s.VacCritical, s.PoRated, s), 0.5), Pattern::TwoDecimals);
    s.VsCritical = RequireSingle(vsCriticalText);

    // Critical duty, in single precision.
    const float reflected = Finite(s.N * s.VoRated);
    const float dc = Div(reflected, Finite(reflected + s.VsCritical));
    const std::string dcText = PatternText(dc, Pattern::TwoDecimals);
    s.DcText = MixedValue::Text(dcText);

    // Primary inductance in mH from the displayed critical voltage and duty:
    // the volt-seconds squared over twice the rated power at the switching
    // frequency in Hz.
    const float twicePower = Finite(Finite(2.0f * s.PoRated) * 1000.0f);
    const float d1 = Finite(twicePower * s.Fsw);
    const double voltSeconds = Finite(static_cast<double>(s.VsCritical) * s.DcText.toDouble());
    const double lpri = Finite(Div<double>(Pow(voltSeconds, 2), d1) * 1000.0);
    const std::string lpriText = PatternText(lpri, Pattern::TwoDecimals);
    s.Lpri = RequireSingle(lpriText);

    const double k = Pow(Div<double>(voltSeconds, s.VoRated), 2);
    s.KFactor = RequireSingle(PatternText(k, Pattern::TwoDecimals));

    // Surge load: duty, input current and average inductor current, all
    // single and unrounded.
    const float dSurge = Div(reflected, Finite(reflected + s.VsMinSurge));
    s.DSurge = MixedValue::Single(dSurge);
    s.IinSurge = Div(s.PoSurge, Finite(s.VsMinSurge * s.Efficiency));
    const float ilAve = Div(s.IinSurge, dSurge);
    s.ILAve = MixedValue::Single(ilAve);

    // Primary turns for the peak current at surge load: twice the inductance
    // in henries times the average current, plus the volt-seconds of one
    // switching period, over twice the peak flux through the core area in m2.
    const float twiceLpriH = Div(Finite(2.0f * s.Lpri), 1000.0f);
    const double fluxLinkage =
        static_cast<double>(Finite(twiceLpriH * ilAve)) +
        static_cast<double>(Finite(s.VsMinSurge * dSurge)) * (static_cast<double>(s.Ts) * 1e-6);
    const double coreM2 = Div<double>(s.Ae, MmSquaredPerM2());
    const double npri = Div(fluxLinkage, Finite(coreM2 * (2.0 * s.Bmax)));
    const std::string npriText = PatternText(npri, Pattern::Whole);
    s.NpriText = MixedValue::Text(npriText);
    const double turns = s.NpriText.toDouble();  // the displayed whole number

    // Air gap in mm.
    const double mu0Ae = PermeabilityOfFreeSpace() * s.Ae;
    const double gap = Div(Finite(mu0Ae * Pow(turns, 2)), static_cast<double>(s.Lpri));
    const std::string gapText = PatternText(gap, Pattern::TwoDecimals);

    // Flux swing over one switching period at surge load.
    const float voltMicroseconds = Finite(Finite(s.Ts * s.VsMinSurge) * dSurge);
    const double deltaB = Div(static_cast<double>(voltMicroseconds) * 1e-6,
                              Finite(turns * Div<double>(s.Ae, MmSquaredPerM2())));
    const std::string deltaBText = PatternText(deltaB, Pattern::TwoDecimals);
    s.DeltaB = RequireSingle(deltaBText);

    const std::string ilAveText = PatternText(ilAve, Pattern::TwoDecimals);

    // Auxiliary turns from the primary turns directly, not from the rounded
    // secondary turns.
    const double secondary = Div<double>(turns, s.N);
    const double aux = Finite(Div<double>(in.number(Field::Vaux), s.VoRated) * secondary);
    const std::string auxText = PatternText(aux, Pattern::Whole);

    const std::string kText = ShortText(s.KFactor);

    const std::string nsecText = PatternText(secondary, Pattern::Whole);
    s.Nsec = RequireSingle(nsecText);

    Result r;
    r.writes = {
        {Field::CriticalBulk, vsCriticalText}, {Field::CriticalDuty, dcText}, {Field::Inductance, lpriText},
        {Field::PrimaryTurns, npriText},       {Field::AirGap, gapText},      {Field::FluxSwing, deltaBText},
        {Field::InductorCurrent, ilAveText},   {Field::AuxTurns, auxText},    {Field::KFactor, kText},
        {Field::SecondaryTurns, nsecText}};
    r.state = std::move(s);
    return r;
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

const LeaveCheck* LeaveCheckOf(Field left) { return CheckOf(kLeaveChecks, left); }

bool RectifierRatingRefused(const DesignState& s) { return s.N2 > s.N1; }

}  // namespace corvane::flyback::transformer
