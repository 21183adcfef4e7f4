#include "flyback/winding_fields.h"
#include "qt/views.h"
#include "wizard/winding_page.h"

namespace corvane::ui {

std::unique_ptr<TopLevelView> MakeWindingPageView(PageFlow& flow, WindowModel& model) {
  auto page = std::make_unique<PageWindow>(flow, model, "Tamo-Flyback_Step3", 10110, 6540);
  ControlBuilder& c = page->controls();

  c.label({"Label1(13)", {3840, 0, 3375, 255}, flyback::LabelLook::Opaque, "3 Transformer Winding Desing"})
      ->setFont(SimSun(10.5));
  c.label({"Label22", {4680, 6240, 855, 255}, flyback::LabelLook::Opaque, "Page 3/4"});
  for (const flyback::Label& heading : flyback::winding::kHeadings) c.label(heading);
  c.fields(flyback::winding::kFields);

  c.button(WindingPage::kMakerButton, 7800, 120, 2175, 255, "Designed by Tamo");
  c.button(WindingPage::kPrevButton, 240, 6120, 1215, 375, "Prev");
  c.button(WindingPage::kNextButton, 8640, 6120, 1215, 375, "Next");

  c.line(0, 1560, 10080, 1560);     // Line1: the bobbin above the windings
  c.line(-5040, 3840, 5040, 3840);  // Line2 and
  c.line(5040, 3840, 10080, 3840);  // Line4: the primary above the secondary
  c.line(5040, 1680, 5040, 5400);   // Line3 and
  c.line(5040, 5280, 5040, 6120);   // Line6: the inputs beside the results
  c.finish();
  return page;
}

}  // namespace corvane::ui
