/*
 * Wires the one button to the flow, which must outlive this window's callback.
 */
#include "wizard/about_box.h"

#include "wizard/page_flow.h"

namespace corvane::ui {

AboutBox::AboutBox(PageFlow& flow, Messages& messages) : WindowModel(WindowId::About, messages) {
  addButton("cmdOK", [&flow] { flow.closeAbout(); });
  setTabOrder({"cmdOK"});
}

}  // namespace corvane::ui
