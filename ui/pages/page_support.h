// What every wizard page does with a calculation's result.
#pragma once

#include "core/design_state.h"
#include "flyback/calc_result.h"
#include "ui/pages/window_model.h"

namespace corvane::ui {

// The texts of all the window's boxes, as the calculations read them.
flyback::BoxTexts BoxTextsOf(const WindowModel& window);

// Takes the result's record, then writes its texts into their boxes in
// order; each write that changes a text raises that box's change handling.
void Apply(const flyback::CalcResult& result, WindowModel& window, DesignState& state);

}  // namespace corvane::ui
