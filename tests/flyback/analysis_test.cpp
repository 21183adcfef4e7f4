// The analysis of whole designs: the default design's figures against their
// formulas, the thermal fixed point, every check row, the notes, and bad
// input of every kind.
#include "flyback/analysis.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <iomanip>
#include <random>
#include <set>
#include <string>

#include "core/utf8.h"
#include "flyback/electrical.h"
#include "tests/flyback/analysis_fixture.h"

namespace corvane::flyback::analysis {
namespace {

using physics::CopperResistivity;
using testing::Chain;
using testing::Changes;
using testing::W;
using Q = Quantity;
constexpr double kPi = std::numbers::pi;

// The default design, with or without the test core and material.
struct Design {
  Chain chain;
  catalogue::Shape core = testing::TestCore();
  catalogue::Material material = testing::TestMaterial();
  // Holds pointers into this object's own chain, core and material. A copied Design therefore
  // still points at the original until its input is built again from the copy, as the random-text
  // test does.
  Input in;
  // The walk's result is dereferenced without a test, so the changes must give a design that the
  // walk accepts. Callers with random changes try the walk first. With withCore false, the core
  // and the material stay as the chain's input leaves them.
  explicit Design(const Changes& changes = {}, bool withCore = true) : chain(*testing::Walk(changes)) {
    in = chain.input();
    if (withCore) {
      in.core = &core;
      in.material = &material;
    }
  }
  // The enumerator's value is the index, so the settings array has to keep the order of the enum.
  void setting(Setting s, std::string_view text) { in.settings[static_cast<std::size_t>(s)] = text; }
  Analysis run() const { return Analyse(in); }
};

// The waveform at a bulk voltage by the centre-and-ripple form.
struct Expected {
  // The primary's duty as a fraction of the period, then the currents in amperes: the primary's
  // peak and RMS, and the RMS on the secondary side.
  double d, peak, rms, secRms;
};
// Valid in continuous conduction, where the current never falls to zero. The duty follows from the
// input power and the output current together: pin = vdc·d·centre and io = n·(1-d)·centre. For vdc
// 100 V, pin 100 W, io 3 A and n 3 the ratio is 300/300, so d is 0.5 and the centre is 2 A. With
// 250 µH and a 10 µs period the ripple is 2 A, the peak 3 A and the primary RMS 1.47 A.
Expected Ccm(double vdc, double pin, double io, double lp, double period, double n) {
  const double d = 1 / (1 + vdc * io / (n * pin));
  const double centre = pin / (vdc * d), ripple = vdc * d * period / lp;
  // A triangle of this peak-to-peak height has a mean square of ripple²/12 about its centre. It
  // adds to centre², and the share of the period that conducts scales the sum.
  const double ac = ripple * ripple / 12;
  return {d, centre + ripple / 2, std::sqrt(d * (centre * centre + ac)),
          n * std::sqrt((1 - d) * (centre * centre + ac))};
}

TEST(AnalysisTest, TheDefaultDesignWithoutACore) {
  const Design design({}, false);
  const Analysis a = design.run();
  const DesignState& s = design.chain.state;
  // The expected figures are rebuilt from the record in SI units, hence the factor that turns the
  // inductance from mH into H. The 54 primary and 14 secondary turns are the default design's.
  const double n = 54.0 / 14, pin = double(s.PoRated) / s.Efficiency, lp = double(s.Lpri) * 1e-3;
  // ValleySquare gives the square of the voltage at the bottom of the bulk capacitor's ripple. At
  // 88 V the rectified peak is 124.5 V, and the valley is 93.65 V.
  const double vdc = std::sqrt(electrical::ValleySquare(88, s.PoRated, s));
  EXPECT_NEAR(a.value(Q::PhysVdc), 93.65, 0.005);
  EXPECT_EQ(a.text(Q::PhysMode), "CCM");
  const Expected e = Ccm(vdc, pin, s.IoRated, lp, 10e-6, n);
  EXPECT_NEAR(a.value(Q::PhysDPri), e.d, 1e-12);
  EXPECT_NEAR(a.value(Q::PhysIPriPeak), e.peak, 1e-12);
  EXPECT_NEAR(a.value(Q::PhysIPriRms), e.rms, 1e-12);
  EXPECT_NEAR(a.value(Q::PhysISecRms), e.secRms, 1e-12);
  EXPECT_NEAR(a.value(Q::PhysISecPeak), n * e.peak, 1e-12);
  EXPECT_NEAR(a.value(Q::PhysISecAve), s.IoRated, 1e-12);
  // The output capacitor carries what is left of the secondary current once its average goes to
  // the load, so the squares subtract.
  EXPECT_NEAR(a.value(Q::PhysICoutRms), std::sqrt(e.secRms * e.secRms - s.IoRated * s.IoRated), 1e-12);
  // Page 4's Vac is the lowest input: the low-line corner is the same point.
  EXPECT_EQ(a.value(Q::PhysLowIPriRms), a.value(Q::PhysIPriRms));
  // The peak flux at the surge load.
  const double vSurge = std::sqrt(electrical::ValleySquare(88, s.PoSurge, s));
  // The peak flux is taken at the surge load, not at the rated one, because the highest primary
  // current decides it. The formulas are the same with the surge's own valley voltage, power and
  // current.
  const Expected surge = Ccm(vSurge, double(s.PoSurge) / s.Efficiency, s.IoSurge, lp, 10e-6, n);
  EXPECT_NEAR(a.value(Q::BPeak), lp * surge.peak / (54 * 80e-6), 1e-12);
  // The factor 1e9 puts the inductance per turn squared into nH.
  EXPECT_NEAR(a.value(Q::AlValue), lp / (54 * 54) * 1e9, 1e-9);
  // Without a core there is no core path to subtract, so the gap alone sets the inductance,
  // lengthened by the fringing factor.
  EXPECT_NEAR(a.value(Q::GapPhys), physics::kMu0 * 54 * 54 * 80e-6 / lp * a.value(Q::FringingFactor), 1e-15);
  // Copper at 100 °C without a thermal estimate, from the bare diameters.
  EXPECT_EQ(a.value(Q::TCopper), 100);
  const double rho = CopperResistivity(100);
  // The wire is 54 turns of 63 mm, or 3.402 m, with a bare diameter of 0.25 mm.
  EXPECT_NEAR(a.value(Q::RPriDc), rho * 0.063 * 54 / (kPi * 0.25e-3 * 0.25e-3 / 4), 1e-12);
  // The secondary is 14 turns of 63 mm, or 0.882 m, through the 0.0638 mm² of a 0.285 mm wire. The
  // tolerance covers the rounding of the expected number.
  EXPECT_NEAR(a.value(Q::RSecDc), 0.3133, 5e-4);
  EXPECT_NEAR(a.value(Q::SkinDepth), 0.240e-3, 0.5e-6);
  // The diameters stay in millimetres here, because the densities are in A/mm².
  EXPECT_NEAR(a.value(Q::JPri), e.rms / (kPi * 0.25 * 0.25 / 4), 1e-9);
  EXPECT_NEAR(a.value(Q::JSec), e.secRms / (kPi * 0.285 * 0.285 / 4), 1e-9);
  EXPECT_GT(a.value(Q::FrPri), 1);
  EXPECT_GT(a.value(Q::FrSec), 1);
  EXPECT_NEAR(a.value(Q::PCuPri), a.value(Q::RPriDc) * a.value(Q::FrPri) * e.rms * e.rms, 1e-12);
  EXPECT_NEAR(a.value(Q::PMosfetPhys), 1.6 * e.rms * e.rms, 1e-12);
  EXPECT_NEAR(a.value(Q::PSensePhys), 0.1 * e.rms * e.rms, 1e-12);
  // Stresses: the reflected voltage with page 2's rectifier drop.
  EXPECT_NEAR(a.value(Q::VReflected), n * 32.6, 1e-12);
  // The reflected voltage is 54/14·32.6 V = 125.7 V, and the default clamp ratio of 1.5 makes it
  // 188.6 V. The drain then sees this on top of the highest bulk voltage.
  EXPECT_NEAR(a.value(Q::VClamp), 1.5 * n * 32.6, 1e-12);
  EXPECT_NEAR(a.value(Q::VDsPeak), s.VsMax + 1.5 * n * 32.6, 1e-9);
  EXPECT_NEAR(a.value(Q::VDsLimit), 552.5, 1e-9);
  // While the switch conducts, the rectifier blocks the output voltage plus the bulk voltage
  // divided by the turns ratio.
  EXPECT_NEAR(a.value(Q::VRectPiv), 32 + s.VsMax / n, 1e-9);
  // The field rises linearly across a winding, so the heights of 0.9 mm and 1.77 mm count by a
  // third, while the 0.1 mm of insulation between them counts in full. The sum is 0.99 mm, which
  // gives about 29.3 µH referred to the primary.
  const double leak = physics::kMu0 * 54 * 54 * 0.063 / 0.0078 * (0.9e-3 / 3 + 0.1e-3 + 1.77e-3 / 3);
  EXPECT_NEAR(a.value(Q::LLeak), leak, 1e-15);
  // The clamp takes more than the energy stored in the leakage, since the primary goes on feeding
  // it until the leakage current has died out. The factor is ratio/(ratio-1), here 1.5/0.5 = 3.
  EXPECT_NEAR(a.value(Q::PClamp), leak * e.peak * e.peak * 1e5 / 2 * 1.5 / 0.5, 1e-9);
  // What needs the core or its material says so.
  for (Q q : {Q::PCore, Q::PvCore, Q::PTransformer, Q::PTotalPhys}) {
    EXPECT_NE(a.reason(q).find("no core"), std::string_view::npos) << Describe(q).key;
  }
  for (Q q : {Q::TempRise, Q::THot}) EXPECT_NE(a.reason(q).find("surface"), std::string_view::npos);
  EXPECT_NE(a.reason(Q::BSat).find("material"), std::string_view::npos);
  // A check whose input is missing must be told apart from one that passed, and it has to say why
  // it was not evaluated.
  EXPECT_EQ(a.check(Check::Saturation).verdict, Verdict::NotEvaluated);
  EXPECT_EQ(a.check(Check::Temperature).verdict, Verdict::NotEvaluated);
  EXPECT_FALSE(a.checkText(Check::Saturation).empty());
}

// The losses heat the transformer, and its temperature changes the losses in turn. The test
// expects no fixed temperature: it puts the reported losses back into the formulas and requires
// the reported temperature to come out again.
TEST(AnalysisTest, TheTemperatureIsAFixedPointOfTheLosses) {
  Design design;
  // Twice the core's surface (a heat sink): the default design runs below
  // N87's Curie temperature then.
  design.core.envelope.surface *= 2;
  for (const char* ambient : {"40", "25", "60"}) {
    design.setting(Setting::Ambient, ambient);
    const Analysis a = design.run();
    ASSERT_TRUE(a.available(Q::THot)) << a.reason(Q::THot);
    ASSERT_TRUE(a.thermal());
    EXPECT_EQ(a.thermal()->status, physics::Thermal::Status::Converged);
    EXPECT_LE(a.thermal()->evaluations, 10);
    const double ta = std::stod(ambient), hot = a.value(Q::THot);
    const double p = a.value(Q::PTransformer);
    EXPECT_NEAR(p, a.value(Q::PCuPri) + a.value(Q::PCuSec) + a.value(Q::PCore), 1e-12);
    // The surface goes in as cm², hence the factor 1e4. At 0.1 W/cm² the rise would be
    // 450·0.1^0.826, about 67 K. The iteration stops within its own tolerance, so the comparison
    // can be no tighter than that.
    EXPECT_NEAR(hot, ta + 450 * std::pow(p / (design.core.surface_area() * 1e4), 0.826),
                physics::ThermalLimits{}.tolerance);
    EXPECT_NEAR(a.value(Q::TempRise), hot - ta, 1e-12);
    EXPECT_EQ(a.value(Q::TCopper), hot);
    // The copper and the core at that temperature.
    EXPECT_NEAR(a.value(Q::RSecDc) / 0.3133, CopperResistivity(hot) / CopperResistivity(100), 2e-3);
    // The catalogue's loss density of a sine, times the iGSE's factor of the waveform.
    const physics::Waveform& w = *a.waveform();
    // This index has to name the range that holds 100 kHz, since its coefficients are used below
    // to recompute the loss.
    const catalogue::raw::SteinmetzRange& range = design.material.ranges[1];
    const auto sine = design.material.CoreLossDensity(1e5, a.value(Q::BAc), hot);
    ASSERT_TRUE(sine);
    EXPECT_NEAR(a.value(Q::PvCore) / (*sine * physics::IgseWaveformFactor(range.alpha, w.d, w.d2)), 1, 1e-12);
    physics::Steinmetz s{range.k, range.alpha, range.beta, range.ct0, range.ct1, range.ct2, 1e5, 3e5};
    // The same density by a second route, straight from the coefficients instead of through the
    // sine loss. The swing is 2·BAc because BAc is the amplitude and this function takes the
    // peak-to-peak value.
    EXPECT_NEAR(a.value(Q::PvCore) / (physics::IgseTriangular(s, 1e5, 2 * a.value(Q::BAc), w.d, w.d2) *
                                      physics::TemperatureFactor(s, hot)),
                1, 1e-12);
    EXPECT_NEAR(a.value(Q::PCore), a.value(Q::PvCore) * design.core.ve, 1e-12);
    // The clamp's loss is a figure of its own and not part of this total.
    EXPECT_NEAR(a.value(Q::PTotalPhys), p + a.value(Q::PMosfetPhys) + a.value(Q::PSensePhys), 1e-12);
  }
}

TEST(AnalysisTest, RandomDesignsDrawTheirPowerAndDeliverTheirCurrentInBothModes) {
  // Designs walked from random inputs of pages 1, 2 and 4: at each of the
  // three operating points the primary draws Po/η from the bulk capacitor,
  // Vdc·D·(Ipk + Ivalley)/2, and the secondary delivers Io on average.
  std::mt19937_64 random(2112);
  std::uniform_real_distribution<double> unit(0, 1);
  // The values pass through text, as page inputs do, and may be rounded on the way. Expectations
  // are therefore computed from the record and not from the numbers drawn here.
  auto text = [&](double from, double to) { return ShortText(from + (to - from) * unit(random)); };
  using E = testing::E;
  using T = testing::T;
  int designs = 0, ccm = 0, dcm = 0;
  // Not every draw gives a design, so up to 3000 tries are made for 500 designs. The counts after
  // the loop keep the test from passing on too few.
  for (int i = 0; i < 3000 && designs < 500; ++i) {
    const double po = 20 + 80 * unit(random);
    Changes c;
    c.page1 = {{E::PoRated, ShortText(po)},
               {E::PoSurge, ShortText(po * (1 + unit(random)))},
               {E::VoRated, text(12, 48)},
               {E::Fsw, text(50, 200)},
               {E::Efficiency, text(0.7, 0.95)}};
    c.page2 = {{T::VacCritical, text(95, 250)}, {T::Bmax, text(0.2, 0.35)}};
    c.vac = text(88, 265);
    // The walk is tried here first because the Design constructor has no way to report a rejected
    // input.
    const auto chain = testing::Walk(c);
    if (!chain) continue;
    Design design(c, false);
    const Analysis a = design.run();
    const DesignState& s = design.chain.state;
    // Both fields are widened before the division. A quotient rounded to single precision could be
    // off by about 6e-8, more than the 1e-9 allowed below.
    const double pin = double(s.PoRated) / double(s.Efficiency);
    const double pinSurge = double(s.PoSurge) / double(s.Efficiency);
    const double lp = double(s.Lpri) * 1e-3, period = 1 / (double(s.Fsw) * 1e3);
    ASSERT_TRUE(a.available(Q::PhysIPriPeak)) << a.reason(Q::PhysIPriPeak);
    ++designs;
    // Page 4's point, with its valley and its averages.
    const double vdc = a.value(Q::PhysVdc), d = a.value(Q::PhysDPri), d2 = a.value(Q::PhysDReset);
    const double peak = a.value(Q::PhysIPriPeak), valley = a.value(Q::PhysIPriValley);
    // The average of a ramp from valley to peak, over the share of the period it lasts, times the
    // voltage. With 100 V, a duty of 0.5 and a ramp from 1 A to 3 A this is 100 W.
    EXPECT_NEAR(vdc * d * (peak + valley) / 2 / pin, 1, 1e-9) << i;
    EXPECT_NEAR(vdc * a.value(Q::PhysIPriAve) / pin, 1, 1e-9) << i;
    EXPECT_NEAR(a.value(Q::PhysISecAve) / double(s.IoRated), 1, 1e-9) << i;
    // Ties the swing of the current to the inductance, which the power balance alone would not
    // catch.
    EXPECT_NEAR((peak - valley) * lp / (vdc * d * period), 1, 1e-9) << i;
    if (a.text(Q::PhysMode) == "CCM") {
      ++ccm;
      EXPECT_GT(valley, 0);
      EXPECT_NEAR(d + d2, 1, 1e-12);
    } else {
      ++dcm;
      // Exactly zero, not merely close to it: in this mode the core is empty when the next period
      // starts.
      EXPECT_EQ(valley, 0);
      EXPECT_LE(d + d2, 1 + 1e-12);
      // With no current left over, the energy stored at the peak is all that a period moves. For
      // example 500 µH at 2 A store 1 mJ, which is 100 W at a period of 10 µs.
      EXPECT_NEAR(lp * peak * peak / 2 / (pin * period), 1, 1e-9) << i;
    }
    // The low-line corner and the surge load, their valleys from the ramp.
    auto drawn = [&](Q vdcOf, Q dOf, Q peakOf) {
      const double v = a.value(vdcOf), duty = a.value(dOf), ipk = a.value(peakOf);
      // In discontinuous conduction the ramp starts from zero, so the difference is zero apart
      // from rounding. The maximum keeps it from turning slightly negative.
      const double low = std::max(0.0, ipk - v * duty * period / lp);
      return v * duty * (ipk + low) / 2;
    };
    EXPECT_NEAR(drawn(Q::PhysLowVdc, Q::PhysLowDPri, Q::PhysLowIPriPeak) / pin, 1, 1e-9) << i;
    EXPECT_NEAR(drawn(Q::PhysSurgeVdc, Q::PhysSurgeDPri, Q::PhysSurgeIPriPeak) / pinSurge, 1, 1e-9) << i;
    // One bad design is enough: its number is in the message, and the fixed seed makes the run
    // repeatable.
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GE(designs, 300);
  // These floors make sure that both branches above were really tried.
  EXPECT_GE(ccm, 50);
  EXPECT_GE(dcm, 50);
}

// ---- Every check row ----

struct CheckCase {
  // Also becomes the name of the generated test, so it must be unique and made of characters that
  // are valid in an identifier.
  const char* name;
  Check check;
  Verdict verdict;
  std::function<void(Design&)> change;  // on the default design with the test core
  // Applied before change and by another route: these texts go through the walk, so the later
  // pages follow from them. The change function edits the finished design, and nothing is derived
  // again. A row without a function passes nullptr and is skipped by the test.
  Changes changes = {};
};

// GoogleTest finds this by argument lookup and prints the name. Otherwise it would dump the bytes
// of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckRowTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckRowTest, GivesItsVerdict) {
  const CheckCase& c = GetParam();
  Design design(c.changes);
  if (c.change) c.change(design);
  const Analysis a = design.run();
  const CheckResult& r = a.check(c.check);
  EXPECT_EQ(r.verdict, c.verdict) << a.checkText(c.check);
  if (c.verdict == Verdict::Failed) {
    const std::string text = a.checkText(c.check);
    EXPECT_FALSE(text.empty());
    // A failed check is reported in three places that must agree: its own text, the joined text of
    // the checks figure, and the count. The count is only bounded from below because other checks
    // may fail on the same design.
    EXPECT_NE(a.text(Q::Checks).find(text), std::string::npos);
    EXPECT_GE(a.value(Q::ChecksFailed), 1);
  } else {
    // Only Passed leaves the text empty, so this branch does not suit a row that expects
    // NotEvaluated.
    EXPECT_TRUE(a.checkText(c.check).empty());
  }
}

void Set(Design& d, Setting s, const char* text) { d.setting(s, text); }

INSTANTIATE_TEST_SUITE_P(
    Rows, CheckRowTest,
    ::testing::Values(CheckCase{"PrimaryDensityOfTheDefault", Check::CurrentDensityPrimary, Verdict::Failed,
                                nullptr},
                      CheckCase{"PrimaryDensityUnderAHigherLimit", Check::CurrentDensityPrimary,
                                Verdict::Passed,
                                [](Design& d) { Set(d, Setting::CurrentDensityLimit, "25"); }},
                      CheckCase{"SecondaryDensityOfTheDefault", Check::CurrentDensitySecondary,
                                Verdict::Failed, nullptr},
                      CheckCase{"SecondaryDensityUnderAHigherLimit", Check::CurrentDensitySecondary,
                                Verdict::Passed,
                                [](Design& d) { Set(d, Setting::CurrentDensityLimit, "60"); }},
                      CheckCase{"SaturationOfTheDefault", Check::Saturation, Verdict::Failed, nullptr},
                      CheckCase{"SaturationWithMoreTurns", Check::Saturation, Verdict::Passed, nullptr,
                                Changes{{}, {{testing::T::Bmax, "0.25"}}, {}}},
                      CheckCase{"TemperatureOfTheDefault", Check::Temperature, Verdict::Failed, nullptr},
                      CheckCase{"TemperatureInRunawayBelowCurie", Check::Temperature, Verdict::Failed,
                                [](Design& d) { d.core.envelope.surface *= 0.8; }},
                      CheckCase{"TemperatureOfALargeSurface", Check::Temperature, Verdict::Passed,
                                [](Design& d) { d.core.envelope.surface = 200e-4; }},
                      CheckCase{"TemperatureInRunaway", Check::Temperature, Verdict::Failed,
                                [](Design& d) { d.core.envelope.surface = 2e-4; }},
                      CheckCase{"DrainOfTheDefaultClamp", Check::DrainVoltage, Verdict::Failed, nullptr},
                      CheckCase{"DrainOfALowerClamp", Check::DrainVoltage, Verdict::Passed,
                                [](Design& d) { Set(d, Setting::ClampRatio, "1.2"); }},
                      CheckCase{"RectifierOfTheDefault", Check::RectifierVoltage, Verdict::Passed, nullptr},
                      CheckCase{"RectifierOfALowerRating", Check::RectifierVoltage, Verdict::Failed, nullptr,
                                Changes{{}, {{testing::T::VdoMax, "150"}}, {}}},
                      CheckCase{"DutiesOfCcm", Check::DutyOverlap, Verdict::Passed, nullptr},
                      CheckCase{"DutiesAtTheCriticalInput", Check::DutyOverlap, Verdict::Failed, nullptr,
                                Changes{{}, {}, {}, "140"}},
                      CheckCase{"SurgeDutyOfTheDefault", Check::MaxDuty, Verdict::Passed, nullptr},
                      CheckCase{"SurgeDutyAboveALowerDm", Check::MaxDuty, Verdict::Failed, nullptr,
                                Changes{{}, {{testing::T::Dm, "0.6"}}, {}}},
                      CheckCase{"GapOfTheDefault", Check::GapLength, Verdict::Passed, nullptr},
                      CheckCase{"GapOfALargeInductance", Check::GapLength, Verdict::Failed,
                                [](Design& d) { d.chain.state.Lpri = 8; }},
                      CheckCase{"FitOfTheDefault", Check::WindingFit, Verdict::Passed, nullptr},
                      CheckCase{"FitOfAShallowBobbin", Check::WindingFit, Verdict::Failed, nullptr,
                                Changes{{}, {}, {{W::BobbinDepth, "2"}}}},
                      CheckCase{"FitOfANarrowBobbin", Check::WindingFit, Verdict::Failed, nullptr,
                                Changes{{}, {}, {{W::BobbinWidth, "5"}}}},
                      CheckCase{"FitWithInsulationOnce", Check::WindingFit, Verdict::Passed,
                                [](Design& d) { Set(d, Setting::Insulation, "0.5"); }},
                      CheckCase{"FitWithInterleavedInsulation", Check::WindingFit, Verdict::Failed,
                                [](Design& d) {
                                  // Splitting the primary around the secondary makes two
                                  // boundaries to insulate instead of one, so 0.5 mm is needed
                                  // twice. The row before passes with the same insulation in the
                                  // default order, which leaves the order as the cause of the
                                  // failure.
                                  Set(d, Setting::WindingOrder, kOrderInterleaved);
                                  Set(d, Setting::Insulation, "0.5");
                                }}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Both ways of not fitting give the same verdict, so only the text tells them apart.
TEST(AnalysisTest, TheFitNamesWidthOrDepth) {
  Design shallow(Changes{{}, {}, {{W::BobbinDepth, "2"}}});
  EXPECT_NE(shallow.run().checkText(Check::WindingFit).find("depth"), std::string::npos);
  Design narrow(Changes{{}, {}, {{W::BobbinWidth, "5"}}});
  EXPECT_NE(narrow.run().checkText(Check::WindingFit).find("width"), std::string::npos);
}

// ---- Notes ----

TEST(AnalysisTest, NotesSayWhereTheClassicFiguresDiffer) {
  const Analysis a = Design().run();
  EXPECT_TRUE(a.note(Note::SecondaryResistance).shown);
  // The note holds page 3's resistance of 0.07 Ohm, while the figure from wire length and area is
  // about 0.31 Ohm.
  EXPECT_DOUBLE_EQ(a.note(Note::SecondaryResistance).classic, 0.07);
  EXPECT_TRUE(a.note(Note::PrimaryRms).shown);
  EXPECT_DOUBLE_EQ(a.note(Note::PrimaryRms).classic, 1.44);
  EXPECT_TRUE(a.note(Note::SecondaryPeak).shown);
  EXPECT_TRUE(a.note(Note::LossBudget).shown);
  EXPECT_FALSE(a.note(Note::Mode).shown);
  // The list holds the notes that are shown: the four above, without the one on the mode.
  EXPECT_EQ(a.noteTexts().size(), 4u);
  EXPECT_NE(a.text(Q::Notes).find("r_sec: page 3 gives 0.07 Ohm"), std::string::npos);

  // At the critical input page 4 says DCM; the core does not reset in time.
  const Analysis critical = Design(Changes{{}, {}, {}, "140"}).run();
  EXPECT_TRUE(critical.note(Note::Mode).shown);
  EXPECT_EQ(critical.text(Q::PhysMode), "CCM");
  EXPECT_NE(critical.noteText(Note::Mode).find("page 4 calls it DCM"), std::string::npos);
  // Well inside DCM both agree.
  const Analysis high = Design(Changes{{}, {}, {}, "265"}).run();
  EXPECT_EQ(high.text(Q::PhysMode), "DCM");
  EXPECT_FALSE(high.note(Note::Mode).shown);
  // In discontinuous conduction the on-time and the reset fit into one period, and what remains is
  // idle time.
  EXPECT_LE(high.value(Q::PhysDPri) + high.value(Q::PhysDReset), 1);
}

// ---- Bad input ----

// Every figure is a finite value or has a reason; every check that did not
// pass says why.
void ExpectWellFormed(const Analysis& a) {
  for (const QuantityDesc& d : kQuantities) {
    // A figure has either a value or a reason, not both and not neither. The test on isfinite
    // keeps an overflow or a division by zero from passing as a value.
    if (a.available(d.id)) {
      EXPECT_TRUE(std::isfinite(a.value(d.id))) << d.key;
      EXPECT_TRUE(a.reason(d.id).empty()) << d.key;
    } else {
      EXPECT_FALSE(a.reason(d.id).empty()) << d.key;
      EXPECT_TRUE(a.text(d.id).empty()) << d.key;
    }
  }
  for (const CheckDesc& c : kChecks) {
    const CheckResult& r = a.check(c.id);
    // Works in both directions: a passed check must stay silent, and a failed or unevaluated one
    // must speak.
    EXPECT_EQ(a.checkText(c.id).empty(), r.verdict == Verdict::Passed) << c.key;
    // The value and the limit have to be finite even where the check was not evaluated.
    EXPECT_TRUE(std::isfinite(r.value) && std::isfinite(r.limit)) << c.key;
  }
  EXPECT_EQ(a.value(Q::ChecksFailed), a.failedChecks());
}

// After the empty input, the pages are taken away from the last to the first out of one Input, so
// the losses add up. Each step checks that the figures fed by the removed page name that page, and
// that some figures which do not need it remain.
TEST(AnalysisBadInputTest, NoRecordNoPages) {
  const Analysis none = Analyse(Input{});
  ExpectWellFormed(none);
  EXPECT_EQ(none.reason(Q::PhysVdc), "no design record");

  Design design;
  // The copy still points into design, which therefore has to outlive the calls below.
  Input in = design.in;
  in.loss = nullptr;
  const Analysis noPage4 = Analyse(in);
  ExpectWellFormed(noPage4);
  EXPECT_EQ(noPage4.reason(Q::PhysIPriRms), "page 4 was not reached");
  EXPECT_EQ(noPage4.reason(Q::PCuSec), "page 4 was not reached");
  // The low-line corner and the surge need no page 4.
  EXPECT_TRUE(noPage4.available(Q::PhysLowIPriRms));
  EXPECT_TRUE(noPage4.available(Q::BPeak));
  EXPECT_TRUE(noPage4.available(Q::RSecDc));

  in.winding = nullptr;
  const Analysis noPage3 = Analyse(in);
  ExpectWellFormed(noPage3);
  EXPECT_EQ(noPage3.reason(Q::RPriDc), "page 3 was not reached");
  // The turns of page 2 until page 3 takes them.
  EXPECT_TRUE(noPage3.available(Q::BPeak));
  // The ratio of the two peaks is the turns ratio, which shows that page 2's 54 and 14 turns stand
  // in here.
  EXPECT_NEAR(noPage3.value(Q::PhysLowISecPeak) / noPage3.value(Q::PhysLowIPriPeak), 54.0 / 14, 1e-12);

  in.transformer = nullptr;
  const Analysis noPage2 = Analyse(in);
  ExpectWellFormed(noPage2);
  EXPECT_EQ(noPage2.reason(Q::PhysLowVdc), "page 2 was not reached");
  EXPECT_EQ(noPage2.reason(Q::BPeak), "page 2 was not reached");
}

TEST(AnalysisBadInputTest, MaterialWithoutTheFrequency) {
  Design design;
  // The only range begins at 200 kHz, above the 100 kHz of the default design, and the reason has
  // to name both.
  const catalogue::raw::SteinmetzRange high[] = {{200e3, 500e3, 1, 1.5, 2.5, 1, 0, 0}};
  design.material.ranges = high;
  const Analysis a = design.run();
  ExpectWellFormed(a);
  EXPECT_EQ(a.reason(Q::PCore), "100 kHz lies outside N87's Steinmetz ranges (200 kHz to 500 kHz)");
  // Without a core loss there are no total losses to balance, so the temperature passes the same
  // reason on.
  EXPECT_EQ(a.reason(Q::THot), a.reason(Q::PCore));
  EXPECT_TRUE(a.available(Q::BSat));
  // The copper still at 100 °C.
  EXPECT_EQ(a.value(Q::TCopper), 100);
  // No ranges at all is a different case from ranges that miss the frequency, and gives a
  // different reason.
  design.material.ranges = {};
  EXPECT_NE(design.run().reason(Q::PCore).find("no Steinmetz coefficients"), std::string_view::npos);
}

TEST(AnalysisBadInputTest, ACoreHotterThanItsCurieTemperature) {
  // The default design on four fifths of the ETD 29's surface: above 210 °C.
  Design design;
  design.core.envelope.surface *= 0.8;
  const Analysis a = design.run();
  ExpectWellFormed(a);
  EXPECT_EQ(a.reason(Q::THot),
            "no thermal balance below N87's Curie temperature of 210 °C: the losses outgrow what the surface "
            "sheds");
  // A missing temperature usually means that the check was not evaluated. A design without a
  // thermal balance is the exception: it counts as a failure, with the reason as its text.
  EXPECT_EQ(a.check(Check::Temperature).verdict, Verdict::Failed);
  EXPECT_EQ(a.checkText(Check::Temperature), a.reason(Q::THot));
  // With no temperature to use, the copper figures fall back to 100 °C instead of becoming
  // unavailable.
  EXPECT_EQ(a.value(Q::TCopper), 100);
  ASSERT_TRUE(a.thermal());
  EXPECT_LT(a.thermal()->hot, 210);
}

TEST(AnalysisBadInputTest, AnInductanceTheUngappedCoreCannotGive) {
  Design large;
  // Set in the record after the walk, so only the inductance changes. At 54 turns and 80 mm² an
  // inductance of 20 mH leaves room for a path equal to just 14.7 µm of air, and the core itself
  // takes up more. At the 8 mH of the check row it is 36.6 µm, which still leaves a gap, though
  // one that fails the check.
  large.chain.state.Lpri = 20;
  const Analysis a = large.run();
  ExpectWellFormed(a);
  EXPECT_EQ(a.reason(Q::GapPhys), "no positive gap gives the inductance: the ungapped core has less");
  EXPECT_EQ(a.check(Check::GapLength).verdict, Verdict::NotEvaluated);
}

TEST(AnalysisBadInputTest, ATemperatureFitWithoutPositiveLoss) {
  Design design;
  std::vector<catalogue::raw::SteinmetzRange> ranges(design.material.ranges.begin(),
                                                     design.material.ranges.end());
  // A constant term of -1 pulls the temperature factor below zero, which would turn the loss
  // negative. The ranges are copied first so that the change stays with this design.
  for (auto& r : ranges) r.ct0 = -1;
  design.material.ranges = ranges;
  const Analysis a = design.run();
  ExpectWellFormed(a);
  EXPECT_EQ(a.reason(Q::PCore), a.reason(Q::THot));
  EXPECT_NE(a.reason(Q::THot).find("no positive loss"), std::string_view::npos) << a.reason(Q::THot);
}

TEST(AnalysisBadInputTest, ASwingTooSmallToMeasureStaysFinite) {
  Design design;
  // Close to the largest single-precision number, so the field itself is still finite while what
  // is divided by it nearly vanishes.
  design.chain.state.Ae = 3e38f;  // mm²: a flux swing of the order of 1e-36 T
  const Analysis a = design.run();
  ExpectWellFormed(a);
  // Zero is allowed here; the requirement is that no figure derived from the swing becomes
  // infinite or NaN.
  EXPECT_GE(a.value(Q::BAc), 0);
}

struct SettingCase {
  Setting setting;
  const char* text;
  Quantity affected;
  // Searched for as part of the figure's reason. An empty text means that only the general rules
  // for a well-formed analysis are checked.
  const char* reason;
};

TEST(AnalysisBadInputTest, SettingsThatCannotBeUsed) {
  const SettingCase cases[] = {
      {Setting::Ambient, "warm", Q::THot, "t_ambient text \"warm\" is not a number"},
      {Setting::WindingOrder, "S-P", Q::LLeak, "winding_order \"S-P\" is neither P-S nor P/2-S-P/2"},
      {Setting::Insulation, "-0.1", Q::LLeak, "insulation -0.1 mm is below zero"},
      {Setting::ClampRatio, "0.9", Q::VClamp, "clamp_ratio must be above 1"},
      {Setting::CurrentDensityLimit, "0", Q::JPri, ""},
  };
  for (const SettingCase& c : cases) {
    Design design;
    design.setting(c.setting, c.text);
    const Analysis a = design.run();
    ExpectWellFormed(a);
    if (*c.reason) {
      EXPECT_NE(a.reason(c.affected).find(c.reason), std::string_view::npos)
          << c.text << ": " << a.reason(c.affected);
    }
  }
  // The limit on the current density belongs to a check, so its message is found in the check's
  // text and not in a figure's reason. That is why it is tested apart from the loop.
  Design design;
  design.setting(Setting::CurrentDensityLimit, "0");
  const Analysis a = design.run();
  EXPECT_EQ(a.check(Check::CurrentDensityPrimary).verdict, Verdict::NotEvaluated);
  EXPECT_EQ(a.checkText(Check::CurrentDensityPrimary), "j_limit is 0: it must be above zero");
}

TEST(AnalysisBadInputTest, PageTextsThatCannotBeUsed) {
  struct Case {
    W field;
    const char* text;
    Quantity affected;
    // Compared as the whole reason, unlike in the test of the settings, so a change of wording
    // shows up here.
    const char* reason;
  };
  const Case cases[] = {
      {W::PriLayers, "0", Q::RPriDc, "pri_layers 0 is below one layer"},
      {W::PriGauge, "50", Q::RPriDc, "pri_awg \"50\" is not a gauge of the wire table (AWG 10 to 41)"},
      {W::SecGauge, "35", Q::RSecDc, "the secondary gauge has no triple-insulated wire"},
      {W::SecGauge, "x", Q::RSecDc, "sec_awg text \"x\" is not a number"},
      {W::SecParallel, "0", Q::RSecDc, "sec_parallel is 0: it must be above zero"},
      {W::MeanTurnLength, "", Q::LLeak, "mtl text \"\" is not a number"},
  };
  for (const Case& c : cases) {
    Design design;
    design.chain.page3[c.field] = c.text;
    // The page's text changed after the constructor had built the input, so the input is built
    // again. That replaces the whole struct, and the core and the material have to be put back.
    design.in = design.chain.input();
    design.in.core = &design.core;
    design.in.material = &design.material;
    const Analysis a = design.run();
    ExpectWellFormed(a);
    EXPECT_EQ(a.reason(c.affected), c.reason);
  }
  Design design;
  design.chain.page4[testing::L::Vac] = "50";
  design.in = design.chain.input();
  const Analysis a = design.run();
  ExpectWellFormed(a);
  // Twice 50² is 5000 V² for the squared peak, while at 88 V the capacitor's discharge already
  // takes about 15488 - 8770 = 6718 V² off it. The valley's square would be negative and has no
  // real root.
  EXPECT_EQ(a.reason(Q::PhysVdc), "Vac 50 V gives no real bulk voltage at 60 W");
  EXPECT_EQ(a.reason(Q::PCuPri), a.reason(Q::PhysVdc));
}

TEST(AnalysisBadInputTest, RandomTextsAndRecordsNeverGiveInfOrNan) {
  std::mt19937_64 random(2100);
  // The order matters: the core and material case below takes the entries at index 7 to 9, "3",
  // "0.5" and "41", and needs them to be plain numbers.
  const std::vector<std::string> texts = {"0",   "-1", "",   "abc",  "1e300", "-1e-300", "1e-30", "3",
                                          "0.5", "41", "10", "1e38", "nan",   "7.8\r\n", "2.5",   "100000"};
  // Gives an index from 0 to n-1, so n must not be zero. Used as a condition, pick(4) is true
  // three times out of four.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const float numbers[] = {0, -1, 1e-30f, 1e30f, 3e38f, 0.5f, 100, -0.0f};
  const Design base;
  for (int i = 0; i < 3000; ++i) {
    Design d = base;
    // After the copy the input still points into base. It has to be built again from the copy, or
    // the edits below would not reach the analysis.
    d.in = d.chain.input();
    d.in.core = pick(4) ? &d.core : nullptr;
    d.in.material = pick(4) ? &d.material : nullptr;
    // One to four edits for a design, so that bad values also meet each other. The same field may
    // be hit twice, and the last edit stays.
    for (int j = 0, n = 1 + static_cast<int>(pick(4)); j < n; ++j) {
      switch (pick(6)) {
        case 0:
          d.chain.page2.texts[pick(d.chain.page2.texts.size())] = texts[pick(texts.size())];
          break;
        case 1:
          d.chain.page3.texts[pick(d.chain.page3.texts.size())] = texts[pick(texts.size())];
          break;
        case 2:
          d.chain.page4.texts[pick(d.chain.page4.texts.size())] = texts[pick(texts.size())];
          break;
        case 3:
          d.chain.state.*kSingleFields[pick(kSingleFields.size())] = numbers[pick(std::size(numbers))];
          break;
        case 4:
          d.in.settings[pick(kSettingCount)] = texts[pick(texts.size())];
          break;
        case 5: {
          // Positive in all cases, from 5e-7 to 4.1e7, so this case tries extreme sizes but
          // neither zero nor negative ones.
          const double v = std::stod(texts[7 + pick(3)]) * (pick(2) ? 1e-6 : 1e6);
          switch (pick(4)) {
            case 0:
              d.core.ve = v;
              break;
            case 1:
              d.core.envelope.surface = v;
              break;
            case 2:
              d.core.le = v;
              break;
            default:
              d.material.bsat_100 = v;
              break;
          }
          break;
        }
      }
    }
    d.in.transformer = &d.chain.view2;
    // The views are made again now that the texts are final. They are assigned in place, so the
    // addresses given to the input remain right.
    d.chain.view2 = d.chain.page2.view();
    d.chain.view3 = d.chain.page3.view();
    d.chain.view4 = d.chain.page4.view();
    d.in.winding = &d.chain.view3;
    d.in.loss = &d.chain.view4;
    d.in.state = &d.chain.state;
    ExpectWellFormed(Analyse(d.in));
    if (::testing::Test::HasFailure()) break;
  }
}

// ---- The table of figures ----

TEST(AnalysisTableTest, EveryFigureHasItsKeyUnitMethodAndReference) {
  // Shared by both loops, so a setting may not take the key of a figure either.
  std::set<std::string> keys;
  for (const QuantityDesc& d : kQuantities) {
    EXPECT_TRUE(keys.insert(d.key).second) << d.key;
    EXPECT_NE(std::string(d.method), "") << d.key;
    EXPECT_NE(std::string(d.reference), "") << d.key;
    EXPECT_NE(std::string(d.label), "") << d.key;
    // Compares addresses: the lookup has to return the row of the table itself, not an equal one
    // or an earlier row with the same key.
    EXPECT_EQ(FindQuantity(d.key), &d);
  }
  for (const SettingDesc& s : kSettings) {
    EXPECT_TRUE(keys.insert(s.key).second) << s.key;
    EXPECT_EQ(FindSetting(s.key), &s);
  }
  // The names scripts rely on.
  for (const char* key : {"phys_mode",
                          "phys_d_pri",
                          "phys_d_reset",
                          "phys_i_pri_peak",
                          "phys_i_pri_valley",
                          "phys_i_pri_rms",
                          "phys_i_sec_peak",
                          "phys_i_sec_rms",
                          "phys_i_cout_rms",
                          "phys_vdc",
                          "b_peak",
                          "b_ac",
                          "b_sat",
                          "al_value",
                          "r_pri_dc",
                          "r_sec_dc",
                          "fr_pri",
                          "fr_sec",
                          "j_pri",
                          "j_sec",
                          "p_cu_pri",
                          "p_cu_sec",
                          "p_core",
                          "p_transformer",
                          "p_mosfet_phys",
                          "p_sense_phys",
                          "p_total_phys",
                          "temp_rise",
                          "t_hot",
                          "l_leak",
                          "v_clamp",
                          "p_clamp",
                          "v_ds_peak",
                          "v_rect_piv",
                          "checks_failed",
                          "checks"}) {
    EXPECT_TRUE(FindQuantity(key)) << key;
  }
  for (const char* key : {"t_ambient", "winding_order", "insulation", "clamp_ratio", "j_limit"}) {
    EXPECT_TRUE(FindSetting(key)) << key;
  }
  EXPECT_EQ(std::string(FindSetting("t_ambient")->defaultText), "40");
  EXPECT_EQ(std::string(FindSetting("j_limit")->defaultText), "6");
}

TEST(AnalysisTableTest, ReadNumberIsToDouble) {
  std::mt19937_64 random(5);
  // The first twelve characters are the digits, the point and the plus sign; the rest brings in
  // signs, exponents, white space and a letter.
  const std::string alphabet = "0123456789.+-e \r\n\tx";
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  std::vector<std::string> texts = {"",
                                    ".",
                                    "5.",
                                    ".5",
                                    "-0",
                                    "+0.0",
                                    "7.8\r\n",
                                    "123456789012345",
                                    "1234567890123456",
                                    "0.000000000000001",
                                    "-.",
                                    "1e5",
                                    " 42 ",
                                    "1 2"};
  for (int i = 0; i < 200000; ++i) {
    std::string t;
    // Odd rounds draw from the first twelve characters only, which makes many texts that do parse.
    // Even rounds use the whole alphabet and mostly give texts to reject. Lengths run from 0 to
    // 17.
    for (std::size_t n = pick(18); n > 0; --n) t += alphabet[pick(i % 2 ? 12 : alphabet.size())];
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    const auto a = ReadNumber(t), b = ToDouble(t);
    ASSERT_EQ(a.has_value(), b.has_value()) << QuotedForMessage(t);
    if (a) {
      // Comparing the bits is stricter than ==, which would accept 0 for the -0 in the list and
      // reject a NaN equal to itself.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(*a), std::bit_cast<std::uint64_t>(*b)) << QuotedForMessage(t);
    }
  }
}

TEST(AnalysisTableTest, ShortFigureIsTheGeneralFormOfToChars) {
  // The plain form: whole numbers from 10^digits, else to_chars' general
  // form of that precision (printf's %g); against the fast fixed form over
  // random magnitudes, the halves of the last digit and their neighbours,
  // powers of ten and what rounds up to them.
  auto plain = [](double v, int digits) {
    char buffer[64];
    // Negative zero ends here too, where to_chars would write "-0".
    if (v == 0) return std::string("0");
    const double m = std::abs(v);
    // From 10^digits up the general form would switch to an exponent: 2409.3 at three digits would
    // read 2.41e+03. Rounding to a whole number gives 2409 instead.
    if (m >= std::pow(10.0, digits) && m < 1e15)
      return std::string(buffer,
                         std::to_chars(buffer, buffer + 64, std::round(v), std::chars_format::fixed, 0).ptr);
    return std::string(buffer, std::to_chars(buffer, buffer + 64, v, std::chars_format::general, digits).ptr);
  };
  std::mt19937_64 random(1013);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> values;
  // Magnitudes from 1e-6 to 1e8, spread evenly over the powers of ten, with alternating signs.
  for (int i = 0; i < 300000; ++i) values.push_back(std::pow(10, -6 + 14 * unit(random)) * (i % 2 ? 1 : -1));
  for (int n = -6; n <= 7; ++n) {
    const double p = std::pow(10.0, n);
    for (int k = 1; k < 2000; ++k) {
      const double half = (k + 0.5) * p;
      // The next doubles on either side of a half are the hardest cases, since an error in the
      // last bit while scaling would round them the wrong way. For negative powers the half itself
      // is usually not exact, so its true binary value has to decide.
      values.insert(values.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300), k * p,
                                   std::nextafter(k * p, 0.0), (k + 0.4999995) * p, (k + 0.5000005) * p});
    }
  }
  for (const double v : values) {
    for (int digits = 1; digits <= 7; ++digits) {
      // Seventeen digits identify a double without doubt, so a failure can be reproduced from its
      // message.
      ASSERT_EQ(ShortFigure(v, digits), plain(v, digits)) << std::setprecision(17) << v << " at " << digits;
    }
  }
}

TEST(AnalysisTableTest, FiguresAsTexts) {
  EXPECT_EQ(ValueText(0), "0");
  EXPECT_EQ(ValueText(0.1), "0.1");
  // The full text keeps all the digits this double needs, while 0.1 above shows no tail of binary
  // rounding.
  EXPECT_EQ(ValueText(1.0029285678747477), "1.0029285678747477");
  EXPECT_EQ(ShortFigure(0.34194), "0.342");
  EXPECT_EQ(ShortFigure(552.5), "552");  // the nearest at three digits, ties to even
  EXPECT_EQ(ShortFigure(552.6), "553");
  // The general form stays plain down to an exponent of -4, which this number has. The one with -8
  // below is written with an exponent.
  EXPECT_EQ(ShortFigure(0.000123), "0.000123");
  // Rounding carries to 10.0, and the trailing zero is dropped together with the point.
  EXPECT_EQ(ShortFigure(9.996), "10");
  EXPECT_EQ(ShortFigure(20.43), "20.4");
  EXPECT_EQ(ShortFigure(2409.3), "2409");
  EXPECT_EQ(ShortFigure(4.15e-8), "4.15e-08");
  EXPECT_EQ(ShortFigure(-0.1), "-0.1");
  EXPECT_EQ(ShortFigure(0), "0");
}

}  // namespace
}  // namespace corvane::flyback::analysis
