// Step 1: the bulk-capacitor voltages and the output currents.
#pragma once

#include <optional>

#include "flyback/calc_result.h"

namespace corvane::flyback {

// The twelve input boxes of the electrical parameters page.
inline constexpr const char* kVacMinBox = "Text1(0)";
inline constexpr const char* kVacMaxBox = "Text2(10)";
inline constexpr const char* kFLineBox = "Text3(9)";
inline constexpr const char* kVoRatedBox = "Text4(8)";
inline constexpr const char* kPoRatedBox = "Text5(7)";
inline constexpr const char* kPoSurgeBox = "Text6(6)";
inline constexpr const char* kTSurgeBox = "Text7(5)";
inline constexpr const char* kTSurgePeriodBox = "Text8(4)";
inline constexpr const char* kFswBox = "Text9(3)";
inline constexpr const char* kEfficiencyBox = "Text10(2)";
inline constexpr const char* kTBridgeBox = "Text11(1)";
inline constexpr const char* kCBulkBox = "Text12(11)";

// The five result boxes.
inline constexpr const char* kVsMaxBox = "Text13(1)";
inline constexpr const char* kVsMinRatedBox = "Text14(0)";
inline constexpr const char* kVsMinSurgeBox = "Text15(0)";
inline constexpr const char* kIoRatedBox = "Text16(0)";
inline constexpr const char* kIoSurgeBox = "Text17(0)";

// The twelve input boxes with the texts the page starts with.
BoxTexts ElectricalDefaults();

// The square of the bulk capacitor's valley voltage at the AC input `vac`
// (V rms) when the load draws `power` (W): twice the squared line peak, less
// the charge the load takes while the bridge does not conduct, with the
// capacitance, efficiency, line frequency and bridge time of the record. All
// in double; CalculationFailure for a zero capacitance, efficiency or line
// frequency.
double ValleySquare(double vac, double power, const DesignState& state);

// Reads the twelve inputs into the record, recomputes the switching period
// from the frequency (a frequency without a finite period, such as 0, leaves
// the last one), and computes the highest bulk voltage, the valley
// voltages at rated and surge load and the two output currents.
//
// With `inputIncomplete` set the run does nothing and gives a result without
// writes and with the record unchanged. When either valley voltage has no
// real value (its square is not above 0) the inputs and the switching period
// still go into the record, and the five results keep what they held.
std::optional<CalcResult> CalcBulkVoltages(const BoxTexts& boxes, const DesignState& state,
                                           bool inputIncomplete);

// The page's load computation: the inputs in the load step's order, the
// switching period, then CalcBulkVoltages.
std::optional<CalcResult> LoadElectricalParameters(const BoxTexts& boxes, const DesignState& state);

}  // namespace corvane::flyback
