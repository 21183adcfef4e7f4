// Step 3: the build of the primary (single-insulated wire) and the secondary
// (triple-insulated wire) winding on the chosen bobbin, and their resistances.
#pragma once

#include <optional>

#include "flyback/calc_result.h"

namespace corvane::flyback {

// The bobbin, shared by both windings.
inline constexpr const char* kBobbinNameBox = "Text18(0)";
inline constexpr const char* kBobbinWidthBox = "Text18(3)";
inline constexpr const char* kBobbinDepthBox = "Text20(0)";
inline constexpr const char* kMeanTurnLengthBox = "Text21(3)";
// Written by both routines.
inline constexpr const char* kWindingAreaBox = "Text19(1)";

// Primary inputs.
inline constexpr const char* kPriTurnsBox = "Text18(1)";
inline constexpr const char* kPriLayersBox = "Text19(0)";
inline constexpr const char* kPriGaugeBox = "Text20(1)";
inline constexpr const char* kPriParallelBox = "Text21(0)";

// Secondary inputs.
inline constexpr const char* kSecTurnsBox = "Text22(2)";
inline constexpr const char* kSecLayersBox = "Text19(2)";
inline constexpr const char* kSecGaugeBox = "Text20(2)";
inline constexpr const char* kSecParallelBox = "Text21(1)";

// Primary results.
inline constexpr const char* kPriTurnsPerLayerBox = "Text1";
inline constexpr const char* kPriPitchBox = "Text3";
inline constexpr const char* kPriOuterDiameterBox = "Text2";
inline constexpr const char* kPriBareDiameterBox = "Text4";
inline constexpr const char* kPriWidthPerTurnBox = "Text10";
inline constexpr const char* kPriWindingWidthBox = "Text9";
inline constexpr const char* kPriBuildBox = "Text5";
inline constexpr const char* kPriResistanceBox = "Text6";

// Secondary results.
inline constexpr const char* kSecTurnsPerLayerBox = "Text14";
inline constexpr const char* kSecPitchBox = "Text12";
inline constexpr const char* kSecOuterDiameterBox = "Text13";
inline constexpr const char* kSecBareDiameterBox = "Text11";
inline constexpr const char* kSecWidthPerTurnBox = "Text7";
inline constexpr const char* kSecWindingWidthBox = "Text8";
inline constexpr const char* kSecBuildBox = "Text15";
inline constexpr const char* kSecResistanceBox = "Text16";

// Shown when the secondary gauge has no triple-insulated wire; the page then
// puts the replacement gauge into the secondary gauge box.
inline constexpr const char* kGaugeMessage = "Pls Retype AWG Value";
inline constexpr const char* kReplacementGauge = "26";

// The winding page's input boxes with the texts they start with.
BoxTexts WindingDefaults();

// Sizes the primary winding: turns per layer from the record's primary
// turns, the winding area, the pitch, the wire's diameters for the gauge in
// the primary gauge box, the width per turn, the winding width, the build
// and the resistance (from the turns box). Takes the gauge text into
// AwgPriText and the resistance text into RpriText. Every step works on the
// texts the steps before it wrote.
std::optional<CalcResult> CalcPrimaryWinding(const BoxTexts& boxes, const DesignState& state);

struct SecondaryWindingResult {
  CalcResult calc;
  // The gauge has no triple-insulated wire (its outer diameter reads 0). The
  // results of the rejected gauge are still given and stored; the page shows
  // kGaugeMessage and writes kReplacementGauge into the secondary gauge box,
  // which starts no recalculation.
  bool gaugeUnavailable = false;
};

// The same for the secondary winding, from the record's secondary turns and
// the triple-insulated wire; takes the gauge into AwgSec and the resistance
// as read back into Rsec.
std::optional<SecondaryWindingResult> CalcSecondaryWinding(const BoxTexts& boxes, const DesignState& state);

}  // namespace corvane::flyback
