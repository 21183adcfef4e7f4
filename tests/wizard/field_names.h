// Short names for the tests of the pages and the windows: the field enums of
// the four pages, and the control name a page model and its view give a field.
#pragma once

#include "flyback/electrical_fields.h"
#include "flyback/loss_fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"

namespace corvane::ui {

using E = flyback::electrical::Field;
using T = flyback::transformer::Field;
using W = flyback::winding::Field;
using L = flyback::loss::Field;

// The control name of a field, as the page models name their boxes.
template <class F>
constexpr const char* C(F field) {
  return Describe(field).control;
}

}  // namespace corvane::ui
