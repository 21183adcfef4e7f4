// Step 4: the operating point at the AC input typed on the loss analysis
// page — the bulk-capacitor valley voltage at rated load, the conduction mode
// and the primary and secondary duties in that mode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "flyback/loss_fields.h"

namespace corvane::flyback::loss {

// "DCM" when the input, as a single, is at or above the critical input of
// the record, "CCM" below it; nothing when the text is not a number.
std::optional<std::string> ConductionMode(std::string_view vacText, const DesignState& state);

struct OperatingPoint {
  enum class Status {
    Ok,         // the three texts are in `calc`, the record holds them
    RetypeVac,  // no real valley voltage: show messages::kRetypeVac, change nothing
    Failed,     // the text is not a number or a divisor is zero: change nothing
  };
  Status status = Status::Failed;
  // On Ok the writes of the valley voltage, the primary and the secondary
  // duty, in that order, and the record with VsMin, DpriText and DsecText
  // set. Otherwise no writes and the record as it was.
  CalcResult<Field> calc;
  // Why, when Failed.
  CalcFailure failure;
  // The mode the duties were computed in; empty unless Ok.
  std::string mode;
};

// Evaluates the operating point at the AC input `vacText`. The caller puts
// the texts into their boxes but leaves the mode label alone: the label
// follows only the changes of the input text.
OperatingPoint EvaluateOperatingPoint(std::string_view vacText, const DesignState& state);
// The three fields it writes count as read: an outcome other than Ok leaves
// them as they were.
inline constexpr RecordUse kOperatingPointUse{
    Fields(&DesignState::PoRated, &DesignState::CBulk, &DesignState::Efficiency, &DesignState::FLine,
           &DesignState::TBridge, &DesignState::VacCritical, &DesignState::N, &DesignState::VoRated,
           &DesignState::Lpri, &DesignState::Fsw, &DesignState::VsMin, &DesignState::DpriText,
           &DesignState::DsecText),
    Fields(&DesignState::VsMin, &DesignState::DpriText, &DesignState::DsecText)};

// The record with the operating point the three boxes start with, for the
// load step when the AC input gives none: VsMin when its text is a number,
// and both duty texts.
DesignState TakeStartingPoint(const DesignState& state, std::string_view vsMinText, std::string_view dpriText,
                              std::string_view dsecText);

}  // namespace corvane::flyback::loss
