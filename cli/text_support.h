// Text helpers shared by the output formats of the batch calculator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"

namespace corvane::cli {

using corvane::Utf8SequenceLength;

// The text with every byte that is not part of a UTF-8 sequence replaced by
// U+FFFD.
std::string ValidUtf8(std::string_view text);

// The number of characters, for lining up columns.
std::size_t DisplayWidth(std::string_view text);

// The text for a terminal: valid UTF-8 with line ends, tabs and other control
// characters written as \r, \n, \t and \xNN.
std::string Visible(std::string_view text);

// A text the user typed as a one-line reason shows it: in single quotes,
// escaped as Visible does, and one over 60 characters shortened to its ends
// and its length ('7777…7777' (131000 characters)), as the walk's problems
// shorten theirs (core/utf8.h).
std::string Shown(std::string_view text);

// Why --strict fails a run that showed these messages (at least one): "a
// window would have shown "Retype Vac Value" and 2 more".
std::string ShownMessages(const std::vector<std::string>& messages);

}  // namespace corvane::cli
