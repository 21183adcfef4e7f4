// The batch calculator's view of the walk through the wizard
// (wizard/walk.h) and of the fields a command line names by key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flyback/fields.h"
#include "flyback/loss_fields.h"
#include "wizard/walk.h"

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

// A field by its command-line key: an input, which a command line can give a
// text for, or a result (page 4's mode caption among them).
using Key = flyback::FieldDesc;

// Every input key, page by page, in the order the windows show their boxes.
const std::vector<const Key*>& Keys();
// Every key, inputs and results, page by page in the windows' order: the
// rows of `keys`, the "values" of the JSON and the CSV columns.
const std::vector<const Key*>& AllKeys();
// The input field with that key; nullptr for any other name, results included.
const Key* FindKey(std::string_view name);
// Why FindKey refuses the name, in one line: "unknown key 'vac_mn' (corvane-cli
// keys lists them)", or that the key is a result's.
std::string NotAnInput(std::string_view name);

// The text of AllKeys()[k] in a design, as Design::text gives it (nullptr for
// a page not reached), without looking the box up by name.
const std::string* KeyText(const Design& design, std::size_t k);
// "input" or "result".
const char* RoleName(const Key& key);

}  // namespace corvane::cli
