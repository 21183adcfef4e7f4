#include "cli/text_support.h"

#include <cstdint>

namespace corvane::cli {

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceLength(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0u) != 0x80u) ++width;
  }
  return width;
}

std::string Visible(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  const std::string valid = ValidUtf8(text);
  for (unsigned char c : valid) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string Shown(std::string_view text) { return QuotedForMessage(text, '\''); }

std::string ShownMessages(const std::vector<std::string>& messages) {
  std::string out = "a window would have shown " + QuotedForMessage(messages.front());
  if (messages.size() > 1) out += " and " + std::to_string(messages.size() - 1) + " more";
  return out;
}

}  // namespace corvane::cli
