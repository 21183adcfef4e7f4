// The text rules as they were written first, with temporary strings: the
// reference the allocation-free conversions of core/numeric_text.cpp are
// compared with, value by value.
#pragma once

#include "core/numeric_text.h"

namespace corvane::reference {

std::optional<float> ToSingle(std::string_view text);
std::optional<double> ToDouble(std::string_view text);
float RequireSingle(std::string_view text);
double RequireDouble(std::string_view text);
double LeadingValue(std::string_view text);
std::string ShortText(float value);
std::string ShortText(double value);
std::string ShortText(std::int16_t value);
std::string PatternText(float value, corvane::Pattern pattern);
std::string PatternText(double value, corvane::Pattern pattern);
std::int32_t RoundToInt32(double value);

}  // namespace corvane::reference
