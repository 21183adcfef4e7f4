// Step 2: the admissible turns ratio, and the transformer designed around the
// chosen ratio at the boundary of discontinuous and continuous conduction.
#pragma once

#include <optional>

#include "flyback/calc_result.h"

namespace corvane::flyback {

// The six input boxes of the turns-ratio limits.
inline constexpr const char* kVdsMaxBox = "Text18(0)";         // V, MOSFET drain-source rating
inline constexpr const char* kK1Box = "Text19(1)";             // derating of the MOSFET rating
inline constexpr const char* kVdoMaxBox = "Text20(0)";         // V, rectifier PIV rating
inline constexpr const char* kK2Box = "Text21(3)";             // derating of the rectifier rating
inline constexpr const char* kRectifierDropBox = "Text22(4)";  // V, rectifier forward drop
inline constexpr const char* kDmBox = "Text23(5)";             // maximum duty

// The five input boxes of the design around the chosen ratio.
inline constexpr const char* kTurnsRatioBox = "Text30(0)";   // chosen ratio N
inline constexpr const char* kVacCriticalBox = "Text31(1)";  // V rms, AC input at the critical point
inline constexpr const char* kAeBox = "Text32(1)";           // mm2, core effective area
inline constexpr const char* kBmaxBox = "Text33(0)";         // T, maximum flux density
inline constexpr const char* kVauxBox = "Text33(1)";         // V, auxiliary output voltage

// The result boxes of the turns-ratio limits.
inline constexpr const char* kN1Box = "Text18(1)";    // limit set by the MOSFET rating
inline constexpr const char* kN2Box = "Text19(0)";    // limit set by the rectifier rating
inline constexpr const char* kN3Box = "Text20(2)";    // limit set by the maximum duty
inline constexpr const char* kNMinBox = "Text19(2)";  // smallest usable ratio
inline constexpr const char* kNMaxBox = "Text20(1)";  // largest usable ratio

// The result boxes of the design.
inline constexpr const char* kCriticalBulkBox = "Text1";     // V, bulk voltage at the critical point
inline constexpr const char* kCriticalDutyBox = "Text2";     // Dc
inline constexpr const char* kInductanceBox = "Text3";       // mH, primary inductance
inline constexpr const char* kAuxTurnsBox = "Text4";         // auxiliary turns
inline constexpr const char* kPrimaryTurnsBox = "Text5";     // primary turns
inline constexpr const char* kFluxSwingBox = "Text6";        // T, flux swing
inline constexpr const char* kAirGapBox = "Text7";           // mm, air gap
inline constexpr const char* kInductorCurrentBox = "Text8";  // A, average inductor current at surge
inline constexpr const char* kSecondaryTurnsBox = "Text9";   // secondary turns
inline constexpr const char* kKFactorBox = "Text10";         // factor K

// The eleven input boxes of the transformer parameters page with the texts
// they start with.
BoxTexts TransformerDefaults();

// The three limits of the turns ratio, set by the derated MOSFET rating, the
// derated rectifier rating and the maximum duty at the lowest surge-load bulk
// voltage, and the usable range between them. Each limit is shown to two
// decimals and kept as its displayed value; the largest usable ratio never
// exceeds 100. Stores Dm, N1, N2, N3, NMin and NMax. No limit is clamped or
// sign-checked. Fails (std::nullopt) on an input that is not a number, a zero
// denominator or an overflow.
std::optional<CalcResult> UpdateRatioLimits(const BoxTexts& boxes, const DesignState& state);

// The square of the bulk voltage at the critical point for an AC input of
// `vacCritical` volts rms: twice the squared line peak less the charge the
// rated load takes from the bulk capacitor while the bridge does not conduct.
// Negative when the converter cannot reach the critical point at that input.
// std::nullopt on a zero capacitance, efficiency or line frequency, or an
// overflow.
std::optional<double> CriticalBulkSquare(double vacCritical, const DesignState& state);

// The design around the chosen ratio: the bulk voltage and duty at the
// critical point, the primary inductance, the factor K, the duty, input
// current and average inductor current at surge load, the primary turns, the
// air gap, the flux swing and the auxiliary and secondary turns. Later steps
// work with the displayed values. Stores N, VacCritical, Ae, Bmax,
// VsCritical, DcText, Lpri, KFactor, DSurge, IinSurge, ILAve, NpriText,
// DeltaB and Nsec. Fails (std::nullopt) on an input that is not a number, a
// zero denominator, a negative bulk-voltage square or an overflow.
std::optional<CalcResult> UpdateTransformerDesign(const BoxTexts& boxes, const DesignState& state);

}  // namespace corvane::flyback
