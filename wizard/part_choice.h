// The catalogue parts a design names (see wizard/parts.h).
#pragma once

#include <string>

namespace corvane::ui {

// A core shape and a material by their catalogue names; empty for none.
struct PartChoice {
  std::string core;
  std::string material;
  bool empty() const { return core.empty() && material.empty(); }
  bool operator==(const PartChoice&) const = default;
};

}  // namespace corvane::ui
