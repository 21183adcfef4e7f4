#include "flyback/electrical.h"

#include <utility>

#include "core/checked_math.h"
#include "core/numeric_text.h"

namespace corvane::flyback::electrical {
namespace {

using Reader = FieldReader<Field, kFields.size()>;
using D = DesignState;

// The period in microseconds of the frequency in kilohertz. A frequency that
// has no period (0, or one so small that its period overflows) leaves the
// last one: the bulk voltages do not depend on it.
void TakeSwitchingPeriod(RecordView& s) {
  try {
    s.set(&D::Ts, ToSingleValue(Div<double>(1.0, s[&D::Fsw]) * 1000.0));
  } catch (const CalculationFailure&) {
  }
}

// Reads the twelve input boxes into the record, and the switching period
// from the frequency: it follows the frequency on the page at every run, not
// only at the page's first showing. Every text must be a number.
void ReadInputs(const Reader& in, RecordView& s) {
  s.set(&D::VacMin, in.single(Field::VacMin));
  s.set(&D::TBridge, in.single(Field::TBridge));
  s.set(&D::Efficiency, in.single(Field::Efficiency));
  s.set(&D::CBulk, in.single(Field::CBulk));
  s.set(&D::TSurge, in.single(Field::TSurge));
  s.set(&D::PoSurge, in.single(Field::PoSurge));
  s.set(&D::Fsw, in.single(Field::Fsw));
  s.set(&D::VacMax, in.single(Field::VacMax));
  s.set(&D::TSurgePeriod, in.single(Field::TSurgePeriod));
  s.set(&D::FLine, in.single(Field::FLine));
  s.set(&D::PoRated, in.single(Field::PoRated));
  s.set(&D::VoRated, in.single(Field::VoRated));
  TakeSwitchingPeriod(s);
}

// The square of the valley voltage from the record's capacitance,
// efficiency, line frequency and bridge time.
double Valley(double vac, double power, float cBulk, float efficiency, float fLine, float tBridge) {
  double a = Pow(vac, 2);
  a = a + a;
  const double b = power + power;
  const double c = (static_cast<double>(cBulk) * efficiency) * 1e-6;
  const double d = Div(b, c);
  const double e = Div<double>(1.0, static_cast<double>(fLine) + fLine);
  const double g = static_cast<double>(tBridge) * 0.001;
  return Finite(a - d * (e - g));
}

}  // namespace

double ValleySquare(double vac, double power, const DesignState& s) {
  return Valley(vac, power, s.CBulk, s.Efficiency, s.FLine, s.TBridge);
}

double ValleySquare(double vac, double power, RecordView& s) {
  return Valley(vac, power, s[&D::CBulk], s[&D::Efficiency], s[&D::FLine], s[&D::TBridge]);
}

Outcome<Result> CalcBulkVoltages(const Texts& texts, RecordView& s) {
  try {
    ReadInputs(Reader(texts, kFields), s);

    const double xRated = ValleySquare(s[&D::VacMin], s[&D::PoRated], s);
    const double xSurge = ValleySquare(s[&D::VacMin], s[&D::PoSurge], s);
    if (!(xRated > 0 && xSurge > 0)) {
      // The results keep what they held; the run says at which load.
      Result kept;
      kept.shortfall = CalcFailure{&Describe(xRated > 0 ? Field::PoSurge : Field::PoRated),
                                   FailureReason::NoValleyVoltage};
      return kept;
    }

    Result r;
    const std::string vsMax = PatternText(Pow(2, 0.5) * s[&D::VacMax], Pattern::TwoDecimals);
    const std::string vsMinRated = PatternText(Pow(xRated, 0.5), Pattern::TwoDecimals);
    const std::string vsMinSurge = PatternText(Pow(xSurge, 0.5), Pattern::TwoDecimals);
    const std::string ioRated = ShortText(ToSingleValue(Div<double>(s[&D::PoRated], s[&D::VoRated])));
    const std::string ioSurge =
        PatternText(ToSingleValue(Div<double>(s[&D::PoSurge], s[&D::VoRated])), Pattern::TwoDecimals);
    // All five are read back before any goes into the record, so that the
    // load step, which keeps the inputs of a run that fails here, keeps no
    // result of it.
    const float vsMaxValue = RequireSingle(vsMax);
    const float vsMinSurgeValue = RequireSingle(vsMinSurge);
    const float ioRatedValue = RequireSingle(ioRated);
    const float ioSurgeValue = RequireSingle(ioSurge);
    s.set(&D::VsMax, vsMaxValue);
    s.set(&D::VsMinRatedText, MixedValue::Text(vsMinRated));
    s.set(&D::VsMinSurge, vsMinSurgeValue);
    s.set(&D::IoRated, ioRatedValue);
    s.set(&D::IoSurge, ioSurgeValue);
    r.writes = {{Field::VsMax, vsMax},
                {Field::VsMinRated, vsMinRated},
                {Field::VsMinSurge, vsMinSurge},
                {Field::IoRated, ioRated},
                {Field::IoSurge, ioSurge}};
    return r;
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

Outcome<Result> LoadElectricalParameters(const Texts& texts, RecordView& s) {
  try {
    ReadInputs(Reader(texts, kFields), s);
    auto calc = CalcBulkVoltages(texts, s);
    if (!calc) return Result{};
    return calc;
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

bool ReadyForTransformerPage(const DesignState& s) {
  return s.IoRated != 0 && s.VsMax != 0 && s.VsMinSurge != 0;
}

const UpperBound* UpperBoundOf(Field field) { return CheckOf(kUpperBounds, field); }

}  // namespace corvane::flyback::electrical
