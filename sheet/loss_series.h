// Page 4's losses as the build sheet and the sweep's plot draw them: the
// bars, the curves and their legends, in drawing order, the total last. The
// names come from page 4's descriptor table.
#pragma once

#include <array>
#include <string>

#include "flyback/loss_fields.h"

namespace corvane::ui {

struct LossSeries {
  flyback::loss::Field field;
  const char* colour;     // #rrggbb
  const char* dash;       // SVG stroke-dasharray, empty for a solid line
  const char* idOrNull;   // the plot's element id; nullptr for the field's symbol
  bool barNamedBySymbol;  // the bar's name: the symbol, or the description less " loss"

  // The legend: "Psense, sense resistor loss", the symbol, then the
  // description with a small first letter unless it starts an abbreviation.
  std::string name() const;
  // The plot's element id, such as "Pmosfet".
  std::string id() const;
  // The name of the sheet's bar, such as "Pmosfet" or "Primary winding".
  std::string barName() const;
};

// clang-format off
inline constexpr std::array<LossSeries, 5> kLossSeries = {{
  // field                                  colour     dash   id        bar named by symbol
  {flyback::loss::Field::MosfetLoss,        "#1f77b4", "",    nullptr,  true},
  {flyback::loss::Field::SenseLoss,         "#ff7f0e", "",    nullptr,  true},
  // Often close to Pmosfet: dashed, so that both stay visible.
  {flyback::loss::Field::PriWireLoss,       "#2ca02c", "6 3", nullptr,  false},
  // "Po/p" makes no element id.
  {flyback::loss::Field::SecWindingLoss,    "#9467bd", "",    "Psec",   false},
  // The total has no symbol.
  {flyback::loss::Field::TotalLoss,         "#d62728", "",    "Total",  false},
}};
// clang-format on

}  // namespace corvane::ui
