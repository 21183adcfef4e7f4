// Catalogue parts in a design: a core shape and a material chosen by name.
// Choosing a core types its figures into the boxes as the designer would,
// page 2's Ae and page 3's coil former, so every figure of the pages follows
// from box texts as before; a material types nothing and is named by the
// design (its file, its sheet). An explicit text for one of those boxes
// wins over the core's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/materials.h"
#include "catalogue/shapes.h"
#include "wizard/walk.h"

namespace corvane::ui {

// The keys a command line and a design file name the parts under.
inline constexpr std::string_view kCoreKey = "core";
inline constexpr std::string_view kMaterialKey = "material";

// A part's name checked against the catalogue: the part, or why not, in one
// line: "unknown core 'PQ 26/21' (the closest: PQ 26/20, PQ 26/25, PQ 20/20)",
// or "core 'T 10/6/4' has no figures: no method yet for the family \"t\"".
struct CoreLookup {
  const catalogue::Shape* shape = nullptr;
  std::string reason;
};
CoreLookup LookUpCore(std::string_view name);
struct MaterialLookup {
  const catalogue::Material* material = nullptr;
  std::string reason;
};
MaterialLookup LookUpMaterial(std::string_view name);

// Why a part choice cannot be walked (the first part that fails), or empty.
std::string PartsRefusal(const PartChoice& parts);

// The texts choosing a core types, in the boxes' units: page 2's ae (mm2,
// to 0.1), page 3's bobbin (the shape's name), bw and h (mm, to 0.01) and
// mtl (mm, to 0.1), from the shape's coil former. A shape without a coil
// former types only ae and bobbin.
std::vector<Setting> CoreTexts(const catalogue::Shape& shape);

// The settings of a walk of a design that names parts: the texts the core
// types, then `settings`, so that a text `settings` give one of those boxes
// wins. A part the catalogue does not know types nothing (callers check the
// names first, PartsRefusal).
std::vector<Setting> WithParts(const PartChoice& parts, const std::vector<Setting>& settings);

// RunDesign of WithParts(parts, settings), the design noting the parts.
Design RunDesign(const PartChoice& parts, const std::vector<Setting>& settings);

// The designer chooses parts in the windows (the catalogue dialog): the flow
// notes them, and a core's texts are typed as the designer would type them,
// into page 2's box at once and into page 3's at once if it has been shown,
// else at its first showing after its own load step. Choosing no core
// types nothing.
void ChooseParts(PageFlow& flow, const PartChoice& parts);

}  // namespace corvane::ui
