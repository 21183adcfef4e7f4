/*
 * Turns catalogue records, or the part names a design gives, into the strings of CoreParts; both
 * ways go through NameShape, so the coil former and centre leg come from the same shape as the
 * name.
 */
#include "interchange/design_parts.h"

#include <string>

#include "wizard/parts.h"

namespace corvane::interchange {

namespace {

void NameShape(CoreParts& parts, const catalogue::Shape& shape) {
  parts.shape = std::string(shape.name);
  // Left empty otherwise, and the document then takes page 3's bobbin text.
  if (shape.bobbin && !shape.bobbin->derived) parts.bobbin = std::string(shape.bobbin->name);
  parts.centreLegShape = CentreLegShape(shape.family);
}

}  // namespace

const char* CentreLegShape(std::string_view family) {
  // Whole, lower-case names only: "etd" matches, "ETD" does not.
  for (std::string_view f : {"etd", "er", "eq", "ec", "pq", "rm", "p", "pm", "ep"}) {
    if (family == f) return "round";
  }
  for (std::string_view f : {"e", "efd", "u"}) {
    if (family == f) return "rectangular";
  }
  // With an empty result the document's gap carries no shape.
  return "";
}

CoreParts PartsOf(const catalogue::Shape& shape, const catalogue::Material& material) {
  CoreParts parts;
  NameShape(parts, shape);
  parts.material = std::string(material.name);
  return parts;
}

CoreParts PartsOfDesign(const ui::PartChoice& choice) {
  CoreParts parts;
  if (!choice.core.empty()) {
    if (const catalogue::Shape* s = ui::LookUpCore(choice.core).shape) NameShape(parts, *s);
  }
  if (!choice.material.empty()) {
    if (const catalogue::Material* m = ui::LookUpMaterial(choice.material).material) {
      parts.material = std::string(m->name);
    }
  }
  return parts;
}

}  // namespace corvane::interchange
