// Double and single operations that fail instead of giving an infinite or
// undefined number: the calculations raise CalculationFailure for a division
// by zero, a negative base raised to a fractional power and an overflow.
#pragma once

#include <cmath>

#include "core/numeric_text.h"

namespace corvane {

template <typename T>
T Finite(T value) {
  if (!std::isfinite(value)) throw CalculationFailure(FailureReason::OutOfRange);
  return value;
}

template <typename T>
T Div(T numerator, T denominator) {
  if (denominator == 0) throw CalculationFailure(FailureReason::ZeroDivisor);
  return Finite(numerator / denominator);
}

// a ^ b as the standard power function gives it, in double.
inline double Pow(double base, double exponent) {
  if (base < 0 && exponent != std::trunc(exponent)) {
    throw CalculationFailure(FailureReason::NoRealValue);
  }
  if (base == 0 && exponent < 0) throw CalculationFailure(FailureReason::ZeroDivisor);
  return Finite(std::pow(base, exponent));
}

// A double rounded once to single.
inline float ToSingleValue(double value) { return Finite(static_cast<float>(Finite(value))); }

}  // namespace corvane
