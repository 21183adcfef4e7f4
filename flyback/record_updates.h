// The small record updates the pages make outside a calculation: a box's
// text taken into the record as a single or as a text, the secondary turns
// read leniently, and the middle of the turns-ratio range. Each gives the
// record after the update, or nothing when the text cannot be taken, and
// changes nothing itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/design_state.h"

namespace corvane::flyback {

// The record with `member` set to the text as a single; nothing when the
// text is not a number or beyond the range of a single.
std::optional<DesignState> TakeSingle(const DesignState& state, float DesignState::*member,
                                      std::string_view text);

// The record with `member` holding the text itself.
DesignState TakeText(const DesignState& state, MixedValue DesignState::*member, std::string_view text);

// The record with the secondary turns read leniently from the text; nothing
// when the number there is beyond the range of a single.
std::optional<DesignState> TakeSecondaryTurns(const DesignState& state, std::string_view text);

// What leaving the turns-ratio box does with its text.
struct TurnsRatioCheck {
  enum class Outcome {
    NotANumber,  // nothing changes
    InRange,     // `state` holds the ratio; `text` is its two-decimal form
    OutOfRange,  // `message` says the range; `state` holds the middle of the range when
                 // it could be formed (`text` its shortest form), else the typed ratio
                 // and `text` is empty
  };
  Outcome outcome = Outcome::NotANumber;
  DesignState state;
  std::string message;
  std::string text;
};

// The typed ratio against the usable range of the record: below NMin or
// above NMax is out of range.
TurnsRatioCheck CheckTurnsRatio(const DesignState& state, std::string_view text);

}  // namespace corvane::flyback
