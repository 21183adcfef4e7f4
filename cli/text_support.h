// Text helpers shared by the output formats of the batch calculator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::cli {

// The length of the UTF-8 sequence that starts at s[i], or 0 when the byte
// there starts none (a stray continuation byte, an overlong form, a
// surrogate, a cut-off sequence).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);

// The text with every byte that is not part of a UTF-8 sequence replaced by
// U+FFFD.
std::string ValidUtf8(std::string_view text);

// The number of characters, for lining up columns.
std::size_t DisplayWidth(std::string_view text);

// The text for a terminal: valid UTF-8 with line ends, tabs and other control
// characters written as \r, \n, \t and \xNN.
std::string Visible(std::string_view text);

}  // namespace corvane::cli
