// Page 4's losses as the build sheet and the sweep's plot draw them: the
// bars, the curves and their legends, in drawing order, the total last. The
// names come from page 4's descriptor table.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "flyback/loss_fields.h"
#include "sheet/sheet_figure.h"

namespace corvane::ui {

// Each series has a dash pattern and a marker of its own, so that series
// that run close (Pmosfet and Ppri_wire often lie within a few hundredths
// of a watt) stay told apart in colour and without it.
struct LossSeries {
  flyback::loss::Field field;
  const char* colour;     // #rrggbb
  const char* dash;       // dash and gap lengths in line widths, "5 2.5"; empty for a solid line
  Marker marker;          // drawn at points of the curve, on top of every line
  double width;           // the line's width, relative to the others'
  const char* idOrNull;   // the plot's element id; nullptr for the field's symbol
  bool barNamedBySymbol;  // the bar's name: the symbol, or the description less " loss"

  // The dash and gap lengths in line widths; empty for a solid line.
  std::vector<double> dashes() const;
  // The SVG stroke-dasharray of a line `lineWidth` wide; empty for a solid one.
  std::string dashArray(double lineWidth) const;

  // The legend: "Psense, sense resistor loss", the symbol, then the
  // description with a small first letter unless it starts an abbreviation.
  std::string name() const;
  // The plot's element id, such as "Pmosfet".
  std::string id() const;
  // The name of the sheet's bar, such as "Pmosfet" or "Primary winding".
  std::string barName() const;
};

// Markers stand at every few points of a curve, each series at points of
// its own: a curve on top of another still shows the other's markers.
// clang-format off
inline constexpr std::array<LossSeries, 5> kLossSeries = {{
  // field                                  colour     dash         marker             width  id        bar named by symbol
  // Wider than the dashed Ppri_wire that often runs over it.
  {flyback::loss::Field::MosfetLoss,        "#1f77b4", "",          Marker::Circle,    1.4,   nullptr,  true},
  {flyback::loss::Field::SenseLoss,         "#ff7f0e", "1.2 1.8",   Marker::Square,    1,     nullptr,  true},
  {flyback::loss::Field::PriWireLoss,       "#2ca02c", "5 2.5",     Marker::Triangle,  1,     nullptr,  false},
  // "Po/p" makes no element id.
  {flyback::loss::Field::SecWindingLoss,    "#9467bd", "6 2 1.5 2", Marker::Diamond,   1,     "Psec",   false},
  // The total has no symbol.
  {flyback::loss::Field::TotalLoss,         "#d62728", "",          Marker::None,      1.6,   "Total",  false},
}};
// clang-format on

// The points of a curve of `count` points at which series `series` draws
// its marker: about eight, none shared with another series'.
std::vector<std::size_t> MarkedPoints(std::size_t series, std::size_t count);

}  // namespace corvane::ui
