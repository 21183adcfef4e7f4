#include "catalogue/coil_formers.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

namespace corvane::catalogue {

namespace {

constexpr double kPi = std::numbers::pi;

std::string Mm(double metres) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g mm", metres * 1e3);
  return text;
}

struct Unreadable {
  std::string reason;
};

class Letters {
 public:
  explicit Letters(std::span<const raw::Dimension> dims) : dims_(dims) {}
  double operator()(std::string_view letter) const {
    const auto v = dims_.get(letter);
    if (!v) throw Unreadable{"the data gives no dimension " + std::string(letter)};
    if (!(*v > 0)) throw Unreadable{"dimension " + std::string(letter) + " is not positive"};
    return *v;
  }
  std::optional<double> optional(std::string_view letter) const { return dims_.get(letter); }

 private:
  Dimensions dims_;
};

void Require(bool holds, const std::string& reason) {
  if (!holds) throw Unreadable{reason};
}

// The winding space of a former: its tube (round of diameter `tube`, or a
// rectangle `tube` x `tube_depth` across the window and along the core),
// its bore, the winding width and depth, and its overall length where the
// data gives it.
struct Space {
  bool round = true;
  double bore = 0, bore_depth = 0;
  double tube = 0, tube_depth = 0;
  double bw = 0, h = 0;
  std::optional<double> length;
};

// A round tube: flange diameter, tube diameter and bore.
Space Round(double flange, double tube, double bore, double bw, std::optional<double> length) {
  Require(tube < flange, "the flanges (" + Mm(flange) + ") are not wider than the tube (" + Mm(tube) + ")");
  Require(bore < tube, "the bore (" + Mm(bore) + ") is not narrower than the tube (" + Mm(tube) + ")");
  return {true, bore, bore, tube, tube, bw, (flange - tube) / 2, length};
}

// A rectangular tube with bore f x c (across the window and along the
// core), wall s1, flanges of width e across the window (and of thickness s2
// each at both ends of the overall length l).
Space Rectangular(double f, double c, double s1, double e, double s2, double l) {
  const double tube = f + 2 * s1;
  Require(tube < e, "the flanges (" + Mm(e) + ") are not wider than the tube (" + Mm(tube) + ")");
  Require(2 * s2 < l, "the flanges (2 x " + Mm(s2) + ") leave no winding width in " + Mm(l));
  return {false, f, c, tube, c + 2 * s1, l - 2 * s2, (e - tube) / 2, l};
}

// How each family's formers name their dimensions.
Space Read(std::string_view family, const Letters& d) {
  if (family == "etd") return Round(d("d1"), d("d2"), d("d3"), d("h2"), d.optional("h1"));
  if (family == "pq" || family == "ec") return Round(d("D1"), d("D2"), d("D3"), d("H2"), d.optional("H1"));
  if (family == "rm") {
    // H2 the overall length, H4 and H5 the two flanges.
    const double length = d("H2");
    return Round(d("D1"), d("D2"), d("D3"), length - d("H4") - d("H5"), length);
  }
  if (family == "ep") {
    // h the overall length, s the tube's wall; the data gives no flange, which
    // is taken as thick as the wall.
    const double length = d("h");
    return Round(d("d1"), d("d2"), d("d3"), length - 2 * d("s"), length);
  }
  if (family == "pm") {
    // h the overall length, s1 a flange, s2 the tube's wall.
    const double length = d("h");
    return Round(d("d1"), d("d2"), d("d3"), length - 2 * d("s1"), length);
  }
  if (family == "e" || family == "er") return Rectangular(d("f"), d("c"), d("s1"), d("e"), d("s2"), d("l2"));
  if (family == "efd") return Rectangular(d("f1"), d("f3"), d("S1"), d("e"), d("S2"), d("d"));
  throw Unreadable{"no reading of the coil formers of the family \"" + std::string(family) + "\""};
}

double MeanTurn(const Space& s) {
  // The turn at half the depth: a circle, or the tube's rectangle with
  // corners rounded to h/2.
  if (s.round) return kPi * (s.tube + s.h);
  return 2 * (s.tube + s.tube_depth) + kPi * s.h;
}

}  // namespace

FormerResult ReadFormer(const raw::Bobbin& bobbin, std::span<const raw::Dimension> dims,
                        const CoreGeometry& core) {
  try {
    const Space s = Read(bobbin.family, Letters(dims));
    Require(s.bw > 0 && s.h > 0, "no winding space");
    const CentreLeg& leg = core.leg;
    if (leg.round) {
      Require(s.bore >= leg.width && s.bore_depth >= leg.width,
              "its bore (" + Mm(std::min(s.bore, s.bore_depth)) + ") is narrower than the centre leg (" +
                  Mm(leg.width) + ")");
    } else {
      Require(s.bore >= leg.width,
              "its bore (" + Mm(s.bore) + ") is narrower than the centre leg (" + Mm(leg.width) + ")");
      Require(!s.round ? s.bore_depth >= leg.depth : s.bore >= leg.depth,
              "its bore is shallower than the centre leg (" + Mm(leg.depth) + ")");
    }
    const double reach = s.tube / 2 + s.h;  // from the leg's axis across the window
    const double room = leg.width / 2 + core.window.width;
    Require(reach <= room,
            "its flanges reach " + Mm(reach) + " from the centre leg's axis, the window " + Mm(room));
    const double length = s.length.value_or(s.bw);
    Require(length <= core.window.height,
            "it is " + Mm(length) + " long, the window " + Mm(core.window.height) + " high");
    CoilFormer f;
    f.name = bobbin.name;
    f.bw = s.bw;
    f.h = s.h;
    f.mtl = MeanTurn(s);
    f.window_area = s.bw * s.h;
    f.pins = bobbin.pins;
    return {f, {}};
  } catch (const Unreadable& u) {
    return {std::nullopt, u.reason};
  }
}

FormerResult DeriveFormer(const CoreGeometry& core) {
  const DerivedMargins& m = kDerivedMargins;
  const Window& w = core.window;
  const double radial = std::max(m.radial_min, m.radial_share * w.width);
  const double axial = std::max(m.axial_min, m.axial_share * w.height);
  if (!(w.width > radial) || !(w.height > axial)) {
    return {std::nullopt, "the window (" + Mm(w.width) + " x " + Mm(w.height) +
                              ") leaves no room for a coil former after the margins"};
  }
  CoilFormer f;
  f.derived = true;
  f.h = w.width - radial;
  f.bw = w.height - axial;
  f.mtl = core.leg.perimeter() + 2 * kPi * (m.leg_side * radial + f.h / 2);
  f.window_area = f.bw * f.h;
  return {f, {}};
}

}  // namespace corvane::catalogue
