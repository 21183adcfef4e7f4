// The handler that docs/architecture.md's recipe for a new calculation
// shows, compiled as the docs write it (the build takes the lines from the
// docs) and run on page 2 with its row kRatioLimits.
#include <gtest/gtest.h>

#include "tests/support/typical_design.h"
#include "wizard/transformer_page.h"

namespace corvane::ui {
namespace {

namespace fc = flyback::calc;

class RecipePage : public TransformerPage {
 public:
  using TransformerPage::TransformerPage;

  void handler() {
#include "recipe_handler.inc"
  }
};

TEST(Recipe, TheDocsHandlerRunsItsCalculationAndTakesItsResults) {
  RecordedMessages messages;
  PageFlow flow(messages, nullptr);
  flow.state() = testing::Typical().afterPage1;
  RecipePage page(flow, messages);
  page.handler();
  using T = flyback::transformer::Field;
  for (T f : {T::N1, T::N2, T::N3, T::NMin, T::NMax}) {
    const flyback::FieldDesc& d = flyback::transformer::Describe(f);
    EXPECT_EQ(page.box(f).text(), testing::TypicalTextOf(d)) << d.key;
  }
  EXPECT_EQ(flow.state().N2, 2.77f);
}

}  // namespace
}  // namespace corvane::ui
