#include "ui/widgets/views.h"

namespace corvane::ui {

std::unique_ptr<TopLevelView> MakeWindingPageView(PageFlow& flow, WindowModel& model) {
  auto page = std::make_unique<PageWindow>(flow, model, "Tamo-Flyback_Step3", 10110, 6540);
  page->controls().finish();
  return page;
}

}  // namespace corvane::ui
