// A value that is empty, a 16-bit integer, a single, a double, a text or a
// boolean, with the arithmetic the calculations rely on: a sum of two texts
// joins them, a text in any other operation converts as ToDouble does, single
// with single stays single (rounded at every step), a power is always a
// double, and empty counts as 0.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <variant>

namespace corvane {

class MixedValue {
 public:
  enum class Kind { Empty, Integer, Single, Double, Text, Boolean };

  MixedValue() = default;
  MixedValue(const MixedValue&) = default;
  MixedValue(MixedValue&&) noexcept = default;
  // The same as the variant's own assignments, without their general
  // dispatch when both hold a text or neither does: the design record is
  // copied whole many times a design.
  MixedValue& operator=(const MixedValue& other) {
    if (auto* to = std::get_if<std::string>(&value_)) {
      if (const auto* from = std::get_if<std::string>(&other.value_)) {
        *to = *from;
        return *this;
      }
    } else if (!std::holds_alternative<std::string>(other.value_)) {
      assignPlain(other);
      return *this;
    }
    value_ = other.value_;
    return *this;
  }
  MixedValue& operator=(MixedValue&& other) noexcept {
    if (auto* to = std::get_if<std::string>(&value_)) {
      if (auto* from = std::get_if<std::string>(&other.value_)) {
        *to = std::move(*from);
        return *this;
      }
    } else if (!std::holds_alternative<std::string>(other.value_)) {
      assignPlain(other);
      return *this;
    }
    value_ = std::move(other.value_);
    return *this;
  }
  static MixedValue Integer(std::int16_t value);
  static MixedValue Single(float value);
  static MixedValue Double(double value);
  static MixedValue Text(std::string value);
  static MixedValue Boolean(bool value);

  Kind kind() const;
  bool isEmpty() const { return kind() == Kind::Empty; }

  // The held value as the kind's own type; only valid for that kind.
  std::int16_t integer() const { return std::get<std::int16_t>(value_); }
  float single() const { return std::get<float>(value_); }
  double dbl() const { return std::get<double>(value_); }
  const std::string& text() const { return std::get<std::string>(value_); }
  bool boolean() const { return std::get<bool>(value_); }

  // Conversions. A text converts as ToSingle (ToDouble) does, empty gives 0;
  // CalculationFailure where no value results.
  float toSingle() const;
  double toDouble() const;
  std::int32_t toInt32() const;  // nearest, halves to even
  // The text shown in a box: a text unchanged, a number as its ShortText,
  // empty as the empty text.
  std::string displayText() const;

  friend MixedValue operator+(const MixedValue& a, const MixedValue& b);
  friend MixedValue operator-(const MixedValue& a, const MixedValue& b);
  friend MixedValue operator*(const MixedValue& a, const MixedValue& b);
  friend MixedValue operator/(const MixedValue& a, const MixedValue& b);
  friend bool operator==(const MixedValue& a, const MixedValue& b) = default;
  // The same kind and the same value to the bit: a zero keeps its sign.
  // Inline: the kept runs of the pages compare whole records with it.
  friend bool Identical(const MixedValue& a, const MixedValue& b) {
    if (a.value_.index() != b.value_.index()) return false;
    switch (a.value_.index()) {
      case 0:
        return true;
      case 1:
        return *std::get_if<1>(&a.value_) == *std::get_if<1>(&b.value_);
      case 2:
        return std::bit_cast<std::uint32_t>(*std::get_if<2>(&a.value_)) ==
               std::bit_cast<std::uint32_t>(*std::get_if<2>(&b.value_));
      case 3:
        return std::bit_cast<std::uint64_t>(*std::get_if<3>(&a.value_)) ==
               std::bit_cast<std::uint64_t>(*std::get_if<3>(&b.value_));
      case 4:
        return *std::get_if<4>(&a.value_) == *std::get_if<4>(&b.value_);
      case 5:
        return *std::get_if<5>(&a.value_) == *std::get_if<5>(&b.value_);
      default:
        return false;
    }
  }

 private:
  // Both hold anything but a text.
  void assignPlain(const MixedValue& other) {
    switch (other.value_.index()) {
      case 1:
        value_.emplace<1>(*std::get_if<1>(&other.value_));
        break;
      case 2:
        value_.emplace<2>(*std::get_if<2>(&other.value_));
        break;
      case 3:
        value_.emplace<3>(*std::get_if<3>(&other.value_));
        break;
      case 5:
        value_.emplace<5>(*std::get_if<5>(&other.value_));
        break;
      default:
        value_.emplace<0>();
    }
  }

  std::variant<std::monostate, std::int16_t, float, double, std::string, bool> value_;
};

inline bool Identical(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// a ^ b: both taken as doubles, the result a double.
MixedValue Power(const MixedValue& a, const MixedValue& b);
// a > b, numerically.
MixedValue Greater(const MixedValue& a, const MixedValue& b);
MixedValue And(const MixedValue& a, const MixedValue& b);
MixedValue Or(const MixedValue& a, const MixedValue& b);
// a & b: both as texts, a number as its ShortText, empty as "".
MixedValue Join(const MixedValue& a, const MixedValue& b);

// The smallest of three singles; on equal operands the later one.
MixedValue MinOfThree(float a, float b, float c);

}  // namespace corvane
