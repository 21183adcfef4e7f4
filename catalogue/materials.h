// Power ferrites of the catalogue's data (data/mas/, see its NOTICE): their
// saturation, initial permeability, Curie temperature and Steinmetz
// coefficients, and the core-loss density they give.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue/raw_tables.h"

namespace corvane::catalogue {

// Why a figure cannot be given.
enum class RefusalCode : std::uint8_t {
  NotFinite,  // an argument is not a finite number
  FrequencyNotPositive,
  FluxNegative,
  NoCoefficients,      // the data gives the material no Steinmetz ranges
  FrequencyOutside,    // the frequency lies outside every range
  AboveCurie,          // at or above the Curie temperature
  AboveSaturation,     // the peak flux density exceeds the saturation
  TemperatureFactor,   // the fit's temperature factor is not positive there
  TemperatureOutside,  // outside the temperatures the data gives
};

struct Refusal {
  RefusalCode code;
  std::string reason;  // one line, naming the material and the figures
};

// A figure or the refusal to give it.
template <class T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}            // NOLINT: a figure is a result
  Result(Refusal refusal) : v_(std::move(refusal)) {}  // NOLINT: so is a refusal
  bool has_value() const { return v_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  const T& operator*() const { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  const Refusal& refusal() const { return std::get<1>(v_); }

 private:
  std::variant<T, Refusal> v_;
};

struct Material {
  std::string_view name;
  std::string_view family;
  std::string_view maker;
  std::string_view datasheet;  // the maker's page the data cites, or empty
  std::uint32_t line = 0;      // of the row in data/mas/core_materials_power_ferrites.ndjson

  double bsat_25 = 0;     // T, at 25 degrees C
  double bsat_100 = 0;    // T, at 100 degrees C
  double mu_initial = 0;  // at 25 degrees C (from the data's curve over temperature, where it gives one)
  double curie = 0;       // degrees C
  double density = 0;     // kg/m^3, 0 when the data gives none

  std::span<const raw::SaturationPoint> saturation;  // by rising temperature
  std::span<const raw::SteinmetzRange> ranges;       // by rising frequency

  // The saturation flux density at `celsius`, linear between the data's
  // points; refused outside them.
  Result<double> SaturationAt(double celsius) const;

  // The core-loss density Pv in W/m^3 at frequency `f` (Hz), peak AC flux
  // density `b` (T) and core temperature `celsius`, by the Steinmetz range
  // whose frequency limits hold `f` (where two ranges share a limit, or
  // leave a gap of up to 1 Hz between them, the upper one):
  //   Pv = k * f^alpha * b^beta * (ct2 * T^2 - ct1 * T + ct0).
  // Refused outside every range, at or above the Curie temperature, above
  // the saturation (at `celsius`, or at the data's nearest temperature
  // outside its points), or where the fit's temperature factor is not
  // positive. The fit is the data's over wide ranges: it can be tens of
  // percent off a maker's curve.
  Result<double> CoreLossDensity(double f, double b, double celsius) const;

  // The Steinmetz range CoreLossDensity takes at frequency `f` (Hz), by the
  // rule above; nullptr outside every range.
  const raw::SteinmetzRange* RangeAt(double f) const;
};

// Every material of the data, in the data's order.
std::span<const Material> Materials();

// The material of this name; also found when the name differs only in
// letter case and spaces.
const Material* FindMaterial(std::string_view name);

// Up to `count` names of materials closest to `name`, the closest first.
std::vector<std::string_view> ClosestMaterialNames(std::string_view name, std::size_t count = 3);

}  // namespace corvane::catalogue
