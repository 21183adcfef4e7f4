// The catalogue's data as the build step reads it from data/mas/: one row
// per core shape, coil former and material, each dimension with the limits
// the data gives. The tables themselves are generated
// (catalogue/table_generator.cpp); the catalogue turns them into figures.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace corvane::catalogue::raw {

// Which of a dimension's figures the data gives.
enum Given : std::uint8_t { kMinimum = 1, kMaximum = 2, kNominal = 4 };

// One lettered dimension in metres (or, for an angle, in degrees); a figure
// the data does not give is 0.
struct Dimension {
  const char* letter;
  double minimum;
  double maximum;
  double nominal;
  std::uint8_t given;
};

// The rows of the shapes and of the coil formers: their dimensions are
// `dimensions[first_dimension, first_dimension + dimension_count)`.
struct Shape {
  const char* name;
  const char* family;
  const char* subtype;
  std::uint32_t line;  // in core_shapes.ndjson, from 1
  std::uint32_t first_dimension;
  std::uint32_t dimension_count;
  std::uint32_t first_alias;
  std::uint32_t alias_count;
};

struct Bobbin {
  const char* name;
  const char* family;
  const char* shape;   // the core shape it is made for
  const char* maker;   // empty when the data names none
  std::uint32_t line;  // in bobbins.ndjson, from 1
  std::uint32_t first_dimension;
  std::uint32_t dimension_count;
  std::uint32_t pins;  // the number of pins; 0 when the data gives none
};

// Saturation flux density in T at a temperature in degrees C.
struct SaturationPoint {
  double temperature;
  double flux_density;
};

// Initial permeability at a temperature; `at_temperature` is false for a
// single figure the data gives without one.
struct PermeabilityPoint {
  double temperature;
  double value;
  bool at_temperature;
};

// Pv = k * f^alpha * B^beta * (ct2 * T^2 - ct1 * T + ct0) in W/m^3 for f in
// Hz between the limits, B the peak flux density in T and T in degrees C.
struct SteinmetzRange {
  double minimum_frequency;
  double maximum_frequency;
  double k;
  double alpha;
  double beta;
  double ct0;
  double ct1;
  double ct2;
};

struct Material {
  const char* name;
  const char* family;
  const char* maker;
  const char* datasheet;     // the maker's page the data cites, or empty
  std::uint32_t line;        // in core_materials_power_ferrites.ndjson, from 1
  double curie_temperature;  // degrees C
  double density;            // kg/m^3, 0 when not given
  std::uint32_t first_saturation;
  std::uint32_t saturation_count;
  std::uint32_t first_permeability;
  std::uint32_t permeability_count;
  std::uint32_t first_range;
  std::uint32_t range_count;
};

struct Tables {
  std::span<const Shape> shapes;
  std::span<const Dimension> shape_dimensions;
  std::span<const char* const> aliases;
  std::span<const Bobbin> bobbins;
  std::span<const Dimension> bobbin_dimensions;
  std::span<const Material> materials;
  std::span<const SaturationPoint> saturation;
  std::span<const PermeabilityPoint> permeability;
  std::span<const SteinmetzRange> ranges;
  const char* revision;  // of the data's source
};

// The generated tables.
const Tables& Data();

}  // namespace corvane::catalogue::raw
