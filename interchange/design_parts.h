// The catalogue parts a design is built on, as a document describes them.
#pragma once

#include <vector>

#include "catalogue/materials.h"
#include "catalogue/shapes.h"
#include "interchange/mas_document.h"
#include "wizard/walk.h"

namespace corvane::interchange {

// A core shape and material of the catalogue as a document names them: the
// shape's and the material's names, the coil former page 3 takes for the
// shape (none for one derived from its window, which has no name), and the
// shape of the centre leg as its family has it.
CoreParts PartsOf(const catalogue::Shape& shape, const catalogue::Material& material);

// The centre leg of a family's shapes: "round" (ETD, ER, EQ, EC, PQ, RM, P,
// PM, EP), "rectangular" (E, EFD, U), empty for the others.
const char* CentreLegShape(std::string_view family);

// The core shape, material and coil former the design chooses from the
// catalogue (wizard/parts.h), as PartsOf names them; a part the design does
// not name is empty, and so is one the catalogue does not know.
CoreParts PartsOfDesign(const ui::PartChoice& parts);

}  // namespace corvane::interchange
