/*
 * Builds the values of each kind, converts them and does their arithmetic. The operators -, * and
 * / go straight to one shared routine, and + does so unless it joins texts. That routine reduces
 * both sides to numeric operands, lets the wider kind decide the result's kind, and throws
 * CalculationFailure instead of returning an infinite or wrapped result. Comparisons and logic
 * work on the values as doubles, while joining works on their display text.
 */
#include "core/mixed_value.h"

#include <cmath>
#include <limits>

#include "core/checked_math.h"
#include "core/numeric_text.h"

namespace corvane {
namespace {

enum class Op { Add, Subtract, Multiply, Divide };

// An operand after the kind rules: empty is the integer 0, a boolean is the
// integer -1 or 0, a text is a double.
struct Operand {
  enum class Kind { Integer, Single, Double } kind;
  double value;  // exact for all three kinds
};

Operand ToOperand(const MixedValue& v) {
  switch (v.kind()) {
    case MixedValue::Kind::Empty:
      return {Operand::Kind::Integer, 0.0};
    case MixedValue::Kind::Integer:
      return {Operand::Kind::Integer, static_cast<double>(v.integer())};
    case MixedValue::Kind::Boolean:
      return {Operand::Kind::Integer, v.boolean() ? -1.0 : 0.0};
    case MixedValue::Kind::Single:
      return {Operand::Kind::Single, static_cast<double>(v.single())};
    case MixedValue::Kind::Double:
      return {Operand::Kind::Double, v.dbl()};
    case MixedValue::Kind::Text:
      return {Operand::Kind::Double, RequireDouble(v.text())};
  }
  return {Operand::Kind::Integer, 0.0};
}

// T sets the precision of the step: with float the sum is rounded as a single, with double as a
// double. A zero divisor has to be ruled out by the caller.
template <typename T>
T Apply(Op op, T a, T b) {
  switch (op) {
    case Op::Add:
      return a + b;
    case Op::Subtract:
      return a - b;
    case Op::Multiply:
      return a * b;
    case Op::Divide:
      return a / b;
  }
  return T(0);
}

// Both operands are converted before the divisor is tested, so a text that is not a number fails
// as NotANumber even over a zero. Empty, False and negative zero all count as zero divisors.
MixedValue Arithmetic(Op op, const MixedValue& a, const MixedValue& b) {
  const Operand x = ToOperand(a);
  const Operand y = ToOperand(b);
  if (op == Op::Divide && y.value == 0) throw CalculationFailure(FailureReason::ZeroDivisor);
  if (x.kind == Operand::Kind::Double || y.kind == Operand::Kind::Double) {
    const double r = Apply(op, x.value, y.value);
    if (!std::isfinite(r)) throw CalculationFailure(FailureReason::OutOfRange);
    return MixedValue::Double(r);
  }
  if (x.kind == Operand::Kind::Single || y.kind == Operand::Kind::Single) {
    // Integers convert exactly to single, so one single operation is the
    // exact result rounded once.
    const float r = Apply(op, static_cast<float>(x.value), static_cast<float>(y.value));
    if (!std::isfinite(r)) throw CalculationFailure(FailureReason::OutOfRange);
    return MixedValue::Single(r);
  }
  // Two integer operands are computed in double, where any 16-bit sum or product is exact, so the
  // range can be tested before narrowing: 200 * 200 gives 40000 and fails instead of wrapping.
  // Division leaves earlier and keeps its fraction: 7 / 2 is the double 3.5.
  const double r = Apply(op, x.value, y.value);
  if (op == Op::Divide) return MixedValue::Double(r);
  if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max()) {
    throw CalculationFailure(FailureReason::OutOfRange);
  }
  return MixedValue::Integer(static_cast<std::int16_t>(r));
}

}  // namespace

MixedValue MixedValue::Integer(std::int16_t value) {
  MixedValue v;
  v.value_ = value;
  return v;
}

MixedValue MixedValue::Single(float value) {
  MixedValue v;
  v.value_ = value;
  return v;
}

MixedValue MixedValue::Double(double value) {
  MixedValue v;
  v.value_ = value;
  return v;
}

MixedValue MixedValue::Text(std::string value) {
  MixedValue v;
  v.value_ = std::move(value);
  return v;
}

MixedValue MixedValue::Boolean(bool value) {
  MixedValue v;
  v.value_ = value;
  return v;
}

// The cast relies on Kind listing its names in the same order as the variant's alternatives;
// reorder one and the other must follow.
MixedValue::Kind MixedValue::kind() const { return static_cast<Kind>(value_.index()); }

float MixedValue::toSingle() const {
  switch (kind()) {
    case Kind::Empty:
      return 0.0f;
    case Kind::Text:
      // A text is read directly as a single, so the decimal is rounded once and not first to a
      // double.
      return RequireSingle(text());
    default: {
      const float r = static_cast<float>(ToOperand(*this).value);
      if (!std::isfinite(r)) throw CalculationFailure(FailureReason::OutOfRange);
      return r;
    }
  }
}

double MixedValue::toDouble() const { return ToOperand(*this).value; }

std::int32_t MixedValue::toInt32() const { return RoundToInt32(toDouble()); }

std::string MixedValue::displayText() const {
  switch (kind()) {
    case Kind::Empty:
      return {};
    case Kind::Integer:
      return ShortText(integer());
    case Kind::Single:
      return ShortText(single());
    case Kind::Double:
      return ShortText(dbl());
    case Kind::Text:
      return text();
    case Kind::Boolean:
      return boolean() ? "True" : "False";
  }
  return {};
}

// Text "2" plus text "3" is the text "23", but text "2" plus the integer 3 is the double 5. Two
// empties give the integer 0.
MixedValue operator+(const MixedValue& a, const MixedValue& b) {
  using Kind = MixedValue::Kind;
  const bool textA = a.kind() == Kind::Text;
  const bool textB = b.kind() == Kind::Text;
  // Two texts join; beside a text in a sum, empty is the empty text.
  if ((textA && textB) || (textA && b.isEmpty()) || (a.isEmpty() && textB)) {
    return MixedValue::Text(a.displayText() + b.displayText());
  }
  return Arithmetic(Op::Add, a, b);
}

MixedValue operator-(const MixedValue& a, const MixedValue& b) { return Arithmetic(Op::Subtract, a, b); }

MixedValue operator*(const MixedValue& a, const MixedValue& b) { return Arithmetic(Op::Multiply, a, b); }

MixedValue operator/(const MixedValue& a, const MixedValue& b) { return Arithmetic(Op::Divide, a, b); }

MixedValue Power(const MixedValue& a, const MixedValue& b) {
  return MixedValue::Double(Pow(a.toDouble(), b.toDouble()));
}

// Two texts compare as numbers too, so "10" is greater than "9". A single is widened, not the
// double rounded: the single nearest 0.1 is greater than the double 0.1.
MixedValue Greater(const MixedValue& a, const MixedValue& b) {
  return MixedValue::Boolean(a.toDouble() > b.toDouble());
}

// A logical test, not a bitwise one: 1 and 2 give True. When a is 0, b is never converted, so a
// text there that is not a number does not fail.
MixedValue And(const MixedValue& a, const MixedValue& b) {
  return MixedValue::Boolean(a.toDouble() != 0 && b.toDouble() != 0);
}

// Here b is left unconverted when a is not 0.
MixedValue Or(const MixedValue& a, const MixedValue& b) {
  return MixedValue::Boolean(a.toDouble() != 0 || b.toDouble() != 0);
}

MixedValue Join(const MixedValue& a, const MixedValue& b) {
  return MixedValue::Text(a.displayText() + b.displayText());
}

MixedValue MinOfThree(float a, float b, float c) {
  float m = a < b ? a : b;
  // Written as a negated less-than so that a tie takes c; this shows for zeros of different sign,
  // which compare equal.
  if (!(m < c)) m = c;
  return MixedValue::Single(m);
}

}  // namespace corvane
