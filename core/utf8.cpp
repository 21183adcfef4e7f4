/*
 * Splits text into UTF-8 characters and makes it presentable in messages. The rest builds on
 * Utf8SequenceLength, which judges one sequence: FirstInvalidUtf8 stops where it gives 0, while
 * Utf8Characters takes such a byte as a character of its own, so that EscapedForMessage can show
 * it. The pieces are views into the caller's text, which must outlive them.
 */
#include "core/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace corvane {

std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t n;
  std::uint32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07u;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (d & 0x3Fu);
  }
  // The decoded value shows what the lead byte could not: E0 80 80 would be an overlong form of 0,
  // and ED A0 80 the surrogate U+D800.
  if (n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
  if (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
  return n;
}

std::size_t FirstInvalidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceLength(s, i);
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

// The characters of a text; a byte that starts no UTF-8 sequence stands
// alone.
std::vector<std::string_view> Utf8Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t i = 0; i < text.size();) {
    // At least 1, so that a stray byte still moves the loop on.
    const std::size_t n = std::max<std::size_t>(1, Utf8SequenceLength(text, i));
    characters.push_back(text.substr(i, n));
    i += n;
  }
  return characters;
}

// Characters as they may stand in a one-line reason: line ends and tabs as
// \n, \r and \t, other control characters and stray bytes as \xNN, and
// when `quoting` quotes and backslashes after a backslash.
std::string EscapedForMessage(std::span<const std::string_view> characters, bool quoting) {
  std::string out;
  for (const std::string_view c : characters) {
    const auto byte = static_cast<unsigned char>(c[0]);
    if (c == "\n") {
      out += "\\n";
    } else if (c == "\r") {
      out += "\\r";
    } else if (c == "\t") {
      out += "\\t";
    } else if (quoting && (c == "\"" || c == "\\")) {
      out += '\\';
      // A one-byte character from 0x80 up is a stray byte; a whole longer sequence also starts
      // with such a byte but passes unchanged.
      out += c;
    } else if (byte < 0x20 || byte == 0x7F || (c.size() == 1 && byte >= 0x80)) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

std::string QuotedForMessage(std::string_view text, char quote) {
  const std::vector<std::string_view> characters = Utf8Characters(text);
  const std::span<const std::string_view> all(characters);
  const bool quoting = quote == '"';
  const std::size_t count = characters.size();
  // The limit counts characters before escaping, so the text shown can come out longer than 60.
  if (count <= kShownCharacters) return quote + EscapedForMessage(all, quoting) + quote;
  const std::size_t end = kShownCharacters / 3;
  return quote + EscapedForMessage(all.first(end), quoting) + "…" +
         EscapedForMessage(all.last(end), quoting) + quote + " (" + std::to_string(count) + " characters)";
}

}  // namespace corvane
