#include "ui/widgets/views.h"

namespace corvane::ui {

std::unique_ptr<TopLevelView> MakeTransformerPageView(PageFlow& flow, WindowModel& model) {
  auto page = std::make_unique<PageWindow>(flow, model, "Tamo-Flyback_Step2", 10185, 7335);
  page->controls().finish();
  return page;
}

}  // namespace corvane::ui
