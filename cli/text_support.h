// Text helpers shared by the output formats of the batch calculator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/utf8.h"

namespace corvane::cli {

using corvane::Utf8SequenceLength;
using corvane::ValidUtf8;

// The number of characters, for lining up columns.
std::size_t DisplayWidth(std::string_view text);

// The text for a terminal: valid UTF-8 with line ends, tabs and other control
// characters written as \r, \n, \t and \xNN.
std::string Visible(std::string_view text);

}  // namespace corvane::cli
