#include "ui/pages/winding_page.h"

#include "ui/pages/page_flow.h"

namespace corvane::ui {

WindingPage::WindingPage(PageFlow& flow, Messages& messages) : WindowModel(WindowId::Winding, messages), flow_(flow) {}

}  // namespace corvane::ui
