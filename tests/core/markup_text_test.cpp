#include "core/markup_text.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(MarkupEscaped, WritesTheFiveMarkupCharactersAsReferencesAndKeepsTheRest) {
  EXPECT_EQ(MarkupEscaped(""), "");
  EXPECT_EQ(MarkupEscaped("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
  // References already in the text are escaped again: the text stands as itself.
  EXPECT_EQ(MarkupEscaped("&amp;"), "&amp;amp;");
  EXPECT_EQ(MarkupEscaped("ΔB(T)\t\r\n黑体"), "ΔB(T)\t\r\n黑体");
}

}  // namespace
}  // namespace corvane
