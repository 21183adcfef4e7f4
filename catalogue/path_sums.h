// The effective parameters of a magnetic circuit from its path, by the
// method of IEC 60205: the path through the core is split into segments of
// length l and cross-section A, and with the core constants
// C1 = sum of l/A and C2 = sum of l/A^2
//   le = C1^2 / C2,  Ae = C1 / C2,  Ve = C1^3 / C2^2 = Ae * le,
// and Amin the smallest cross-section along the path. Lengths in m, areas in
// m^2.
#pragma once

#include <limits>

namespace corvane::catalogue {

struct EffectiveParameters {
  double ae = 0;    // m^2
  double le = 0;    // m
  double ve = 0;    // m^3
  double amin = 0;  // m^2
  double c1 = 0;    // 1/m
  double c2 = 0;    // 1/m^3
};

class PathSums {
 public:
  // A segment of uniform cross-section.
  void add(double length, double area) {
    c1_ += length / area;
    c2_ += length / (area * area);
    smallest(area);
  }
  // A stretch whose cross-section varies along it, given by its two sums
  // and the smallest cross-section on it.
  void addSums(double c1, double c2, double smallest_area) {
    c1_ += c1;
    c2_ += c2;
    smallest(smallest_area);
  }
  // A corner joining two segments of areas `a` and `b`, in which the path
  // runs at distances `u` and `v` from the inner edge of each: the standard
  // takes its length as a quarter of the ellipse through the two paths'
  // centres (pi/4 * (u + v), for each corner) and its area as the mean of
  // the two. A corner is never the smallest cross-section.
  void addCorners(int count, double u, double v, double a, double b);

  double c1() const { return c1_; }
  double c2() const { return c2_; }
  EffectiveParameters result() const;

 private:
  void smallest(double area) {
    if (area < amin_) amin_ = area;
  }
  double c1_ = 0;
  double c2_ = 0;
  double amin_ = std::numeric_limits<double>::infinity();
};

// The area of the part of a circle of radius `r` about the origin that lies
// in the band x0 <= x <= x1, |y| <= half_width (exact, by the circle's area
// integral).
double CircleInBand(double r, double half_width, double x0, double x1);

}  // namespace corvane::catalogue
