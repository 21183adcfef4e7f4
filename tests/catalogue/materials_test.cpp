#include "catalogue/materials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace corvane::catalogue {
namespace {

// Makers' figures from the project's reference data (upb-lea/
// materialdatabase at commit ba823ea9, its datasheet_curves/<material>/),
// each within 3 %: Bsat in mT at 25 and 100 degrees C, and the initial
// permeability.
TEST(Materials, AgainstTheMakersFigures) {
  const struct {
    const char* name;
    double bsat_25_mT, bsat_100_mT, mu_i;
    bool mu_excepted;
  } figures[] = {
      // N87: the data's curve reads 2309 at 25 degrees C; the maker's 2200
      // is the nominal figure of a +-25 % tolerance.
      {"N87", 490, 390, 2200, true},
      {"N95", 525, 410, 3000, false},
      {"N49", 490, 400, 1500, false},
      {"3C95", 530, 410, 3000, false},
  };
  for (const auto& f : figures) {
    SCOPED_TRACE(f.name);
    const Material* m = FindMaterial(f.name);
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->bsat_25 * 1e3 / f.bsat_25_mT, 1, 0.03);
    EXPECT_NEAR(m->bsat_100 * 1e3 / f.bsat_100_mT, 1, 0.03);
    const double d = std::abs(m->mu_initial / f.mu_i - 1);
    if (f.mu_excepted) {
      EXPECT_GT(d, 0.03) << "within 3 % now: remove the exception";
    } else {
      EXPECT_LE(d, 0.03) << m->mu_initial;
    }
  }
}

TEST(Materials, EveryMaterialIsConsistent) {
  EXPECT_EQ(Materials().size(), 20u);
  for (const Material& m : Materials()) {
    SCOPED_TRACE(std::string(m.name));
    EXPECT_GT(m.bsat_25, m.bsat_100);
    EXPECT_GT(m.bsat_100, 0.3);
    EXPECT_GT(m.mu_initial, 500);
    EXPECT_GT(m.curie, 150);
    EXPECT_EQ(FindMaterial(m.name), &m);
    for (std::size_t i = 0; i < m.ranges.size(); ++i) {
      EXPECT_LT(m.ranges[i].minimum_frequency, m.ranges[i].maximum_frequency);
      if (i > 0) {
        EXPECT_LE(m.ranges[i - 1].minimum_frequency, m.ranges[i].minimum_frequency);
      }
    }
  }
  // The data's 3F3 row gives its saturation the wrong way round; the
  // catalogue's correction puts it right.
  const Material* f3 = FindMaterial("3F3");
  ASSERT_NE(f3, nullptr);
  EXPECT_DOUBLE_EQ(f3->bsat_25, 0.44);
  EXPECT_DOUBLE_EQ(f3->bsat_100, 0.37);
}

TEST(Materials, Lookup) {
  EXPECT_NE(FindMaterial("N87"), nullptr);
  EXPECT_EQ(FindMaterial("n 87"), FindMaterial("N87"));
  EXPECT_EQ(FindMaterial("N86"), nullptr);
  EXPECT_EQ(FindMaterial(""), nullptr);
  const auto near = ClosestMaterialNames("N86");
  ASSERT_FALSE(near.empty());
  EXPECT_TRUE(near[0] == "N87" || near[0] == "N88" || near[0] == "N27") << near[0];
}

TEST(Materials, SaturationBetweenThePoints) {
  const Material* m = FindMaterial("N87");
  ASSERT_NE(m, nullptr);
  const auto mid = m->SaturationAt(62.5);
  ASSERT_TRUE(mid);
  EXPECT_NEAR(*mid, (m->bsat_25 + m->bsat_100) / 2, 1e-12);
  const auto hot = m->SaturationAt(120);
  ASSERT_FALSE(hot);
  EXPECT_EQ(hot.refusal().code, RefusalCode::TemperatureOutside);
}

// Within one range the loss density follows f^alpha and B^beta; at a limit
// two ranges share, the upper range gives it; a gap of 1 Hz between two
// ranges belongs to the upper one.
TEST(Materials, LossDensityFollowsItsRange) {
  const Material* n87 = FindMaterial("N87");
  ASSERT_NE(n87, nullptr);
  const raw::SteinmetzRange& r = n87->ranges[1];  // 100 kHz to 300 kHz
  ASSERT_EQ(r.minimum_frequency, 100e3);
  const double t = 100;
  const auto at = [&](double f, double b) {
    const auto pv = n87->CoreLossDensity(f, b, t);
    EXPECT_TRUE(pv) << pv.refusal().reason;
    return pv ? *pv : 0.0;
  };
  const double base = at(120e3, 0.1);
  EXPECT_NEAR(base,
              r.k * std::pow(120e3, r.alpha) * std::pow(0.1, r.beta) * (r.ct2 * t * t - r.ct1 * t + r.ct0),
              1e-9 * base);
  EXPECT_NEAR(at(120e3, 0.2) / base, std::pow(2, r.beta), 1e-9);
  EXPECT_NEAR(at(240e3, 0.1) / base, std::pow(2, r.alpha), 1e-9);
  EXPECT_NEAR(at(100e3, 0.1) / at(100e3 + 1e-3, 0.1), 1, 1e-6);  // the upper range at the shared limit
  EXPECT_EQ(at(120e3, 0), 0);

  const Material* f36 = FindMaterial("3F36");  // 100 kHz..499.999 kHz, 500 kHz..800 kHz
  ASSERT_NE(f36, nullptr);
  const auto gap = f36->CoreLossDensity(499999.5, 0.05, 100);
  const auto upper = f36->CoreLossDensity(500000, 0.05, 100);
  ASSERT_TRUE(gap);
  ASSERT_TRUE(upper);
  EXPECT_NEAR(*gap / *upper, 1, 1e-5);
  // The range it takes, for callers that need its coefficients.
  EXPECT_EQ(n87->RangeAt(100e3), &n87->ranges[1]);
  EXPECT_EQ(n87->RangeAt(99e3), &n87->ranges[0]);
  EXPECT_EQ(f36->RangeAt(499999.5), &f36->ranges[1]);
  EXPECT_EQ(f36->RangeAt(50e3), nullptr);
}

TEST(Materials, LossDensityRefusals) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* material;
    double f, b, t;
    RefusalCode code;
    const char* says;
  } cases[] = {
      {"N87", nan, 0.1, 100, RefusalCode::NotFinite, "finite"},
      {"N87", 100e3, 0.1, INFINITY, RefusalCode::NotFinite, "finite"},
      {"N87", 0, 0.1, 100, RefusalCode::FrequencyNotPositive, "above 0 Hz"},
      {"N87", 100e3, -0.1, 100, RefusalCode::FluxNegative, "negative"},
      {"PC95", 100e3, 0.1, 100, RefusalCode::NoCoefficients, "PC95 no Steinmetz"},
      {"N87", 100e3, 0.1, 210, RefusalCode::AboveCurie, "Curie temperature of 210"},
      {"N87", 100e3, 0.45, 100, RefusalCode::AboveSaturation, "saturation of 0.3898 T at 100"},
      {"N87", 100e3, 0.45, 150, RefusalCode::AboveSaturation, "at 100 degrees C"},
      {"3F36", 50e3, 0.1, 100, RefusalCode::FrequencyOutside, "50 kHz lies outside 3F36's Steinmetz ranges"},
      {"3C90", 500e3, 0.1, 100, RefusalCode::FrequencyOutside,
       "500 kHz lies outside 3C90's Steinmetz ranges (1 Hz to 200 kHz)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.material) + " " + c.says);
    const Material* m = FindMaterial(c.material);
    ASSERT_NE(m, nullptr);
    const auto pv = m->CoreLossDensity(c.f, c.b, c.t);
    ASSERT_FALSE(pv);
    EXPECT_EQ(pv.refusal().code, c.code);
    EXPECT_NE(pv.refusal().reason.find(c.says), std::string::npos) << pv.refusal().reason;
  }
}

// A fit whose temperature factor falls to zero refuses there (a material of
// the test's own: no ferrite of the data reaches it below its Curie
// temperature).
TEST(Materials, NonPositiveTemperatureFactorIsRefused) {
  const raw::SteinmetzRange range{1, 1e6, 1, 1, 2, 1, 0.02, 0};  // factor 1 - 0.02 T, zero at 50 degrees C
  const raw::SaturationPoint saturation[] = {{25, 0.5}, {100, 0.4}};
  Material m;
  m.name = "fit";
  m.curie = 200;
  m.saturation = saturation;
  m.ranges = {&range, 1};
  ASSERT_TRUE(m.CoreLossDensity(1e3, 0.1, 25));
  const auto pv = m.CoreLossDensity(1e3, 0.1, 50);
  ASSERT_FALSE(pv);
  EXPECT_EQ(pv.refusal().code, RefusalCode::TemperatureFactor);
}

}  // namespace
}  // namespace corvane::catalogue
