#include "catalogue/core_methods.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// A method's refusal: the first problem found with the dimensions.
struct Refusal {
  std::string reason;
};

// The dimensions a method reads: each present and positive.
class Reader {
 public:
  explicit Reader(const Dimensions& dims) : dims_(dims) {}
  double operator()(std::string_view letter) const {
    const auto v = dims_.get(letter);
    if (!v) throw Refusal{"the data gives no dimension " + std::string(letter)};
    if (!(*v > 0)) throw Refusal{"dimension " + std::string(letter) + " is not positive"};
    return *v;
  }
  // A dimension that may be absent (then `otherwise`), but not negative.
  double optional(std::string_view letter, double otherwise) const {
    const auto v = dims_.get(letter);
    if (!v) return otherwise;
    if (*v < 0) throw Refusal{"dimension " + std::string(letter) + " is negative"};
    return *v;
  }

 private:
  const Dimensions& dims_;
};

void Require(bool holds, const std::string& reason) {
  if (!holds) throw Refusal{reason};
}

// The outer legs of an E-shaped core whose window is bounded by a circle of
// diameter E about the centre leg: the parts of the two bands
// G/2 <= |x| <= A/2, |y| <= C/2 outside that circle. With G = 0 the legs'
// inner faces are the circle's arcs (ETD); with G = E they are flat (the
// window a rectangle); in between, flat at G/2 and curved where the circle
// reaches beyond (PQ, EQ).
double OuterLegs(double A, double C, double E, double G) {
  const double band = (A - G) / 2 * C;
  return 2 * (band - CircleInBand(E / 2, C / 2, G / 2, A / 2));
}

Envelope Box(double width, double height, double depth) {
  return {width, height, depth, false, 2 * (width * height + width * depth + height * depth)};
}

Envelope Cylinder(double diameter, double height) {
  return {diameter, height, diameter, true, 2 * kPi * diameter * diameter / 4 + kPi * diameter * height};
}

// E-shaped cores (e, efd, etd, er, ec, eq, pq). A overall width, B height of
// one half, C depth, D half the window height, E window width, F centre-leg
// width (diameter for a round leg); yoke thickness h = B - D. The flux of
// the centre leg parts into two equal halves, so the two sides are taken as
// one circuit of doubled area: the centre leg (2D, a1), the yokes (E - F, 2 C h),
// the outer legs together (2D, a3), two corners at the centre leg (the path
// at u1 from the leg's face and h/2 from the window) and two at the outer
// legs (half the outer leg's mean width s = a3 / 2C, and h/2).
CoreGeometry ETypeCore(const Reader& d, double a1, double u1, double a3, CentreLeg leg) {
  const double A = d("A"), B = d("B"), C = d("C"), D = d("D"), E = d("E"), F = d("F");
  Require(F < E, "the centre leg F (" + Mm(F) + ") is not narrower than the window E (" + Mm(E) + ")");
  Require(E < A, "the window E (" + Mm(E) + ") is not narrower than the core A (" + Mm(A) + ")");
  Require(D < B, "the window D (" + Mm(D) + ") is not lower than the half B (" + Mm(B) + ")");
  Require(a1 > 0, "the centre leg has no cross-section");
  Require(a3 > 0, "the outer legs have no cross-section");
  const double h = B - D;
  const double a2 = 2 * C * h;
  const double s = a3 / (2 * C);
  PathSums p;
  p.add(2 * D, a1);
  p.add(E - F, a2);
  p.add(2 * D, a3);
  p.addCorners(2, u1, h / 2, a1, a2);
  p.addCorners(2, s / 2, h / 2, a3, a2);
  CoreGeometry g;
  g.effective = p.result();
  g.window = {(E - F) / 2, 2 * D, (E - F) / 2 * 2 * D};
  g.envelope = Box(A, 2 * B, C);
  g.leg = leg;
  return g;
}

// A rectangular centre leg parts sideways: each half's path runs a quarter
// of its width from its face.
double RectangularLegOffset(double width) { return width / 4; }

// A round centre leg parts into two half discs: each half's path runs
// through its centroid, r (1 - 4 / 3 pi) from its face.
double RoundLegOffset(double diameter) { return diameter / 2 * (1 - 4 / (3 * kPi)); }

CoreGeometry RoundLegECore(const Reader& d, double a3) {
  const double C = d("C"), F = d("F");
  Require(F <= C, "the round centre leg F (" + Mm(F) + ") is wider than the depth C (" + Mm(C) + ")");
  return ETypeCore(d, kPi * F * F / 4, RoundLegOffset(F), a3, {true, F, F});
}

// E: a rectangular centre leg F x C, flat outer legs.
CoreGeometry ECore(const Reader& d) {
  const double A = d("A"), C = d("C"), E = d("E"), F = d("F");
  return ETypeCore(d, C * F, RectangularLegOffset(F), C * (A - E), {false, F, C});
}

// EFD: a flat rectangular centre leg F x F2 (F2 along the depth C), flat
// outer legs over the whole depth.
CoreGeometry EfdCore(const Reader& d) {
  const double A = d("A"), C = d("C"), E = d("E"), F = d("F"), F2 = d("F2");
  Require(F2 <= C, "the centre leg's depth F2 (" + Mm(F2) + ") exceeds the core's depth C (" + Mm(C) + ")");
  return ETypeCore(d, F * F2, RectangularLegOffset(F), C * (A - E), {false, F, F2});
}

// ETD: a round centre leg, the outer legs' inner faces arcs of diameter E.
CoreGeometry EtdCore(const Reader& d) { return RoundLegECore(d, OuterLegs(d("A"), d("C"), d("E"), 0)); }

// ER: a round centre leg and flat outer legs (E the window's width); where
// the data gives G, the outer legs are flat at G/2 and curved (diameter E)
// beyond, as for PQ.
CoreGeometry ErCore(const Reader& d) {
  const double E = d("E");
  const double G = d.optional("G", E);
  Require(G <= E, "the outer legs' width G (" + Mm(G) + ") exceeds the window E (" + Mm(E) + ")");
  return RoundLegECore(d, OuterLegs(d("A"), d("C"), E, G));
}

// EC: a round centre leg, flat outer legs, each with a groove of width s and
// depth (A - T)/2 in its outer face (for the clamp) where the data gives them.
CoreGeometry EcCore(const Reader& d) {
  const double A = d("A"), C = d("C"), E = d("E");
  const double s = d.optional("s", 0), T = d.optional("T", A);
  Require(T <= A, "the groove's base T (" + Mm(T) + ") lies beyond the core A (" + Mm(A) + ")");
  Require(T >= E, "the groove's base T (" + Mm(T) + ") lies inside the window E (" + Mm(E) + ")");
  Require(s < C, "the groove s (" + Mm(s) + ") is not narrower than the depth C (" + Mm(C) + ")");
  return RoundLegECore(d, C * (A - E) - s * (A - T));
}

// PQ and EQ: a round centre leg; the outer legs reach from G/2 to A/2 over
// the whole depth C, their inner faces curved (diameter E) where the circle
// reaches beyond G/2.
CoreGeometry PqCore(const Reader& d) {
  const double A = d("A"), C = d("C"), E = d("E"), G = d("G");
  Require(G < A, "the outer legs' width G (" + Mm(G) + ") is not narrower than the core A (" + Mm(A) + ")");
  return RoundLegECore(d, OuterLegs(A, C, E, G));
}

// U: two U halves, A overall width, B height of one half, C depth, D half
// the window height, E window width; legs (A - E)/2 wide, yokes h = B - D
// thick. One circuit: both legs (4D), both yokes (2E), four corners.
CoreGeometry UCore(const Reader& d) {
  const double A = d("A"), B = d("B"), C = d("C"), D = d("D"), E = d("E");
  Require(E < A, "the window E (" + Mm(E) + ") is not narrower than the core A (" + Mm(A) + ")");
  Require(D < B, "the window D (" + Mm(D) + ") is not lower than the half B (" + Mm(B) + ")");
  const double s = (A - E) / 2, h = B - D;
  PathSums p;
  p.add(4 * D, C * s);
  p.add(2 * E, C * h);
  p.addCorners(4, s / 2, h / 2, C * s, C * h);
  CoreGeometry g;
  g.effective = p.result();
  g.window = {E, 2 * D, E * 2 * D};
  g.envelope = Box(A, 2 * B, C);
  g.leg = {false, s, C};
  return g;
}

// Pot-shaped cores (p, pm): A outer diameter, E inner diameter of the wall,
// F diameter of the centre post, H its hole (none when absent), B height of
// one half, D half the window height. The yokes are annular discs of
// thickness h = B - D between the post and the wall, whose cross-section
// 2 pi r h grows with the radius: each adds ln(r3/r2) / (2 pi h) to C1 and
// (1/r2 - 1/r3) / (4 pi^2 h^2) to C2. The post's path runs at the radius that
// halves its area; the corners join post and wall to the yokes.
CoreGeometry PotCore(const Reader& d, double wall_fraction, double slot_area) {
  const double A = d("A"), B = d("B"), D = d("D"), E = d("E"), F = d("F");
  const double H = d.optional("H", 0);
  Require(H < F, "the post's hole H (" + Mm(H) + ") is not narrower than the post F (" + Mm(F) + ")");
  Require(F < E, "the post F (" + Mm(F) + ") is not narrower than the window E (" + Mm(E) + ")");
  Require(E < A, "the window E (" + Mm(E) + ") is not narrower than the core A (" + Mm(A) + ")");
  Require(D < B, "the window D (" + Mm(D) + ") is not lower than the half B (" + Mm(B) + ")");
  const double r1 = H / 2, r2 = F / 2, r3 = E / 2, r4 = A / 2, h = B - D;
  const double post = kPi * (r2 * r2 - r1 * r1);
  const double wall = kPi * (r4 * r4 - r3 * r3) * wall_fraction - slot_area;
  Require(wall > 0, "the slots leave the wall no cross-section");
  PathSums p;
  p.add(2 * D, post);
  p.add(2 * D, wall);
  p.addSums(2 * std::log(r3 / r2) / (2 * kPi * h), 2 * (1 / r2 - 1 / r3) / (4 * kPi * kPi * h * h),
            2 * kPi * r2 * h);
  p.addCorners(2, r2 - std::sqrt((r1 * r1 + r2 * r2) / 2), h / 2, post, 2 * kPi * r2 * h);
  p.addCorners(2, (r4 - r3) / 2, h / 2, wall, 2 * kPi * r3 * h);
  CoreGeometry g;
  g.effective = p.result();
  g.window = {(E - F) / 2, 2 * D, (E - F) / 2 * 2 * D};
  g.envelope = Cylinder(A, 2 * B);
  g.leg = {true, F, F};
  return g;
}

// P: the wall has two slots of width G (none when absent) through it.
CoreGeometry PCore(const Reader& d) {
  const double G = d.optional("G", 0);
  return PotCore(d, 1, 2 * G * (d("A") - d("E")) / 2);
}

// PM: the wall is two arcs of `alpha` degrees each.
CoreGeometry PmCore(const Reader& d) {
  const double alpha = d("alpha");
  Require(alpha <= 180, "the wall's arcs of " + std::to_string(alpha) + " degrees overlap");
  return PotCore(d, 2 * alpha / 360, 0);
}

// EP: a block A wide and C deep around a window of diameter E that opens to
// the front face, with the round post F at K from the front face. The wall
// is the block outside the window; the yokes (thickness h = B - D) carry the
// flux from the post outward, across the part of each circle about the
// post that lies in the block (the whole circle up to radius K, less the arc
// that the front face cuts off beyond), integrated over the radius.
CoreGeometry EpCore(const Reader& d) {
  const double A = d("A"), B = d("B"), C = d("C"), D = d("D"), E = d("E"), F = d("F"), K = d("K");
  const double R = E / 2, r2 = F / 2, h = B - D;
  Require(F < E, "the post F (" + Mm(F) + ") is not narrower than the window E (" + Mm(E) + ")");
  Require(E < A, "the window E (" + Mm(E) + ") is not narrower than the core A (" + Mm(A) + ")");
  Require(D < B, "the window D (" + Mm(D) + ") is not lower than the half B (" + Mm(B) + ")");
  Require(r2 <= K, "the post (" + Mm(F) + ") reaches beyond the front face, K (" + Mm(K) + ") from its axis");
  Require(K + R < C, "the window (" + Mm(E) + ") at K (" + Mm(K) +
                         ") from the front reaches the back face, C (" + Mm(C) + ") from the front");
  Require(K < R, "the window does not open to the front face");
  const double post = kPi * r2 * r2;
  // The block's part inside the window circle, by strips across the depth.
  const double inBlock = CircleInBand(R, A / 2, -K, C - K);
  const double wall = A * C - inBlock;
  auto arc = [&](double r) { return r <= K ? 2 * kPi * r : (2 * kPi - 2 * std::acos(K / r)) * r; };
  // Simpson's rule on each side of r = K, where the cut begins.
  double c1 = 0, c2 = 0;
  auto integrate = [&](double a, double b) {
    if (b <= a) return;
    constexpr int n = 512;
    const double step = (b - a) / n;
    for (int i = 0; i <= n; ++i) {
      const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
      const double area = arc(a + i * step) * h;
      c1 += w * step / 3 / area;
      c2 += w * step / 3 / (area * area);
    }
  };
  integrate(r2, std::min(K, R));
  integrate(std::max(r2, K), R);
  PathSums p;
  p.add(2 * D, post);
  p.add(2 * D, wall);
  p.addSums(2 * c1, 2 * c2, arc(r2) * h);
  p.addCorners(2, r2 * (1 - 1 / std::numbers::sqrt2), h / 2, post, arc(r2) * h);
  p.addCorners(2, wall / arc(R) / 2, h / 2, wall, arc(R) * h);
  CoreGeometry g;
  g.effective = p.result();
  g.window = {(E - F) / 2, 2 * D, (E - F) / 2 * 2 * D};
  g.envelope = Box(A, 2 * B, C);
  g.leg = {true, F, F};
  return g;
}

// RM: IEC 62317-4's letters. A the overall width across the two outer legs'
// flat outer faces, J the distance between the parallel 45-degree faces
// that cut the outline's corners (the outline is a square of side J turned
// by 45 degrees, flattened at A/2 across the legs), B the height of one
// half, D half the window height, E the window's diameter (the outer legs'
// inner faces are its arcs), F the centre post's diameter, H its hole (none
// when absent), G the slot between the legs' ends where the wires leave, C
// the width of the back plate's waist over the slots (the plate is the
// outline less the slots' full width G beyond C/2). The small radius R is
// not read. The readings of J (as the 45-degree faces' distance) and of C
// (as the waist) are ours, from the way the letters' figures sit among the
// others (E < J < A and F <= C < E in every RM row of the data); they give
// RM 8/I within 3 % of Ferroxcube's printed figures. The four RM types'
// outlines differ in details this reading does not see.
//
// As for pot cores, one circuit: the post and both legs over 2D, the two
// back plates (thickness h = B - D) carrying the flux radially from the
// post to the window's circle, and four corners. At radius r the plate's
// cross-section is h times the arc of the circle lying in the plate: the
// whole circle up to the waist C/2, beyond it the arcs within the waist or
// beyond the slots' edges |x| >= G/2, integrated over r by Simpson's rule
// between the points where the arc changes its form. The corners run at the
// post's half-area radius and half the legs' mean radial width, h/2 from the
// window, with the mean of the two areas they join.
CoreGeometry RmCore(const Reader& d) {
  const double A = d("A"), B = d("B"), C = d("C"), D = d("D"), E = d("E"), F = d("F"), G = d("G"), J = d("J");
  const double H = d.optional("H", 0);
  Require(H < F, "the post's hole H (" + Mm(H) + ") is not narrower than the post F (" + Mm(F) + ")");
  Require(F < E, "the post F (" + Mm(F) + ") is not narrower than the window E (" + Mm(E) + ")");
  Require(E < A, "the window E (" + Mm(E) + ") is not narrower than the core A (" + Mm(A) + ")");
  Require(E < J,
          "the window E (" + Mm(E) + ") reaches the outline's 45-degree faces, J (" + Mm(J) + ") apart");
  Require(G < E, "the slot G (" + Mm(G) + ") is not narrower than the window E (" + Mm(E) + ")");
  Require(D < B, "the window D (" + Mm(D) + ") is not lower than the half B (" + Mm(B) + ")");
  const double r1 = H / 2, r2 = F / 2, R = E / 2, h = B - D, g = G / 2, c = C / 2;
  // The outline's 45-degree faces: |x| + |y| <= k.
  const double k = J / std::numbers::sqrt2;
  const double post = kPi * (r2 * r2 - r1 * r1);
  // One leg: g <= x <= min(A/2, k), |y| <= k - x, outside the window's
  // circle (which lies inside the 45-degree faces, E < J).
  const double xo = std::min(A / 2, k);
  Require(g < xo, "the slot G (" + Mm(G) + ") leaves no outer legs");
  const double leg = 2 * (k * (xo - g) - (xo * xo - g * g) / 2) - CircleInBand(R, R, g, xo);
  Require(leg > 0, "the outer legs have no cross-section");
  const double legs = 2 * leg;
  auto arc = [&](double r) {
    if (r <= c) return 2 * kPi * r;
    double a = std::asin(c / r);
    if (r > g) a = std::max(a, std::acos(g / r));
    return 4 * r * a;
  };
  double c1 = 0, c2 = 0, smallest = arc(R) * h;
  auto integrate = [&](double a, double b) {
    if (b <= a) return;
    constexpr int n = 256;
    const double step = (b - a) / n;
    for (int i = 0; i <= n; ++i) {
      const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
      const double area = arc(a + i * step) * h;
      smallest = std::min(smallest, area);
      c1 += w * step / 3 / area;
      c2 += w * step / 3 / (area * area);
    }
  };
  std::array<double, 5> points = {r2, std::clamp(c, r2, R), std::clamp(g, r2, R),
                                  std::clamp(std::hypot(c, g), r2, R), R};
  std::sort(points.begin(), points.end());
  for (std::size_t i = 0; i + 1 < points.size(); ++i) integrate(points[i], points[i + 1]);
  // The legs' mean radial width: their area over their inner arcs.
  const double width = legs / (4 * R * std::acos(g / R));
  PathSums p;
  p.add(2 * D, post);
  p.add(2 * D, legs);
  p.addSums(2 * c1, 2 * c2, smallest);
  p.addCorners(2, r2 - std::sqrt((r1 * r1 + r2 * r2) / 2), h / 2, post, arc(r2) * h);
  p.addCorners(2, width / 2, h / 2, legs, arc(R) * h);
  CoreGeometry geometry;
  geometry.effective = p.result();
  geometry.window = {(E - F) / 2, 2 * D, (E - F) / 2 * 2 * D};
  // Across the slots the outline reaches k - g from the axis, at the legs' ends.
  geometry.envelope = Box(A, 2 * B, 2 * (k - g));
  geometry.leg = {true, F, F};
  return geometry;
}

struct Method {
  std::string_view family;
  CoreGeometry (*compute)(const Reader&);
};

constexpr std::array kMethods = {
    Method{"e", ECore},   Method{"etd", EtdCore}, Method{"efd", EfdCore}, Method{"eq", PqCore},
    Method{"er", ErCore}, Method{"ec", EcCore},   Method{"pq", PqCore},   Method{"rm", RmCore},
    Method{"ep", EpCore}, Method{"p", PCore},     Method{"pm", PmCore},   Method{"u", UCore},
};

constexpr std::array<std::string_view, 12> kListedFamilies = {"e",  "etd", "efd", "eq", "er", "ec",
                                                              "pq", "rm",  "ep",  "p",  "pm", "u"};

}  // namespace

double CentreLeg::perimeter() const { return round ? kPi * width : 2 * (width + depth); }

std::optional<double> Dimensions::get(std::string_view letter) const {
  for (const raw::Dimension& d : dims_) {
    if (d.letter == letter) return NominalOf(d);
  }
  return std::nullopt;
}

bool HasMethod(std::string_view family) {
  return std::any_of(kMethods.begin(), kMethods.end(), [&](const Method& m) { return m.family == family; });
}

std::span<const std::string_view> FamiliesWithMethod() {
  static const auto families = [] {
    std::vector<std::string_view> out;
    for (std::string_view f : kListedFamilies) {
      if (HasMethod(f)) out.push_back(f);
    }
    return out;
  }();
  return families;
}

CoreResult ComputeCore(std::string_view family, const Dimensions& dims) {
  for (const Method& m : kMethods) {
    if (m.family != family) continue;
    try {
      CoreGeometry g = m.compute(Reader(dims));
      const EffectiveParameters& e = g.effective;
      for (double v : {e.ae, e.le, e.ve, e.amin}) {
        if (!std::isfinite(v) || !(v > 0)) return {std::nullopt, "the method gives no finite figures"};
      }
      return {g, {}};
    } catch (const Refusal& r) {
      return {std::nullopt, r.reason};
    }
  }
  return {std::nullopt, "no method yet for the family \"" + std::string(family) + "\""};
}

}  // namespace corvane::catalogue
