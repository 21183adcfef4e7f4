#include "interchange/design_parts.h"

namespace corvane::interchange {

CoreParts PartsOfDesign(const std::vector<ui::Setting>&) { return {}; }

}  // namespace corvane::interchange
