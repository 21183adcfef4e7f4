#pragma once

#include "ui/pages/window_model.h"

namespace corvane::ui {

class PageFlow;

class LossPage : public WindowModel {
 public:
  LossPage(PageFlow& flow, Messages& messages);

 private:
  PageFlow& flow_;
};

}  // namespace corvane::ui
