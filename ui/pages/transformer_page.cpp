#include "ui/pages/transformer_page.h"

#include "ui/pages/page_flow.h"

namespace corvane::ui {

TransformerPage::TransformerPage(PageFlow& flow, Messages& messages) : WindowModel(WindowId::Transformer, messages), flow_(flow) {}

}  // namespace corvane::ui
