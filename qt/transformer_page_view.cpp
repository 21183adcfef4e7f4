/*
 * Builds the second wizard page: the window comes first, then its ControlBuilder adds labels,
 * fields, buttons and lines in twips, and the finished page passes to the caller.
 */
#include <string>

#include "flyback/transformer_fields.h"
#include "qt/views.h"
#include "wizard/transformer_page.h"

namespace corvane::ui {

std::unique_ptr<TopLevelView> MakeTransformerPageView(PageFlow& flow, WindowModel& model) {
  auto page = std::make_unique<PageWindow>(flow, model, "Tamo-Flyback_Step2", 10185, 7335);
  ControlBuilder& c = page->controls();

  for (const flyback::Label& heading : flyback::transformer::kHeadings) c.label(heading);
  const std::string title = std::string("2 ") + flyback::transformer::kPageTitle;
  // The label copies its caption, so title need only outlive this call.
  c.label({"Label1(13)", {3840, 0, 3375, 255}, flyback::LabelLook::Transparent, title.c_str()})
      ->setFont(SimSun(10.5));
  c.label({"Label19", {4560, 6720, 855, 255}, flyback::LabelLook::Opaque, "Page 2/4"});
  c.fields(flyback::transformer::kFields);

  c.button(TransformerPage::kMakerButton, 7800, 120, 2175, 255, "Designed by Tamo");
  c.button(TransformerPage::kPrevButton, 120, 6840, 1215, 375, "Prev");
  c.button(TransformerPage::kNextButton, 8880, 6840, 1215, 375, "Next");

  c.line(0, 3360, 5160, 3360);      // Line1
  c.line(0, 1680, 0, 4440);         // Line2
  c.line(5040, 480, 5040, 3480);    // Line3
  c.line(10080, 3360, 4800, 3360);  // Line4
  c.line(10080, 0, 10080, 3480);    // Line5
  c.line(5040, 3120, 5040, 5400);   // Line6
  c.line(5040, 5400, 5040, 6600);   // Line7
  // Comes after the controls, since the tab order finds them by name and skips missing ones.
  c.finish();
  return page;
}

}  // namespace corvane::ui
