// Step 4: the conduction-loss budget at the operating point — the primary
// currents with the losses in the MOSFET, the sense resistor and the primary
// winding, the secondary currents with the secondary winding loss, and the
// total. Nothing here goes into the design record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/record_view.h"
#include "flyback/loss_fields.h"

namespace corvane::flyback::loss {

// The page's working values that the primary run hands to the secondary one.
struct PrimaryLossCarry {
  std::string DeltaIlText;  // the primary ripple as shown
  double IlmaxValue = 0;    // the primary peak as shown
  double IlminValue = 0;    // the primary valley, not shown
  friend bool operator==(const PrimaryLossCarry&, const PrimaryLossCarry&) = default;
};

struct PrimaryLossResult {
  CalcResult<Field> calc;  // the eight primary writes
  PrimaryLossCarry carry;
};

// The primary currents and losses for the on-resistance text and the sense
// resistor text of the page, at the record's operating point. Fails when a
// text is not a number or a divisor is zero.
Outcome<PrimaryLossResult> CalcPrimaryLoss(std::string_view rdsText, std::string_view rsenText,
                                           RecordView& record);

// The secondary currents and loss and the total loss, from the working values
// of the primary run just before and the text it gave the total primary box.
Outcome<CalcResult<Field>> CalcSecondaryLoss(std::string_view totalPrimaryText, const PrimaryLossCarry& carry,
                                             RecordView& record);

struct LossResult {
  CalcResult<Field> calc;  // the sixteen writes, primary first
  PrimaryLossCarry carry;
  friend bool operator==(const LossResult&, const LossResult&) = default;
};

// The primary run and then the secondary one, for the on-resistance and
// the sense resistor texts of the page. When either fails the pair fails as
// a whole, and the page keeps its texts and working values.
Outcome<LossResult> CalcLosses(const TextView<Field>& texts, RecordView& record);

// The texts the page starts with.
inline OwnedTexts<Field> Defaults() { return DefaultsOf<Field>(kFields); }

}  // namespace corvane::flyback::loss
