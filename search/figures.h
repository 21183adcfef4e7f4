// The figures of a walked candidate a search ranks it by: any box of the
// four pages by its key, any number of the physical analysis by its key
// (p_total_phys, temp_rise, ...), and the figures the search computes from
// a walk.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flyback/analysis.h"
#include "flyback/fields.h"
#include "wizard/walk.h"

namespace corvane::search {

// The search's own figures, computed from the pages' texts and the
// catalogue.
enum class Own : std::uint8_t { None, CopperMass, CoreVolume, CostProxy };

struct OwnFigure {
  Own id;
  const char* key;
  const char* unit;
  const char* label;
  const char* method;
};
// copper_mass: both windings of page 3, turns x parallel wires x bare copper
// area x MTL x 8.96 g/cm3 (the auxiliary winding, which page 3 does not
// design, not counted); core_volume: the effective volume Ve of the
// design's catalogue core; cost_proxy: the core's
// volume in cm3 plus the copper's mass in g.
extern const std::array<OwnFigure, 3> kOwnFigures;

inline constexpr double kCopperDensity = 8.96e-3;  // g/mm3

struct Figure {
  std::string key;
  std::string unit;
  Own own = Own::None;
  const flyback::FieldDesc* field = nullptr;  // a box's, when not Own
  std::size_t page = 0;                       // the box's place in a Design
  std::size_t box = 0;
  // A number of the physical analysis, when the figure is one.
  std::optional<flyback::analysis::Quantity> quantity;

  // The figure of a walked design and its analysis, or nothing where it has
  // none (a page not reached, a text that is no number, no catalogue core,
  // an analysis figure without the analysis or that it cannot give).
  std::optional<double> of(const ui::Design& design,
                           const flyback::analysis::Analysis* analysis = nullptr) const;
  bool needsAnalysis() const { return quantity.has_value(); }
};

// The figure of a key: a box of the pages (inputs and results), a number of
// the analysis, or one of the search's own; nothing for any other name and
// for what is no number (page 4's conduction mode, the analysis's mode and
// the texts of its checks).
std::optional<Figure> FindFigure(std::string_view key);

// The number a box's text reads as: the strict conversion of the text
// without its trailing line end; nothing for a text that is no number.
std::optional<double> NumberOf(std::string_view text);

}  // namespace corvane::search
