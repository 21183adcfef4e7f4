#include "flyback/electrical.h"

#include "core/checked_math.h"
#include "core/numeric_text.h"

namespace corvane::flyback {
namespace {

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
void ReadInputs(const BoxTexts& boxes, DesignState& s) {
  s.VacMin = RequireSingle(TextOf(boxes, kVacMinBox));
  s.TBridge = RequireSingle(TextOf(boxes, kTBridgeBox));
  s.Efficiency = RequireSingle(TextOf(boxes, kEfficiencyBox));
  s.CBulk = RequireSingle(TextOf(boxes, kCBulkBox));
  s.TSurge = RequireSingle(TextOf(boxes, kTSurgeBox));
  s.PoSurge = RequireSingle(TextOf(boxes, kPoSurgeBox));
  s.Fsw = RequireSingle(TextOf(boxes, kFswBox));
  s.VacMax = RequireSingle(TextOf(boxes, kVacMaxBox));
  s.TSurgePeriod = RequireSingle(TextOf(boxes, kTSurgePeriodBox));
  s.FLine = RequireSingle(TextOf(boxes, kFLineBox));
  s.PoRated = RequireSingle(TextOf(boxes, kPoRatedBox));
  s.VoRated = RequireSingle(TextOf(boxes, kVoRatedBox));
  s.Ts = SwitchingPeriod(s.Fsw, s.Ts);
}

}  // namespace

BoxTexts ElectricalDefaults() {
  return {{"Text1(0)", "88"},  {"Text2(10)", "269"},  {"Text3(9)", "47"},   {"Text4(8)", "32"},
          {"Text5(7)", "60"},  {"Text6(6)", "100"},   {"Text7(5)", "0.01"}, {"Text8(4)", "10"},
          {"Text9(3)", "100"}, {"Text10(2)", "0.85"}, {"Text11(1)", "3.5"}, {"Text12(11)", "150"}};
}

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

std::optional<CalcResult> CalcBulkVoltages(const BoxTexts& boxes, const DesignState& state,
                                           bool inputIncomplete) {
  if (inputIncomplete) return CalcResult{{}, state};
  try {
    DesignState s = state;
    ReadInputs(boxes, s);

    const double xRated = ValleySquare(s.VacMin, s.PoRated, s);
    const double xSurge = ValleySquare(s.VacMin, s.PoSurge, s);
    if (!(xRated > 0 && xSurge > 0)) return CalcResult{{}, s};

    CalcResult r;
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
    r.writes = {{kVsMaxBox, vsMax},
                {kVsMinRatedBox, vsMinRated},
                {kVsMinSurgeBox, vsMinSurge},
                {kIoRatedBox, ioRated},
                {kIoSurgeBox, ioSurge}};
    r.state = s;
    return r;
  } catch (const CalculationFailure&) {
    return std::nullopt;
  }
}

std::optional<CalcResult> LoadElectricalParameters(const BoxTexts& boxes, const DesignState& state) {
  try {
    DesignState s = state;
    ReadInputs(boxes, s);
    auto calc = CalcBulkVoltages(boxes, s, false);
    if (!calc) return CalcResult{{}, s};
    return calc;
  } catch (const CalculationFailure&) {
    return std::nullopt;
  }
}

}  // namespace corvane::flyback
