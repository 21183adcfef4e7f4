/*
 * Makes one line of a box's text: closing line ends go first, then each control character becomes
 * a blank.
 */
#include "sheet/build_sheet.h"

namespace corvane::ui {

std::string ShownBoxText(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // As a signed char, UTF-8 bytes from 0x80 up would count as below 0x20.
    const auto u = static_cast<unsigned char>(text[i]);
    if (u == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // one line end, one blank
    shown += (u < 0x20 || u == 0x7f) ? ' ' : text[i];
  }
  return shown;
}

}  // namespace corvane::ui
