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

using D = DesignState;

}  // namespace

Outcome<Result> UpdateRatioLimits(const Texts& texts, RecordView& s) {
  try {
    const Reader in(texts, kFields);
    // The derated switch rating stays double; the derated rectifier rating is
    // rounded to single before anything is taken from it.
    const double p1 = Finite(in.number(Field::K1) * in.number(Field::VdsMax));
    const float p2 = ToSingleValue(in.number(Field::K2) * in.number(Field::VdoMax));
    s.set(&D::Dm, in.single(Field::Dm));

    // The rectifier drop is read from its box at each use.
    const double n1 = Div(p1 - s[&D::VsMax], in.number(Field::RectifierDrop) + s[&D::VoRated]);
    const std::string n1Text = PatternText(n1, Pattern::TwoDecimals);
    s.set(&D::N1, RequireSingle(n1Text));

    const double n2 = Div<double>(
        s[&D::VsMax], (static_cast<double>(p2) - s[&D::VoRated]) - in.number(Field::RectifierDrop));
    const std::string n2Text = PatternText(n2, Pattern::TwoDecimals);
    s.set(&D::N2, RequireSingle(n2Text));

    const double n3 =
        Finite(Div<double>(s[&D::VsMinSurge], in.number(Field::RectifierDrop) + s[&D::VoRated]) *
               Div<double>(s[&D::Dm], 1.0 - s[&D::Dm]));
    const std::string n3Text = PatternText(n3, Pattern::TwoDecimals);
    s.set(&D::N3, RequireSingle(n3Text));

    s.set(&D::NMin, s[&D::N2]);
    s.set(&D::NMax, MinOfThree(s[&D::N1], 100, s[&D::N3]));  // 100 caps the ratio whatever the limits

    Result r;
    r.writes = {{Field::N1, n1Text},
                {Field::N2, n2Text},
                {Field::N3, n3Text},
                {Field::NMin, ShortText(s[&D::NMin])},
                {Field::NMax, s[&D::NMax].displayText()}};
    return r;
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

Outcome<double> CriticalBulkSquare(double vacCritical, RecordView& s) {
  try {
    return electrical::ValleySquare(vacCritical, s[&D::PoRated], s);
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

Outcome<Result> UpdateTransformerDesign(const Texts& texts, RecordView& s) {
  try {
    const Reader in(texts, kFields);
    s.set(&D::N, in.single(Field::TurnsRatio));
    s.set(&D::VacCritical, in.single(Field::VacCritical));
    s.set(&D::Ae, in.single(Field::Ae));
    s.set(&D::Bmax, in.single(Field::Bmax));

    // Bulk voltage at the critical point; no real value when its square is
    // negative.
    const std::string vsCriticalText = PatternText(
        Pow(electrical::ValleySquare(s[&D::VacCritical], s[&D::PoRated], s), 0.5), Pattern::TwoDecimals);
    s.set(&D::VsCritical, RequireSingle(vsCriticalText));

    // Critical duty, in single precision.
    const float reflected = Finite(s[&D::N] * s[&D::VoRated]);
    const float dc = Div(reflected, Finite(reflected + s[&D::VsCritical]));
    const std::string dcText = PatternText(dc, Pattern::TwoDecimals);
    s.set(&D::DcText, MixedValue::Text(dcText));

    // Primary inductance in mH from the displayed critical voltage and duty:
    // the volt-seconds squared over twice the rated power at the switching
    // frequency in Hz.
    const float twicePower = Finite(Finite(2.0f * s[&D::PoRated]) * 1000.0f);
    const float d1 = Finite(twicePower * s[&D::Fsw]);
    const double voltSeconds = Finite(static_cast<double>(s[&D::VsCritical]) * s[&D::DcText].toDouble());
    const double lpri = Finite(Div<double>(Pow(voltSeconds, 2), d1) * 1000.0);
    const std::string lpriText = PatternText(lpri, Pattern::TwoDecimals);
    s.set(&D::Lpri, RequireSingle(lpriText));

    const double k = Pow(Div<double>(voltSeconds, s[&D::VoRated]), 2);
    s.set(&D::KFactor, RequireSingle(PatternText(k, Pattern::TwoDecimals)));

    // Surge load: duty, input current and average inductor current, all
    // single and unrounded.
    const float dSurge = Div(reflected, Finite(reflected + s[&D::VsMinSurge]));
    s.set(&D::DSurge, MixedValue::Single(dSurge));
    s.set(&D::IinSurge, Div(s[&D::PoSurge], Finite(s[&D::VsMinSurge] * s[&D::Efficiency])));
    const float ilAve = Div(s[&D::IinSurge], dSurge);
    s.set(&D::ILAve, MixedValue::Single(ilAve));

    // Primary turns for the peak current at surge load: twice the inductance
    // in henries times the average current, plus the volt-seconds of one
    // switching period, over twice the peak flux through the core area in m2.
    const float twiceLpriH = Div(Finite(2.0f * s[&D::Lpri]), 1000.0f);
    const double fluxLinkage =
        static_cast<double>(Finite(twiceLpriH * ilAve)) +
        static_cast<double>(Finite(s[&D::VsMinSurge] * dSurge)) * (static_cast<double>(s[&D::Ts]) * 1e-6);
    const double coreM2 = Div<double>(s[&D::Ae], MmSquaredPerM2());
    const double npri = Div(fluxLinkage, Finite(coreM2 * (2.0 * s[&D::Bmax])));
    const std::string npriText = PatternText(npri, Pattern::Whole);
    s.set(&D::NpriText, MixedValue::Text(npriText));
    const double turns = s[&D::NpriText].toDouble();  // the displayed whole number

    // Air gap in mm.
    const double mu0Ae = PermeabilityOfFreeSpace() * s[&D::Ae];
    const double gap = Div(Finite(mu0Ae * Pow(turns, 2)), static_cast<double>(s[&D::Lpri]));
    const std::string gapText = PatternText(gap, Pattern::TwoDecimals);

    // Flux swing over one switching period at surge load.
    const float voltMicroseconds = Finite(Finite(s[&D::Ts] * s[&D::VsMinSurge]) * dSurge);
    const double deltaB = Div(static_cast<double>(voltMicroseconds) * 1e-6,
                              Finite(turns * Div<double>(s[&D::Ae], MmSquaredPerM2())));
    const std::string deltaBText = PatternText(deltaB, Pattern::TwoDecimals);
    s.set(&D::DeltaB, RequireSingle(deltaBText));

    const std::string ilAveText = PatternText(ilAve, Pattern::TwoDecimals);

    // Auxiliary turns from the primary turns directly, not from the rounded
    // secondary turns.
    const double secondary = Div<double>(turns, s[&D::N]);
    const double aux = Finite(Div<double>(in.number(Field::Vaux), s[&D::VoRated]) * secondary);
    const std::string auxText = PatternText(aux, Pattern::Whole);

    const std::string kText = ShortText(s[&D::KFactor]);

    const std::string nsecText = PatternText(secondary, Pattern::Whole);
    s.set(&D::Nsec, RequireSingle(nsecText));

    Result r;
    r.writes = {
        {Field::CriticalBulk, vsCriticalText}, {Field::CriticalDuty, dcText}, {Field::Inductance, lpriText},
        {Field::PrimaryTurns, npriText},       {Field::AirGap, gapText},      {Field::FluxSwing, deltaBText},
        {Field::InductorCurrent, ilAveText},   {Field::AuxTurns, auxText},    {Field::KFactor, kText},
        {Field::SecondaryTurns, nsecText}};
    return r;
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

const LeaveCheck* LeaveCheckOf(Field left) { return CheckOf(kLeaveChecks, left); }

bool RectifierRatingRefused(const DesignState& s) { return s.N2 > s.N1; }

}  // namespace corvane::flyback::transformer
