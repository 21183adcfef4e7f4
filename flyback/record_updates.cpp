/*
 * Applies single box edits to a copy of the design record, so the caller's record is untouched and
 * a refused text costs nothing. The plain updates give back the copy or nothing, while the
 * turns-ratio check also returns an outcome with the text and message for the page.
 */
#include "flyback/record_updates.h"

#include <cmath>
#include <limits>

#include "core/numeric_text.h"
#include "flyback/messages.h"

namespace corvane::flyback {

std::optional<DesignState> TakeSingle(const DesignState& state, float DesignState::*member,
                                      std::string_view text) {
  const auto value = ToSingle(text);
  if (!value) return std::nullopt;
  DesignState s = state;
  s.*member = *value;
  return s;
}

DesignState TakeText(const DesignState& state, MixedValue DesignState::*member, std::string_view text) {
  DesignState s = state;
  s.*member = MixedValue::Text(std::string(text));
  return s;
}

std::optional<DesignState> TakeSecondaryTurns(const DesignState& state, std::string_view text) {
  // The lenient reading never fails on the text; a number beyond the range
  // of a single leaves the record as it is.
  double turns = 0;
  try {
    turns = LeadingValue(text);
  } catch (const CalculationFailure&) {
    return std::nullopt;
  }
  // Written as a negated comparison so that a NaN is refused too, and tested before the cast,
  // which is undefined for a double out of range.
  if (!(std::fabs(turns) <= std::numeric_limits<float>::max())) return std::nullopt;
  DesignState s = state;
  s.Nsec = static_cast<float>(turns);
  return s;
}

TurnsRatioCheck CheckTurnsRatio(const DesignState& state, std::string_view text) {
  TurnsRatioCheck check;
  check.state = state;
  const auto typed = ToSingle(text);
  if (!typed) return check;
  DesignState& s = check.state;
  s.N = *typed;
  // Both bounds are themselves accepted. With NMin 2.5 and NMax 6, a typed 8 is refused and
  // replaced by 4.25.
  if (s.N < s.NMin || s.N > s.NMax.toDouble()) {
    check.outcome = TurnsRatioCheck::Outcome::OutOfRange;
    check.message = messages::TurnsRatioRangeMessage(ShortText(s.NMin), s.NMax.displayText());
    // The middle of the range, in single precision.
    try {
      s.N = ((MixedValue::Single(s.NMin) + s.NMax) / MixedValue::Integer(2)).toSingle();
    } catch (const CalculationFailure&) {
      return check;
    }
    check.text = ShortText(s.N);
    return check;
  }
  check.outcome = TurnsRatioCheck::Outcome::InRange;
  // Only the text is rounded: a typed 4.126 stays 4.126 in the record.
  check.text = PatternText(s.N, Pattern::TwoDecimals);
  return check;
}

}  // namespace corvane::flyback
