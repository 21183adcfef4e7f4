#include <string>

#include "flyback/loss_fields.h"
#include "qt/views.h"
#include "wizard/loss_page.h"

namespace corvane::ui {

std::unique_ptr<TopLevelView> MakeLossPageView(PageFlow& flow, WindowModel& model) {
  auto page = std::make_unique<PageWindow>(flow, model, "Tamo-Flyback_Step4", 10110, 6630);
  ControlBuilder& c = page->controls();

  const std::string title = std::string("4 ") + flyback::loss::kPageTitle;
  c.label({"Label1(13)", {3000, 0, 4215, 255}, flyback::LabelLook::Transparent, title.c_str()})
      ->setFont(SimSun(10.5));
  c.button(LossPage::kMakerButton, 7680, 120, 2175, 255, "Designed by Tamo");
  for (const flyback::Label& heading : flyback::loss::kHeadings) c.label(heading);
  c.fields(flyback::loss::kFields);

  c.line(0, 1080, 10080, 1080);     // Line1, the operating point above the sides
  c.line(4920, 1200, 4920, 4920);   // Line3, inputs from results
  c.line(-5160, 3360, 4920, 3360);  // Line2, left half of the rule between the sides
  c.line(4920, 3360, 9960, 3360);   // Line4, its right half
  c.line(4920, 4800, 4920, 5400);   // Line6

  c.button(LossPage::kPrevButton, 240, 6120, 1215, 375, "Prev");
  c.label({"Label22", {4440, 6360, 855, 255}, flyback::LabelLook::Transparent, "Page 4/4"});
  c.button(LossPage::kMainButton, 8640, 6120, 1215, 375, "Main");
  c.finish();
  return page;
}

}  // namespace corvane::ui
