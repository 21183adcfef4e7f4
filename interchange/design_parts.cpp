#include "interchange/design_parts.h"

#include <string>

namespace corvane::interchange {

const char* CentreLegShape(std::string_view family) {
  for (std::string_view f : {"etd", "er", "eq", "ec", "pq", "rm", "p", "pm", "ep"}) {
    if (family == f) return "round";
  }
  for (std::string_view f : {"e", "efd", "u"}) {
    if (family == f) return "rectangular";
  }
  return "";
}

CoreParts PartsOf(const catalogue::Shape& shape, const catalogue::Material& material) {
  CoreParts parts;
  parts.shape = std::string(shape.name);
  parts.material = std::string(material.name);
  if (shape.bobbin && !shape.bobbin->derived) parts.bobbin = std::string(shape.bobbin->name);
  parts.centreLegShape = CentreLegShape(shape.family);
  return parts;
}

CoreParts PartsOfDesign(const std::vector<ui::Setting>&) { return {}; }

}  // namespace corvane::interchange
