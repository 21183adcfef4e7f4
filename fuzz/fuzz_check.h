// How a fuzz target reports a broken property: it prints what it found and
// aborts, which libFuzzer records as a crash together with the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace corvane::fuzz {

// A printable form of a text: bytes outside the printable ASCII range as \xNN.
inline std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    }
  }
  return out + "\"";
}

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "\nProperty broken: %s\n", what.c_str());
  std::abort();
}

// `describe` builds the report only when the property is broken.
template <typename Describe>
void Require(bool holds, Describe describe) {
  if (!holds) Fail(describe());
}

// The first bytes of the input as the bit pattern of a T; missing bytes are 0.
template <typename T>
T BitsOf(const std::uint8_t* data, std::size_t size) {
  unsigned char bytes[sizeof(T)] = {};
  std::memcpy(bytes, data, size < sizeof(T) ? size : sizeof(T));
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// A value with all the digits that tell it apart from its neighbours.
inline std::string Exact(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// The value rounded to `digits` significant digits, as the C library's
// correctly rounded conversions give it, and the decimal exponent of its
// first digit (value = d.ddd x 10^exponent).
struct Rounded {
  double value;
  int exponent;
};

inline Rounded RoundedTo(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
  const char* e = std::strchr(buffer, 'e');
  return {std::strtod(buffer, nullptr), std::atoi(e + 1)};
}

}  // namespace corvane::fuzz
