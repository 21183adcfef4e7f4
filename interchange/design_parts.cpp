#include "interchange/design_parts.h"

#include "wizard/parts.h"

namespace corvane::interchange {

CoreParts PartsOfDesign(const ui::PartChoice& choice) {
  CoreParts parts;
  if (!choice.core.empty()) {
    if (const catalogue::Shape* s = ui::LookUpCore(choice.core).shape) {
      parts.shape = s->name;
      parts.centreLegShape = s->round_centre_leg ? "round" : "rectangular";
      if (s->bobbin && !s->bobbin->derived) parts.bobbin = s->bobbin->name;
    }
  }
  if (!choice.material.empty()) {
    if (const catalogue::Material* m = ui::LookUpMaterial(choice.material).material) parts.material = m->name;
  }
  return parts;
}

}  // namespace corvane::interchange
