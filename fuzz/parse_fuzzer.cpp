// The strict and the lenient readings of a text, on arbitrary bytes.
//
// ToSingle and ToDouble either fail or give a finite number, and a number
// they give is the decimal rounded straight to the nearest single or double,
// which the C library's correctly rounded strtof and strtod confirm. Where
// the strict reading succeeds on a text without a carriage return, the
// lenient LeadingValue reads the same number. LeadingValue fails only by
// CalculationFailure, and otherwise gives a finite number.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/numeric_text.h"
#include "fuzz/fuzz_check.h"

namespace {

using corvane::fuzz::Quoted;
using corvane::fuzz::Require;

std::string Trimmed(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string Number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto single = corvane::ToSingle(text);
  const auto dbl = corvane::ToDouble(text);
  Require(!single || std::isfinite(*single), [&] { return "ToSingle(" + Quoted(text) + ") is not finite"; });
  Require(!dbl || std::isfinite(*dbl), [&] { return "ToDouble(" + Quoted(text) + ") is not finite"; });

  // Both follow one syntax: a single exists wherever the double does, but
  // for a magnitude beyond the largest single.
  Require(!single || dbl, [&] { return "ToSingle reads " + Quoted(text) + " but ToDouble does not"; });
  Require(!dbl || single || std::fabs(*dbl) > FLT_MAX,
          [&] { return "ToDouble reads " + Quoted(text) + " as " + Number(*dbl) + " but ToSingle fails"; });

  if (dbl) {
    const std::string body = Trimmed(text);
    char* end = nullptr;
    const double expected = std::strtod(body.c_str(), &end);
    Require(
        end == body.c_str() + body.size() && expected == *dbl && std::signbit(expected) == std::signbit(*dbl),
        [&] {
          return "ToDouble(" + Quoted(text) + ") = " + Number(*dbl) + ", nearest double " + Number(expected);
        });
  }
  if (single) {
    const std::string body = Trimmed(text);
    char* end = nullptr;
    const float expected = std::strtof(body.c_str(), &end);
    Require(end == body.c_str() + body.size() && expected == *single &&
                std::signbit(expected) == std::signbit(*single),
            [&] {
              return "ToSingle(" + Quoted(text) + ") = " + Number(*single) + ", nearest single " +
                     Number(expected);
            });
  }

  double leading = 0;
  bool leadingFailed = false;
  try {
    leading = corvane::LeadingValue(text);
  } catch (const corvane::CalculationFailure&) {
    leadingFailed = true;
  }
  Require(leadingFailed || std::isfinite(leading),
          [&] { return "LeadingValue(" + Quoted(text) + ") is not finite"; });
  if (dbl && text.find('\r') == std::string_view::npos) {
    Require(!leadingFailed && leading == *dbl, [&] {
      return "LeadingValue(" + Quoted(text) +
             ") = " + (leadingFailed ? std::string("failure") : Number(leading)) + ", ToDouble gives " +
             Number(*dbl);
    });
  }
  return 0;
}
