// The batch calculator's view of the walk through the wizard
// (ui/pages/walk.h) and of the fields a command line names by key.
#pragma once

#include <string_view>
#include <vector>

#include "flyback/fields.h"
#include "flyback/loss_fields.h"
#include "ui/pages/walk.h"

namespace corvane::cli {

using ui::Design;
using ui::PageBoxes;
using ui::PageNumber;
using ui::RunDesign;
using ui::Setting;

inline constexpr const auto& kPages = ui::kWizardPages;
inline constexpr int kPageCount = static_cast<int>(flyback::kPageCount);
// Page 4's conduction mode label, published beside the boxes.
inline constexpr const char* kModeLabel = flyback::loss::Describe(flyback::loss::Field::Mode).control;

// A field a command line can give a text for: an input of one of the pages.
using Key = flyback::FieldDesc;

// Every key, page by page, in the order the windows show their boxes.
const std::vector<const Key*>& Keys();
// The input field with that key; nullptr for any other name, results included.
const Key* FindKey(std::string_view name);

}  // namespace corvane::cli
