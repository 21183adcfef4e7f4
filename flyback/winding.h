// Step 3: the build of the primary (single-insulated wire) and the secondary
// (triple-insulated wire) winding on the chosen bobbin, and their resistances.
#pragma once

#include <array>
#include <optional>

#include "core/record_view.h"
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
Outcome<Result> CalcPrimaryWinding(const Texts& texts, RecordView& record);

struct SecondaryWindingResult {
  Result calc;
  // The gauge has no triple-insulated wire (its outer diameter reads 0). The
  // results of the rejected gauge are still given and stored; the page shows
  // messages::kRetypeGauge and writes kReplacementGauge into the secondary gauge box,
  // which starts no recalculation.
  bool gaugeUnavailable = false;
  friend bool operator==(const SecondaryWindingResult&, const SecondaryWindingResult&) = default;
};

// The same for the secondary winding, from the record's secondary turns and
// the triple-insulated wire; takes the gauge into AwgSec and the resistance
// as read back into Rsec.
Outcome<SecondaryWindingResult> CalcSecondaryWinding(const Texts& texts, RecordView& record);

// A test that the windings fit the bobbin before page 4: the room in
// `available` (read leniently) must not be less than `used`, plus `alsoUsed`
// unless that is Field::Count. A winding width is read strictly, a build
// leniently; a winding width that cannot be read refuses without a message.
struct FitCheck {
  Field available;
  Field used;
  Field alsoUsed;
  bool strict;
  const char* message;
};

inline constexpr Field kNoField = Field::Count;

// In the order the page tests them; the first that fails refuses the move.
// clang-format off
inline constexpr std::array<FitCheck, 3> kFitChecks = {{
  // available           used                    also used        strict  message
  {Field::BobbinWidth,   Field::PriWindingWidth, kNoField,        true,   messages::kPrimaryTooWide},
  {Field::BobbinWidth,   Field::SecWindingWidth, kNoField,        true,   messages::kSecondaryTooWide},
  {Field::BobbinDepth,   Field::PriBuild,        Field::SecBuild, false,  messages::kTooDeep},
}};
// clang-format on

// The fit test's verdict: whether both windings fit, and the message of the
// check that refused (nullptr when none is shown, as for a figure that cannot
// be read or compared).
struct FitVerdict {
  bool fits = false;
  const char* message = nullptr;
};
FitVerdict FitTest(const Texts& texts);

}  // namespace corvane::flyback::winding
