#include "core/numeric_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

namespace corvane {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsTrimmedBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Room for the characters of one conversion: on the stack for the texts a
// box holds, on the heap only for a longer one.
class Scratch {
 public:
  explicit Scratch(std::size_t size) {
    if (size > sizeof stack_) {
      heap_.resize(size);
      data_ = heap_.data();
    }
  }
  char* data() { return data_; }

 private:
  char stack_[256];
  std::string heap_;
  char* data_ = stack_;
};

// Checks the strict number syntax and writes the text that std::from_chars
// takes (it accepts no leading "+") into `body`, which has room for the
// whole text. Gives its length, or nothing for a text that is not a number.
std::optional<std::size_t> StrictNumberBody(std::string_view text, char* body) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsTrimmedBlank(text[begin])) ++begin;
  while (end > begin && IsTrimmedBlank(text[end - 1])) --end;
  std::string_view s = text.substr(begin, end - begin);

  std::size_t i = 0;
  std::size_t n = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') body[n++] = '-';
    ++i;
  }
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
    body[n++] = s[i];
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    body[n++] = 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) body[n++] = s[i++];
    int exponentDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++exponentDigits) body[n++] = s[i];
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  return n;
}

// The decimal exponent of the first significant digit of a checked number
// body (value = d.ddd x 10^result), clamped far outside any floating range.
long DecimalExponent(std::string_view body) {
  long integerDigits = 0;
  long firstSignificant = -1;  // index among all mantissa digits
  long index = 0;
  bool seenPoint = false;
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
    for (; j < body.size() && exponent < 1000000; ++j) exponent = exponent * 10 + (body[j] - '0');
    if (negative) exponent = -exponent;
  }
  if (firstSignificant < 0) return 0;
  return integerDigits - 1 - firstSignificant + exponent;
}

// The value of a checked number body whose digits, without the point and
// the leading zeros, form a whole number m that T holds exactly (at most
// 2^53 for a double, 2^24 for a single) and whose decimal scale k is one of
// the powers of ten T holds exactly (|k| up to 22, or 10): m × 10^k or
// m / 10^-k is then a single operation on exact operands, rounded to the
// nearest value of T as from_chars rounds the decimal itself. Empty for any
// other body, which from_chars reads.
template <typename T>
std::optional<T> ExactDecimal(std::string_view body) {
  static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr bool kSingle = sizeof(T) == 4;
  constexpr std::uint64_t kLargest = kSingle ? std::uint64_t{1} << 24 : std::uint64_t{1} << 53;
  constexpr int kScale = kSingle ? 10 : 22;
  std::size_t i = 0;
  const bool negative = !body.empty() && body[0] == '-';
  if (negative) ++i;
  std::uint64_t m = 0;
  int digits = 0, scale = 0;
  bool point = false;
  for (; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '.') {
      point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    if (point) --scale;
    if (m == 0 && c == '0') continue;
    if (++digits > 18) return std::nullopt;
    m = m * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (i < body.size()) {
    // The exponent: "e", a sign, digits.
    ++i;
    bool negativeExponent = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negativeExponent = body[i++] == '-';
    int exponent = 0;
    for (; i < body.size(); ++i) {
      if (!IsDigit(body[i])) return std::nullopt;
      if (exponent < 100000) exponent = exponent * 10 + (body[i] - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  if (m == 0) return negative ? -T(0) : T(0);
  if (m > kLargest || scale < -kScale || scale > kScale) return std::nullopt;
  T value = static_cast<T>(m);
  const T power = static_cast<T>(kPowers[scale < 0 ? -scale : scale]);
  value = scale < 0 ? value / power : value * power;
  return negative ? -value : value;
}

// from_chars rounds the decimal straight to the nearest value of T, ties to
// even. An overflow fails; an underflow gives the nearest value, zero or
// subnormal, with its sign.
template <typename T>
std::optional<T> ConvertBody(std::string_view body) {
  if (const auto exact = ExactDecimal<T>(body)) return exact;
  T value{};
  const char* first = body.data();
  const char* last = body.data() + body.size();
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ptr != last) return std::nullopt;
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

// The strict reading of a short decimal in one pass over the text, by
// ExactDecimal's rule: the value; or nothing, with `number` false for a text
// that is not a number and true for one that the general conversion reads.
template <typename T>
std::optional<T> StrictExact(std::string_view text, bool& number) {
  static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr bool kSingle = sizeof(T) == 4;
  constexpr std::uint64_t kLargest = kSingle ? std::uint64_t{1} << 24 : std::uint64_t{1} << 53;
  constexpr int kScale = kSingle ? 10 : 22;
  number = false;
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsTrimmedBlank(text[begin])) ++begin;
  while (end > begin && IsTrimmedBlank(text[end - 1])) --end;
  std::size_t i = begin;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint64_t m = 0;
  int digits = 0, significant = 0, scale = 0;
  bool point = false, exact = true;
  for (; i < end; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++digits;
      if (point) --scale;
      if (m == 0 && c == '0') continue;
      if (++significant > 18) {
        exact = false;
        continue;
      }
      m = m * 10 + static_cast<std::uint64_t>(c - '0');
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    int exponent = 0, exponentDigits = 0;
    for (; i < end && IsDigit(text[i]); ++i, ++exponentDigits) {
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponentDigits == 0) return std::nullopt;
    scale += negativeExponent ? -exponent : exponent;
  }
  if (i != end) return std::nullopt;
  number = true;
  if (!exact) return std::nullopt;
  if (m == 0) return negative ? -T(0) : T(0);
  if (m > kLargest || scale < -kScale || scale > kScale) return std::nullopt;
  T value = static_cast<T>(m);
  const T power = static_cast<T>(kPowers[scale < 0 ? -scale : scale]);
  value = scale < 0 ? value / power : value * power;
  return negative ? -value : value;
}

template <typename T>
std::optional<T> Strict(std::string_view text) {
  bool number = false;
  if (const auto exact = StrictExact<T>(text, number)) return exact;
  if (!number) return std::nullopt;
  Scratch body(text.size());
  const auto n = StrictNumberBody(text, body.data());
  if (!n) return std::nullopt;
  return ConvertBody<T>(std::string_view(body.data(), *n));
}

// The digits of a value rounded to `precision` significant digits, and the
// decimal exponent of the first of them (value = d.ddd x 10^exponent).
struct DecimalForm {
  bool negative = false;
  char digits[24];        // exactly `precision` digits, no point
  std::size_t count = 0;  // the number of digits
  int exponent = 0;
};

// The digits and exponent of to_chars' scientific text "-d.ddde-XX".
DecimalForm ReadScientific(std::string_view s) {
  DecimalForm form;
  std::size_t i = 0;
  if (s[i] == '-') {
    form.negative = true;
    ++i;
  }
  for (; i < s.size() && s[i] != 'e'; ++i) {
    if (s[i] != '.') form.digits[form.count++] = s[i];
  }
  ++i;  // 'e'
  bool negativeExponent = s[i] == '-';
  ++i;
  int exponent = 0;
  for (; i < s.size(); ++i) exponent = exponent * 10 + (s[i] - '0');
  form.exponent = negativeExponent ? -exponent : exponent;
  return form;
}

// The same digits by whole-number arithmetic, which takes a fraction of
// the time, for the values where it is exact: value = m × 2^q, and with
// e its decimal exponent the digits are m × 10^k × 2^q rounded to a whole
// number, k = precision - 1 - e. For k from 0 to 19 (a double from 1E-5
// to 1E+15, a single from 1E-13 to 1E+7) m × 10^k fits into 128 bits and
// the shift by q gives the whole number and the remainder exactly. Empty
// for any other value and for a remainder of exactly one half, which the
// general way rounds as it does.
std::optional<DecimalForm> WholeNumberDecimalForm(double value, int precision, bool single) {
  static constexpr std::uint64_t kPowers[20] = {1ULL,
                                                10ULL,
                                                100ULL,
                                                1000ULL,
                                                10000ULL,
                                                100000ULL,
                                                1000000ULL,
                                                10000000ULL,
                                                100000000ULL,
                                                1000000000ULL,
                                                10000000000ULL,
                                                100000000000ULL,
                                                1000000000000ULL,
                                                10000000000000ULL,
                                                100000000000000ULL,
                                                1000000000000000ULL,
                                                10000000000000000ULL,
                                                100000000000000000ULL,
                                                1000000000000000000ULL,
                                                10000000000000000000ULL};
  std::uint64_t m = 0;
  int q = 0;
  if (single) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    const int biased = static_cast<int>(bits >> 23 & 0xFF);
    m = bits & 0x7FFFFF;
    if (biased != 0) m |= std::uint64_t{1} << 23;
    q = (biased != 0 ? biased : 1) - 150;
  } else {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    m = bits & 0xFFFFFFFFFFFFFULL;
    if (biased != 0) m |= std::uint64_t{1} << 52;
    q = (biased != 0 ? biased : 1) - 1075;
  }
  if (m == 0) return std::nullopt;
  // floor(log10(2^b)) for the value's binary exponent b: e or e - 1.
  const int binary = 63 - std::countl_zero(m) + q;
  int e = (binary * 78913) >> 18;
  const std::uint64_t low = kPowers[precision - 1], high = kPowers[precision];
  unsigned __int128 whole = 0, remainder = 0, half = 0;
  for (int attempt = 0;; ++attempt) {
    const int k = precision - 1 - e;
    if (attempt == 2 || k < 0 || k > 19) return std::nullopt;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * kPowers[k];
    if (q >= 0) {
      if (q >= 64 || (scaled >> (127 - q)) != 0) return std::nullopt;
      whole = scaled << q;
      remainder = 0;
      half = 1;
    } else {
      if (q <= -128) return std::nullopt;
      whole = scaled >> -q;
      remainder = scaled & ((static_cast<unsigned __int128>(1) << -q) - 1);
      half = static_cast<unsigned __int128>(1) << (-q - 1);
    }
    if (whole < low) {
      --e;
    } else if (whole >= high) {
      ++e;
    } else {
      break;
    }
  }
  if (remainder == half) return std::nullopt;
  std::uint64_t digits = static_cast<std::uint64_t>(whole) + (remainder > half ? 1 : 0);
  if (digits == high) {
    digits = low;
    ++e;
  }
  DecimalForm form;
  form.negative = value < 0;
  form.count = static_cast<std::size_t>(precision);
  form.exponent = e;
  // Two digits at a time, from the last.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::size_t i = form.count;
  for (; i >= 2; i -= 2, digits /= 100) std::memcpy(form.digits + i - 2, kPairs + 2 * (digits % 100), 2);
  if (i == 1) form.digits[0] = static_cast<char>('0' + digits);
  return form;
}

DecimalForm ToDecimalForm(double value, int precision) {
  // Seven digits are asked for a single's value, fifteen for a double's.
  const bool single = precision == 7 && static_cast<double>(static_cast<float>(value)) == value;
  if (single || precision == 15) {
    if (const auto form = WholeNumberDecimalForm(value, precision, single)) return *form;
  }
  char buffer[64];
  auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
  (void)ec;
  return ReadScientific(std::string_view(buffer, static_cast<std::size_t>(ptr - buffer)));
}

void RequireFinite(double value) {
  if (!std::isfinite(value)) throw CalculationFailure(FailureReason::OutOfRange);
}

std::string ShortTextOf(double value, int precision, int fixedLimit) {
  RequireFinite(value);
  if (value == 0) return "0";
  const DecimalForm form = ToDecimalForm(value, precision);
  std::size_t count = form.count;
  while (count > 1 && form.digits[count - 1] == '0') --count;
  const std::string_view digits(form.digits, count);
  // At most a sign, "0.", four zeros and the digits, or the digits, a point
  // and an exponent of three digits.
  char out[48];
  std::size_t n = 0;
  auto put = [&](std::string_view part) {
    part.copy(out + n, part.size());
    n += part.size();
  };
  auto fill = [&](std::size_t zeros) {
    std::fill_n(out + n, zeros, '0');
    n += zeros;
  };
  if (form.negative) out[n++] = '-';
  const int e = form.exponent;
  if (e >= -4 && e < fixedLimit) {
    if (e < 0) {
      put("0.");
      fill(static_cast<std::size_t>(-e - 1));
      put(digits);
    } else {
      const std::size_t integerDigits = static_cast<std::size_t>(e) + 1;
      if (digits.size() <= integerDigits) {
        put(digits);
        fill(integerDigits - digits.size());
      } else {
        put(digits.substr(0, integerDigits));
        out[n++] = '.';
        put(digits.substr(integerDigits));
      }
    }
  } else {
    out[n++] = digits[0];
    if (digits.size() > 1) {
      out[n++] = '.';
      put(digits.substr(1));
    }
    out[n++] = 'E';
    out[n++] = e < 0 ? '-' : '+';
    const int magnitude = e < 0 ? -e : e;
    if (magnitude < 10) out[n++] = '0';
    n = static_cast<std::size_t>(std::to_chars(out + n, out + sizeof out, magnitude).ptr - out);
  }
  return std::string(out, n);
}

std::string PatternTextOf(double value, int precision, Pattern pattern) {
  RequireFinite(value);
  const std::size_t decimals = pattern == Pattern::TwoDecimals ? 2 : 0;
  // The integer digits then the kept decimals, with one place in front for
  // a carry: at most 309 integer digits for a double.
  char all[352];
  std::size_t n = 1;
  all[0] = '0';
  bool roundUp = false;
  if (value != 0) {
    const DecimalForm form = ToDecimalForm(value, precision);
    const std::string_view digits(form.digits, form.count);
    const int e = form.exponent;
    // The k-th decimal of the value's decimal form; '0' past its end.
    auto decimal = [&](std::size_t k) {
      if (e >= 0) {
        const std::size_t at = static_cast<std::size_t>(e) + 1 + k;
        return at < digits.size() ? digits[at] : '0';
      }
      const std::size_t zeros = static_cast<std::size_t>(-e - 1);
      if (k < zeros) return '0';
      return k - zeros < digits.size() ? digits[k - zeros] : '0';
    };
    if (e >= 0) {
      const std::size_t integerDigits = static_cast<std::size_t>(e) + 1;
      for (std::size_t k = 0; k < integerDigits; ++k) all[n++] = k < digits.size() ? digits[k] : '0';
    } else {
      all[n++] = '0';
    }
    for (std::size_t k = 0; k < decimals; ++k) all[n++] = decimal(k);
    // Round the decimal half away from zero at the wanted number of decimals.
    roundUp = decimal(decimals) >= '5';
  } else {
    all[n++] = '0';
    for (std::size_t k = 0; k < decimals; ++k) all[n++] = '0';
  }
  if (roundUp) {
    std::size_t i = n;
    while (--i > 0 && all[i] == '9') all[i] = '0';
    ++all[i];  // the place in front when every digit was a 9
  }
  const std::size_t first = all[0] == '0' ? 1 : 0;
  const std::size_t integerEnd = n - decimals;
  std::string out;
  out.reserve(n - first + 2);
  if (value < 0) out += '-';
  out.append(all + first, integerEnd - first);
  if (decimals > 0) {
    out += '.';
    out.append(all + integerEnd, decimals);
  }
  return out;
}

}  // namespace

std::optional<float> ToSingle(std::string_view text) { return Strict<float>(text); }

std::optional<double> ToDouble(std::string_view text) { return Strict<double>(text); }

const char* ReasonText(FailureReason reason) {
  switch (reason) {
    case FailureReason::NotANumber:
      return "not a number";
    case FailureReason::ZeroDivisor:
      return "a zero divisor";
    case FailureReason::OutOfRange:
      return "out of range";
    case FailureReason::NoRealValue:
      return "no real value";
    case FailureReason::NoOperatingPoint:
      return "no operating point";
    case FailureReason::NoValleyVoltage:
      return "no valley voltage above 0";
  }
  return "";
}

float RequireSingle(std::string_view text) {
  auto value = ToSingle(text);
  if (!value) throw CalculationFailure(FailureReason::NotANumber);
  return *value;
}

double RequireDouble(std::string_view text) {
  auto value = ToDouble(text);
  if (!value) throw CalculationFailure(FailureReason::NotANumber);
  return *value;
}

double LeadingValue(std::string_view text) {
  // The text without its blanks, then the number's body; neither is longer
  // than the text.
  Scratch room(2 * text.size());
  char* const kept = room.data();
  std::size_t keptSize = 0;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') kept[keptSize++] = c;
  }
  const std::string_view s(kept, keptSize);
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
      if (++count > 16) throw CalculationFailure(FailureReason::OutOfRange);
    }
    // A radix literal that fits 16 bits is a 16-bit integer, one that fits
    // 32 bits a 32-bit integer: the top bit is the sign.
    if (value <= 0xFFFF)
      return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
    if (value <= 0xFFFFFFFF)
      return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    throw CalculationFailure(FailureReason::OutOfRange);
  }

  char* const body = kept + keptSize;
  std::size_t n = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') body[n++] = '-';
    ++i;
  }
  int digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) body[n++] = s[i];
  if (i < s.size() && s[i] == '.') {
    body[n++] = '.';
    for (++i; i < s.size() && IsDigit(s[i]); ++i, ++digits) body[n++] = s[i];
  }
  if (digits == 0) return 0.0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    // The exponent counts only with a digit; its letter takes the place of
    // the character it stands for, so the body stays within the text's size.
    std::size_t j = i + 1;
    std::size_t e = n;
    body[e++] = 'e';
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) body[e++] = s[j++];
    std::size_t exponentDigits = 0;
    for (; j < s.size() && IsDigit(s[j]); ++j, ++exponentDigits) body[e++] = s[j];
    if (exponentDigits > 0) n = e;
  }
  auto value = ConvertBody<double>(std::string_view(body, n));
  if (!value) throw CalculationFailure(FailureReason::OutOfRange);
  return *value;
}

std::string ShortText(float value) { return ShortTextOf(value, 7, 7); }

std::string ShortText(double value) { return ShortTextOf(value, 15, 15); }

std::string ShortText(std::int16_t value) { return std::to_string(value); }

std::string PatternText(float value, Pattern pattern) { return PatternTextOf(value, 7, pattern); }

std::string PatternText(double value, Pattern pattern) { return PatternTextOf(value, 15, pattern); }

std::int32_t RoundToInt32(double value) {
  RequireFinite(value);
  const double rounded = std::nearbyint(value);
  if (rounded < -2147483648.0 || rounded > 2147483647.0) throw CalculationFailure(FailureReason::OutOfRange);
  return static_cast<std::int32_t>(rounded);
}

}  // namespace corvane
