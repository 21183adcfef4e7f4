// The physics of the analysis against closed forms, published values and
// brute-force integration.
#include "flyback/analysis_physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace corvane::flyback::physics {
namespace {

constexpr double kPi = std::numbers::pi;

// ---- Copper ----

TEST(CopperTest, ResistivityAndSkinDepth) {
  EXPECT_DOUBLE_EQ(CopperResistivity(20), 1.7241e-8);
  EXPECT_NEAR(CopperResistivity(100) / CopperResistivity(20), 1 + 0.00393 * 80, 1e-15);
  // 0.240 mm at 100 kHz and 100 °C.
  EXPECT_NEAR(SkinDepth(CopperResistivity(100), 100e3) * 1e3, 0.240, 0.0005);
  // δ ∝ 1/√f.
  EXPECT_NEAR(SkinDepth(CopperResistivity(100), 400e3) * 2, SkinDepth(CopperResistivity(100), 100e3), 1e-15);
  // AWG 29 triple-insulated (0.285 mm bare), 14 turns of 63 mm at 100 °C: about 0.31 Ω.
  EXPECT_NEAR(WireResistance(CopperResistivity(100), 14 * 63e-3, 0.285e-3, 1), 0.3133, 5e-4);
  EXPECT_DOUBLE_EQ(WireResistance(1, 1, 1, 2), WireResistance(1, 1, 1, 1) / 2);
}

// ---- Dowell ----

struct DowellRow {
  double layers;
  double factor;  // at Δ = 1
};

class DowellAtOneSkinDepth : public ::testing::TestWithParam<DowellRow> {};

TEST_P(DowellAtOneSkinDepth, MatchesThePublishedFactor) {
  const DowellRow& row = GetParam();
  EXPECT_NEAR(DowellFactor(1, row.layers), row.factor, 1e-4);
  const DowellTerms fast = FastDowellTerms(1);
  EXPECT_NEAR(fast.skin + ProximityWeight(row.layers) * fast.proximity, row.factor, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Layers, DowellAtOneSkinDepth,
                         ::testing::Values(DowellRow{1, 1.0856}, DowellRow{2, 1.4060}, DowellRow{3, 1.9400},
                                           DowellRow{5, 3.6486}));

TEST(DowellTest, LimitsOfThinAndThickConductors) {
  // Thin: no eddy currents; the series below 0.01 joins the closed form.
  EXPECT_DOUBLE_EQ(DowellFactor(0, 4), 1);
  EXPECT_NEAR(DowellFactor(1e-3, 4), 1, 1e-9);
  for (double x : {0.0099999, 0.0100001}) {
    const DowellTerms t = DowellTermsOf(x);
    EXPECT_NEAR(t.skin, 1 + 4 * std::pow(x, 4) / 45, 1e-14);
    EXPECT_NEAR(t.proximity / (std::pow(x, 4) / 6), 1, 1e-6);
  }
  // Thick: Fr → Δ·(2m² + 1)/3, never overflowing.
  for (double m : {1.0, 3.0, 8.0}) {
    EXPECT_NEAR(DowellFactor(50, m) / (50 * (2 * m * m + 1) / 3), 1, 1e-12);
    EXPECT_TRUE(std::isfinite(DowellFactor(1e6, m)));
  }
}

TEST(DowellTest, TheTablesAgreeWithTheClosedForm) {
  std::mt19937_64 random(21);
  std::uniform_real_distribution<double> delta(0, 30);
  auto close = [](double fast, double exact) {
    return std::abs(fast - exact) <= 1e-9 * std::max(1.0, std::abs(exact));
  };
  for (int i = 0; i < 20000; ++i) {
    const double x = i < 200 ? i * 0.001 : delta(random);
    const DowellTerms exact = DowellTermsOf(x), fast = FastDowellTerms(x);
    EXPECT_TRUE(close(fast.skin, exact.skin)) << x;
    EXPECT_TRUE(close(fast.proximity, exact.proximity)) << x;
    if (i % 20 == 0) {
      const DowellTerms tail = DowellTail(x), fastTail = FastDowellTail(x);
      EXPECT_TRUE(close(fastTail.skin, tail.skin)) << x;
      EXPECT_TRUE(close(fastTail.proximity, tail.proximity)) << x;
    }
  }
}

TEST(DowellTest, TailIsTheMeanOverASpectrumFallingAsOneOverKSquared) {
  // Σ_{k>K} term(δ1·√k)/k² over Σ_{k>K} 1/k², summed far out, against the
  // integral form from K + ½.
  for (double delta1 : {0.2, 0.8, 2.0}) {
    const int from = 24;
    double weighted = 0, weights = 0;
    for (int k = from + 1; k < 400000; ++k) {
      const double w = 1.0 / (double(k) * k);
      weighted += DowellFactor(delta1 * std::sqrt(double(k)), 3) * w;
      weights += w;
    }
    // The terms beyond the sum, where the factor is δ·(2m²+1)/3: ∫ √k/k² ≈ 2/√k.
    const double end = 400000;
    weighted += delta1 * 19.0 / 3 * 2 / std::sqrt(end - 0.5);
    weights += 1 / (end - 0.5);
    const DowellTerms tail = DowellTail(delta1 * std::sqrt(from + 0.5));
    EXPECT_NEAR((tail.skin + ProximityWeight(3) * tail.proximity) / (weighted / weights), 1, 2e-3) << delta1;
  }
}

TEST(DowellTest, RoundWireAsFoil) {
  // (π/4)^¾·(d/δ)·√(d·N/bw), the porosity capped at one.
  EXPECT_NEAR(RoundWireDelta(0.25e-3, 0.24e-3, 18, 7.8e-3),
              std::pow(kPi / 4, 0.75) * (0.25 / 0.24) * std::sqrt(0.25 * 18 / 7.8), 1e-12);
  EXPECT_DOUBLE_EQ(RoundWireDelta(1e-3, 1e-3, 100, 1e-3), std::pow(kPi / 4, 0.75));
}

// ---- Harmonics and the winding loss ----

// The Fourier coefficient of a ramp from `start` to `end` over [at, at + length)
// (mod 1), by its own closed form.
std::complex<double> RampCoefficient(int k, double at, double length, double start, double end) {
  const std::complex<double> j(0, 1);
  const double w = 2 * kPi * k;
  const double slope = (end - start) / length;
  // ∫_0^L (start + slope·u)·e^{-jw(at+u)} du
  const std::complex<double> e0 = std::exp(-j * w * at), eL = std::exp(-j * w * (at + length));
  const std::complex<double> a = (e0 - eL) / (j * w);
  const std::complex<double> b = (e0 - eL) / ((j * w) * (j * w)) - length * eL / (j * w);
  return start * a + slope * b;
}

TEST(HarmonicsTest, MatchTheFourierIntegral) {
  const std::vector<std::array<double, 4>> ramps = {
      {0, 0.6, 0.65, 1.83}, {0, 0.3, 0, 3}, {0.6, 0.4, 7.3, 2.5}, {0.45, 0.3, 6.6, 0}, {0.2, 0.5, 1, 1}};
  for (const auto& r : ramps) {
    double finish = r[0] + r[1];
    if (finish >= 1) finish -= 1;
    const double slope = (r[3] - r[2]) / r[1];
    const std::array<Corner, 2> corners = {{{r[0], r[2], slope}, {finish, -r[3], -slope}}};
    const Spectrum s = SpectrumOf(corners, 0, 0);
    ASSERT_EQ(s.harmonics, kMinHarmonics);
    for (std::size_t k = 1; k <= s.harmonics; ++k) {
      const double expected = 2 * std::norm(RampCoefficient(static_cast<int>(k), r[0], r[1], r[2], r[3]));
      EXPECT_NEAR(s.harmonicRmsSquared[k - 1], expected, 1e-12 * std::max(1.0, expected)) << k;
    }
  }
}

TEST(HarmonicsTest, TheTailOfJumpsIsExact) {
  // A square wave of duty ½ (jumps only): 2/(πk)² for odd k, nothing for
  // even, and the tail's two parts are the energy above the harmonics.
  const std::array<Corner, 2> square = {{{0, 1, 0}, {0.5, -1, 0}}};
  const Spectrum s = SpectrumOf(square, 0.5, 0.5);
  double energy = s.mean * s.mean;
  for (std::size_t k = 1; k <= s.harmonics; ++k) {
    EXPECT_NEAR(s.harmonicRmsSquared[k - 1], k % 2 ? 2 / (kPi * kPi * double(k * k)) : 0, 1e-15) << k;
    energy += s.harmonicRmsSquared[k - 1];
  }
  EXPECT_NEAR(s.tailFlat + s.tailRipple, s.rmsSquared - energy, 1e-14);
  // A pulse of duty 0.1: more harmonics, the tail still exact.
  const std::array<Corner, 2> pulse = {{{0.3, 2, 0}, {0.4, -2, 0}}};
  const Spectrum p = SpectrumOf(pulse, 0.2, 0.4);
  EXPECT_EQ(p.harmonics, 20u);
  energy = p.mean * p.mean;
  for (std::size_t k = 0; k < p.harmonics; ++k) energy += p.harmonicRmsSquared[k];
  EXPECT_NEAR(p.tailFlat + p.tailRipple, p.rmsSquared - energy, 1e-13);
  // Jumps very close: at most kMaxHarmonics.
  const std::array<Corner, 2> spike = {{{0.3, 2, 0}, {0.3001, -2, 0}}};
  EXPECT_EQ(SpectrumOf(spike, 0, 0).harmonics, kMaxHarmonics);
}

// The loss factor summed over 100,000 harmonics, each by the closed form,
// and the rest by the tail.
double BruteLossFactor(const Waveform& w, bool primary, double delta1, double layers) {
  const double at = primary ? 0 : w.d, length = primary ? w.d : w.d2;
  const double start = primary ? w.priValley : w.secPeak, end = primary ? w.priPeak : w.secValley;
  const double mean = length * (start + end) / 2;
  const double rms2 = length * (start * start + start * end + end * end) / 3;
  double loss = mean * mean, energy = mean * mean;
  const int harmonics = 100000;
  for (int k = 1; k <= harmonics; ++k) {
    const double p = 2 * std::norm(RampCoefficient(k, at, length, start, end));
    loss += DowellFactor(delta1 * std::sqrt(double(k)), layers) * p;
    energy += p;
  }
  const DowellTerms tail = DowellTail(delta1 * std::sqrt(harmonics + 0.5));
  loss += (tail.skin + ProximityWeight(layers) * tail.proximity) * std::max(0.0, rms2 - energy);
  return loss / rms2;
}

double BruteLossFactorOfRamp(double at, double length, double start, double end, double delta1,
                             double layers) {
  Waveform w;
  w.d = at == 0 ? length : at;
  w.d2 = length;
  w.priValley = w.secPeak = start;
  w.priPeak = w.secValley = end;
  return BruteLossFactor(w, at == 0, delta1, layers);
}

TEST(WindingLossTest, TheHarmonicsAndTheTailMatchTheFullSum) {
  OperatingPoint op{93.65, 70.588, 1.875, 0.48e-3, 10e-6, 54.0 / 14};
  std::vector<Waveform> waves;
  waves.push_back(*SolveWaveform(op));  // CCM
  op.vdc = 300;
  waves.push_back(*SolveWaveform(op));  // DCM
  op.inductance = 0.1e-3;
  op.vdc = 120;
  waves.push_back(*SolveWaveform(op));  // DCM with a short duty
  ASSERT_EQ(waves[0].mode, Mode::Ccm);
  ASSERT_EQ(waves[1].mode, Mode::Dcm);
  for (const Waveform& w : waves) {
    for (bool primary : {true, false}) {
      const Spectrum s = primary ? PrimarySpectrum(w) : SecondarySpectrum(w);
      for (double delta1 : {0.3, 0.9, 2.5}) {
        for (double layers : {1.0, 3.0, 8.0}) {
          const double brute = BruteLossFactor(w, primary, delta1, layers);
          EXPECT_NEAR(WindingLossFactor(s, delta1, layers) / brute, 1, 0.002)
              << (primary ? "primary " : "secondary ") << w.d << " " << delta1 << " " << layers;
          EXPECT_NEAR(WindingLossFactor(s, delta1, layers, false), WindingLossFactor(s, delta1, layers),
                      1e-8 * brute);
        }
      }
      // Without eddy currents the loss is the RMS current's.
      EXPECT_NEAR(WindingLossFactor(s, 0, 3), 1, 1e-12);
    }
  }
  // Short and long conduction with a large valley: jumps close together.
  for (double length : {0.02, 0.05, 0.1, 0.9, 0.98}) {
    const double start = 0.9, end = 1;
    const double slope = (end - start) / length;
    const std::array<Corner, 2> corners = {{{0, start, slope}, {length, -end, -slope}}};
    const Spectrum s = SpectrumOf(corners, length * (start + end) / 2,
                                  length * (start * start + start * end + end * end) / 3);
    for (double delta1 : {0.3, 1.0, 3.0}) {
      const double brute = BruteLossFactorOfRamp(0, length, start, end, delta1, 3);
      EXPECT_NEAR(WindingLossFactor(s, delta1, 3) / brute, 1, 0.01) << length << " " << delta1;
    }
  }
}

// ---- Waveforms ----

TEST(WaveformTest, EnergyChargeAndAmpereTurnsBalanceInBothModes) {
  std::mt19937_64 random(2021);
  std::uniform_real_distribution<double> unit(0, 1);
  int ccm = 0, dcm = 0;
  for (int i = 0; i < 20000; ++i) {
    OperatingPoint op;
    op.vdc = 40 + 400 * unit(random);
    op.inputPower = 1 + 300 * unit(random);
    op.outputCurrent = op.inputPower * (0.5 + 0.45 * unit(random)) / (3 + 50 * unit(random));
    op.inductance = std::pow(10, -5 + 3 * unit(random));
    op.period = std::pow(10, -6 + 1.5 * unit(random));
    op.ratio = 0.2 + 12 * unit(random);
    const std::optional<Waveform> w = SolveWaveform(op);
    ASSERT_TRUE(w);
    (w->mode == Mode::Ccm ? ccm : dcm)++;
    // Power from the bulk capacitor.
    EXPECT_NEAR(op.vdc * w->d * (w->priPeak + w->priValley) / 2 / op.inputPower, 1, 1e-9);
    EXPECT_NEAR(op.vdc * w->priAverage / op.inputPower, 1, 1e-9);
    // Charge to the load.
    EXPECT_NEAR(w->secAverage / op.outputCurrent, 1, 1e-9);
    // The ramps: the primary's from the bulk voltage, the ampere-turns across the edges.
    EXPECT_NEAR((w->priPeak - w->priValley) * op.inductance / (op.vdc * w->d * op.period), 1, 1e-9);
    EXPECT_NEAR(w->secPeak, op.ratio * w->priPeak, 1e-12 * w->secPeak);
    EXPECT_NEAR(w->secValley, op.ratio * w->priValley, 1e-12 * std::max(1.0, w->secPeak));
    EXPECT_LE(w->d + w->d2, 1 + 1e-12);
    if (w->mode == Mode::Ccm) {
      EXPECT_GT(w->priValley, 0);
      EXPECT_NEAR(w->d + w->d2, 1, 1e-12);
    } else {
      EXPECT_EQ(w->priValley, 0);
      // ½·L·Ipk² each period.
      EXPECT_NEAR(op.inductance * w->priPeak * w->priPeak / 2 / (op.inputPower * op.period), 1, 1e-9);
    }
    EXPECT_GE(w->outputCapacitorRms, 0);
  }
  EXPECT_GT(ccm, 1000);
  EXPECT_GT(dcm, 1000);
}

TEST(WaveformTest, PolylinesOfBothWindings) {
  const OperatingPoint op{93.65, 70.588, 1.875, 0.48e-3, 10e-6, 4};
  const Waveform ccm = *SolveWaveform(op);
  const auto p = CurrentPolyline(ccm, true), s = CurrentPolyline(ccm, false);
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[1].current, ccm.priValley);
  EXPECT_EQ(p[2].at, ccm.d);
  EXPECT_EQ(p[2].current, ccm.priPeak);
  EXPECT_EQ(p.back().at, 1);
  // The secondary takes over the ampere-turns at d and falls to its valley at
  // the end of the period.
  EXPECT_EQ(s[2].at, ccm.d);
  EXPECT_EQ(s[2].current, ccm.secPeak);
  EXPECT_NEAR(s[3].at, 1, 1e-12);
  EXPECT_EQ(s[3].current, ccm.secValley);
  OperatingPoint light = op;
  light.vdc = 300;
  const Waveform dcm = *SolveWaveform(light);
  const auto d = CurrentPolyline(dcm, false);
  EXPECT_EQ(d[3].current, 0);
  EXPECT_EQ(d.back().at, 1);
  for (std::size_t i = 1; i < d.size(); ++i) EXPECT_GE(d[i].at, d[i - 1].at);
}

TEST(WaveformTest, TheModesMeetAtTheBoundary) {
  OperatingPoint op{93.65, 70.588, 1.875, 0, 10e-6, 4};
  // The inductance where the valley reaches zero: ½·L·I² = P·T with I = Vdc·D·T/L.
  const double r = op.ratio * op.inputPower / (op.vdc * op.outputCurrent);
  const double d = r / (1 + r);
  const double critical = op.vdc * op.vdc * d * d * op.period / (2 * op.inputPower);
  op.inductance = critical * (1 - 1e-9);
  const Waveform below = *SolveWaveform(op);
  op.inductance = critical * (1 + 1e-9);
  const Waveform above = *SolveWaveform(op);
  EXPECT_EQ(below.mode, Mode::Dcm);
  EXPECT_EQ(above.mode, Mode::Ccm);
  EXPECT_NEAR(below.priPeak, above.priPeak, 1e-6);
  EXPECT_NEAR(below.d, above.d, 1e-6);
  EXPECT_NEAR(below.priRms, above.priRms, 1e-6);
}

TEST(WaveformTest, RefusesWhatIsNotPositive) {
  const OperatingPoint good{93.65, 70.588, 1.875, 0.48e-3, 10e-6, 4};
  ASSERT_TRUE(SolveWaveform(good));
  for (double OperatingPoint::*member :
       {&OperatingPoint::vdc, &OperatingPoint::inputPower, &OperatingPoint::outputCurrent,
        &OperatingPoint::inductance, &OperatingPoint::period, &OperatingPoint::ratio}) {
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
      OperatingPoint op = good;
      op.*member = bad;
      EXPECT_FALSE(SolveWaveform(op));
    }
  }
}

// ---- Core loss ----

Steinmetz N87Middle() { return {8.240839311387179, 1.783283908091697, 2.622642071669304, 1, 0, 0, 1e5, 3e5}; }

TEST(IgseTest, ClosedForms) {
  EXPECT_NEAR(CosinePowerIntegral(0), 2 * kPi, 1e-12);
  EXPECT_NEAR(CosinePowerIntegral(1), 4, 1e-12);
  EXPECT_NEAR(CosinePowerIntegral(2), kPi, 1e-12);
  // α = 1 is pure hysteresis: the waveform does not matter.
  for (double d : {0.1, 0.5, 0.9}) EXPECT_NEAR(IgseWaveformFactor(1, d, 1 - d), 1, 1e-12);
  EXPECT_NEAR(IgseWaveformFactor(N87Middle().alpha, 0.3, 0.2) * SteinmetzSine(N87Middle(), 1e5, 0.05),
              IgseTriangular(N87Middle(), 1e5, 0.1, 0.3, 0.2),
              1e-9 * IgseTriangular(N87Middle(), 1e5, 0.1, 0.3, 0.2));
  EXPECT_EQ(IgseTriangular(N87Middle(), 1e5, 0, 0.5, 0.5), 0);
}

// The factor keeps the parts of α between calls: equal to the bit to the
// formula worked out afresh, with α changing now and then as along a sweep
// and at every call.
TEST(IgseTest, WaveformFactorKeptEqualsFreshToTheBit) {
  std::mt19937_64 rng(2512);
  std::uniform_real_distribution<double> duty(1e-3, 1), exponent(1, 2);
  double alpha = 1.3;
  int differ = 0;
  for (int i = 0; i < 200'000; ++i) {
    if (i % 50 == 0 || i > 150'000) alpha = exponent(rng);
    const double d = duty(rng), d2 = duty(rng);
    const double fresh = std::pow(2.0, alpha) * (std::pow(d, 1 - alpha) + std::pow(d2, 1 - alpha)) /
                         (std::pow(2 * kPi, alpha - 1) * CosinePowerIntegral(alpha));
    const double kept = IgseWaveformFactor(alpha, d, d2);
    if (std::memcmp(&fresh, &kept, sizeof fresh) != 0 && ++differ <= 3) {
      ADD_FAILURE() << "alpha " << alpha << " d " << d << " d2 " << d2 << ": " << kept << " against "
                    << fresh;
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST(IgseTest, OfASineIsSteinmetz) {
  const Steinmetz s = N87Middle();
  std::vector<double> sine(20000);
  for (std::size_t i = 0; i < sine.size(); ++i)
    sine[i] = 0.1 * std::sin(2 * kPi * double(i) / double(sine.size()));
  EXPECT_NEAR(IgseSampled(s, 150e3, sine) / SteinmetzSine(s, 150e3, 0.1), 1, 1e-3);
  Steinmetz high = s;
  high.alpha = 2.35;
  high.beta = 2.42;
  EXPECT_NEAR(IgseSampled(high, 150e3, sine) / SteinmetzSine(high, 150e3, 0.1), 1, 1e-3);
}

TEST(IgseTest, TheClosedFormOfThePiecewiseLinearFluxIsTheIntegral) {
  const Steinmetz s = N87Middle();
  // Rise over d, fall over d2, dwell: CCM and DCM shapes.
  const std::vector<std::pair<double, double>> shapes = {{0.5, 0.5},  {0.61, 0.39}, {0.2, 0.8},
                                                         {0.3, 0.25}, {0.45, 0.5},  {0.1, 0.1}};
  for (const auto& [d, d2] : shapes) {
    const int n = 100000;
    std::vector<double> b(n);
    for (int i = 0; i < n; ++i) {
      const double t = (i + 0.5) / n;
      b[i] = t < d ? 0.2 * t / d : t < d + d2 ? 0.2 * (1 - (t - d) / d2) : 0;
    }
    EXPECT_NEAR(IgseSampled(s, 1e5, b) / IgseTriangular(s, 1e5, 0.2, d, d2), 1, 1e-3) << d << " " << d2;
  }
}

// ---- Gap, leakage, clamp ----

TEST(GapTest, FringingAndTheCoresReluctance) {
  // Without a window no fringing: μ0·N²·Ae/L.
  const auto plain = GapFor(0.48e-3, 54, 80e-6, 0, 0, 0);
  ASSERT_TRUE(plain);
  EXPECT_NEAR(plain->length, kMu0 * 54 * 54 * 80e-6 / 0.48e-3, 1e-15);
  EXPECT_EQ(plain->fringing, 1);
  // With fringing and the core, the gap gives the inductance back.
  const auto g = GapFor(0.48e-3, 54, 80e-6, 72e-3, 2200, 22e-3);
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->converged);
  EXPECT_GT(g->fringing, 1);
  EXPECT_NEAR(g->fringing, FringingFactor(g->length, 80e-6, 22e-3), 1e-14);
  EXPECT_NEAR(kMu0 * 54 * 54 * 80e-6 * g->fringing / (g->length + 72e-3 / 2200), 0.48e-3, 1e-15);
  // McLyman's factor by hand.
  EXPECT_NEAR(FringingFactor(1e-3, 1e-4, 20e-3), 1 + 0.1 * std::log(40), 1e-14);
  // An ungapped core with less inductance than asked: no gap.
  EXPECT_FALSE(GapFor(100e-3, 10, 80e-6, 72e-3, 2200, 22e-3));
  EXPECT_FALSE(GapFor(0, 54, 80e-6, 0, 0, 0));
}

TEST(LeakageTest, EnergyOfTheMmfProfile) {
  // P-S: μ0·N²·MTL/bw·(a/3 + Δ + b/3).
  const double ps =
      LeakageInductance(WindingOrder::PrimarySecondary, 54, 63e-3, 7.8e-3, 0.9e-3, 1.77e-3, 0.1e-3);
  EXPECT_NEAR(ps, kMu0 * 54 * 54 * 63e-3 / 7.8e-3 * (0.3e-3 + 0.1e-3 + 0.59e-3), 1e-18);
  const double il = LeakageInductance(WindingOrder::Interleaved, 54, 63e-3, 7.8e-3, 0.9e-3, 1.77e-3, 0.1e-3);
  EXPECT_NEAR(il, kMu0 * 54 * 54 * 63e-3 / 7.8e-3 * (0.075e-3 + 0.05e-3 + 0.1475e-3), 1e-18);
  // Interleaving a winding without insulation is a quarter of it.
  EXPECT_NEAR(LeakageInductance(WindingOrder::Interleaved, 10, 1, 1, 1, 1, 0) /
                  LeakageInductance(WindingOrder::PrimarySecondary, 10, 1, 1, 1, 1, 0),
              0.25, 1e-15);
}

TEST(ClampTest, PowerResistorAndCapacitor) {
  const auto c = RcdClamp(10e-6, 2, 100e3, 200, 130, 0.1);
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->power, 0.5 * 10e-6 * 4 * 100e3 * 200 / 70, 1e-12);
  EXPECT_NEAR(c->resistance, 200.0 * 200 / c->power, 1e-9);
  EXPECT_NEAR(c->capacitance, 1 / (0.1 * c->resistance * 100e3), 1e-20);
  EXPECT_FALSE(RcdClamp(10e-6, 2, 100e3, 130, 130, 0.1));
  EXPECT_FALSE(RcdClamp(0, 2, 100e3, 200, 130, 0.1));
}

// ---- Temperature ----

TEST(ThermalTest, McLymansRise) {
  EXPECT_DOUBLE_EQ(TemperatureRise(36, 36), 450);
  EXPECT_NEAR(TemperatureRise(1, 10), 450 * std::pow(0.1, 0.826), 1e-12);
  EXPECT_EQ(TemperatureRise(0, 10), 0);
}

TEST(ThermalTest, FixedPointOfAConstantLoss) {
  const Thermal t = SolveThermal(40, 36, [](double) -> std::optional<double> { return 5.0; });
  ASSERT_EQ(t.status, Thermal::Status::Converged);
  EXPECT_NEAR(t.hot, 40 + TemperatureRise(5, 36), 1e-6);
  EXPECT_LE(t.evaluations, 3);
}

TEST(ThermalTest, FixedPointOfCopperAndCore) {
  // Copper rising with ρ(T), a ferrite whose loss has its minimum near 100 °C.
  auto loss = [](double t) -> std::optional<double> {
    return 4.0 * (1 + 0.00393 * (t - 20)) + 0.5 * (7.149e-7 * t * t - 1.4773e-4 * t + 0.0098085) / 0.0021847;
  };
  const Thermal t = SolveThermal(40, 36, loss);
  ASSERT_EQ(t.status, Thermal::Status::Converged);
  EXPECT_NEAR(40 + TemperatureRise(*loss(t.hot), 36), t.hot, 1e-5);
  EXPECT_NEAR(t.power, *loss(t.hot), 1e-12);
  // The same point by bisection.
  double lo = 40, hi = 400;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (40 + TemperatureRise(*loss(mid), 36) > mid ? lo : hi) = mid;
  }
  EXPECT_NEAR(t.hot, lo, 3e-5);
  EXPECT_LE(t.evaluations, 8);
}

TEST(ThermalTest, RunawayFailureAndTheBoundOnEvaluations) {
  const Thermal runaway =
      SolveThermal(40, 36, [](double t) -> std::optional<double> { return std::exp(t / 20); });
  EXPECT_EQ(runaway.status, Thermal::Status::Runaway);
  EXPECT_LE(runaway.evaluations, ThermalLimits{}.evaluations);
  const Thermal failed = SolveThermal(40, 36, [](double t) -> std::optional<double> {
    if (t > 120) return std::nullopt;
    return 10.0;
  });
  EXPECT_EQ(failed.status, Thermal::Status::LossFailed);
  // A loss that jumps between two values never settles.
  int calls = 0;
  ThermalLimits ten;
  ten.evaluations = 10;
  const Thermal bounded = SolveThermal(
      40, 36, [&](double) -> std::optional<double> { return ++calls % 2 ? 1.0 : 9.0; }, ten);
  EXPECT_EQ(bounded.status, Thermal::Status::NotConverged);
  EXPECT_EQ(bounded.evaluations, 10);
  // No loss: the ambient.
  const Thermal none = SolveThermal(40, 36, [](double) -> std::optional<double> { return 0.0; });
  EXPECT_EQ(none.status, Thermal::Status::Converged);
  EXPECT_EQ(none.hot, 40);
  EXPECT_EQ(none.evaluations, 2);
}

}  // namespace
}  // namespace corvane::flyback::physics
