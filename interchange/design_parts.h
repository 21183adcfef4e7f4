// The catalogue parts a design's inputs name, as a document describes them.
#pragma once

#include <vector>

#include "interchange/mas_document.h"
#include "wizard/walk.h"

namespace corvane::interchange {

// The core shape, material and coil former the settings choose from the
// catalogue. A design names none of them yet: Ae and the bobbin's figures
// are typed as texts, and their part is empty.
CoreParts PartsOfDesign(const std::vector<ui::Setting>& settings);

}  // namespace corvane::interchange
