#include "catalogue/path_sums.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane::catalogue {

void PathSums::addCorners(int count, double u, double v, double a, double b) {
  const double length = count * std::numbers::pi / 4 * (u + v);
  const double area = (a + b) / 2;
  c1_ += length / area;
  c2_ += length / (area * area);
}

EffectiveParameters PathSums::result() const {
  EffectiveParameters p;
  p.c1 = c1_;
  p.c2 = c2_;
  p.le = c1_ * c1_ / c2_;
  p.ae = c1_ / c2_;
  p.ve = p.ae * p.le;
  p.amin = amin_;
  return p;
}

namespace {

// The integral of sqrt(r^2 - x^2) from 0 to x, for |x| <= r.
double HalfChordIntegral(double r, double x) {
  x = std::clamp(x, -r, r);
  return (x * std::sqrt(std::max(0.0, r * r - x * x)) + r * r * std::asin(x / r)) / 2;
}

}  // namespace

double CircleInBand(double r, double half_width, double x0, double x1) {
  if (!(r > 0) || !(half_width > 0) || !(x1 > x0)) return 0;
  // Inside |x| <= xw the circle is wider than the band: the band's full
  // height counts; beyond it, the circle's own chord.
  const double xw = half_width >= r ? 0 : std::sqrt(r * r - half_width * half_width);
  double area = 0;
  auto piece = [&](double a, double b, bool full) {
    a = std::max(a, x0);
    b = std::min(b, x1);
    if (b <= a) return;
    area += full ? 2 * half_width * (b - a) : 2 * (HalfChordIntegral(r, b) - HalfChordIntegral(r, a));
  };
  piece(-r, -xw, false);
  piece(-xw, xw, true);
  piece(xw, r, false);
  return area;
}

}  // namespace corvane::catalogue
