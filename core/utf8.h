// Checks of UTF-8 text, byte by byte, and its repair.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// The length of the UTF-8 sequence that starts at s[i], or 0 when the byte
// there starts none (a stray continuation byte, an overlong form, a
// surrogate, a code point beyond U+10FFFF, a cut-off sequence).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);

// The offset of the first byte that is not part of a UTF-8 sequence, or
// std::string_view::npos when the whole text is UTF-8.
std::size_t FirstInvalidUtf8(std::string_view s);

// The text with every byte that is not part of a UTF-8 sequence replaced by
// U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace corvane
