#include "flyback/electrical.h"

#include <utility>

#include "core/checked_math.h"
#include "core/numeric_text.h"

namespace corvane::flyback::electrical {
namespace {

using Reader = FieldReader<Field, kFields.size()>;

// The period in microseconds of a frequency in kilohertz. A frequency that
// has no period (0, or one so small that its period overflows) leaves the
// last one: the bulk voltages do not depend on it.
float SwitchingPeriod(float fsw, float last) {
  try {
    return ToSingleValue(Div<double>(1.0, fsw) * 1000.0);
  } catch (const CalculationFailure&) {
    return last;
  }
}

// Reads the twelve input boxes into the record, and the switching period
// from the frequency: it follows the frequency on the page at every run, not
// only at the page's first showing. Every text must be a number.
void ReadInputs(const Reader& in, DesignState& s) {
  s.VacMin = in.single(Field::VacMin);
  s.TBridge = in.single(Field::TBridge);
  s.Efficiency = in.single(Field::Efficiency);
  s.CBulk = in.single(Field::CBulk);
  s.TSurge = in.single(Field::TSurge);
  s.PoSurge = in.single(Field::PoSurge);
  s.Fsw = in.single(Field::Fsw);
  s.VacMax = in.single(Field::VacMax);
  s.TSurgePeriod = in.single(Field::TSurgePeriod);
  s.FLine = in.single(Field::FLine);
  s.PoRated = in.single(Field::PoRated);
  s.VoRated = in.single(Field::VoRated);
  s.Ts = SwitchingPeriod(s.Fsw, s.Ts);
}

}  // namespace

double ValleySquare(double vac, double power, const DesignState& s) {
  double a = Pow(vac, 2);
  a = a + a;
  const double b = power + power;
  const double c = (static_cast<double>(s.CBulk) * s.Efficiency) * 1e-6;
  const double d = Div(b, c);
  const double e = Div<double>(1.0, static_cast<double>(s.FLine) + s.FLine);
  const double g = static_cast<double>(s.TBridge) * 0.001;
  return Finite(a - d * (e - g));
}

Outcome<Result> CalcBulkVoltages(const Texts& texts, const DesignState& state, bool inputIncomplete) {
  if (inputIncomplete) return Result{{}, state, {}};
  try {
    DesignState s = state;
    ReadInputs(Reader(texts, kFields), s);

    const double xRated = ValleySquare(s.VacMin, s.PoRated, s);
    const double xSurge = ValleySquare(s.VacMin, s.PoSurge, s);
    if (!(xRated > 0 && xSurge > 0)) {
      // The results keep what they held; the run says at which load.
      Result kept{{}, std::move(s), {}};
      kept.shortfall = CalcFailure{&Describe(xRated > 0 ? Field::PoSurge : Field::PoRated),
                                   FailureReason::NoValleyVoltage};
      return kept;
    }

    Result r;
    const std::string vsMax = PatternText(Pow(2, 0.5) * s.VacMax, Pattern::TwoDecimals);
    const std::string vsMinRated = PatternText(Pow(xRated, 0.5), Pattern::TwoDecimals);
    const std::string vsMinSurge = PatternText(Pow(xSurge, 0.5), Pattern::TwoDecimals);
    const std::string ioRated = ShortText(ToSingleValue(Div<double>(s.PoRated, s.VoRated)));
    const std::string ioSurge =
        PatternText(ToSingleValue(Div<double>(s.PoSurge, s.VoRated)), Pattern::TwoDecimals);
    s.VsMax = RequireSingle(vsMax);
    s.VsMinRatedText = MixedValue::Text(vsMinRated);
    s.VsMinSurge = RequireSingle(vsMinSurge);
    s.IoRated = RequireSingle(ioRated);
    s.IoSurge = RequireSingle(ioSurge);
    r.writes = {{Field::VsMax, vsMax},
                {Field::VsMinRated, vsMinRated},
                {Field::VsMinSurge, vsMinSurge},
                {Field::IoRated, ioRated},
                {Field::IoSurge, ioSurge}};
    r.state = std::move(s);
    return r;
  } catch (const CalculationFailure& e) {
    return FailureOf(e);
  }
}

Outcome<Result> LoadElectricalParameters(const Texts& texts, const DesignState& state) {
  try {
    DesignState s = state;
    ReadInputs(Reader(texts, kFields), s);
    auto calc = CalcBulkVoltages(texts, s, false);
    if (!calc) return Result{{}, std::move(s), {}};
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
