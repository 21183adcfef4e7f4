// Step 3: the build of the primary (single-insulated wire) and the secondary
// (triple-insulated wire) winding on the chosen bobbin, and their resistances.
#pragma once

#include <optional>

#include "flyback/messages.h"
#include "flyback/winding_fields.h"

namespace corvane::flyback::winding {

using Texts = TextView<Field>;
using Result = CalcResult<Field>;

// The gauge that replaces a secondary gauge without triple-insulated wire.
inline constexpr const char* kReplacementGauge = "26";

// The page's input boxes with the texts they start with.
inline OwnedTexts<Field> Defaults() { return DefaultsOf<Field>(kFields); }

// Sizes the primary winding: turns per layer from the record's primary
// turns, the winding area, the pitch, the wire's diameters for the gauge in
// the primary gauge box, the width per turn, the winding width, the build
// and the resistance (from the turns box). Takes the gauge text into
// AwgPriText and the resistance text into RpriText. Every step works on the
// texts the steps before it wrote.
Outcome<Result> CalcPrimaryWinding(const Texts& texts, const DesignState& state);

struct SecondaryWindingResult {
  Result calc;
  // The gauge has no triple-insulated wire (its outer diameter reads 0). The
  // results of the rejected gauge are still given and stored; the page shows
  // messages::kRetypeGauge and writes kReplacementGauge into the secondary gauge box,
  // which starts no recalculation.
  bool gaugeUnavailable = false;
};

// The same for the secondary winding, from the record's secondary turns and
// the triple-insulated wire; takes the gauge into AwgSec and the resistance
// as read back into Rsec.
Outcome<SecondaryWindingResult> CalcSecondaryWinding(const Texts& texts, const DesignState& state);

}  // namespace corvane::flyback::winding
