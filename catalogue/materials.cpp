/*
 * Turns the generated material rows into Material records and answers questions about them:
 * saturation at a temperature, core-loss density, lookup by name. All() builds the whole list
 * once, on first use, and nothing alters it afterwards, so the pointers handed out by FindMaterial
 * stay valid. CoreLossDensity leans on SaturationAt and RangeAt, and its checks run in an order
 * that later steps depend on. A figure that cannot be given comes back as a Refusal with a code
 * and a sentence to show.
 */
#include "catalogue/materials.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "catalogue/names.h"

namespace corvane::catalogue {

namespace {

// Four significant digits, for messages only: 123456 becomes 1.235e+05.
std::string Figure(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

std::string Hz(double f) {
  if (f >= 1e6) return Figure(f / 1e6) + " MHz";
  if (f >= 1e3) return Figure(f / 1e3) + " kHz";
  return Figure(f) + " Hz";
}

// Linear between the points of a curve over temperature, the points'
// temperatures rising; nullopt outside them.
template <class Point, class Value>
std::optional<double> Between(std::span<const Point> points, double t, Value value) {
  // The empty test comes first because front() and back() need a point. A NaN would pass this line
  // and end up with the last point's value, which is why SaturationAt refuses non-finite input
  // before calling.
  if (points.empty() || t < points.front().temperature || t > points.back().temperature) return std::nullopt;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Point& a = points[i];
    const Point& b = points[i + 1];
    // The first segment whose upper end reaches t holds it, since t is not below the first point.
    // With points at 25 and 100 and t = 40, w is 15 / 75 = 0.2, a fifth of the way from a to b.
    if (t <= b.temperature) {
      const double w = (t - a.temperature) / (b.temperature - a.temperature);
      return value(a) + w * (value(b) - value(a));
    }
  }
  // Reached by a curve of one point, which has no segment to search, when t equals that point's
  // temperature.
  return value(points.back());
}

double InitialPermeability(std::span<const raw::PermeabilityPoint> points) {
  // Needs at least one point. A single figure is taken whatever its temperature, and a first point
  // without a temperature leaves no curve to interpolate.
  if (points.size() == 1 || !points.front().at_temperature) return points.front().value;
  const auto mu = Between(points, 25.0, [](const raw::PermeabilityPoint& p) { return p.value; });
  if (mu) return *mu;
  // Outside the curve: its nearest end.
  return 25.0 < points.front().temperature ? points.front().value : points.back().value;
}

Material Build(const raw::Tables& data, const raw::Material& row) {
  Material m;
  m.name = row.name;
  m.family = row.family;
  m.maker = row.maker;
  m.datasheet = row.datasheet;
  m.line = row.line;
  m.curie = row.curie_temperature;
  m.density = row.density;
  // Views into the tables, not copies: the row holds the first index and the count of its own
  // stretch.
  m.saturation = data.saturation.subspan(row.first_saturation, row.saturation_count);
  m.ranges = data.ranges.subspan(row.first_range, row.range_count);
  // The build step requires the points at 25 and 100 degrees C.
  for (const raw::SaturationPoint& p : m.saturation) {
    // An exact match, not an interpolation: without a point at this very temperature the field
    // would stay 0.
    if (p.temperature == 25) m.bsat_25 = p.flux_density;
    if (p.temperature == 100) m.bsat_100 = p.flux_density;
  }
  m.mu_initial =
      InitialPermeability(data.permeability.subspan(row.first_permeability, row.permeability_count));
  return m;
}

const std::vector<Material>& All() {
  static const std::vector<Material> materials = [] {
    std::vector<Material> out;
    const raw::Tables& data = raw::Data();
    for (const raw::Material& row : data.materials) out.push_back(Build(data, row));
    return out;
  }();
  return materials;
}

// The Refusal becomes a Result through that class's implicit constructor, so callers can return it
// directly.
Refusal Refuse(RefusalCode code, std::string reason) { return {code, std::move(reason)}; }

}  // namespace

Result<double> Material::SaturationAt(double celsius) const {
  if (!std::isfinite(celsius))
    return Refuse(RefusalCode::NotFinite, "the temperature is not a finite number");
  // The material must have at least one saturation point, because the refusal below quotes the
  // first and last.
  const auto b = Between(saturation, celsius, [](const raw::SaturationPoint& p) { return p.flux_density; });
  if (!b) {
    return Refuse(RefusalCode::TemperatureOutside, std::string(name) + " has saturation figures from " +
                                                       Figure(saturation.front().temperature) + " to " +
                                                       Figure(saturation.back().temperature) +
                                                       " degrees C only, not at " + Figure(celsius) +
                                                       " degrees C");
  }
  return *b;
}

Result<double> Material::CoreLossDensity(double f, double b, double celsius) const {
  // The material's name for a refusal, built only for one.
  const auto who = [this] { return std::string(name); };
  // Done before any comparison, since a NaN compares false and would slip through tests such as b
  // < 0.
  if (!std::isfinite(f) || !std::isfinite(b) || !std::isfinite(celsius)) {
    return Refuse(RefusalCode::NotFinite,
                  "the frequency, flux density and temperature must be finite numbers");
  }
  if (!(f > 0)) return Refuse(RefusalCode::FrequencyNotPositive, "the frequency must be above 0 Hz");
  // Zero flux is accepted; with a positive beta it gives zero loss.
  if (b < 0) return Refuse(RefusalCode::FluxNegative, "the peak flux density must not be negative");
  if (ranges.empty()) {
    return Refuse(RefusalCode::NoCoefficients, "the data gives " + who() + " no Steinmetz coefficients");
  }
  if (celsius >= curie) {
    return Refuse(RefusalCode::AboveCurie, who() + " is not magnetic at " + Figure(celsius) +
                                               " degrees C, at or above its Curie temperature of " +
                                               Figure(curie) + " degrees C");
  }
  // Clamping keeps the lookup within the data's points, so SaturationAt has a value to dereference
  // on the next line. With points from 25 to 100, a core at 120 is held to the saturation at 100.
  // Only this check uses the clamped figure; the loss fit below takes celsius itself.
  const double nearest = std::clamp(celsius, saturation.front().temperature, saturation.back().temperature);
  const double bsat = *SaturationAt(nearest);
  if (b > bsat) {
    return Refuse(RefusalCode::AboveSaturation, "a peak flux density of " + Figure(b) + " T exceeds " +
                                                    who() + "'s saturation of " + Figure(bsat) + " T at " +
                                                    Figure(nearest) + " degrees C");
  }
  const raw::SteinmetzRange* range = RangeAt(f);
  if (!range) {
    std::string limits;
    for (const raw::SteinmetzRange& r : ranges) {
      limits += (limits.empty() ? "" : ", ") + Hz(r.minimum_frequency) + " to " + Hz(r.maximum_frequency);
    }
    return Refuse(RefusalCode::FrequencyOutside,
                  Hz(f) + " lies outside " + who() + "'s Steinmetz ranges (" + limits + ")");
  }
  // The linear term is subtracted, so a positive ct1 lowers the loss as the core warms. With ct2 =
  // 0.0001, ct1 = 0.02 and ct0 = 2, the factor is 1.5625 at 25 degrees C and 1 at 100.
  const double factor = range->ct2 * celsius * celsius - range->ct1 * celsius + range->ct0;
  // Written as a negation so that a NaN factor is refused too.
  if (!(factor > 0)) {
    return Refuse(RefusalCode::TemperatureFactor,
                  who() + "'s loss fit gives no positive loss at " + Figure(celsius) + " degrees C");
  }
  const double pv = range->k * std::pow(f, range->alpha) * std::pow(b, range->beta) * factor;
  // Finite arguments can still overflow in the powers or their product.
  if (!std::isfinite(pv))
    return Refuse(RefusalCode::NotFinite, "the loss density is beyond a double's range");
  return pv;
}

const raw::SteinmetzRange* Material::RangeAt(double f) const {
  // The last range whose limits hold f: where two ranges share a limit, the
  // upper one. A gap of up to 1 Hz between two ranges is the data's
  // rounding, and the upper range takes it too.
  const raw::SteinmetzRange* range = nullptr;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const raw::SteinmetzRange& r = ranges[i];
    // The gap is measured from the entry just before, so this relies on the ranges being in rising
    // order. With one range ending at 99999 Hz and the next starting at 100000 Hz, 99999.5 Hz goes
    // to the second.
    const bool inGap = i > 0 && f > ranges[i - 1].maximum_frequency && f < r.minimum_frequency &&
                       r.minimum_frequency - ranges[i - 1].maximum_frequency <= 1;
    // There is no break on a match: a later range overwrites an earlier one, which is how the
    // upper range wins at a shared limit.
    if ((f >= r.minimum_frequency && f <= r.maximum_frequency) || inGap) range = &r;
  }
  return range;
}

std::span<const Material> Materials() { return All(); }

const Material* FindMaterial(std::string_view name) {
  // Exact spelling goes first, so a name stays reachable even when another folds to the same text.
  for (const Material& m : All()) {
    if (m.name == name) return &m;
  }
  const std::string folded = Folded(name);
  const Material* found = nullptr;
  for (const Material& m : All()) {
    if (Folded(m.name) != folded) continue;
    // Two materials that fold alike make the request ambiguous, and neither is returned.
    if (found) return nullptr;
    found = &m;
  }
  return found;
}

std::vector<std::string_view> ClosestMaterialNames(std::string_view name, std::size_t count) {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Material& m : All()) out.push_back(m.name);
    return out;
  }();
  return Closest(name, names, count);
}

}  // namespace corvane::catalogue
