#include "cli/text_support.h"

#include <cstdint>

namespace corvane::cli {

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0u) != 0x80u) ++width;
  }
  return width;
}

// Escaped as a path in a message is, after bytes that are not UTF-8 are
// replaced, and never shortened.
std::string Visible(std::string_view text) {
  const std::string valid = ValidUtf8(text);
  return EscapedForMessage(Utf8Characters(valid), false);
}

std::string Shown(std::string_view text) { return QuotedForMessage(text, '\''); }

std::string ShownMessages(const std::vector<std::string>& messages) {
  std::string out = "a window would have shown " + QuotedForMessage(messages.front());
  if (messages.size() > 1) out += " and " + std::to_string(messages.size() - 1) + " more";
  return out;
}

}  // namespace corvane::cli
