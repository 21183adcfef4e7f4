#include "ui/widgets/views.h"

namespace corvane::ui {

std::unique_ptr<TopLevelView> MakeLossPageView(PageFlow& flow, WindowModel& model) {
  auto page = std::make_unique<PageWindow>(flow, model, "Tamo-Flyback_Step4", 10110, 6630);
  page->controls().finish();
  return page;
}

}  // namespace corvane::ui
