// ShortText on arbitrary bit patterns of singles and doubles.
//
// A value that is not finite fails with CalculationFailure. Any other value
// gives the shortest text at its own precision: it reads back with ToDouble
// as the value rounded to 15 (double) or 7 (single) significant digits (but
// for the few doubles next to the largest one, whose rounded value lies
// beyond the double range and which ToDouble therefore refuses), has
// no trailing zero in its fraction, is negative exactly when the value is,
// and is scientific exactly when the decimal exponent of the rounded value
// falls outside the fixed range.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>

#include "core/numeric_text.h"
#include "fuzz/fuzz_check.h"

namespace {

using corvane::fuzz::Exact;
using corvane::fuzz::Require;

// The value at `digits` significant digits in scientific notation, from the C
// library's decimal form: "1.79769313486232E+308".
std::string ScientificOf(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
  std::string form = buffer;
  const std::size_t e = form.find('e');
  std::string mantissa = form.substr(0, e);
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return mantissa + "E" + form.substr(e + 1);
}

template <typename T>
void Check(T value, int digits, const char* kind) {
  std::string text;
  try {
    text = corvane::ShortText(value);
  } catch (const corvane::CalculationFailure&) {
    Require(!std::isfinite(value),
            [&] { return std::string("ShortText fails on the ") + kind + " " + Exact(value); });
    return;
  }
  auto where = [&] {
    return std::string("ShortText of the ") + kind + " " + Exact(value) + " is \"" + text + "\"";
  };
  Require(std::isfinite(value), [&] { return where() + " instead of a failure"; });

  static const std::regex fixed("-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?");
  static const std::regex scientific("-?[1-9](\\.[0-9]*[1-9])?E[+-][0-9]{2,}");
  const bool isFixed = std::regex_match(text, fixed);
  const bool isScientific = std::regex_match(text, scientific);
  Require(isFixed || isScientific, [&] { return where() + ": not a number text"; });
  Require((text[0] == '-') == (value < 0), [&] { return where() + ": wrong sign"; });

  const corvane::fuzz::Rounded rounded = corvane::fuzz::RoundedTo(value, digits);
  const auto back = corvane::ToDouble(text);
  if (std::isinf(rounded.value)) {
    // Within half a unit of the 15th digit of the largest double the rounded
    // value lies beyond it, so its text cannot read back as a double: ToDouble
    // fails on a magnitude beyond the largest finite double. The text must
    // still be that rounded decimal.
    Require(!back.has_value() && text == ScientificOf(value, digits), [&] {
      return where() + ", wanted \"" + ScientificOf(value, digits) + "\" that ToDouble refuses";
    });
    return;
  }
  Require(back.has_value(), [&] { return where() + ": does not read back"; });
  Require(*back == rounded.value, [&] {
    return where() + ": reads back as " + Exact(*back) + ", rounded value " + Exact(rounded.value);
  });
  if (value != 0) {
    const int fixedLimit = digits;  // 15 for a double, 7 for a single
    const bool wantFixed = rounded.exponent >= -4 && rounded.exponent < fixedLimit;
    Require(isFixed == wantFixed, [&] {
      return where() + ": decimal exponent " + std::to_string(rounded.exponent) + " wants " +
             (wantFixed ? "fixed" : "scientific") + " notation";
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(corvane::fuzz::BitsOf<double>(data, size), 15, "double");
  Check(corvane::fuzz::BitsOf<float>(data, size), 7, "single");
  if (size >= 12) Check(corvane::fuzz::BitsOf<float>(data + 8, size - 8), 7, "single");
  return 0;
}
