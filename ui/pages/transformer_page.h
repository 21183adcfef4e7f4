#pragma once

#include "ui/pages/window_model.h"

namespace corvane::ui {

class PageFlow;

class TransformerPage : public WindowModel {
 public:
  TransformerPage(PageFlow& flow, Messages& messages);

 private:
  PageFlow& flow_;
};

}  // namespace corvane::ui
