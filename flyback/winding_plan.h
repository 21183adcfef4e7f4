// The figures a winding vendor needs beyond the pages': how whole turns
// spread over layers, the copper resistance at 20 °C, the AL a gapped core
// is ground to, the auxiliary winding's gauge by current density, and the
// pins each winding starts and finishes on. Pure functions of numbers; the
// build sheet's transformer construction sheet reads the design's texts into
// them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flyback/wire_tables.h"

namespace corvane::flyback::vendor {

// Annealed copper at 20 °C (IEC 60028), ohm metre.
inline constexpr double kCopperResistivity20 = 1.7241e-8;

// The turns of each layer when `turns` whole turns are wound in `layers`
// layers: as even as whole turns allow, the first layers one turn more
// where they do not divide (14 in 3: 5, 5, 4). Empty unless turns >= 1 and
// 1 <= layers <= turns.
std::vector<int> LayerTurns(int turns, int layers);

// The DC resistance in ohm at 20 °C of `turns` turns of `parallel` wires of
// bare diameter `bareMm`, each turn `mtlMm` long: rho20 * N * MTL / (n * pi
// * d^2 / 4). Nothing for a figure that is not positive.
std::optional<double> CopperResistance20(double turns, double mtlMm, double bareMm, double parallel);

// The inductance factor in nH per turn squared that gives `lpMilliHenry`
// with `turns` turns: Lp / N^2. Nothing unless both are positive.
std::optional<double> AlValue(double lpMilliHenry, double turns);

// The auxiliary winding's gauge: the finest gauge of the primary's magnet
// wire (kInsulatedWire) whose copper carries `amps` at no more than
// `limit` A/mm², but none finer than `finest` (a wire thinner than AWG 36
// breaks too easily at the pins and in the winding machine). Nothing when
// even the thickest gauge runs above the limit, or a figure is not
// positive.
inline constexpr int kFinestAuxGauge = 36;
struct AuxGauge {
  WireGauge wire;
  double density = 0;     // A/mm², in that wire
  bool atFinest = false;  // the current alone would take a finer wire
};
std::optional<AuxGauge> ChooseAuxGauge(double amps, double limit, int finest = kFinestAuxGauge);

// The row of a gauge in the primary's magnet-wire table; nothing outside it.
std::optional<WireGauge> MagnetWire(int awg);

// Layers for `turns` turns of a wire `outerMm` thick side by side on a
// winding width of `widthMm`: the turns one layer holds, and the layers.
struct LayerFit {
  int perLayer = 0;
  int layers = 0;
};
std::optional<LayerFit> FitLayers(int turns, double widthMm, double outerMm);

// The two halves of an interleaved primary (P/2-S-P/2): the first the
// larger when the turns are odd.
std::array<int, 2> Halves(int turns);

// The winding's ends a pin holds.
enum class Terminal : std::uint8_t {
  PrimaryStart,
  PrimaryMiddle,  // the junction of the halves of an interleaved primary
  PrimaryFinish,
  AuxStart,
  AuxFinish,
  SecondaryStart,
  SecondaryFinish,
  Count
};
inline constexpr std::size_t kTerminalCount = static_cast<std::size_t>(Terminal::Count);

// A terminal's pin, or why it has none.
struct PinOf {
  int pin = 0;  // from 1; 0 when none
  std::string missing;
  bool assigned() const { return pin > 0; }
};

// The pins of the terminals. A coil former's pins stand in two rows: the
// first half (1 to ceil(count / 2)) on the primary side, which takes the
// primary's and the auxiliary's ends, the rest on the secondary side, so
// that the insulation between them is the whole width of the former. Each
// terminal given a pin keeps it; the others take the lowest free pin of
// their side in the order of Terminal (the primary's start on pin 1, and so
// on). `interleaved` adds the primary's middle. Without a pin count only
// the terminals given a pin have one. A pin given twice, or beyond the
// count, is refused for the terminals that name it.
using PinOverrides = std::array<std::optional<int>, kTerminalCount>;
std::array<PinOf, kTerminalCount> AssignPins(std::optional<int> pinCount, bool interleaved,
                                             const PinOverrides& given);

}  // namespace corvane::flyback::vendor
