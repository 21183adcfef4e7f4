// The conversions between box texts and numbers that every page uses.
//
// Every quantity of a design is typed, shown and handed on as the text of a
// box. These rules decide every character on screen: strict parsing for the
// calculations, a lenient reading for a few comparisons, the shortest text at
// 7 (single) or 15 (double) significant digits, and the "0.00" and "0"
// patterns that round halves away from zero. None of them depends on the
// process locale.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane {

// Raised inside a calculation when a conversion or an operation cannot give a
// value: a text that is not a number, a division by zero, a negative base
// raised to a fractional power, an overflow, a row outside a table. The
// calculation then does not complete and changes nothing.
enum class FailureReason {
  NotANumber,        // a text that the strict conversion refuses
  ZeroDivisor,       // a division by zero
  OutOfRange,        // an overflow, a value beyond a type's range, a row outside a table
  NoRealValue,       // a negative base raised to a fractional power
  NoOperatingPoint,  // the converter cannot work at the given input
  NoValleyVoltage,   // the bulk capacitor's voltage falls to 0 or below between line peaks
};

// "not a number", "a zero divisor", "out of range", "no real value", "no
// operating point", "no valley voltage above 0".
const char* ReasonText(FailureReason reason);

class CalculationFailure : public std::runtime_error {
 public:
  explicit CalculationFailure(FailureReason reason)
      : std::runtime_error(ReasonText(reason)), reason_(reason) {}
  FailureReason reason() const { return reason_; }

 private:
  FailureReason reason_;
};

// Strict conversion of the whole text: optional blanks around an optional
// sign, digits with at most one point and at least one digit, an optional
// exponent. Rounded straight from the decimal to the nearest single (double),
// ties to even. Empty for anything else and for a magnitude beyond the
// largest finite value.
std::optional<float> ToSingle(std::string_view text);
std::optional<double> ToDouble(std::string_view text);

// The same conversions, raising CalculationFailure instead of giving nothing.
float RequireSingle(std::string_view text);
double RequireDouble(std::string_view text);

// Lenient reading of the number at the start of a text. Blanks, tabs and line
// feeds anywhere are dropped, a carriage return ends the number, "&H" and
// "&O" prefixes are read as hexadecimal and octal. 0 when no digit leads.
double LeadingValue(std::string_view text);

// Shortest text of a value at its own precision: 7 significant digits for a
// single, 15 for a double; scientific ("1E-05") outside the fixed range.
std::string ShortText(float value);
std::string ShortText(double value);
std::string ShortText(std::int16_t value);

enum class Pattern { TwoDecimals, Whole };  // "0.00" and "0"

// The value's decimal form at its own precision, rounded half away from zero
// to two decimals or to a whole number.
std::string PatternText(float value, Pattern pattern);
std::string PatternText(double value, Pattern pattern);

// Round to the nearest 32-bit integer, halves to even; CalculationFailure
// outside the 32-bit range.
std::int32_t RoundToInt32(double value);

}  // namespace corvane
