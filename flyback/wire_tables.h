// The wire data of the winding page: for each American Wire Gauge from 10 to
// 41, the outer diameter over the insulation, the bare conductor diameter and
// the conductor resistance per millimetre, for single-insulated magnet wire
// (the primary) and for triple-insulated wire (the secondary).
//
// The figures are the insulated and the triple-insulated wire tables of the
// winding calculation, copied digit for digit as the program has always held
// them: nominal magnet-wire and triple-insulated-wire figures that no formula
// generates, so they are kept as written. Diameters are in millimetres,
// resistances in ohm per millimetre of conductor.
#pragma once

#include <array>
#include <cstddef>

#include "core/mixed_value.h"

namespace corvane::flyback {

inline constexpr std::size_t kWireRows = 32;
inline constexpr int kFirstGauge = 10;  // the gauge of row 0

// One gauge of a wire table.
struct WireGauge {
  int awg;
  double outerDiameter;  // mm, over the insulation
  double bareDiameter;   // mm, of the conductor
  double ohmPerMm;       // ohm per mm of conductor
};

// A figure of a gauge for which no such wire is offered. The winding
// calculation reads it as the number 0.
inline constexpr double kNotOffered = 0;

using WireTable = std::array<WireGauge, kWireRows>;

// Single-insulated magnet wire. The bare diameters are the nominal conductor
// diameters to two decimals, except AWG 11, held as 2.31.
// clang-format off
inline constexpr auto kInsulatedWire = std::to_array<WireGauge>({
    // {AWG, outer diameter, bare diameter, ohm per mm}
    {10, 2.73, 2.59, 4.3616e-6},
    {11, 2.44, 2.31, 5.48304e-6},
    {12, 2.18, 2.05, 6.96205e-6},
    {13, 1.95, 1.83, 8.73661e-6},
    {14, 1.74, 1.63, 1.10121e-5},
    {15, 1.56, 1.45, 1.39158e-5},
    {16, 1.39, 1.29, 1.75819e-5},
    {17, 1.24, 1.15, 2.21233e-5},
    {18, 1.11, 1.02, 2.81219e-5},
    {19, 1,    0.91, 3.53315e-5},
    {20, 0.89, 0.81, 4.45939e-5},
    {21, 0.8,  0.72, 5.64391e-5},
    {22, 0.71, 0.64, 7.14307e-5},
    {23, 0.64, 0.57, 9.00524e-5},
    {24, 0.57, 0.51, 0.000112488},
    {25, 0.51, 0.45, 0.000144484},
    {26, 0.46, 0.4,  0.000182863},
    {27, 0.41, 0.36, 0.000225756},
    {28, 0.37, 0.32, 0.000285723},
    {29, 0.33, 0.29, 0.000347896},
    {30, 0.3,  0.25, 0.000468128},
    {31, 0.27, 0.23, 0.000553082},
    {32, 0.24, 0.2,  0.000731451},
    {33, 0.22, 0.18, 0.000903025},
    {34, 0.2,  0.16, 0.001142892},
    {35, 0.18, 0.14, 0.001492756},
    {36, 0.16, 0.13, 0.001731244},
    {37, 0.14, 0.11, 0.002418019},
    {38, 0.13, 0.1,  0.002925803},
    {39, 0.12, 0.09, 0.003612102},
    {40, 0.1,  0.08, 0.004571567},
    {41, 0.09, 0.07, 0.005971026},
});
// clang-format on

// Triple-insulated wire. Offered from AWG 14 to 32; AWG 33 and 34 keep a bare
// diameter and a resistance but have no outer diameter.
// clang-format off
inline constexpr auto kTripleWire = std::to_array<WireGauge>({
    // {AWG, outer diameter, bare diameter, ohm per mm}
    {10, kNotOffered, kNotOffered, kNotOffered},
    {11, kNotOffered, kNotOffered, kNotOffered},
    {12, kNotOffered, kNotOffered, kNotOffered},
    {13, kNotOffered, kNotOffered, kNotOffered},
    {14, 1.96,        1.63,        1.40977e-5},
    {15, 1.74,        1.46,        1.59555e-5},
    {16, 1.52,        1.29,        1.78133e-5},
    {17, 1.48,        1.15,        1.99819e-5},
    {18, 1.25,        1.02,        2.25286e-5},
    {19, 1.155,       0.915,       2.5449e-5},
    {20, 1.06,        0.81,        2.83694e-5},
    {21, 0.97,        0.73,        3.1861e-5},
    {22, 0.9,         0.65,        3.53526e-5},
    {23, 0.85,        0.58,        4.02049e-5},
    {24, 0.73,        0.51,        4.50573e-5},
    {25, 0.715,       0.455,       5.12526e-5},
    {26, 0.7,         0.4,         5.7448e-5},
    {27, 0.665,       0.36,        6.4629e-5},
    {28, 0.63,        0.32,        7.181e-5},
    {29, 0.59,        0.285,       8.18634e-5},
    {30, 0.55,        0.25,        9.19168e-5},
    {31, 0.535,       0.225,       0.000103406},
    {32, 0.52,        0.2,         0.000114896},
    {33, kNotOffered, 0.18,        0.000129258},
    {34, kNotOffered, 0.16,        0.00014362},
    {35, kNotOffered, kNotOffered, kNotOffered},
    {36, kNotOffered, kNotOffered, kNotOffered},
    {37, kNotOffered, kNotOffered, kNotOffered},
    {38, kNotOffered, kNotOffered, kNotOffered},
    {39, kNotOffered, kNotOffered, kNotOffered},
    {40, kNotOffered, kNotOffered, kNotOffered},
    {41, kNotOffered, kNotOffered, kNotOffered},
});
// clang-format on

// Row r holds gauge kFirstGauge + r, in every table.
constexpr bool HoldsEveryGaugeInOrder(const WireTable& table) {
  for (std::size_t r = 0; r < table.size(); ++r) {
    if (table[r].awg != kFirstGauge + static_cast<int>(r)) return false;
  }
  return true;
}
static_assert(kInsulatedWire.size() == kWireRows, "one row per gauge from AWG 10 to 41");
static_assert(kTripleWire.size() == kWireRows, "one row per gauge from AWG 10 to 41");
static_assert(HoldsEveryGaugeInOrder(kInsulatedWire) && HoldsEveryGaugeInOrder(kTripleWire));

// The columns of a table, as the winding calculation reads them by row.
using WireColumn = std::array<double, kWireRows>;

constexpr WireColumn ColumnOf(const WireTable& table, double WireGauge::*figure) {
  WireColumn column{};
  for (std::size_t r = 0; r < kWireRows; ++r) column[r] = table[r].*figure;
  return column;
}

inline constexpr WireColumn kInsulatedOuterDiameter = ColumnOf(kInsulatedWire, &WireGauge::outerDiameter);
inline constexpr WireColumn kInsulatedBareDiameter = ColumnOf(kInsulatedWire, &WireGauge::bareDiameter);
inline constexpr WireColumn kInsulatedOhmPerMm = ColumnOf(kInsulatedWire, &WireGauge::ohmPerMm);
inline constexpr WireColumn kTripleOuterDiameter = ColumnOf(kTripleWire, &WireGauge::outerDiameter);
inline constexpr WireColumn kTripleBareDiameter = ColumnOf(kTripleWire, &WireGauge::bareDiameter);
inline constexpr WireColumn kTripleOhmPerMm = ColumnOf(kTripleWire, &WireGauge::ohmPerMm);

// The row of the primary gauge: the gauge text less 10 by mixed-value
// subtraction, rounded to the nearest integer, halves to even.
// CalculationFailure for a text that is not a number or a row outside the
// tables.
std::size_t PrimaryWireRow(const MixedValue& gaugeText);

// The row of the secondary gauge: the gauge less 10, exactly, rounded to the
// nearest integer, halves to even. CalculationFailure outside the tables.
std::size_t SecondaryWireRow(float gauge);

}  // namespace corvane::flyback
