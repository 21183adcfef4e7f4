/*
 * Pins how a box's text is flattened to one line: trailing line breaks go, an inner CRLF or
 * control character becomes one space, and outer spaces and UTF-8 bytes stay.
 */
#include "sheet/build_sheet.h"

#include <gtest/gtest.h>

namespace corvane::ui {
namespace {

TEST(ShownBoxText, AsASingleLineBoxShowsIt) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"7.8\r\n", "7.8"},
      {"63\r\n\r\n", "63"},
      {"\r\n", ""},
      {"5.4", "5.4"},
      {"7\r\n8", "7 8"},
      {"a\tb", "a b"},
      {"x\n", "x"},
      {"Min input\r", "Min input"},
      {"a\x01z\x7f", "a z "},
      {" 3.6 ", " 3.6 "},
      {"\xce\x94IL", "\xce\x94IL"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownBoxText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace corvane::ui
