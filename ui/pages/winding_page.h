#pragma once

#include "ui/pages/window_model.h"

namespace corvane::ui {

class PageFlow;

class WindingPage : public WindowModel {
 public:
  WindingPage(PageFlow& flow, Messages& messages);

 private:
  PageFlow& flow_;
};

}  // namespace corvane::ui
