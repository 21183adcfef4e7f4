// Step 4: the operating point at the AC input typed on the loss analysis
// page — the bulk-capacitor valley voltage at rated load, the conduction mode
// and the primary and secondary duties in that mode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/record_view.h"
#include "flyback/loss_fields.h"

namespace corvane::flyback::loss {

// "DCM" when the input, as a single, is at or above the critical input of
// the record, "CCM" below it; nothing when the text is not a number.
std::optional<std::string> ConductionMode(std::string_view vacText, const DesignState& state);

struct OperatingPoint {
  enum class Status {
    Ok,         // the three texts are in `calc`, the record takes them
    RetypeVac,  // no real valley voltage: show messages::kRetypeVac, change nothing
    Failed,     // the text is not a number or a divisor is zero: change nothing
  };
  Status status = Status::Failed;
  // On Ok the writes of the valley voltage, the primary and the secondary
  // duty, in that order, with VsMin, DpriText and DsecText written into the
  // record. Otherwise no writes, and the record stays as it was.
  CalcResult<Field> calc;
  // Why, when Failed.
  CalcFailure failure;
  // The mode the duties were computed in; empty unless Ok.
  std::string mode;
  friend bool operator==(const OperatingPoint&, const OperatingPoint&) = default;
};

// Evaluates the operating point at the AC input in the Vac box. The caller
// puts the texts into their boxes but leaves the mode label alone: the label
// follows only the changes of the input text.
OperatingPoint EvaluateOperatingPoint(const TextView<Field>& texts, RecordView& record);

// The record with the operating point the three boxes start with, for the
// load step when the AC input gives none: VsMin when its text is a number,
// and both duty texts.
DesignState TakeStartingPoint(const DesignState& state, std::string_view vsMinText, std::string_view dpriText,
                              std::string_view dsecText);

}  // namespace corvane::flyback::loss
