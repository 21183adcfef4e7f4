// A wizard without a display: the page flow with recorded messages and a
// recorded maker-page opener.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/wizard/field_names.h"
#include "wizard/page_flow.h"

namespace corvane::ui {

// Every box text of a window by control name, for comparing whole pages.
using PageTexts = std::map<std::string, std::string, std::less<>>;

inline PageTexts TextsOnPage(const WindowModel& window) {
  PageTexts texts;
  for (const auto& b : window.boxes()) texts.emplace(b->name(), b->text());
  return texts;
}

class WizardFixture : public ::testing::Test {
 protected:
  WizardFixture() : flow(messages, [this](WindowId owner) { openedFrom.push_back(owner); }) { flow.start(); }

  WindowModel& main() { return flow.created(WindowId::Main); }
  WindowModel& page1() { return *flow.window(WindowId::Electrical); }

  // Main window, Flyback(&N): page 1.
  WindowModel& openWizard() {
    main().click("FB");
    return page1();
  }

  std::string text(WindowModel& w, const char* box) { return w.box(box).text(); }

  RecordedMessages messages;
  std::vector<WindowId> openedFrom;
  PageFlow flow;
};

}  // namespace corvane::ui
