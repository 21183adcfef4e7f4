#include "ui/pages/loss_page.h"

#include "ui/pages/page_flow.h"

namespace corvane::ui {

LossPage::LossPage(PageFlow& flow, Messages& messages) : WindowModel(WindowId::Loss, messages), flow_(flow) {}

}  // namespace corvane::ui
