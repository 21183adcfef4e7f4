/*
 * Writes a double as the shortest decimal text that reads back to it. ShortestNumber splits the
 * bits into a mantissa and a power of two, scales the value and the two edges of its rounding
 * interval by a power of ten from kPowers, and picks a decimal f·10^k inside that interval. Write
 * then strips the trailing zeros of f and lays out the fixed or the scientific form. The exponent
 * limits, the table's range and the widths of the intermediate numbers depend on each other, so a
 * change to one means checking the others.
 */
#include "core/shortest_number.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace corvane {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

// The biased exponents taken here: 2^-100 to 2^53 (above it to_chars
// writes a whole number of the fixed form with all its digits).
constexpr int kLowestBiased = 1023 - 100;
constexpr int kHighestBiased = 1023 + 52;
// The powers of ten the table holds, 10^kFirstPower to 10^kLastPower.
constexpr int kFirstPower = -4;
constexpr int kLastPower = 50;
constexpr u64 kMask63 = (u64{1} << 63) - 1;

// floor(q·log10 2), floor(log10(¾·2^q)) and floor(e·log2 10).
constexpr int FloorLog10Pow2(int q) {
  // The factor is log10 2 scaled by 2^41. The right shift of a signed number rounds towards minus
  // infinity, which negative q needs: q = -52 gives -15.65 and so -16, where a division would give
  // -15.
  return static_cast<int>((static_cast<std::int64_t>(q) * 661'971'961'083) >> 41);
}
constexpr int FloorLog10ThreeQuartersPow2(int q) {
  return static_cast<int>((static_cast<std::int64_t>(q) * 661'971'961'083 - 274'743'187'321) >> 41);
}
constexpr int FloorLog2Pow10(int e) {
  return static_cast<int>((static_cast<std::int64_t>(e) * 913'124'641'741) >> 38);
}

// 10^e as g = floor(10^e·2^(125 − floor(e·log2 10))) + 1, in [2^125, 2^126),
// split into its high and low 63 bits; worked out once in whole numbers.
struct Powers {
  std::array<u64, kLastPower - kFirstPower + 1> high{}, low{};
  Powers() {
    for (int e = kFirstPower; e <= kLastPower; ++e) {
      // A whole number of 32-bit limbs, lowest first.
      std::array<std::uint32_t, 16> x{};
      auto shiftLeft = [&x](int bits) {
        for (; bits > 0; --bits) {
          std::uint32_t carry = 0;
          for (auto& limb : x) {
            const std::uint32_t next = limb >> 31;
            limb = (limb << 1) | carry;
            carry = next;
          }
        }
      };
      auto shiftRight = [&x](int bits) {
        for (; bits > 0; --bits) {
          for (std::size_t i = 0; i < x.size(); ++i) {
            const std::uint32_t in = i + 1 < x.size() ? x[i + 1] << 31 : 0;
            x[i] = (x[i] >> 1) | in;
          }
        }
      };
      const int shift = 125 - FloorLog2Pow10(e);
      if (e >= 0) {
        x[0] = 1;
        for (int i = 0; i < e; ++i) {
          std::uint64_t carry = 0;
          for (auto& limb : x) {
            const std::uint64_t p = std::uint64_t{limb} * 10 + carry;
            limb = static_cast<std::uint32_t>(p);
            carry = p >> 32;
          }
        }
        if (shift >= 0) {
          shiftLeft(shift);
        } else {
          shiftRight(-shift);
        }
      } else {
        // A negative power is 2^shift divided by ten, -e times. Cutting off the remainder at each
        // step gives the same floor as one division by 10^-e.
        x[0] = 1;
        shiftLeft(shift);
        for (int i = 0; i < -e; ++i) {
          std::uint64_t rest = 0;
          for (std::size_t j = x.size(); j-- > 0;) {
            const std::uint64_t cur = (rest << 32) | x[j];
            x[j] = static_cast<std::uint32_t>(cur / 10);
            rest = cur % 10;
          }
        }
      }
      const u128 g = ((u128{x[3]} << 96) | (u128{x[2]} << 64) | (u128{x[1]} << 32) | x[0]) + 1;
      high[static_cast<std::size_t>(e - kFirstPower)] = static_cast<u64>(g >> 63);
      low[static_cast<std::size_t>(e - kFirstPower)] = static_cast<u64>(g) & kMask63;
    }
  }
};
const Powers kPowers;

u64 High(u64 a, u64 b) { return static_cast<u64>((u128{a} * b) >> 64); }

// Round to odd of g·cp / 2^127.
u64 RoundToOdd(u64 g1, u64 g0, u64 cp) {
  const u64 x1 = High(g0, cp);
  const u64 y0 = g1 * cp;
  const u64 y1 = High(g1, cp);
  const u64 z = (y0 >> 1) + x1;
  const u64 vbp = y1 + (z >> 63);
  // Sets the lowest bit when a fraction was cut off. An inexact result is then odd and cannot be
  // mistaken for an exact multiple of two in the comparisons with the candidates.
  return vbp | (((z & kMask63) + kMask63) >> 63);
}

constexpr std::array<u64, 20> kTens = [] {
  std::array<u64, 20> t{};
  t[0] = 1;
  for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
  return t;
}();

// "00" to "99".
constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> p{};
  for (int i = 0; i < 100; ++i) {
    p[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    p[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return p;
}();

// The number of decimal digits of f > 0.
int DigitCount(u64 f) {
  // The guess can be one short, which the comparison settles: 9 and 10 both have 4 bits and give
  // 1, but only 10 reaches kTens[1] and gets a second digit.
  const int guess = (std::bit_width(f) * 1233) >> 12;  // floor(log10 2^bits)
  return guess + (f >= kTens[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// `negative`, f·10^e with f > 0, as to_chars' plain form.
char* Write(char* out, bool negative, u64 f, int e) {
  // Must come before the digits are counted: 0.1 arrives as 10^16 with e = -17 and becomes 1 with
  // e = -1. A zero f would never leave this loop.
  while (f % 10 == 0) {
    f /= 10;
    ++e;
  }
  const int n = DigitCount(f);
  // All eighteen places of f (below 10^18) by pairs in 32-bit parts, the
  // number's own from `digits`.
  char places[18];
  {
    auto eight = [](char* to, std::uint32_t part) {
      for (int i = 6; i >= 0; i -= 2) {
        const std::size_t pair = (part % 100) * 2;
        part /= 100;
        to[i] = kPairs[pair];
        to[i + 1] = kPairs[pair + 1];
      }
    };
    const u64 rest = f % 10'000'000'000'000'000;
    const auto top = static_cast<std::size_t>(f / 10'000'000'000'000'000) * 2;
    places[0] = kPairs[top];
    places[1] = kPairs[top + 1];
    eight(places + 2, static_cast<std::uint32_t>(rest / 100'000'000));
    eight(places + 10, static_cast<std::uint32_t>(rest % 100'000'000));
  }
  const char* digits = places + 18 - n;
  const int x = e + n - 1;  // the scientific exponent
  const int absX = x < 0 ? -x : x;
  // Both lengths leave out the sign, which adds the same to either. 0.001 takes 5 characters in
  // both forms and stays fixed; 0.0001 would take 6 against the 5 of 1e-04.
  const int scientific = n + (n > 1 ? 1 : 0) + 2 + (absX >= 100 ? 3 : 2);
  const int fixed = e >= 0 ? n + e : x >= 0 ? n + 1 : n + 1 - x;
  if (negative) *out++ = '-';
  if (fixed <= scientific) {
    if (e >= 0) {
      for (int i = 0; i < n; ++i) *out++ = digits[i];
      for (int i = 0; i < e; ++i) *out++ = '0';
    } else if (x >= 0) {
      std::memcpy(out, digits, static_cast<std::size_t>(x + 1));
      out += x + 1;
      *out++ = '.';
      std::memcpy(out, digits + x + 1, static_cast<std::size_t>(n - x - 1));
      out += n - x - 1;
    } else {
      *out++ = '0';
      *out++ = '.';
      for (int i = 0; i < -x - 1; ++i) *out++ = '0';
      std::memcpy(out, digits, static_cast<std::size_t>(n));
      out += n;
    }
    return out;
  }
  *out++ = digits[0];
  if (n > 1) {
    *out++ = '.';
    std::memcpy(out, digits + 1, static_cast<std::size_t>(n - 1));
    out += n - 1;
  }
  *out++ = 'e';
  *out++ = x < 0 ? '-' : '+';
  if (absX >= 100) *out++ = static_cast<char>('0' + absX / 100);
  *out++ = static_cast<char>('0' + absX / 10 % 10);
  *out++ = static_cast<char>('0' + absX % 10);
  return out;
}

}  // namespace

char* ShortestNumber(char* begin, char* end, double v) {
  const u64 bits = std::bit_cast<u64>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  if (biased < kLowestBiased || biased > kHighestBiased) return std::to_chars(begin, end, v).ptr;
  const bool negative = (bits >> 63) != 0;
  const u64 fraction = bits & ((u64{1} << 52) - 1);
  const u64 c = (u64{1} << 52) | fraction;
  const int q = biased - 1075;

  // Reading back rounds ties to even, so a text exactly on an edge counts only for an even
  // mantissa. For an odd one the added 1 makes the comparisons below strict.
  const int out = static_cast<int>(c & 1);
  const u64 cb = c << 2;
  const u64 cbr = cb + 2;
  // The edges are in quarters of the last mantissa place, so half a step down is cb - 2. At a
  // power of two the doubles below lie half as far apart: the lower edge is cb - 1 and the
  // interval is ¾·2^q wide.
  u64 cbl;
  int k;
  if (fraction != 0) {
    cbl = cb - 2;
    k = FloorLog10Pow2(q);
  } else {
    cbl = cb - 1;
    k = FloorLog10ThreeQuartersPow2(q);
  }
  // With q from -152 to 0, k runs from -46 to 0 and h from 2 to 5: the index stays within the
  // table and the shifted values below 2^60.
  const int h = q + FloorLog2Pow10(-k) + 2;
  const std::size_t index = static_cast<std::size_t>(-k - kFirstPower);
  const u64 g1 = kPowers.high[index];
  const u64 g0 = kPowers.low[index];
  const u64 vb = RoundToOdd(g1, g0, cb << h);
  const u64 vbl = RoundToOdd(g1, g0, cbl << h);
  const u64 vbr = RoundToOdd(g1, g0, cbr << h);
  const u64 s = vb >> 2;
  if (s >= 100) {
    // floor(s/10) by multiplying with a little over 2^64/10, exact here because s stays below
    // 10^17. A multiple of ten inside the interval gives a shorter text: 1.0 has s = 10^16 and k =
    // -16, which Write turns into 1.
    const u64 sp10 = 10 * High(s, u64{115'292'150'460'684'698} << 4);
    const u64 tp10 = sp10 + 10;
    const bool upin = vbl + out <= sp10 << 2;
    const bool wpin = (tp10 << 2) + out <= vbr;
    if (upin != wpin) return Write(begin, negative, upin ? sp10 : tp10, k);
  }
  const u64 t = s + 1;
  const bool uin = vbl + out <= s << 2;
  const bool win = (t << 2) + out <= vbr;
  if (uin != win) return Write(begin, negative, uin ? s : t, k);
  // Compares four times the scaled value with four times the midpoint of s and t; the nearer one
  // wins, and a tie goes to the even one.
  const std::int64_t cmp = static_cast<std::int64_t>(vb - ((s + t) << 1));
  return Write(begin, negative, cmp < 0 || (cmp == 0 && (s & 1) == 0) ? s : t, k);
}

}  // namespace corvane
