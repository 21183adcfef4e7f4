/*
 * Builds the title screen's buttons from one list of entry names and ties three of them to the
 * page flow.
 */
#include "wizard/main_window.h"

#include "wizard/page_flow.h"

// CORVANE_MAKER_URL and CORVANE_MAKER_MAIL come from the build settings of
// the same names.

namespace corvane::ui {

const char* MakerAddress() { return CORVANE_MAKER_URL; }
const char* MakerMail() { return CORVANE_MAKER_MAIL; }

const std::vector<std::string>& MainWindow::MenuEntries() {
  static const std::vector<std::string> entries = {"FB",  "FW", "zzkcl", "FGX2", "DWXXWH",
                                                   "JSQ", "SL", "SYSM",  "ABOUT"};
  return entries;
}

MainWindow::MainWindow(PageFlow& flow, Messages& messages) : WindowModel(WindowId::Main, messages) {
  for (const std::string& entry : MenuEntries()) {
    // An entry that matches no name below keeps this empty action, so its button does nothing. The
    // actions hold the flow by reference, so it has to outlive the window.
    std::function<void()> action = [] {};
    if (entry == "FB") action = [&flow] { flow.move(WindowId::Main, WindowId::Electrical); };
    if (entry == "ABOUT") action = [&flow] { flow.openAbout(); };
    if (entry == "FGX2") action = [&flow] { flow.close(WindowId::Main); };
    addButton(entry, action);
  }
}

}  // namespace corvane::ui
