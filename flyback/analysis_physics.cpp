/*
 * Solves one switching period's winding currents, then splits them into harmonics and weights each
 * harmonic with Dowell's terms to get the ratio of real to DC copper loss. The path runs from
 * SolveWaveform through PrimarySpectrum or SecondarySpectrum, both built on SpectrumOf, into
 * WindingLossFactor; times along it are fractions of the period. The core loss, gap, leakage,
 * clamp and temperature functions stand beside that path and take plain numbers. Shared data are
 * constant tables, filled once and then only read, and a small per-thread memo in
 * IgseWaveformFactor. The solvers that return an optional test their inputs, while many plain
 * formulas leave positive arguments to the caller.
 */
#include "flyback/analysis_physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace corvane::flyback::physics {
namespace {

// Infinity would pass the comparison alone, so both tests are needed; NaN fails them too.
bool Positive(double x) { return std::isfinite(x) && x > 0; }

}  // namespace

// ---- Waveforms ----

std::optional<Waveform> SolveWaveform(const OperatingPoint& op) {
  // Most of these are divisors further down. Input power is not, but zero there gives r = 0 and a
  // duty of 0, and d2 would become 0/0.
  if (!Positive(op.vdc) || !Positive(op.inputPower) || !Positive(op.outputCurrent) ||
      !Positive(op.inductance) || !Positive(op.period) || !Positive(op.ratio)) {
    return std::nullopt;
  }
  Waveform w;
  w.ratio = op.ratio;
  // The loss-inclusive reflected voltage over the bulk voltage: the duty
  // ratio d/(1 − d) of CCM.
  const double r = op.ratio * op.inputPower / (op.vdc * op.outputCurrent);
  // With ratio 10, 50 W, 100 V and 5 A, r is 1 and the CCM duty 0.5.
  const double dCcm = r / (1 + r);
  // DCM: the whole energy of a period, ½·L·Ipk², is drawn during d.
  const double peakDcm = std::sqrt(2 * op.inputPower * op.period / op.inductance);
  // The on-time that reaches the DCM peak from zero. Continuing the example with 500 µH and 10 µs,
  // the peak is 1.41 A and this duty 0.71.
  const double dDcm = op.inductance * peakDcm / (op.vdc * op.period);
  // The smaller duty decides. DCM holds while the current has time to fall to zero, as d + d2
  // equals dDcm/dCcm, at most 1 here. In the example 0.71 exceeds 0.5, so CCM applies. At equality
  // both branches give the same waveform with a zero valley.
  if (dDcm <= dCcm) {
    w.mode = Mode::Dcm;
    w.d = dDcm;
    w.d2 = dDcm / r;
    w.priPeak = peakDcm;
    w.priValley = 0;
  } else {
    w.mode = Mode::Ccm;
    w.d = dCcm;
    w.d2 = 1 - dCcm;
    // The mean current during the on-time, which must carry the input power within the duty. The
    // example gives a centre of 1 A and a ripple of 1 A, hence a peak of 1.5 A and a valley of 0.5
    // A.
    const double centre = op.inputPower / (op.vdc * dCcm);
    const double ripple = op.vdc * dCcm * op.period / op.inductance;
    w.priPeak = centre + ripple / 2;
    w.priValley = centre - ripple / 2;
  }
  w.rippleCurrent = w.priPeak - w.priValley;
  // Mean square of a linear ramp between valley and peak. It holds for both windings, since the
  // secondary runs through the same values scaled by the ratio.
  const double square = (w.priPeak * w.priPeak + w.priPeak * w.priValley + w.priValley * w.priValley) / 3;
  w.priAverage = w.d * (w.priPeak + w.priValley) / 2;
  w.priRms = std::sqrt(w.d * square);
  w.secPeak = op.ratio * w.priPeak;
  w.secValley = op.ratio * w.priValley;
  w.secAverage = w.d2 * (w.secPeak + w.secValley) / 2;
  w.secRms = op.ratio * std::sqrt(w.d2 * square);
  // The secondary average equals the output current in both modes, so the difference is the AC
  // part that flows in the capacitor. It cannot be negative except by rounding, which the maximum
  // absorbs before the root.
  w.outputCapacitorRms = std::sqrt(std::max(0.0, w.secRms * w.secRms - op.outputCurrent * op.outputCurrent));
  // Finite but extreme inputs can still overflow in the products above.
  if (!std::isfinite(w.priRms) || !std::isfinite(w.secRms) || !std::isfinite(w.outputCapacitorRms)) {
    return std::nullopt;
  }
  return w;
}

// Points run from 0 to 1 in period fractions, and a vertical edge is two points at the same
// abscissa.
std::vector<CurvePoint> CurrentPolyline(const Waveform& w, bool primary) {
  // Rounding can lift d + d2 just above 1 in CCM.
  const double end = std::min(1.0, w.d + w.d2);
  if (primary) return {{0, 0}, {0, w.priValley}, {w.d, w.priPeak}, {w.d, 0}, {1, 0}};
  std::vector<CurvePoint> points = {{0, 0}, {w.d, 0}, {w.d, w.secPeak}, {end, w.secValley}};
  // In CCM the trace must drop from the valley to zero at the period's end. When the period ends
  // exactly as the current reaches zero, the last point is already on the axis and nothing is
  // added.
  if (end < 1 || w.secValley != 0) points.push_back({end, 0});
  if (end < 1) points.push_back({1, 0});
  return points;
}

// ---- Harmonics ----

namespace {

// 1/(2πk) and Σ_{k>K} 1/k² for the harmonics.
struct HarmonicConstants {
  std::array<double, kMaxHarmonics + 1> inverse{};        // 1/(2πk), k from 1
  std::array<double, kMaxHarmonics + 1> invSquare{};      // 1/k²
  std::array<double, kMaxHarmonics + 1> restOfSquares{};  // Σ_{k>K} 1/k², by K
  HarmonicConstants() {
    const double pi2 = std::numbers::pi * std::numbers::pi;
    // The sum of 1/k² over all k is π²/6; taking off each term leaves the remainder, 0.645 after k
    // = 1 and 0.395 after k = 2.
    double rest = pi2 / 6;
    for (std::size_t k = 1; k <= kMaxHarmonics; ++k) {
      inverse[k] = 1 / (2 * std::numbers::pi * static_cast<double>(k));
      invSquare[k] = 1 / (static_cast<double>(k) * static_cast<double>(k));
      rest -= invSquare[k];
      restOfSquares[k] = rest;
    }
  }
};
// Filled during static initialisation, unlike the Dowell tables, which wait for their first use.
const HarmonicConstants kHarmonicConstants;

}  // namespace

// Each corner is a jump and a change of slope at one instant. Corners do not fix the mean, and the
// exact mean square is needed to know what the summed harmonics leave out, so the caller supplies
// both. The slope changes must add up to zero for the current to be periodic, and no more than
// four corners may be given.
Spectrum SpectrumOf(std::span<const Corner> corners, double mean, double rmsSquared) {
  const HarmonicConstants& h = kHarmonicConstants;
  Spectrum s;
  s.mean = mean;
  s.rmsSquared = rmsSquared;
  // The shortest distance between two jumps, both ways round the period.
  double closest = 1;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    for (std::size_t l = i + 1; l < corners.size(); ++l) {
      // A jump's harmonics fall as 1/k and a slope change's as 1/k², so only jumps govern how many
      // harmonics are needed.
      if (corners[i].step == 0 || corners[l].step == 0) continue;
      double gap = std::abs(corners[l].at - corners[i].at);
      // Jumps at 0.1 and 0.9 are 0.8 apart directly but 0.2 across the period boundary.
      gap = std::min(gap, 1 - gap);
      if (gap > 0) closest = std::min(closest, gap);
    }
  }
  s.harmonics = kMinHarmonics;
  if (closest < 1) {
    // Two periods of the slowest beat between jumps: a distance of 0.05 asks for 40 harmonics,
    // before the limits apply. The comparison is made in double because a tiny distance gives a
    // number too large to convert.
    const double wanted = std::ceil(2 / closest);
    s.harmonics = wanted >= static_cast<double>(kMaxHarmonics)
                      ? kMaxHarmonics
                      : std::max(kMinHarmonics, static_cast<std::size_t>(wanted));
  }
  const std::size_t n = s.harmonics;
  // c_k = Σ z^k·(−j·step/a − slopeStep/a²), a = 2πk, z = e^(−j2π·at), in
  // real arithmetic, all corners in one pass so that their recurrences run
  // side by side.
  constexpr std::size_t kCorners = 4;
  const std::size_t m = std::min(corners.size(), kCorners);
  std::array<double, kCorners> cr{}, ci{}, zr{}, zi{};
  for (std::size_t i = 0; i < m; ++i) {
    const double angle = -2 * std::numbers::pi * corners[i].at;
    // The pair c keeps the one-harmonic rotation, while z starts equal to it and becomes its k-th
    // power.
    cr[i] = zr[i] = std::cos(angle);
    ci[i] = zi[i] = std::sin(angle);
  }
  constexpr double kPi2 = std::numbers::pi * std::numbers::pi;
  // For each pair of jumps, Σ_{k≤K} cos(2πk(t_l − t_i))/k², from z_l^k·conj(z_i^k).
  std::array<double, kCorners * kCorners> partial{};
  for (std::size_t k = 1; k <= n; ++k) {
    const double inv = h.inverse[k];
    double re = 0, im = 0;
    for (std::size_t i = 0; i < m; ++i) {
      const double tr = -corners[i].slopeStep * inv * inv, ti = -corners[i].step * inv;
      re += zr[i] * tr - zi[i] * ti;
      im += zr[i] * ti + zi[i] * tr;
    }
    // A harmonic's amplitude is 2|c_k|, so its mean square is 2|c_k|². Harmonic k is stored at
    // index k − 1.
    s.harmonicRmsSquared[k - 1] = 2 * (re * re + im * im);
    for (std::size_t i = 0; i < m; ++i) {
      for (std::size_t l = i + 1; l < m; ++l) {
        partial[i * kCorners + l] += (zr[l] * zr[i] + zi[l] * zi[i]) * h.invSquare[k];
      }
    }
    // Turns each z from power k to k + 1, so it must come after both sums for harmonic k. The new
    // real part waits in nr because the imaginary part still needs the old one.
    for (std::size_t i = 0; i < m; ++i) {
      const double nr = zr[i] * cr[i] - zi[i] * ci[i];
      zi[i] = zr[i] * ci[i] + zi[i] * cr[i];
      zr[i] = nr;
    }
  }
  // The tail's two parts: Σ_{k>K} 1/k², and for each pair of jumps
  // Σ_{k>K} cos(2πkτ)/k² = π²(τ² − τ + 1/6) − Σ_{k≤K} cos(2πkτ)/k².
  double squares = 0;
  for (std::size_t i = 0; i < m; ++i) squares += corners[i].step * corners[i].step;
  // A jump alone contributes step²/(2π²k²) to the mean square of harmonic k. A pair's cross term
  // counts twice, hence division by π² rather than 2π² for the ripple below. Slope changes are
  // left out of the tail, as they die away faster.
  s.tailFlat = squares * h.restOfSquares[n] / (2 * kPi2);
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t l = i + 1; l < m; ++l) {
      const double product = corners[i].step * corners[l].step;
      if (product == 0) continue;
      double tau = corners[l].at - corners[i].at;
      // The closed form holds for distances from 0 to 1, so −0.7 becomes 0.3.
      tau -= std::floor(tau);
      const double ripple = kPi2 * (tau * tau - tau + 1.0 / 6) - partial[i * kCorners + l];
      s.tailRipple += product * ripple / kPi2;
    }
  }
  return s;
}

namespace {

// The ramp of a winding from `start` to `end` over the fraction `length`
// of the period from `at`, zero elsewhere.
Spectrum RampSpectrum(double at, double length, double start, double end) {
  if (!(length > 0)) return Spectrum{};
  const double slope = (end - start) / length;
  double finish = at + length;
  // In CCM the secondary ends with the period, and its closing jump belongs at 0 of the next one.
  if (finish >= 1) finish -= 1;
  // The current jumps up to its start value, then back down by its end value, with the slope
  // switched on and off. A fall from 15 A to 5 A over the second half gives corners (0.5, 15, −20)
  // and (0, −5, 20), a mean of 5 and a mean square of 54.2.
  const std::array<Corner, 2> corners = {{{at, start, slope}, {finish, -end, -slope}}};
  return SpectrumOf(corners, length * (start + end) / 2,
                    length * (start * start + start * end + end * end) / 3);
}

}  // namespace

Spectrum PrimarySpectrum(const Waveform& w) { return RampSpectrum(0, w.d, w.priValley, w.priPeak); }

// Starts where the primary stops and runs downwards, so the peak comes first.
Spectrum SecondarySpectrum(const Waveform& w) { return RampSpectrum(w.d, w.d2, w.secPeak, w.secValley); }

// ---- Copper ----

double CopperResistivity(double celsius) {
  return kCopperResistivity20 * (1 + kCopperAlpha * (celsius - 20));
}

double SkinDepth(double resistivity, double frequency) {
  // Uses the permeability of free space, which is close enough for copper; the frequency must not
  // be zero.
  return std::sqrt(resistivity / (std::numbers::pi * frequency * kMu0));
}

double WireResistance(double resistivity, double length, double bareDiameter, double parallel) {
  return resistivity * length / (parallel * std::numbers::pi * bareDiameter * bareDiameter / 4);
}

DowellTerms DowellTermsOf(double x) {
  // The limit at zero, where only the DC resistance remains; the negated test also catches NaN.
  if (!(x > 0)) return {1, 0};
  // The proximity numerator is of order x³ while the terms it subtracts are of order x, so a
  // series is used where few digits would survive.
  if (x < 1e-2) {
    const double x4 = x * x * x * x;
    return {1 + 4 * x4 / 45, x4 / 6 * (1 - 17 * x4 / 420)};
  }
  // Both ratios multiplied through by 2·e^(−2x) and 2·e^(−x), so that
  // nothing overflows and nothing cancels for small x.
  const double e1 = std::exp(-x);
  // These three are exponentials minus one and thus negative, which explains the minus signs in
  // the numerators below. Forming them with expm1 keeps their digits when x is small.
  const double m1 = std::expm1(-x);
  const double m2 = std::expm1(-2 * x);
  const double m4 = std::expm1(-4 * x);
  const double e2 = e1 * e1;
  const double s1 = std::sin(x), c1 = std::cos(x);
  const double s2 = 2 * s1 * c1;
  // (sinh 2x + sin 2x)/(cosh 2x − cos 2x) = (1 − e⁻⁴ˣ + 2e⁻²ˣ sin 2x)/((1 − e⁻²ˣ)² + 4e⁻²ˣ sin² x)
  const double skin = x * (-m4 + 2 * e2 * s2) / (m2 * m2 + 4 * e2 * s1 * s1);
  // (sinh x − sin x)/(cosh x + cos x) = (1 − e⁻²ˣ − 2e⁻ˣ sin x)/((1 − e⁻ˣ)² + 2e⁻ˣ(1 + cos x))
  const double proximity = x * (-m2 - 2 * e1 * s1) / (m1 * m1 + 2 * e1 * (1 + c1));
  return {skin, proximity};
}

// One layer gives 0 and three give 5.33. Half a layer, as in a winding with the field zero at its
// middle, gives −0.5, so the weight can be negative.
double ProximityWeight(double layers) { return 2 * (layers * layers - 1) / 3; }

double DowellFactor(double delta, double layers) {
  const DowellTerms t = DowellTermsOf(delta);
  return t.skin + ProximityWeight(layers) * t.proximity;
}

namespace {

// The upper end of the tables; beyond it each term is Δ to within 1e-9.
constexpr double kTableEnd = 24;
constexpr int kStepsPerUnit = 32;
constexpr int kIntervals = static_cast<int>(kTableEnd) * kStepsPerUnit;
// One node more than intervals: 769 for 768.
constexpr int kNodes = kIntervals + 1;

// ∫ f over [a, b] by 8-point Gauss–Legendre.
template <class F>
double GaussLegendre8(F&& f, double a, double b) {
  // The rule is symmetric, so only the positive half of the nodes is stored and each weight serves
  // two points. It is exact for polynomials up to degree 15.
  static constexpr std::array<double, 4> x = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                              0.9602898564975363};
  static constexpr std::array<double, 4> w = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                              0.1012285362903763};
  const double half = (b - a) / 2, mid = (a + b) / 2;
  double sum = 0;
  for (std::size_t i = 0; i < 4; ++i) sum += w[i] * (f(mid - half * x[i]) + f(mid + half * x[i]));
  return sum * half;
}

// The integrands of the tails: (skin − 1)/u³ and proximity/u³, both smooth
// at 0, both 1/u² at infinity.
double SkinTailIntegrand(double u) { return u > 0 ? (DowellTermsOf(u).skin - 1) / (u * u * u) : 0; }
// Proximity starts as u⁴/6, so the quotient tends to 0 and the value at zero is its true limit.
double ProximityTailIntegrand(double u) { return u > 0 ? DowellTermsOf(u).proximity / (u * u * u) : 0; }

// ∫ from U to infinity of each, where the terms are u: (u − 1)/u³ and u/u³.
double SkinTailBeyond(double u) { return 1 / u - 1 / (2 * u * u); }
double ProximityTailBeyond(double u) { return 1 / u; }

// Averages a term over all harmonics above a limit with weights 1/k². As Δ grows with √k,
// substituting u = Δ turns that average into 2Δ0² times the integral of term/u³. The constant 1 of
// the skin term averages to 1 and is added outside. Where the terms equal u, the result is 2Δ0,
// which is what the tail functions return for large arguments.
DowellTerms TailFromIntegrals(double delta0, double skinIntegral, double proximityIntegral) {
  const double w = 2 * delta0 * delta0;
  return {1 + w * skinIntegral, w * proximityIntegral};
}

// On each interval of a table, the polynomial in t (0 ≤ t < 1 across the
// interval) of the fifth-degree Lagrange interpolation through the six nodes
// around it, for both terms at once: coefficient k of the skin term and of
// the proximity term side by side, so that Horner's rule runs on the pair.
using Pair = double __attribute__((vector_size(16)));
struct Piece {
  std::array<Pair, 6> c;
};
using PieceTable = std::array<Piece, kIntervals>;

void FitPieces(const std::array<DowellTerms, kNodes>& nodes, PieceTable& pieces) {
  for (int i = 0; i < kIntervals; ++i) {
    // The six nodes normally run from i − 2 to i + 3. At the ends the window shifts inwards to
    // stay in the table: interval 0 uses nodes 0 to 5 and interval 767 uses 763 to 768.
    const int base = std::clamp(i - 2, 0, kNodes - 6);
    Piece& piece = pieces[static_cast<std::size_t>(i)];
    for (Pair& c : piece.c) c = Pair{0, 0};
    for (int j = 0; j < 6; ++j) {
      // The coefficients of the basis polynomial of node j, in t.
      std::array<double, 6> basis{};
      basis[0] = 1;
      int degree = 0;
      double denominator = 1;
      // Node positions are counted in steps from node i, so that t is 0 there and 1 at node i + 1.
      const double rj = base + j - i;
      for (int l = 0; l < 6; ++l) {
        if (l == j) continue;
        const double rl = base + l - i;
        // Multiplies the polynomial by (t − rl) in place. Going from the highest power down is
        // essential, since each coefficient needs the old value of the one below.
        for (int k = degree + 1; k > 0; --k) basis[k] = basis[k - 1] - rl * basis[k];
        basis[0] = -rl * basis[0];
        ++degree;
        denominator *= rj - rl;
      }
      const DowellTerms& y = nodes[static_cast<std::size_t>(base + j)];
      for (int k = 0; k < 6; ++k) {
        const double b = basis[k] / denominator;
        piece.c[k] += Pair{y.skin * b, y.proximity * b};
      }
    }
  }
}

// Holds the Dowell terms themselves and their tail averages on the same grid, so one evaluator
// serves both.
struct Tables {
  PieceTable terms;
  PieceTable tails;
  Tables() {
    std::array<DowellTerms, kNodes> termNodes, tailNodes;
    const double h = 1.0 / kStepsPerUnit;
    double skinIntegral = SkinTailBeyond(kTableEnd);
    double proximityIntegral = ProximityTailBeyond(kTableEnd);
    // Runs downwards so that each node's integral to infinity is its upper neighbour's plus one
    // more interval, starting from the closed form at the table's end.
    for (int i = kNodes - 1; i >= 0; --i) {
      const double u = i * h;
      termNodes[i] = DowellTermsOf(u);
      if (i < kNodes - 1) {
        skinIntegral += GaussLegendre8(SkinTailIntegrand, u, u + h);
        proximityIntegral += GaussLegendre8(ProximityTailIntegrand, u, u + h);
      }
      tailNodes[i] = TailFromIntegrals(u, skinIntegral, proximityIntegral);
    }
    FitPieces(termNodes, terms);
    FitPieces(tailNodes, tails);
  }
};

const Tables& TheTables() {
  // Built once by the first caller; the language makes other threads wait until it is complete.
  static const Tables tables;
  return tables;
}

// Requires 0 ≤ x < kTableEnd, since the index is not tested. For x = 1.51 the position is 48.32:
// interval 48 at t = 0.32.
inline DowellTerms Evaluate(const PieceTable& table, double x) {
  const double position = x * kStepsPerUnit;
  const int i = static_cast<int>(position);
  const double t = position - i;
  const Piece& p = table[static_cast<std::size_t>(i)];
  // Estrin's scheme: three short chains instead of one long one.
  const double t2 = t * t;
  const Pair v = (p.c[0] + t * p.c[1]) + t2 * ((p.c[2] + t * p.c[3]) + t2 * (p.c[4] + t * p.c[5]));
  return {v[0], v[1]};
}

}  // namespace

DowellTerms FastDowellTerms(double delta) {
  if (!(delta > 0)) return {1, 0};
  if (delta >= kTableEnd) return {delta, delta};
  return Evaluate(TheTables().terms, delta);
}

DowellTerms DowellTail(double delta0) {
  if (!(delta0 > 0)) return {1, 0};
  // Quadrature on steps of at most 1/40 up to 60, the rest in closed form.
  constexpr double kEnd = 60;
  if (delta0 >= kEnd) return {2 * delta0, 2 * delta0};
  // A start at 10 gives 2000 steps of 1/40. This is the slow reference route beside the table in
  // FastDowellTail.
  const int steps = std::max(1, static_cast<int>(std::ceil((kEnd - delta0) * 40)));
  const double h = (kEnd - delta0) / steps;
  double skinIntegral = SkinTailBeyond(kEnd), proximityIntegral = ProximityTailBeyond(kEnd);
  for (int i = 0; i < steps; ++i) {
    const double a = delta0 + i * h;
    skinIntegral += GaussLegendre8(SkinTailIntegrand, a, a + h);
    proximityIntegral += GaussLegendre8(ProximityTailIntegrand, a, a + h);
  }
  return TailFromIntegrals(delta0, skinIntegral, proximityIntegral);
}

DowellTerms FastDowellTail(double delta0) {
  if (!(delta0 > 0)) return {1, 0};
  if (delta0 >= kTableEnd) return {2 * delta0, 2 * delta0};
  return Evaluate(TheTables().tails, delta0);
}

double RoundWireDelta(double bareDiameter, double skinDepth, double conductorsPerLayer, double windingWidth) {
  // The share of the layer's width filled with copper, held at 1 when the wires would need more
  // width than there is.
  const double porosity = std::min(1.0, bareDiameter * conductorsPerLayer / windingWidth);
  // Replaces the round wire by a square one of equal area: the edge contributes the power 1/2 and
  // its effect on the porosity another 1/4.
  static const double kScale = std::pow(std::numbers::pi / 4, 0.75);
  return kScale * (bareDiameter / skinDepth) * std::sqrt(porosity);
}

namespace {

// Skin depth falls with the root of frequency, so harmonic n has Δ1·√n. Index k holds √(k + 1),
// matching harmonicRmsSquared, and the extra entry serves the first harmonic beyond the sum.
struct SquareRoots {
  std::array<double, kMaxHarmonics + 1> of{};
  SquareRoots() {
    for (std::size_t k = 0; k <= kMaxHarmonics; ++k) of[k] = std::sqrt(static_cast<double>(k + 1));
  }
};
const SquareRoots kRoots;

}  // namespace

double WindingLossFactor(const Spectrum& s, double delta1, double layers, bool fast) {
  // Without current there is no loss to compare, and the neutral factor avoids dividing by zero.
  if (!(s.rmsSquared > 0)) return 1;
  const double weight = ProximityWeight(layers);
  const Tables& tables = TheTables();
  auto factor = [&](double x) {
    DowellTerms t;
    if (!fast) {
      t = DowellTermsOf(x);
    } else if (x < kTableEnd) {
      t = Evaluate(tables.terms, x);
    } else {
      t = {x, x};
    }
    return t.skin + weight * t.proximity;
  };
  // The DC part meets the plain resistance, so it enters with factor 1.
  double loss = s.mean * s.mean;
  double energy = loss;
  for (std::size_t k = 0; k < s.harmonics; ++k) {
    loss += factor(delta1 * kRoots.of[k]) * s.harmonicRmsSquared[k];
    energy += s.harmonicRmsSquared[k];
  }
  // The mean square the summed harmonics did not reach; rounding may make it slightly negative.
  const double rest = std::max(0.0, s.rmsSquared - energy);
  if (rest > 0) {
    // Starting the integral at K + 0.5 approximates the sum from K + 1 on, each harmonic standing
    // for the unit interval around it.
    const DowellTerms tail = fast ? FastDowellTail(delta1 * std::sqrt(static_cast<double>(s.harmonics) + 0.5))
                                  : DowellTail(delta1 * std::sqrt(static_cast<double>(s.harmonics) + 0.5));
    const double flat = tail.skin + weight * tail.proximity;
    const double shape = s.tailFlat + s.tailRipple;
    double mean = flat;
    if (shape > 0 && s.tailFlat > 0) {
      // The flat part of the tail takes the averaged factor. The ripple part oscillates and
      // largely cancels further out, so it takes the factor of harmonic K + 1. With a negative
      // ripple the blend could drop too far, hence the floor of 1, and if the two parts do not add
      // up to something positive the flat average stands.
      mean = (s.tailFlat * flat + s.tailRipple * factor(delta1 * kRoots.of[s.harmonics])) / shape;
      mean = std::max(mean, 1.0);
    }
    loss += mean * rest;
  }
  return loss / s.rmsSquared;
}

// ---- Core ----

double TemperatureFactor(const Steinmetz& s, double t) { return s.ct2 * t * t - s.ct1 * t + s.ct0; }

double SteinmetzSine(const Steinmetz& s, double frequency, double bPeak) {
  return s.k * std::pow(frequency, s.alpha) * std::pow(bPeak, s.beta);
}

// The integral of |cos θ|^α over a full turn: π for α = 2 and 4 for α = 1. Subtracting log-gammas
// avoids the overflow of the gamma function itself.
double CosinePowerIntegral(double alpha) {
  return 2 * std::sqrt(std::numbers::pi) *
         std::exp(std::lgamma((alpha + 1) / 2) - std::lgamma(alpha / 2 + 1));
}

// Scaled so that the iGSE gives exactly SteinmetzSine's loss for a sine; the power of two accounts
// for the swing being twice the peak.
double IgseKi(const Steinmetz& s) {
  return s.k / (std::pow(2 * std::numbers::pi, s.alpha - 1) * CosinePowerIntegral(s.alpha) *
                std::pow(2.0, s.beta - s.alpha));
}

// Each ramp has the constant slope deltaB·f/d for the time d/f, which leaves d^(1 − α); idle time
// adds nothing. Both fractions must be positive, since for α above 1 a zero gives infinity.
double IgseTriangular(const Steinmetz& s, double frequency, double deltaB, double d, double d2) {
  return IgseKi(s) * std::pow(deltaB, s.beta) * std::pow(frequency, s.alpha) *
         (std::pow(d, 1 - s.alpha) + std::pow(d2, 1 - s.alpha));
}

// The triangular iGSE loss over the sine loss at half the swing, in which k and β cancel. For α =
// 2 and two equal halves it is 0.81.
double IgseWaveformFactor(double alpha, double d, double d2) {
  // The parts of α alone, kept per thread while α stays the same to the
  // bit (a material's range along a sweep): the same figures, once.
  struct Kept {
    std::uint64_t alpha = 0;
    bool valid = false;
    double twoPower = 0, denominator = 0;
  };
  thread_local Kept kept;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(alpha);
  // The valid flag is needed because an α of 0 has the same bits as the initial value.
  if (!kept.valid || kept.alpha != bits) {
    kept.alpha = bits;
    kept.valid = true;
    kept.twoPower = std::pow(2.0, alpha);
    kept.denominator = std::pow(2 * std::numbers::pi, alpha - 1) * CosinePowerIntegral(alpha);
  }
  return kept.twoPower * (std::pow(d, 1 - alpha) + std::pow(d2, 1 - alpha)) / kept.denominator;
}

// The samples must cover exactly one period at equal spacing, without repeating the first at the
// end.
double IgseSampled(const Steinmetz& s, double frequency, std::span<const double> samples) {
  if (samples.size() < 2) return 0;
  const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
  const double swing = *hi - *lo;
  const double n = static_cast<double>(samples.size());
  const double dt = 1 / (frequency * n);
  double sum = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The last sample connects back to the first, closing the period.
    const double next = samples[(i + 1) % samples.size()];
    sum += std::pow(std::abs(next - samples[i]) / dt, s.alpha) * dt;
  }
  return IgseKi(s) * std::pow(swing, s.beta - s.alpha) * sum * frequency;
}

// ---- Gap ----

double FringingFactor(double gap, double area, double windowHeight) {
  if (!(gap > 0) || !(area > 0) || !(windowHeight > 0)) return 1;
  // A gap longer than twice the window height makes the logarithm negative, and fringing may not
  // lower the factor below 1. A 1 mm gap with 100 mm² and a 20 mm window gives 1.37.
  return std::max(1.0, 1 + gap / std::sqrt(area) * std::log(2 * windowHeight / gap));
}

std::optional<Gap> GapFor(double inductance, double turns, double area, double pathLength,
                          double permeability, double windowHeight) {
  if (!Positive(inductance) || !Positive(turns) || !Positive(area)) return std::nullopt;
  // The gap that would give the inductance with no core reluctance and no fringing.
  const double c = kMu0 * turns * turns * area / inductance;
  // Without a known permeability or path length the core's share counts as zero.
  const double core = permeability > 0 && pathLength > 0 ? pathLength / permeability : 0;
  // Newton's method on φ(lg) = lg + le/μr − c·F(lg), from the gap without fringing.
  double gap = c - core;
  // The core's own reluctance already holds the inductance at or below the target, so no gap
  // solves it.
  if (!(gap > 0)) return std::nullopt;
  Gap out;
  const double root = std::sqrt(area);
  for (int i = 0; i < 50; ++i) {
    const double f = FringingFactor(gap, area, windowHeight);
    double slope = 1;
    // The derivative of φ. Where the fringing factor rests on its floor of 1 it is constant, and
    // the slope is 1.
    if (f > 1) slope = 1 - c * (std::log(2 * windowHeight / gap) - 1) / root;
    const double phi = gap + core - c * f;
    double next = slope > 0.05 ? gap - phi / slope : c * f - core;  // a plain step where Newton's is unsafe
    // The logarithm needs a positive gap, so an overshoot is replaced by halving.
    if (!(next > 0)) next = gap / 2;
    const bool settled = std::abs(next - gap) <= 1e-12 * gap;
    gap = next;
    if (settled) {
      out.converged = true;
      break;
    }
  }
  // A gap that has not settled after 50 steps is still returned, with converged not set by the
  // loop.
  if (!std::isfinite(gap) || !(gap > 0)) return std::nullopt;
  out.length = gap;
  out.fringing = FringingFactor(gap, area, windowHeight);
  return out;
}

// ---- Leakage and clamp ----

double LeakageInductance(WindingOrder order, double turns, double meanTurnLength, double windingWidth,
                         double primaryBuild, double secondaryBuild, double insulation) {
  // The field rises linearly through a winding, and its square integrates to a third of the build.
  // Interleaving halves the peak field, which quarters the energy density, over two insulation
  // layers. Builds of 3 mm each and 0.1 mm insulation give 2.1 mm against 0.55 mm. The primary
  // build is that of both halves together.
  const double sum = order == WindingOrder::PrimarySecondary
                         ? primaryBuild / 3 + insulation + secondaryBuild / 3
                         : primaryBuild / 12 + insulation / 2 + secondaryBuild / 12;
  return kMu0 * turns * turns * meanTurnLength / windingWidth * sum;
}

std::optional<Clamp> RcdClamp(double leakage, double peakCurrent, double frequency, double vc, double vr,
                              double ripple) {
  // The clamp must exceed the reflected voltage, since only the difference drives the leakage
  // current to zero.
  if (!Positive(leakage) || !Positive(peakCurrent) || !Positive(frequency) || !Positive(vr) || !(vc > vr) ||
      !Positive(ripple) || !std::isfinite(vc)) {
    return std::nullopt;
  }
  Clamp c;
  // While the leakage current falls, the reflected voltage delivers extra energy into the clamp,
  // so the loss exceeds ½·L·I²·f. At vc = 1.5·vr the factor is 3.
  c.power = leakage * peakCurrent * peakCurrent * frequency / 2 * vc / (vc - vr);
  c.resistance = vc * vc / c.power;
  // The resistor may discharge the capacitor by the ripple share of vc in one period.
  c.capacitance = 1 / (ripple * c.resistance * frequency);
  if (!Positive(c.power) || !Positive(c.resistance) || !Positive(c.capacitance)) return std::nullopt;
  return c;
}

// ---- Temperature ----

double TemperatureRise(double power, double areaCm2) {
  if (!(power > 0)) return 0;
  // An empirical fit for watts and square centimetres, so the units must not change: 1 W on 20 cm²
  // gives about 38 °C.
  return 450 * std::pow(power / areaCm2, 0.826);
}

}  // namespace corvane::flyback::physics
