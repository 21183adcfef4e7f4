// The allocation-free text rules against their first form
// (numeric_text_reference.cpp) on many random values and texts: every
// reading to the bit, every text to the character, every failure alike.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/numeric_text.h"
#include "tests/core/numeric_text_reference.h"

namespace corvane {
namespace {

constexpr int kRounds = 200'000;

// What a conversion gave: the bits of the value, or that it failed.
template <class T>
std::optional<std::uint64_t> Bits(const std::optional<T>& v) {
  if (!v) return std::nullopt;
  if constexpr (sizeof(T) == 4)
    return std::bit_cast<std::uint32_t>(*v);
  else
    return std::bit_cast<std::uint64_t>(*v);
}

template <class Fn>
std::string TextOrFailure(Fn fn) {
  try {
    return fn();
  } catch (const CalculationFailure& e) {
    return std::string("failure: ") + e.what();
  }
}

std::optional<std::uint64_t> Leading(double (*fn)(std::string_view), std::string_view text) {
  try {
    return std::bit_cast<std::uint64_t>(fn(text));
  } catch (const CalculationFailure&) {
    return std::nullopt;
  }
}

// Doubles of every kind: any bit pattern, decimals with few digits (the
// figures of a design), and values that lie on a rounding half.
double RandomDouble(std::mt19937_64& rng) {
  switch (rng() % 4) {
    case 0:
      return std::bit_cast<double>(rng());
    case 1: {
      const double mantissa = static_cast<double>(static_cast<std::int64_t>(rng() % 2000001) - 1000000);
      return mantissa * std::pow(10.0, static_cast<int>(rng() % 24) - 12);
    }
    case 2: {
      // n + 0.005, n + 0.5, n + 0.995 and their neighbours.
      const double base =
          static_cast<double>(rng() % 100000) + std::array{0.005, 0.5, 0.995, 0.125}[rng() % 4];
      const int ulps = static_cast<int>(rng() % 5) - 2;
      double v = base;
      for (int i = 0; i < std::abs(ulps); ++i) v = std::nextafter(v, ulps > 0 ? 1e300 : -1e300);
      return rng() % 2 ? v : -v;
    }
    default:
      return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
  }
}

// Texts of every kind: numbers as printf writes them, and strings from the
// characters the readings look at.
std::string RandomText(std::mt19937_64& rng) {
  if (rng() % 2) {
    char buffer[64];
    const char* formats[] = {"%.*g", "%.*e", "%.*f", "%.*E"};
    std::snprintf(buffer, sizeof buffer, formats[rng() % 4], static_cast<int>(rng() % 20), RandomDouble(rng));
    std::string text = buffer;
    if (rng() % 4 == 0) text.insert(rng() % (text.size() + 1), 1, " \t\r\n+"[rng() % 5]);
    return text;
  }
  static const std::string alphabet = " \t\r\n+-.0123456789eEdD&HhOoAFf9x";
  std::string text;
  const std::size_t length = rng() % 24;
  for (std::size_t i = 0; i < length; ++i) text += alphabet[rng() % alphabet.size()];
  return text;
}

TEST(NumericTextDifferentialTest, ReadingsAgreeWithTheFirstForm) {
  std::mt19937_64 rng(20261224);
  for (int i = 0; i < kRounds; ++i) {
    const std::string text = RandomText(rng);
    SCOPED_TRACE("text \"" + text + "\"");
    ASSERT_EQ(Bits(ToSingle(text)), Bits(reference::ToSingle(text)));
    ASSERT_EQ(Bits(ToDouble(text)), Bits(reference::ToDouble(text)));
    ASSERT_EQ(Leading(LeadingValue, text), Leading(reference::LeadingValue, text));
  }
  // Texts longer than the conversions' stack room.
  for (int i = 0; i < 200; ++i) {
    std::string text(300 + rng() % 300, '0');
    text[rng() % text.size()] = "123456789.e "[rng() % 12];
    ASSERT_EQ(Bits(ToDouble(text)), Bits(reference::ToDouble(text))) << text;
    ASSERT_EQ(Leading(LeadingValue, text), Leading(reference::LeadingValue, text)) << text;
  }
}

// The readings take a short decimal by one exact operation (its digits as a
// whole number of at most 2^53, or 2^24 for a single, and a power of ten up
// to 10^22, or 10^10) and any other by the general conversion: texts on
// both sides of each of those edges, with leading and trailing zeros, signs
// and exponents.
TEST(NumericTextDifferentialTest, ReadingsAgreeAtTheEdgesOfTheExactDecimals) {
  std::mt19937_64 rng(20261225);
  std::vector<std::string> wholes;
  for (std::uint64_t edge :
       {std::uint64_t{1} << 24, std::uint64_t{1} << 53, std::uint64_t{999999999999999999}}) {
    for (std::uint64_t d = 0; d < 5; ++d) {
      wholes.push_back(std::to_string(edge - d));
      wholes.push_back(std::to_string(edge + d));
    }
  }
  for (int i = 0; i < 2000; ++i) {
    std::string digits(1 + rng() % 20, '0');
    for (char& c : digits) c = static_cast<char>('0' + rng() % 10);
    wholes.push_back(digits);
  }
  for (const std::string& whole : wholes) {
    for (int scale : {-24, -23, -22, -21, -12, -11, -10, -9, -1, 0, 1, 9, 10, 11, 21, 22, 23, 24}) {
      std::string text = whole;
      // The scale as a point within the digits, or as an exponent.
      if (rng() % 2 && scale < 0 && static_cast<std::size_t>(-scale) < text.size()) {
        text.insert(text.size() - static_cast<std::size_t>(-scale), ".");
      } else {
        text += (rng() % 2 ? "e" : "E") + std::to_string(scale);
      }
      if (rng() % 4 == 0) text = "0.00" + text;
      if (rng() % 4 == 0) text = std::string(rng() % 2 ? "-" : "+") + text;
      if (rng() % 4 == 0 && text.find_first_of("eE") == std::string::npos) text += ".000";
      SCOPED_TRACE("text \"" + text + "\"");
      ASSERT_EQ(Bits(ToSingle(text)), Bits(reference::ToSingle(text)));
      ASSERT_EQ(Bits(ToDouble(text)), Bits(reference::ToDouble(text)));
      ASSERT_EQ(Leading(LeadingValue, text), Leading(reference::LeadingValue, text));
    }
  }
  for (const char* text : {"0", "-0", "-0.000", "+0e5", "0e99999", "-0.0e-99999", ".5", "5.", "-.25e1"}) {
    SCOPED_TRACE(text);
    ASSERT_EQ(Bits(ToSingle(text)), Bits(reference::ToSingle(text)));
    ASSERT_EQ(Bits(ToDouble(text)), Bits(reference::ToDouble(text)));
    ASSERT_EQ(Leading(LeadingValue, text), Leading(reference::LeadingValue, text));
  }
}

TEST(NumericTextDifferentialTest, TextsAgreeWithTheFirstForm) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < kRounds; ++i) {
    const double d = RandomDouble(rng);
    const float f = static_cast<float>(d);
    char trace[64];
    std::snprintf(trace, sizeof trace, "value %a", d);
    SCOPED_TRACE(trace);
    ASSERT_EQ(TextOrFailure([&] { return ShortText(d); }),
              TextOrFailure([&] { return reference::ShortText(d); }));
    ASSERT_EQ(TextOrFailure([&] { return ShortText(f); }),
              TextOrFailure([&] { return reference::ShortText(f); }));
    for (Pattern p : {Pattern::TwoDecimals, Pattern::Whole}) {
      ASSERT_EQ(TextOrFailure([&] { return PatternText(d, p); }),
                TextOrFailure([&] { return reference::PatternText(d, p); }));
      ASSERT_EQ(TextOrFailure([&] { return PatternText(f, p); }),
                TextOrFailure([&] { return reference::PatternText(f, p); }));
    }
  }
}

// The values where the digits rounded to 7 or 15 places by whole numbers
// could part from the general way's: halves of the 7th and 15th digit and
// their neighbours, powers of ten and of two from both sides (where the
// digits' exponent and the unit in the last place change, and where the
// whole-number way's range ends), values of 6 to 17 digits, subnormals; of
// doubles and of singles.
TEST(NumericTextDifferentialTest, TextsAgreeWithTheFirstFormAtTheEdgesOfTheRounding) {
  std::mt19937_64 rng(20261225);
  auto nudged = [&](double v, int ulps) {
    for (int i = 0; i < std::abs(ulps); ++i) v = std::nextafter(v, ulps > 0 ? 1e308 : -1e308);
    return v;
  };
  auto nudgedSingle = [&](float v, int ulps) {
    for (int i = 0; i < std::abs(ulps); ++i) v = std::nextafter(v, ulps > 0 ? 3e38f : -3e38f);
    return v;
  };
  auto power10 = [](int k) { return std::stod("1e" + std::to_string(k)); };
  auto expectSame = [&](double d, float f) {
    char trace[64];
    std::snprintf(trace, sizeof trace, "value %a, single %a", d, static_cast<double>(f));
    SCOPED_TRACE(trace);
    ASSERT_EQ(TextOrFailure([&] { return ShortText(d); }),
              TextOrFailure([&] { return reference::ShortText(d); }));
    ASSERT_EQ(TextOrFailure([&] { return ShortText(f); }),
              TextOrFailure([&] { return reference::ShortText(f); }));
    for (Pattern p : {Pattern::TwoDecimals, Pattern::Whole}) {
      ASSERT_EQ(TextOrFailure([&] { return PatternText(d, p); }),
                TextOrFailure([&] { return reference::PatternText(d, p); }));
      ASSERT_EQ(TextOrFailure([&] { return PatternText(f, p); }),
                TextOrFailure([&] { return reference::PatternText(f, p); }));
    }
  };
  for (int i = 0; i < kRounds; ++i) {
    const int ulps = static_cast<int>(rng() % 7) - 3;
    const double sign = rng() % 2 ? 1.0 : -1.0;
    double d = 0;
    switch (rng() % 5) {
      case 0: {
        // A half of the 15th digit, or of the 7th for the single.
        const int digits = rng() % 2 ? 15 : 7;
        const std::int64_t n = static_cast<std::int64_t>(rng() % 9000000000000000ULL) + 1000000000000000LL;
        const double head = static_cast<double>(n / (digits == 15 ? 10 : 1000000000)) + 0.5;
        d = head * power10(static_cast<int>(rng() % 60) - 30 - (digits - 1));
        break;
      }
      case 1:
        d = power10(static_cast<int>(rng() % 600) - 300);
        break;
      case 2:
        d = std::ldexp(1.0, static_cast<int>(rng() % 2000) - 1000);
        break;
      case 3: {
        // 6 to 17 significant digits.
        const int digits = 6 + static_cast<int>(rng() % 12);
        std::int64_t n = 1;
        for (int k = 1; k < digits; ++k) n = n * 10 + static_cast<std::int64_t>(rng() % 10);
        d = static_cast<double>(n) * power10(static_cast<int>(rng() % 40) - 20 - digits);
        break;
      }
      default:
        d = std::ldexp(static_cast<double>(rng() % 1000000 + 1), -1074 + static_cast<int>(rng() % 60));
        break;
    }
    d = nudged(sign * d, ulps);
    const float f = nudgedSingle(static_cast<float>(d), static_cast<int>(rng() % 7) - 3);
    expectSame(d, f);
  }
  // Every single at the powers of ten it can hold, and its neighbours.
  for (int k = -45; k <= 38; ++k) {
    for (int ulps = -4; ulps <= 4; ++ulps) {
      const float f = nudgedSingle(static_cast<float>(power10(k)), ulps);
      expectSame(static_cast<double>(f), f);
    }
  }
}

}  // namespace
}  // namespace corvane
