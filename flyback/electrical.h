// Page 1: the bulk-capacitor voltages and the output currents.
#pragma once

#include "flyback/electrical_fields.h"

namespace corvane::flyback::electrical {

using Texts = TextView<Field>;
using Result = CalcResult<Field>;

// The texts the page starts with.
inline OwnedTexts<Field> Defaults() { return DefaultsOf<Field>(kFields); }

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
Outcome<Result> CalcBulkVoltages(const Texts& texts, const DesignState& state, bool inputIncomplete);

// The page's load computation: the inputs in the load step's order, the
// switching period, then CalcBulkVoltages.
Outcome<Result> LoadElectricalParameters(const Texts& texts, const DesignState& state);

// Whether the results allow the move to page 2: the rated current and both
// bulk voltages that page 2 divides by are not zero.
bool ReadyForTransformerPage(const DesignState& state);

}  // namespace corvane::flyback::electrical
