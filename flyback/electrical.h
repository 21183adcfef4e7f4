// Page 1: the bulk-capacitor voltages and the output currents.
#pragma once

#include <array>

#include "core/record_view.h"
#include "flyback/electrical_fields.h"
#include "flyback/messages.h"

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
// frequency. The first reads the record as it is; the second through a
// calculation's view.
double ValleySquare(double vac, double power, const DesignState& state);
double ValleySquare(double vac, double power, RecordView& record);

// Reads the twelve inputs into the record, recomputes the switching period
// from the frequency (a frequency without a finite period, such as 0, leaves
// the last one), and computes the highest bulk voltage, the valley
// voltages at rated and surge load and the two output currents. When either
// valley voltage has no real value (its square is not above 0) the inputs
// and the switching period still go into the record, and the five results
// keep what they held: the result has no writes and a shortfall
// (NoValleyVoltage) naming the power of the load that leaves no valley, the
// rated one when both do.
Outcome<Result> CalcBulkVoltages(const Texts& texts, RecordView& record);

// The page's load computation: the inputs in the load step's order, the
// switching period, then CalcBulkVoltages; when the bulk voltages do not
// complete, the inputs and the period still go into the record.
Outcome<Result> LoadElectricalParameters(const Texts& texts, RecordView& record);

// The inputs whose change first tests their number against an upper bound:
// at or above it (above it, when not refused on the bound) the page shows
// the message and writes the replacement, the text the box starts with,
// which recalculates. A text that is not a number goes on to the calculation.
using UpperBound = RangeCheck<Field>;
// clang-format off
inline constexpr std::array<UpperBound, 3> kUpperBounds = {{
  // box              tested             low     high  refused on it  message                      replacement
  {Field::Efficiency, Field::Efficiency, -kNone, 1,    true,          messages::kBelowOne,         Describe(Field::Efficiency).defaultText},
  {Field::TBridge,    Field::TBridge,    -kNone, 5,    false,         messages::kBelowFive,        Describe(Field::TBridge).defaultText},
  {Field::PoRated,    Field::PoRated,    -kNone, 150,  false,         messages::kRatedPowerRange,  Describe(Field::PoRated).defaultText},
}};
// clang-format on

// The bound of an input; nullptr when it has none in kUpperBounds.
const UpperBound* UpperBoundOf(Field field);

// Whether the results allow the move to page 2: the rated current and both
// bulk voltages that page 2 divides by are not zero.
bool ReadyForTransformerPage(const DesignState& state);

}  // namespace corvane::flyback::electrical
