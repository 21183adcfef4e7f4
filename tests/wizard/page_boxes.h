// Every box text of the wizard pages a flow has created, page by page: a
// whole wizard as the tests of replays compare it.
#pragma once

#include <string>
#include <vector>

#include "wizard/page_flow.h"
#include "wizard/walk.h"

namespace corvane::ui {

inline std::vector<std::vector<std::string>> Boxes(PageFlow& flow) {
  std::vector<std::vector<std::string>> all;
  for (WindowId id : kWizardPages) {
    auto& texts = all.emplace_back();
    if (WindowModel* w = flow.window(id)) {
      for (const auto& b : w->boxes()) texts.push_back(b->text());
    }
  }
  return all;
}

}  // namespace corvane::ui
