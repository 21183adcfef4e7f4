// The physics behind the transformer analysis, as plain functions of SI
// quantities: the winding currents of a flyback at one operating point, their
// harmonics, copper resistance and Dowell's AC factor, core loss by the
// improved generalised Steinmetz equation, the air gap with its fringing
// factor, the leakage inductance by the energy method, the RCD clamp and the
// empirical temperature rise.
//
// Nothing here reads a page or the design record: `analysis.h` gathers the
// inputs and turns these into figures with their reasons. Each function
// either gives a finite value or says it cannot (an empty optional, or a
// status); none gives inf or nan for finite input.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

namespace corvane::flyback::physics {

// ---- Constants ----

// The magnetic constant, 4π·10⁻⁷ H/m.
inline constexpr double kMu0 = 4e-7 * std::numbers::pi;
// Annealed copper (IEC 60028): 1.7241e-8 Ω·m at 20 °C, 0.00393 per kelvin.
inline constexpr double kCopperResistivity20 = 1.7241e-8;
inline constexpr double kCopperAlpha = 0.00393;

// ---- Waveforms ----

enum class Mode { Ccm, Dcm };

// One operating point of the converter, in SI units.
struct OperatingPoint {
  double vdc = 0;            // V, the bulk voltage the primary switches
  double inputPower = 0;     // W, drawn from the bulk capacitor (Po/η)
  double outputCurrent = 0;  // A, the load current the secondary delivers
  double inductance = 0;     // H, the primary (magnetising) inductance
  double period = 0;         // s, the switching period
  double ratio = 0;          // Np/Ns
};

// The currents of both windings over one period. The primary ramps from
// `priValley` to `priPeak` while the switch conducts (the fraction `d` of
// the period); the secondary then starts at ratio·priPeak and ramps down to
// ratio·priValley over the fraction `d2` (1 − d in CCM, where it ends at
// ratio·priValley > 0; in DCM it ends at 0 and the rest of the period is a
// dwell). Averages are over the whole period.
struct Waveform {
  Mode mode = Mode::Ccm;
  double d = 0, d2 = 0;
  double ratio = 0;
  double priPeak = 0, priValley = 0, priAverage = 0, priRms = 0;
  double secPeak = 0, secValley = 0, secAverage = 0, secRms = 0;
  double outputCapacitorRms = 0;
  double rippleCurrent = 0;  // A, primary-referred magnetising current swing
};

// The waveform that draws the operating point's input power from the bulk
// capacitor (vdc·d·(peak + valley)/2 = inputPower), delivers its output
// current to the load (the secondary's average) and keeps the ampere-turns
// of the core continuous at both switching edges. With those three, the
// magnetising inductance resets at the loss-inclusive reflected voltage
// ratio·inputPower/outputCurrent, and the mode follows from the physics:
// DCM when the energy per period, ½·L·Ipk², resets within the period
// (d + d2 ≤ 1), otherwise CCM with d/(1 − d) = ratio·inputPower/(vdc·outputCurrent).
// Empty when a quantity is not positive and finite.
std::optional<Waveform> SolveWaveform(const OperatingPoint& op);

// A winding's current over one period as the corners of its polyline, from
// the start of the period to its end: (time as a fraction of the period, A),
// a jump as two corners at the same time. The primary conducts from 0 to
// d, the secondary from d to d + d2.
struct CurvePoint {
  double at = 0;
  double current = 0;
};
std::vector<CurvePoint> CurrentPolyline(const Waveform& w, bool primary);

// ---- Harmonics ----

// The AC winding loss sums the first harmonics one by one and weights the
// energy above them by a closed tail. It sums at least kMinHarmonics, and
// more when two jumps of the current lie close together in the period (then
// the spectrum's envelope is slow): 2 over the shorter of the two distances
// between them, at most kMaxHarmonics.
inline constexpr std::size_t kMinHarmonics = 16;
inline constexpr std::size_t kMaxHarmonics = 64;

// A jump of a piecewise-linear periodic current at the time `at` (a fraction
// of the period, 0 ≤ at < 1): its value steps by `step` and its slope (per
// period) by `slopeStep`.
struct Corner {
  double at = 0;
  double step = 0;
  double slopeStep = 0;
};

// A winding current as its mean, its total squared RMS over the period, the
// squared RMS of each harmonic 1 to `harmonics`, and the shape of the energy
// above them: for large k the squared RMS of harmonic k is
// (Σ J_i² + Σ_{i≠l} J_i·J_l·cos 2πk(t_i − t_l))/(2π²k²) for jumps J_i at t_i,
// and `tailFlat` and `tailRipple` are its two parts summed over k > harmonics
// (Σ 1/k² and Σ cos/k² in closed form less the partial sums).
struct Spectrum {
  double mean = 0;
  double rmsSquared = 0;
  std::size_t harmonics = 0;
  std::array<double, kMaxHarmonics> harmonicRmsSquared{};
  double tailFlat = 0;
  double tailRipple = 0;
};

// The harmonics of a piecewise-linear periodic signal given by its corners:
// c_k = Σ e^(−j2πk·at)·(step/(j2πk) + slopeStep/(j2πk)²), squared RMS 2|c_k|²,
// with the count and the tail's shape as above; at most four corners. The
// mean and total are the caller's (closed forms).
Spectrum SpectrumOf(std::span<const Corner> corners, double mean, double rmsSquared);

Spectrum PrimarySpectrum(const Waveform& w);
Spectrum SecondarySpectrum(const Waveform& w);

// ---- Copper ----

// Ω·m at a temperature in °C.
double CopperResistivity(double celsius);
// m: δ = √(ρ/(π·f·μ0)).
double SkinDepth(double resistivity, double frequency);
// Ω of a round wire: ρ·length/(parallel·π·d²/4).
double WireResistance(double resistivity, double length, double bareDiameter, double parallel);

// Dowell's one-dimensional AC factor of a winding of `layers` layers of foil
// of thickness ratio Δ = h/δ (porosity already in Δ):
//   Fr = Δ·[(sinh 2Δ + sin 2Δ)/(cosh 2Δ − cos 2Δ) + 2(m² − 1)/3·(sinh Δ − sin Δ)/(cosh Δ + cos Δ)].
// Split into the skin term Δ·(…) and the proximity term Δ·(…), each a
// function of Δ alone.
struct DowellTerms {
  double skin = 1;       // → 1 as Δ → 0, → Δ for large Δ
  double proximity = 0;  // → Δ⁴/6 as Δ → 0, → Δ for large Δ
};
DowellTerms DowellTermsOf(double delta);
double DowellFactor(double delta, double layers);
// The weight 2(m² − 1)/3 of the proximity term.
double ProximityWeight(double layers);

// The same terms from a table, interpolated (for the sums over harmonics);
// each within 1e-9 of DowellTermsOf, relative where it exceeds 1 (differential
// test): both terms matter only beside the skin term, which is at least 1.
DowellTerms FastDowellTerms(double delta);

// The energy-weighted mean of each term over the harmonics above a point
// whose thickness ratio is `delta0`, for a spectrum falling as 1/k²:
//   2·δ0²·∫_{δ0}^∞ term(u)/u³ du
// (the sum over k > K written as an integral from K + ½). The table form and
// the one by quadrature agree as the terms do.
DowellTerms DowellTail(double delta0);
DowellTerms FastDowellTail(double delta0);

// Δ of the first harmonic for round wire taken as the equivalent foil (the
// square of the same area): (π/4)^¾ · (d/δ) · √η, the porosity η = d·conductors
// per layer / winding width, at most 1.
double RoundWireDelta(double bareDiameter, double skinDepth, double conductorsPerLayer, double windingWidth);

// The ratio of the winding loss to Rdc·I²rms: the mean and each harmonic k
// at Dowell's factor for Δ1·√k; the energy above the last harmonic K at the
// mean of the factor over the tail's shape, its flat part by the closed tail
// from Δ1·√(K + ½) and its rippling part at the factor of harmonic K + 1.
// Within 1 % of the sum over 4,000 harmonics for duties from 0.02 to 0.98
// (0.2 % from 0.15 to 0.95). `fast` takes the tables; the plain form
// evaluates every term.
double WindingLossFactor(const Spectrum& s, double delta1, double layers, bool fast = true);

// ---- Core ----

// The coefficients of one Steinmetz range: Pv = k·f^α·B^β·(ct2·T² − ct1·T + ct0)
// in W/m³, f in Hz, B the peak AC flux density in T, T in °C.
struct Steinmetz {
  double k = 0, alpha = 0, beta = 0;
  double ct0 = 1, ct1 = 0, ct2 = 0;
  double minFrequency = 0, maxFrequency = 0;  // Hz, the range's limits
};
double TemperatureFactor(const Steinmetz& s, double celsius);
// W/m³ of a sinusoidal flux of peak `bPeak` at f, without the temperature factor.
double SteinmetzSine(const Steinmetz& s, double frequency, double bPeak);

// ∫₀^{2π} |cos θ|^α dθ = 2√π·Γ((α+1)/2)/Γ(α/2 + 1).
double CosinePowerIntegral(double alpha);
// The iGSE's k_i = k / ((2π)^(α−1) · ∫|cos θ|^α dθ · 2^(β−α)).
double IgseKi(const Steinmetz& s);
// W/m³ (without the temperature factor) of a flux that rises by `deltaB`
// (peak to peak) over the fraction d of the period 1/f and falls back over
// d2, then dwells: k_i·ΔB^β·f^α·(d^(1−α) + d2^(1−α)).
double IgseTriangular(const Steinmetz& s, double frequency, double deltaB, double d, double d2);
// The same ratio to the Steinmetz loss of a sine of peak ΔB/2 at the same
// frequency: 2^α·(d^(1−α) + d2^(1−α)) / ((2π)^(α−1)·∫|cos θ|^α dθ).
double IgseWaveformFactor(double alpha, double d, double d2);
// W/m³ (without the temperature factor) of a flux given by `samples` equally
// spaced over one period 1/f, by numerical integration of the iGSE:
// (1/T)∫ k_i·|dB/dt|^α·ΔB^(β−α) dt, ΔB the peak-to-peak swing.
double IgseSampled(const Steinmetz& s, double frequency, std::span<const double> samples);

// ---- Gap ----

struct Gap {
  double length = 0;    // m
  double fringing = 1;  // the factor F at that length
  bool converged = false;
};
// McLyman's fringing factor F = 1 + (lg/√Ae)·ln(2G/lg), G the winding
// window's height; at least 1.
double FringingFactor(double gap, double area, double windowHeight);
// The gap that gives `inductance` with `turns` turns on a core of area
// `area`, magnetic path `pathLength` and relative permeability
// `permeability` (0 when the core's own reluctance is left out):
// lg = μ0·N²·Ae·F(lg)/L − le/μr, iterated from F = 1. Empty when no positive
// gap gives the inductance (the core alone has less).
std::optional<Gap> GapFor(double inductance, double turns, double area, double pathLength,
                          double permeability, double windowHeight);

// ---- Leakage and clamp ----

enum class WindingOrder { PrimarySecondary, Interleaved };  // P-S and P/2-S-P/2

// H, referred to the primary: μ0·Np²·MTL/bw·Σ, Σ = a_p/3 + Δ + a_s/3 for
// P-S and a_p/12 + Δ/2 + a_s/12 for P/2-S-P/2 (the halves of the primary
// each carry half the ampere-turns); a_p, a_s the builds, Δ the insulation
// between windings, all in m. The stored energy of the one-dimensional MMF
// profile across the window at the commutation instant.
double LeakageInductance(WindingOrder order, double turns, double meanTurnLength, double windingWidth,
                         double primaryBuild, double secondaryBuild, double insulation);

// The RCD clamp at the clamp voltage vc over the reflected voltage vr: the
// leakage energy and the magnetising energy delivered while it resets,
// P = ½·Llk·Ipk²·f·vc/(vc − vr); R = vc²/P; C for a ripple of `ripple`·vc,
// C = 1/(ripple·R·f).
struct Clamp {
  double power = 0, resistance = 0, capacitance = 0;
};
std::optional<Clamp> RcdClamp(double leakage, double peakCurrent, double frequency, double vc, double vr,
                              double ripple);

// ---- Temperature ----

// K: McLyman's ΔT = 450·(P/A)^0.826, P in W, A in cm².
double TemperatureRise(double power, double areaCm2);

// The temperature at which the transformer sheds the loss it makes there:
// T = ambient + ΔT(P(T)), P from `lossAt(T)` (an optional W; empty when the
// loss cannot be given at T). From `start` a first step, then secant steps
// on T − ambient − ΔT(P(T)) where they stay within reach of what was seen
// (plain fixed-point steps otherwise), at most `evaluations` evaluations of
// the loss, until a temperature's image differs from it by no more than
// `tolerance` K. The last temperature evaluated is the result. The first
// step is a plain one, or a Newton step when `slopeAt(T)` estimates dP/dT at
// the temperature just evaluated (it returns 0 when it cannot).
struct Thermal {
  enum class Status {
    Converged,
    Runaway,       // still rising at `ceiling`: the loss outgrows what the surface sheds below it
    NotConverged,  // no temperature within the tolerance of its image in the evaluations
    LossFailed,    // the loss could not be given at a temperature on the way
  };
  Status status = Status::NotConverged;
  double hot = 0;       // °C, the last temperature evaluated
  double power = 0;     // W, the loss there
  double residual = 0;  // K, the image of `hot` less `hot`
  int evaluations = 0;
};

struct ThermalLimits {
  double start = 100;       // °C, the first temperature tried
  int evaluations = 40;     // at most
  double ceiling = 400;     // °C
  double tolerance = 1e-3;  // K
};

inline double NoSlope(double) { return 0; }

template <class LossAt, class SlopeAt = double (*)(double)>
Thermal SolveThermal(double ambient, double areaCm2, LossAt&& lossAt, const ThermalLimits& limits = {},
                     SlopeAt&& slopeAt = NoSlope) {
  Thermal out;
  // The residual at t: ambient + ΔT(P(t)) − t; false when the loss fails.
  auto residual = [&](double t, double& g) -> bool {
    ++out.evaluations;
    out.hot = t;
    const std::optional<double> p = lossAt(t);
    if (!p) return false;
    out.power = *p;
    g = ambient + TemperatureRise(*p, areaCm2) - t;
    out.residual = g;
    return true;
  };
  double x0 = std::max(limits.start, ambient), g0 = 0;
  if (x0 > limits.ceiling) x0 = ambient;
  if (!residual(x0, g0)) {
    out.status = Thermal::Status::LossFailed;
    return out;
  }
  double x1 = x0 + g0, g1 = 0;
  if (const double slope = slopeAt(x0); slope > 0 && out.power > 0) {
    // g' = 0.826·ΔT/P·dP/dT − 1; a step only where g falls with T.
    const double dg = 0.826 * TemperatureRise(out.power, areaCm2) / out.power * slope - 1;
    if (dg < -0.05) x1 = x0 - g0 / dg;
  }
  bool atCeiling = false;
  while (std::abs(out.residual) > limits.tolerance) {
    if (out.evaluations >= limits.evaluations) {
      out.status = Thermal::Status::NotConverged;
      return out;
    }
    if (x1 >= limits.ceiling) {
      // A step beyond the ceiling tries the ceiling itself: a balance above
      // it when the temperature still rises there.
      if (atCeiling) {
        out.status = Thermal::Status::Runaway;
        return out;
      }
      x1 = limits.ceiling;
      atCeiling = true;
    }
    if (!residual(x1, g1)) {
      out.status = Thermal::Status::LossFailed;
      return out;
    }
    if (atCeiling && x1 == limits.ceiling && g1 > 0) {
      out.status = Thermal::Status::Runaway;
      return out;
    }
    // The secant through the last two points, kept when it lands at or
    // above the ambient within the reach of the last steps; else the plain step.
    double next = x1 + g1;
    const double slope = g1 - g0;
    if (slope != 0) {
      const double secant = x1 - g1 * (x1 - x0) / slope;
      const double reach = std::abs(g1) + std::abs(x1 - x0);
      if (std::isfinite(secant) && secant >= ambient && std::abs(secant - x1) <= reach) next = secant;
    }
    x0 = x1;
    g0 = g1;
    x1 = next;
  }
  out.status = Thermal::Status::Converged;
  return out;
}

}  // namespace corvane::flyback::physics
