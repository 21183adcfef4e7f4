// Page 2: the admissible turns ratio, and the transformer designed around the
// chosen ratio at the boundary of discontinuous and continuous conduction.
#pragma once

#include <array>
#include <optional>

#include "core/record_view.h"
#include "flyback/messages.h"
#include "flyback/transformer_fields.h"

namespace corvane::flyback::transformer {

using Texts = TextView<Field>;
using Result = CalcResult<Field>;

inline OwnedTexts<Field> Defaults() { return DefaultsOf<Field>(kFields); }

// The three limits of the turns ratio, set by the derated MOSFET rating, the
// derated rectifier rating and the maximum duty at the lowest surge-load bulk
// voltage, and the usable range between them. Each limit is shown to two
// decimals and kept as its displayed value; the largest usable ratio never
// exceeds 100. Stores Dm, N1, N2, N3, NMin and NMax. No limit is clamped or
// sign-checked. Fails on an input that is not a number, a zero denominator
// or an overflow.
Outcome<Result> UpdateRatioLimits(const Texts& texts, RecordView& record);

// The square of the bulk voltage at the critical point for an AC input of
// `vacCritical` volts rms: twice the squared line peak less the charge the
// rated load takes from the bulk capacitor while the bridge does not conduct.
// Negative when the converter cannot reach the critical point at that input.
// Fails on a zero capacitance, efficiency or line frequency, or an overflow.
Outcome<double> CriticalBulkSquare(double vacCritical, RecordView& record);

// The design around the chosen ratio: the bulk voltage and duty at the
// critical point, the primary inductance, the factor K, the duty, input
// current and average inductor current at surge load, the primary turns, the
// air gap, the flux swing and the auxiliary and secondary turns. Later steps
// work with the displayed values. Stores N, VacCritical, Ae, Bmax,
// VsCritical, DcText, Lpri, KFactor, DSurge, IinSurge, ILAve, NpriText,
// DeltaB and Nsec. Fails on an input that is not a number, a zero
// denominator, a negative bulk-voltage square or an overflow.
Outcome<Result> UpdateTransformerDesign(const Texts& texts, RecordView& record);

// The checks on leaving a box, as RangeCheck rows.
using LeaveCheck = RangeCheck<Field>;

// The switch rating is judged by the limit it gives, not by its own text.
// Every bound is strict, so a value on the bound passes.
// clang-format off
inline constexpr std::array<LeaveCheck, 5> kLeaveChecks = {{
  // box            tested        low     high   refused on it  message              replacement
  {Field::VdsMax,   Field::N1,    0,      kNone, false,         messages::kVds,      Describe(Field::VdsMax).defaultText},
  {Field::K1,       Field::K1,    -kNone, 1,     false,         messages::kK1,       "0.7"},
  {Field::K2,       Field::K2,    -kNone, 1,     false,         messages::kK2,       "0.75"},
  {Field::Dm,       Field::Dm,    0.5,    1,     false,         messages::kDm,       Describe(Field::Dm).defaultText},
  {Field::Bmax,     Field::Bmax,  -kNone, 0.7,   false,         messages::kBmax,     nullptr},
}};
// clang-format on

// The check of the box that was left; nullptr when it has none in kLeaveChecks.
const LeaveCheck* LeaveCheckOf(Field left);

// The rectifier rating: refused when its limit lies above the switch's.
bool RectifierRatingRefused(const DesignState& state);
inline constexpr const char* kVdoReplacement = Describe(Field::VdoMax).defaultText;
// The AC input at the critical point that replaces one the converter cannot work at.
inline constexpr const char* kVacCriticalReplacement = "90";

}  // namespace corvane::flyback::transformer
