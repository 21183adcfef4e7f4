// The wire data of the winding page: for each American Wire Gauge from 10 to
// 41, the outer diameter over the insulation, the bare conductor diameter and
// the conductor resistance per millimetre, for single-insulated magnet wire
// (the primary) and for triple-insulated wire (the secondary).
//
// These are the nominal AWG magnet-wire and triple-insulated-wire figures as
// the system has always held them; no formula generates them. Row r holds
// gauge r + 10. Diameters are in millimetres, resistances in ohm per
// millimetre of conductor. A 0 in the triple-insulated columns marks a gauge
// for which no triple-insulated wire is offered.
#pragma once

#include <array>
#include <cstddef>

#include "core/mixed_value.h"

namespace corvane::flyback {

inline constexpr std::size_t kWireRows = 32;
inline constexpr int kFirstGauge = 10;  // the gauge of row 0

using WireColumn = std::array<double, kWireRows>;

// Single-insulated magnet wire, AWG 10 to 41.
inline constexpr WireColumn kInsulatedOuterDiameter = {
    2.73, 2.44, 2.18, 1.95, 1.74, 1.56, 1.39, 1.24, 1.11, 1,    0.89, 0.8,  0.71, 0.64, 0.57, 0.51,
    0.46, 0.41, 0.37, 0.33, 0.3,  0.27, 0.24, 0.22, 0.2,  0.18, 0.16, 0.14, 0.13, 0.12, 0.1,  0.09};

// The bare diameters are the nominal conductor diameters to two decimals,
// except AWG 11, held as 2.31.
inline constexpr WireColumn kInsulatedBareDiameter = {
    2.59, 2.31, 2.05, 1.83, 1.63, 1.45, 1.29, 1.15, 1.02, 0.91, 0.81, 0.72, 0.64, 0.57, 0.51, 0.45,
    0.4,  0.36, 0.32, 0.29, 0.25, 0.23, 0.2,  0.18, 0.16, 0.14, 0.13, 0.11, 0.1,  0.09, 0.08, 0.07};

inline constexpr WireColumn kInsulatedOhmPerMm = {
    4.3616e-6,   5.48304e-6,  6.96205e-6,  8.73661e-6,  1.10121e-5,  1.39158e-5,  1.75819e-5,  2.21233e-5,
    2.81219e-5,  3.53315e-5,  4.45939e-5,  5.64391e-5,  7.14307e-5,  9.00524e-5,  0.000112488, 0.000144484,
    0.000182863, 0.000225756, 0.000285723, 0.000347896, 0.000468128, 0.000553082, 0.000731451, 0.000903025,
    0.001142892, 0.001492756, 0.001731244, 0.002418019, 0.002925803, 0.003612102, 0.004571567, 0.005971026};

// Triple-insulated wire. Offered from AWG 14 to 32; AWG 33 and 34 keep a
// bare diameter and a resistance but have no outer diameter.
inline constexpr WireColumn kTripleOuterDiameter = {
    0,   0,     0,    0,    1.96, 1.74,  1.52, 1.48, 1.25, 1.155, 1.06, 0.97, 0.9, 0.85, 0.73, 0.715,
    0.7, 0.665, 0.63, 0.59, 0.55, 0.535, 0.52, 0,    0,    0,     0,    0,    0,   0,    0,    0};

inline constexpr WireColumn kTripleBareDiameter = {
    0,   0,    0,    0,     1.63, 1.46,  1.29, 1.15, 1.02, 0.915, 0.81, 0.73, 0.65, 0.58, 0.51, 0.455,
    0.4, 0.36, 0.32, 0.285, 0.25, 0.225, 0.2,  0.18, 0.16, 0,     0,    0,    0,    0,    0,    0};

inline constexpr WireColumn kTripleOhmPerMm = {
    0,          0,         0,          0,          1.40977e-5, 1.59555e-5,  1.78133e-5,  1.99819e-5,
    2.25286e-5, 2.5449e-5, 2.83694e-5, 3.1861e-5,  3.53526e-5, 4.02049e-5,  4.50573e-5,  5.12526e-5,
    5.7448e-5,  6.4629e-5, 7.181e-5,   8.18634e-5, 9.19168e-5, 0.000103406, 0.000114896, 0.000129258,
    0.00014362, 0,         0,          0,          0,          0,           0,           0};

// The row of the primary gauge: the gauge text less 10 by mixed-value
// subtraction, rounded to the nearest integer, halves to even.
// CalculationFailure for a text that is not a number or a row outside the
// tables.
std::size_t PrimaryWireRow(const MixedValue& gaugeText);

// The row of the secondary gauge: the gauge less 10, exactly, rounded to the
// nearest integer, halves to even. CalculationFailure outside the tables.
std::size_t SecondaryWireRow(float gauge);

}  // namespace corvane::flyback
