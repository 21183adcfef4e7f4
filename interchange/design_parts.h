// The catalogue parts a design's inputs name, as a document describes them.
#pragma once

#include "interchange/mas_document.h"
#include "wizard/walk.h"

namespace corvane::interchange {

// The core shape, material and coil former the design chooses from the
// catalogue (wizard/parts.h); a part the design does not name is empty, and
// so is one the catalogue does not know.
CoreParts PartsOfDesign(const ui::PartChoice& parts);

}  // namespace corvane::interchange
