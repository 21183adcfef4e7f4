// The shortest text against std::to_chars' plain form, character for
// character: random bit patterns over every double, random values where
// the fast path runs, short decimals and whole numbers as designs give
// them, powers of two (whose lower neighbour is nearer) and the doubles
// beside powers of ten, where the fixed and scientific forms trade places.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "core/shortest_number.h"

namespace corvane {
namespace {

std::string Expected(double v) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

std::string Fast(double v) {
  char buffer[32];
  return std::string(buffer, ShortestNumber(buffer, buffer + sizeof buffer, v));
}

// Counts the differences and reports the first few.
struct Compare {
  int failures = 0;
  void operator()(double v) {
    const std::string want = Expected(v), got = Fast(v);
    if (want != got && ++failures <= 5) {
      ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint64_t>(v) << ": to_chars " << want
                    << ", fast " << got;
    }
  }
};

TEST(ShortestNumberTest, EqualsToCharsOnRandomDoubles) {
  std::mt19937_64 rng(20261225);
  Compare compare;
  // Any bit pattern but nan (to_chars' own path for most of them).
  for (int i = 0; i < 300'000; ++i) {
    const double v = std::bit_cast<double>(rng());
    if (!std::isnan(v)) compare(v);
  }
  // Uniform in the exponents the fast path takes, both signs.
  std::uniform_int_distribution<int> exponent(1023 - 102, 1023 + 54);
  for (int i = 0; i < 2'000'000; ++i) {
    const std::uint64_t bits = (rng() & ((std::uint64_t{1} << 52) - 1)) |
                               (static_cast<std::uint64_t>(exponent(rng)) << 52) |
                               (rng() & (std::uint64_t{1} << 63));
    compare(std::bit_cast<double>(bits));
  }
  EXPECT_EQ(compare.failures, 0);
}

TEST(ShortestNumberTest, EqualsToCharsOnDecimalsPowersAndBoundaries) {
  std::mt19937_64 rng(7);
  Compare compare;
  // Short decimals and whole numbers, and their neighbours.
  std::uniform_int_distribution<std::int64_t> digits(1, 99'999'999);
  std::uniform_int_distribution<int> scale(-25, 12);
  for (int i = 0; i < 300'000; ++i) {
    const double v = static_cast<double>(digits(rng)) * std::pow(10.0, scale(rng));
    compare(v);
    compare(std::nextafter(v, 0.0));
    compare(std::nextafter(v, 1e300));
  }
  for (std::int64_t n = 0; n < 100'000; ++n) compare(static_cast<double>(n));
  // Powers of two and ten with their neighbours.
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    compare(p);
    compare(-p);
    compare(std::nextafter(p, 0.0));
    compare(std::nextafter(p, 1e308));
  }
  for (int e = -320; e <= 308; ++e) {
    const double p = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
    for (double m : {1.0, 1.5, 2.5, 5.0, 9.5}) {
      const double v = p * m;
      if (!std::isfinite(v)) continue;
      compare(v);
      compare(std::nextafter(v, 0.0));
      compare(std::nextafter(v, 1e308));
    }
  }
  for (double v : {0.0, -0.0, 1.0 / 0.0, -1.0 / 0.0, 5e-324, 1.7976931348623157e308, 0.1, 0.3, 1e15, 1e16,
                   1e21, 1e22, 123456789012345680.0, 9007199254740993.0, 0.0001, 0.00001, 1e-5, 123e-7}) {
    compare(v);
  }
  EXPECT_EQ(compare.failures, 0);
}

}  // namespace
}  // namespace corvane
