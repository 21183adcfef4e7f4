// The default texts of the wizard's input boxes, as each page starts.
#pragma once

#include "flyback/calc_result.h"

namespace corvane::flyback {

BoxTexts ElectricalDefaults();

}  // namespace corvane::flyback
