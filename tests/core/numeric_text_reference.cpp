// The first form of the text rules, kept as the reference of the
// differential tests (see numeric_text_reference.h).
#include "tests/core/numeric_text_reference.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace corvane::reference {
namespace {

// Compares with plain character bounds rather than a library call, so neither the locale nor a
// negative char can change the answer.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// These blanks are cut from the two ends of a strict text. LeadingValue has its own, smaller set
// without the carriage return, which is why the two readings treat "\r" differently.
bool IsTrimmedBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Checks the strict number syntax and gives the text that std::from_chars
// takes (it accepts no leading "+").
std::optional<std::string> StrictNumberBody(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsTrimmedBlank(text[begin])) ++begin;
  while (end > begin && IsTrimmedBlank(text[end - 1])) --end;
  // A blank between digits is still here after the trim. It stops the scan below and makes the
  // text fail, so " 0.85 " passes and "1 2" does not.
  std::string_view s = text.substr(begin, end - begin);

  std::size_t i = 0;
  std::string body;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') body.push_back('-');
    ++i;
  }
  // Counts mantissa digits on both sides of the point together, so "5." and ".5" pass while "."
  // and "-" are refused.
  int digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    body.push_back(s[i]);
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // Both letter cases become a lower-case 'e', the one mark DecimalExponent looks for when it
    // splits mantissa and exponent.
    body.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) body.push_back(s[i++]);
    int exponentDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++exponentDigits) body.push_back(s[i]);
    // Once the letter is there, digits must follow: "1e" and "1e-" fail here instead of being read
    // as 1.
    if (exponentDigits == 0) return std::nullopt;
  }
  // The whole text has to be used up. For "12abc" the scan stops at 'a', and for "1.2.3" at the
  // second point.
  if (i != s.size()) return std::nullopt;
  return body;
}

// The decimal exponent of the first significant digit of a checked number
// body (value = d.ddd x 10^result), clamped far outside any floating range.
long DecimalExponent(const std::string& body) {
  // Works on the text alone, without computing the value. For "0.00125e-3" there is 1 integer
  // digit, the first nonzero digit has index 3 and the exponent is -3, so the result is 1 - 1 - 3
  // - 3 = -6, and the value is indeed 1.25 x 10^-6.
  long integerDigits = 0;
  long firstSignificant = -1;  // index among all mantissa digits
  long index = 0;
  bool seenPoint = false;
  // Reading body[0] needs a non-empty body; the callers pass bodies with at least one digit.
  std::size_t k = body[0] == '-' ? 1 : 0;
  for (; k < body.size() && body[k] != 'e'; ++k) {
    if (body[k] == '.') {
      seenPoint = true;
      continue;
    }
    if (!seenPoint) ++integerDigits;
    if (firstSignificant < 0 && body[k] != '0') firstSignificant = index;
    ++index;
  }
  long exponent = 0;
  if (k < body.size()) {
    std::size_t j = k + 1;
    bool negative = false;
    if (j < body.size() && (body[j] == '-' || body[j] == '+')) negative = body[j++] == '-';
    // Reading stops once the exponent reaches 1000000, so it stays below ten million and cannot
    // overflow a long however many digits the text has.
    for (; j < body.size() && exponent < 1000000; ++j) exponent = exponent * 10 + (body[j] - '0');
    if (negative) exponent = -exponent;
  }
  // A mantissa of zeros has no significant digit, so the exponent says nothing about its size.
  if (firstSignificant < 0) return 0;
  return integerDigits - 1 - firstSignificant + exponent;
}

// from_chars rounds the decimal straight to the nearest value of T, ties to
// even. An overflow fails; an underflow gives the nearest value, zero or
// subnormal, with its sign.
template <typename T>
std::optional<T> ConvertBody(const std::string& body) {
  T value{};
  const char* first = body.data();
  const char* last = body.data() + body.size();
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // This check comes before the one on ec because from_chars moves ptr past the number even when
  // the value is out of range. A body it takes in part is refused.
  if (ptr != last) return std::nullopt;
  // In this case from_chars leaves value untouched, so the text has to tell the two ends apart:
  // "1e-999" has exponent -999 and gives 0, "-1e-999" gives -0, and "1e999" fails.
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports both ends of the range; a value too small for T
    // rounds to a zero of its sign, only a value too large fails.
    if (DecimalExponent(body) < 0) return body[0] == '-' ? -T(0) : T(0);
    return std::nullopt;
  }
  if (ec != std::errc()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The digits of a value rounded to `precision` significant digits, and the
// decimal exponent of the first of them (value = d.ddd x 10^exponent).
struct DecimalForm {
  bool negative = false;
  std::string digits;  // exactly `precision` digits, no point
  int exponent = 0;
};

// Lets to_chars do the rounding and takes its text apart: 12345678 at precision 7 prints as
// "1.234568e+07", which gives the digits "1234568" and exponent 7. The value must be finite, since
// "inf" or "nan" has no such parts, and precision must be at least 1. At 15 digits the text takes
// at most 22 characters of the buffer.
DecimalForm ToDecimalForm(double value, int precision) {
  char buffer[64];
  auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
  (void)ec;
  std::string_view s(buffer, static_cast<std::size_t>(ptr - buffer));
  DecimalForm form;
  std::size_t i = 0;
  if (s[i] == '-') {
    form.negative = true;
    ++i;
  }
  for (; i < s.size() && s[i] != 'e'; ++i) {
    if (s[i] != '.') form.digits.push_back(s[i]);
  }
  ++i;  // 'e'
  // The scientific form has a sign after the 'e' even for a positive exponent, so this character
  // can be read and skipped without a test.
  bool negativeExponent = s[i] == '-';
  ++i;
  int exponent = 0;
  for (; i < s.size(); ++i) exponent = exponent * 10 + (s[i] - '0');
  form.exponent = negativeExponent ? -exponent : exponent;
  return form;
}

// Both formatters call this before ToDecimalForm, which can take apart finite numbers only.
void RequireFinite(double value) {
  if (!std::isfinite(value)) throw corvane::CalculationFailure(corvane::FailureReason::OutOfRange);
}

// Writes the fixed form for exponents from -4 up to but not including fixedLimit, and the
// scientific form outside that range. The exponent is the one after rounding, so
// 999999999999999.875 at 15 digits becomes 1E+15 and not a 16-digit whole number.
std::string ShortTextOf(double value, int precision, int fixedLimit) {
  RequireFinite(value);
  // Negative zero compares equal to 0 as well, so it loses its sign here.
  if (value == 0) return "0";
  DecimalForm form = ToDecimalForm(value, precision);
  std::string digits = form.digits;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = form.negative ? "-" : "";
  const int e = form.exponent;
  if (e >= -4 && e < fixedLimit) {
    if (e < 0) {
      out += "0.";
      // For 0.0001 the exponent is -4, so three zeros go between "0." and the digit 1.
      out.append(static_cast<std::size_t>(-e - 1), '0');
      out += digits;
    } else {
      const std::size_t integerDigits = static_cast<std::size_t>(e) + 1;
      if (digits.size() <= integerDigits) {
        out += digits;
        // Puts back zeros that the trimming above removed from the integer part: 1200 has the
        // digits "12" and exponent 3, so two zeros follow.
        out.append(integerDigits - digits.size(), '0');
      } else {
        out += digits.substr(0, integerDigits);
        out += '.';
        out += digits.substr(integerDigits);
      }
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'E';
    out += e < 0 ? '-' : '+';
    std::string exponentDigits = std::to_string(e < 0 ? -e : e);
    // The exponent has at least two digits, as in 1E-05; one of three digits stays as it is.
    if (exponentDigits.size() < 2) exponentDigits.insert(0, 1, '0');
    out += exponentDigits;
  }
  return out;
}

// Rounds twice on purpose of the result: first to `precision` significant digits, then on those
// decimal digits. The double 2.675 lies slightly below the half, but its 15 digits are
// 2.67500000000000, so two decimals give 2.68.
std::string PatternTextOf(double value, int precision, corvane::Pattern pattern) {
  RequireFinite(value);
  const std::size_t decimals = pattern == corvane::Pattern::TwoDecimals ? 2 : 0;
  std::string integerPart;
  std::string fraction;
  if (value != 0) {
    DecimalForm form = ToDecimalForm(value, precision);
    const int e = form.exponent;
    if (e >= 0) {
      const std::size_t integerDigits = static_cast<std::size_t>(e) + 1;
      if (form.digits.size() <= integerDigits) {
        integerPart = form.digits + std::string(integerDigits - form.digits.size(), '0');
      } else {
        integerPart = form.digits.substr(0, integerDigits);
        fraction = form.digits.substr(integerDigits);
      }
    } else {
      integerPart = "0";
      // For -0.004 the exponent is -3, so two zeros come before the digits and the fraction starts
      // "004".
      fraction = std::string(static_cast<std::size_t>(-e - 1), '0') + form.digits;
    }
  } else {
    integerPart = "0";
  }
  // Round the decimal half away from zero at the wanted number of decimals.
  bool roundUp = fraction.size() > decimals && fraction[decimals] >= '5';
  // Cuts or pads to the wanted length. The digit that decides the rounding is lost here, so
  // roundUp has to be worked out first.
  fraction.resize(decimals, '0');
  if (roundUp) {
    // Joining both parts lets a carry cross the point. For 9.995 at two decimals, "999" turns into
    // "000", the loop runs off the front, a 1 is inserted, and "1000" splits into 10 and 00.
    std::string all = integerPart + fraction;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[static_cast<std::size_t>(i)] == '9') {
        all[static_cast<std::size_t>(i)] = '0';
      } else {
        ++all[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) all.insert(0, 1, '1');
    integerPart = all.substr(0, all.size() - decimals);
    fraction = all.substr(all.size() - decimals);
  }
  // The sign follows the value and not the rounded digits: -0.004 gives "-0.00", while negative
  // zero is not below 0 and gives "0.00".
  std::string out = value < 0 ? "-" : "";
  out += integerPart;
  if (decimals > 0) {
    out += '.';
    out += fraction;
  }
  return out;
}

}  // namespace

// Converts straight to float. Going through double would round twice and could give the
// neighbouring single.
std::optional<float> ToSingle(std::string_view text) {
  auto body = StrictNumberBody(text);
  if (!body) return std::nullopt;
  return ConvertBody<float>(*body);
}

std::optional<double> ToDouble(std::string_view text) {
  auto body = StrictNumberBody(text);
  if (!body) return std::nullopt;
  return ConvertBody<double>(*body);
}

// A text too large for a single fails with NotANumber too, because ToSingle gives the same empty
// result for bad syntax and overflow.
float RequireSingle(std::string_view text) {
  auto value = ToSingle(text);
  if (!value) throw corvane::CalculationFailure(corvane::FailureReason::NotANumber);
  return *value;
}

double RequireDouble(std::string_view text) {
  auto value = ToDouble(text);
  if (!value) throw corvane::CalculationFailure(corvane::FailureReason::NotANumber);
  return *value;
}

// Reads as much of the front of the text as makes a number and ignores the rest; without a leading
// number the result is 0. It throws OutOfRange when the number itself is too large.
double LeadingValue(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    // Blanks go from the middle too, so "1 2" reads as 12. A carriage return stays and ends the
    // number, so "4\r5" reads as 4.
    if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);
  }
  std::size_t i = 0;
  if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
    const bool hex = s[1] == 'H' || s[1] == 'h';
    std::uint64_t value = 0;
    std::size_t count = 0;
    for (i = 2; i < s.size(); ++i) {
      int digit;
      char c = s[i];
      if (c >= '0' && c <= '7') {
        digit = c - '0';
      } else if (hex && (c == '8' || c == '9')) {
        digit = c - '0';
      } else if (hex && c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (hex && c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        break;
      }
      value = value * (hex ? 16 : 8) + static_cast<std::uint64_t>(digit);
      // Sixteen hexadecimal digits fill the 64 bits of value; a seventeenth digit fails, even if
      // the digits before it are zeros.
      if (++count > 16) throw corvane::CalculationFailure(corvane::FailureReason::OutOfRange);
    }
    // A radix literal that fits 16 bits is a 16-bit integer, one that fits
    // 32 bits a 32-bit integer: the top bit is the sign.
    if (value <= 0xFFFF)
      return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
    // Only values above 0xFFFF get here: &H10000 is 65536, &HFFFFFFFF is -1, while &HFFFF was
    // already taken as -1 by the 16-bit case.
    if (value <= 0xFFFFFFFF)
      return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    throw corvane::CalculationFailure(corvane::FailureReason::OutOfRange);
  }

  std::string body;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') body.push_back('-');
    ++i;
  }
  int digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) body.push_back(s[i]);
  if (i < s.size() && s[i] == '.') {
    body.push_back('.');
    for (++i; i < s.size() && IsDigit(s[i]); ++i, ++digits) body.push_back(s[i]);
  }
  // Leaves before ConvertBody, which would refuse a body without digits; "abc", "-" and ""
  // therefore give 0 and no failure.
  if (digits == 0) return 0.0;
  // 'd' and 'D' also start an exponent here, unlike in the strict reading: "2d3" becomes the body
  // "2e3" and gives 2000.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
    std::size_t exponentDigits = 0;
    for (; j < s.size() && IsDigit(s[j]); ++j, ++exponentDigits) exponent.push_back(s[j]);
    // The exponent is collected apart and added only if it has digits, so "1e-" still reads as 1.
    if (exponentDigits > 0) body += exponent;
  }
  auto value = ConvertBody<double>(body);
  if (!value) throw corvane::CalculationFailure(corvane::FailureReason::OutOfRange);
  return *value;
}

// Widening the float to double is exact, so the seven digits are those of the single itself.
std::string ShortText(float value) { return ShortTextOf(value, 7, 7); }

std::string ShortText(double value) { return ShortTextOf(value, 15, 15); }

std::string ShortText(std::int16_t value) { return std::to_string(value); }

std::string PatternText(float value, corvane::Pattern pattern) { return PatternTextOf(value, 7, pattern); }

std::string PatternText(double value, corvane::Pattern pattern) { return PatternTextOf(value, 15, pattern); }

std::int32_t RoundToInt32(double value) {
  RequireFinite(value);
  // nearbyint follows the current rounding mode; in the default one halves go to the even
  // neighbour, so 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(value);
  // Tests the rounded value, before the cast, whose result would be undefined outside the range.
  // 2147483647.4 rounds to the largest integer and passes; 2147483647.5 rounds to 2147483648 and
  // fails.
  if (rounded < -2147483648.0 || rounded > 2147483647.0)
    throw corvane::CalculationFailure(corvane::FailureReason::OutOfRange);
  return static_cast<std::int32_t>(rounded);
}

}  // namespace corvane::reference
