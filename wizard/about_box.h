// The About box: who made Corvane and how to reach them. Sure, Enter, Esc and
// the close box all dismiss it and return to the main window.
#pragma once

#include "wizard/window_model.h"

namespace corvane::ui {

class PageFlow;

class AboutBox : public WindowModel {
 public:
  AboutBox(PageFlow& flow, Messages& messages);
};

}  // namespace corvane::ui
