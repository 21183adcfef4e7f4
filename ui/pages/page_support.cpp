/*
 * Snapshots a window's box texts for the calculations and puts their results back.
 */
#include "ui/pages/page_support.h"

namespace corvane::ui {

flyback::BoxTexts BoxTextsOf(const WindowModel& window) {
  flyback::BoxTexts texts;
  for (const auto& b : window.boxes()) texts.emplace(b->name(), b->text());
  return texts;
}

void Apply(const flyback::CalcResult& result, WindowModel& window, DesignState& state) {
  // The state goes first, since a setText below can raise change handlers that read it.
  state = result.state;
  for (const auto& write : result.writes) window.box(write.box).setText(write.text);
}

}  // namespace corvane::ui
