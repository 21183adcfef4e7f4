// PatternText on arbitrary bit patterns of singles and doubles.
//
// A value that is not finite fails with CalculationFailure. Any other value
// gives -?[0-9]+ for the "0" pattern and -?[0-9]+\.[0-9][0-9] for "0.00",
// with no leading zero in the integer part, a "-" exactly when the value is
// negative, and a number within half a unit of the last shown decimal of the
// value at its own precision (15 or 7 significant digits).
#include <cmath>
#include <cstdint>
#include <limits>
#include <regex>
#include <string>

#include "core/numeric_text.h"
#include "fuzz/fuzz_check.h"

namespace {

using corvane::Pattern;
using corvane::fuzz::Exact;
using corvane::fuzz::Require;

double Ulp(double value) {
  value = std::fabs(value);
  return std::nextafter(value, std::numeric_limits<double>::infinity()) - value;
}

template <typename T>
void Check(T value, int digits, Pattern pattern, const char* kind) {
  const char* name = pattern == Pattern::Whole ? "\"0\"" : "\"0.00\"";
  std::string text;
  try {
    text = corvane::PatternText(value, pattern);
  } catch (const corvane::CalculationFailure&) {
    Require(!std::isfinite(value), [&] {
      return std::string("PatternText ") + name + " fails on the " + kind + " " + Exact(value);
    });
    return;
  }
  auto where = [&] {
    return std::string("PatternText ") + name + " of the " + kind + " " + Exact(value) + " is \"" + text +
           "\"";
  };
  Require(std::isfinite(value), [&] { return where() + " instead of a failure"; });

  static const std::regex whole("-?(0|[1-9][0-9]*)");
  static const std::regex twoDecimals("-?(0|[1-9][0-9]*)\\.[0-9][0-9]");
  Require(std::regex_match(text, pattern == Pattern::Whole ? whole : twoDecimals),
          [&] { return where() + ": does not match the pattern"; });
  Require((text[0] == '-') == (value < 0), [&] { return where() + ": wrong sign"; });

  const auto back = corvane::ToDouble(text);
  const double decimal = corvane::fuzz::RoundedTo(value, digits).value;
  if (std::isinf(decimal)) {
    // The doubles next to the largest one: at 15 digits they round beyond
    // the double range, and so does their text.
    Require(!back.has_value(),
            [&] { return where() + ": reads back although it lies beyond the double range"; });
    return;
  }
  Require(back.has_value(), [&] { return where() + ": does not read back"; });
  const double half = pattern == Pattern::Whole ? 0.5 : 0.005;
  const double allowed = half * (1 + 1e-12) + 2 * Ulp(decimal) + 2 * Ulp(*back);
  Require(std::fabs(*back - decimal) <= allowed,
          [&] { return where() + ": more than half a unit from " + Exact(decimal); });
}

template <typename T>
void CheckBoth(T value, int digits, const char* kind) {
  Check(value, digits, Pattern::TwoDecimals, kind);
  Check(value, digits, Pattern::Whole, kind);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckBoth(corvane::fuzz::BitsOf<double>(data, size), 15, "double");
  CheckBoth(corvane::fuzz::BitsOf<float>(data, size), 7, "single");
  if (size >= 12) CheckBoth(corvane::fuzz::BitsOf<float>(data + 8, size - 8), 7, "single");
  return 0;
}
