// The methods that turn a shape's nominal dimensions into its effective
// parameters, window and outline, one per family. The letters are those of
// IEC 62317 as the data uses them; every method says how it reads them in
// core_methods.cpp.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/path_sums.h"
#include "catalogue/raw_tables.h"
#include "catalogue/shapes.h"

namespace corvane::catalogue {

// A shape's dimensions by letter, at their nominal figures.
class Dimensions {
 public:
  explicit Dimensions(std::span<const raw::Dimension> dims) : dims_(dims) {}
  std::optional<double> get(std::string_view letter) const;

 private:
  std::span<const raw::Dimension> dims_;
};

// The centre leg a coil former is wound on: round (diameter `width`) or
// rectangular (`width` across the window, `depth` along the core).
struct CentreLeg {
  bool round = false;
  double width = 0;
  double depth = 0;
  double perimeter() const;
};

struct CoreGeometry {
  EffectiveParameters effective;
  Window window;
  Envelope envelope;
  CentreLeg leg;
};

// A core's figures, or why its method cannot give them.
struct CoreResult {
  std::optional<CoreGeometry> geometry;
  std::string reason;
};

// Whether a family has a method.
bool HasMethod(std::string_view family);

CoreResult ComputeCore(std::string_view family, const Dimensions& dims);

}  // namespace corvane::catalogue
