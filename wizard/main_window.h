// The title screen with its menus. Of its entries only Flyback(&N), About
// This System(&A) and Quit(&Q) act; the others close the menu and do nothing.
#pragma once

#include "wizard/window_model.h"

namespace corvane::ui {

class PageFlow;

// The maker's web address and e-mail address, build settings.
const char* MakerAddress();
const char* MakerMail();

class MainWindow : public WindowModel {
 public:
  MainWindow(PageFlow& flow, Messages& messages);

  // The menu entries, by name, in menu order.
  static const std::vector<std::string>& MenuEntries();
};

}  // namespace corvane::ui
