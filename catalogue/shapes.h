// Ferrite core shapes and their coil formers, from the catalogue's data
// (data/mas/, see its NOTICE). Every figure is in SI units: lengths in m,
// areas in m^2, volumes in m^3.
//
// The effective parameters are computed from the nominal dimensions (the
// mean of a dimension's minimum and maximum; a dimension given by one limit
// only is taken at that limit) by the method of IEC 60205 (see
// catalogue/path_sums.h), for the families listed by `FamiliesWithMethod()`.
// A shape of another family, or whose dimensions its family's method cannot
// use, is listed as not usable with the reason, and all its figures are 0.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/raw_tables.h"

namespace corvane::catalogue {

// The winding window of one side of the mated set: `width` from the centre
// leg's face to the outer leg's (radially for round legs), `height` between
// the two halves' yokes (both halves), `area` = width * height.
struct Window {
  double width = 0;
  double height = 0;
  double area = 0;
};

// The outline of the mated set (two halves, no gap): a box `width` x
// `height` x `depth`, or for a round core (`round`) a cylinder of diameter
// `width` (= `depth`) and length `height`; `surface` is the outline's outer
// surface (window openings not subtracted: on a wound part the winding fills
// them).
struct Envelope {
  double width = 0;
  double height = 0;
  double depth = 0;
  bool round = false;
  double surface = 0;
};

// A coil former's winding space: the winding width `bw` between the
// flanges, the winding depth `h` from the tube's outer face to the flanges'
// edge, the mean turn length `mtl` of a full build (the turn length at half
// the depth) and the winding area bw * h.
struct CoilFormer {
  std::string_view name;  // the data's name; empty when derived from the window
  bool derived = false;   // from the core's window with the margins of `kDerivedMargins`
  double bw = 0;
  double h = 0;
  double mtl = 0;
  double window_area = 0;
  unsigned pins = 0;  // the data's number of pins; 0 when it gives none (and for a derived former)
};

// How a coil former is derived from a core's window where the data has none
// that fits: the winding depth leaves max(radial_min, radial_share * width)
// of the window's width, two thirds of it on the centre leg's side (tube
// wall and clearance) and one third at the outer leg; the winding width
// leaves max(axial_min, axial_share * height) of the window's height for
// the flanges. The turns run around the centre leg at that offset (a round
// leg's circumference, or a rectangular leg's perimeter plus 2 pi times the
// offset).
struct DerivedMargins {
  double radial_min = 0.8e-3;
  double radial_share = 0.25;
  double leg_side = 2.0 / 3.0;
  double axial_min = 1.0e-3;
  double axial_share = 0.12;
};
inline constexpr DerivedMargins kDerivedMargins{};

// A coil former of the data that is not given for a shape, and why.
struct RejectedFormer {
  std::string_view name;
  std::string reason;
};

struct Shape {
  std::string_view name;
  std::string_view family;   // as the data names it: "e", "etd", "pq", ...
  std::string_view subtype;  // the data's family subtype, or empty
  std::vector<std::string_view> aliases;
  std::uint32_t line = 0;  // of the shape's row in data/mas/core_shapes.ndjson

  bool usable = false;
  std::string reason;  // why not, for a shape that is not usable

  // The effective parameters of the mated set.
  double ae = 0;
  double le = 0;
  double ve = 0;
  double amin = 0;
  double c1 = 0;  // sum of l/A, 1/m
  Window window;
  Envelope envelope;
  double surface_area() const { return envelope.surface; }
  bool round_centre_leg = false;  // else rectangular

  // The coil former page 3 uses: the first standard one of the data that
  // fits, else the first that fits, else one derived from the window (none,
  // with `bobbin_note` saying why, when the window leaves no room).
  std::optional<CoilFormer> bobbin;
  std::string bobbin_note;
  std::vector<CoilFormer> bobbins;  // every coil former of the data that fits
  std::vector<RejectedFormer> rejected_bobbins;

  std::span<const raw::Dimension> dimensions;
  // The nominal figure of a dimension (m; degrees for an angle), if the data
  // gives it.
  std::optional<double> dimension(std::string_view letter) const;
};

// Every shape of the data, in the data's order.
std::span<const Shape> Shapes();

// The shape of this name or alias; also found when the name differs only in
// letter case and spaces ("pq26/20"), as long as that names one shape.
const Shape* FindShape(std::string_view name);

// Up to `count` names of shapes closest to `name` (by edit distance,
// ignoring case and spaces), the closest first, for a message about a name
// that is not in the catalogue.
std::vector<std::string_view> ClosestShapeNames(std::string_view name, std::size_t count = 3);

// The families whose shapes have a method, in the order of the listing.
std::span<const std::string_view> FamiliesWithMethod();

// The nominal figure of a dimension of the data: the mean of minimum and
// maximum, else the nominal, else the one limit given.
double NominalOf(const raw::Dimension& d);

}  // namespace corvane::catalogue
