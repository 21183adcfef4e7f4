#include "flyback/wire_tables.h"

#include <cstdint>

#include "core/numeric_text.h"

namespace corvane::flyback {
namespace {

std::size_t CheckedRow(std::int32_t row) {
  if (row < 0 || static_cast<std::size_t>(row) >= kWireRows) {
    throw CalculationFailure(FailureReason::OutOfRange);
  }
  return static_cast<std::size_t>(row);
}

}  // namespace

std::size_t PrimaryWireRow(const MixedValue& gaugeText) {
  return CheckedRow((gaugeText - MixedValue::Integer(kFirstGauge)).toInt32());
}

std::size_t SecondaryWireRow(float gauge) {
  // A single less a whole number is exact in double for every gauge that
  // can select a row.
  return CheckedRow(RoundToInt32(static_cast<double>(gauge) - kFirstGauge));
}

}  // namespace corvane::flyback
