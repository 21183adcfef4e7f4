// Step 4: the operating point at the AC input typed on the loss analysis
// page — the bulk-capacitor valley voltage at rated load, the conduction mode
// and the primary and secondary duties in that mode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "flyback/calc_result.h"

namespace corvane::flyback {

// The AC input box and the mode label of the loss analysis page.
inline constexpr const char* kLossVacBox = "Text30(0)";
inline constexpr const char* kLossModeLabel = "Label27";

// The three operating-point boxes.
inline constexpr const char* kLossVsMinBox = "Text18(3)";
inline constexpr const char* kLossDpriBox = "Text19(1)";
inline constexpr const char* kLossDsecBox = "Text22(2)";

// Shown when no real valley voltage exists at the typed input.
inline constexpr const char* kRetypeVacMessage = "Retype Vac Value";

inline constexpr const char* kContinuousMode = "CCM";
inline constexpr const char* kDiscontinuousMode = "DCM";

// "DCM" when the input, as a single, is at or above the critical input of
// the record, "CCM" below it; nothing when the text is not a number.
std::optional<std::string> ConductionMode(std::string_view vacText, const DesignState& state);

struct OperatingPoint {
  enum class Status {
    Ok,         // the three texts are in `calc`, the record holds them
    RetypeVac,  // no real valley voltage: show kRetypeVacMessage, change nothing
    Failed,     // the text is not a number or a divisor is zero: change nothing
  };
  Status status = Status::Failed;
  // On Ok the writes of the valley voltage, the primary and the secondary
  // duty, in that order, and the record with VsMin, DpriText and DsecText
  // set. Otherwise no writes and the record as it was.
  CalcResult calc;
  // The mode the duties were computed in; empty unless Ok.
  std::string mode;
};

// Evaluates the operating point at the AC input `vacText`. The caller puts
// the texts into their boxes but leaves the mode label alone: the label
// follows only the changes of the input text.
OperatingPoint EvaluateOperatingPoint(std::string_view vacText, const DesignState& state);

}  // namespace corvane::flyback
