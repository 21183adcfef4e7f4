// Checks of UTF-8 text, byte by byte.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The length of the UTF-8 sequence that starts at s[i], or 0 when the byte
// there starts none (a stray continuation byte, an overlong form, a
// surrogate, a code point beyond U+10FFFF, a cut-off sequence).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);

// The offset of the first byte that is not part of a UTF-8 sequence, or
// std::string_view::npos when the whole text is UTF-8.
std::size_t FirstInvalidUtf8(std::string_view s);

// The characters of a text; a byte that starts no UTF-8 sequence stands
// alone.
std::vector<std::string_view> Utf8Characters(std::string_view text);

// Characters as they may stand in a one-line message: line ends and tabs as
// \n, \r and \t, other control characters and stray bytes as \xNN, and when
// `quoting` quotes and backslashes after a backslash.
std::string EscapedForMessage(std::span<const std::string_view> characters, bool quoting);

// The longest text a message shows whole, in characters.
inline constexpr std::size_t kShownCharacters = 60;

// A text as it stands in a message: in double quotes, escaped as above, and
// one over kShownCharacters cut to its first and last 20 characters and its
// length: "7777…7777" (131000 characters). Between single quotes (a word of
// the command line) quotes and backslashes stay as they are.
std::string QuotedForMessage(std::string_view text, char quote = '"');

}  // namespace corvane
