// Step 4: the conduction-loss budget at the operating point — the primary
// currents with the losses in the MOSFET, the sense resistor and the primary
// winding, the secondary currents with the secondary winding loss, and the
// total. Nothing here goes into the design record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "flyback/calc_result.h"

namespace corvane::flyback {

// The two resistor boxes the designer types into.
inline constexpr const char* kLossRdsOnBox = "Text18(1)";
inline constexpr const char* kLossRsenBox = "Text19(0)";

// The primary result boxes, in the order they are written.
inline constexpr const char* kPriAverageBox = "Text1";
inline constexpr const char* kPriRippleBox = "Text2";
inline constexpr const char* kPriPeakBox = "Text10";
inline constexpr const char* kPriRmsBox = "Text20(1)";
inline constexpr const char* kMosfetLossBox = "Text3";
inline constexpr const char* kSenseLossBox = "Text4";
inline constexpr const char* kPriWireLossBox = "Text9";
inline constexpr const char* kTotalPriLossBox = "Text6";

// The secondary result boxes, in the order they are written.
inline constexpr const char* kSecAverageBox = "Text14";
inline constexpr const char* kSecRippleBox = "Text13";
inline constexpr const char* kSecPeakBox = "Text7";
inline constexpr const char* kSecRmsBox = "Text24(2)";
inline constexpr const char* kSecWindingLossBox = "Text12";  // row "Po/p"
inline constexpr const char* kSecWireLossBox = "Text11";     // row "Psec_wire", always "0"
inline constexpr const char* kTotalSecLossBox = "Text5";
inline constexpr const char* kTotalLossBox = "Text8";

// The page's working values that the primary run hands to the secondary one.
struct PrimaryLossCarry {
  std::string DeltaIlText;  // the primary ripple as shown
  double IlmaxValue = 0;    // the primary peak as shown
  double IlminValue = 0;    // the primary valley, not shown
  friend bool operator==(const PrimaryLossCarry&, const PrimaryLossCarry&) = default;
};

struct PrimaryLossResult {
  CalcResult calc;  // the eight primary writes; the record unchanged
  PrimaryLossCarry carry;
};

// The primary currents and losses for the on-resistance text and the sense
// resistor text of the page, at the record's operating point. Nothing when a
// text is not a number or a divisor is zero.
std::optional<PrimaryLossResult> CalcPrimaryLoss(std::string_view rdsText, std::string_view rsenText,
                                                 const DesignState& state);

// The secondary currents and loss and the total loss, from the working values
// of the primary run just before and the text it gave the total primary box.
std::optional<CalcResult> CalcSecondaryLoss(std::string_view totalPrimaryText, const PrimaryLossCarry& carry,
                                            const DesignState& state);

struct LossResult {
  CalcResult calc;  // the sixteen writes, primary first; the record unchanged
  PrimaryLossCarry carry;
};

// The primary run and then the secondary one. When either fails the pair
// fails as a whole, and the page keeps its texts and working values.
std::optional<LossResult> CalcLosses(std::string_view rdsText, std::string_view rsenText,
                                     const DesignState& state);

// The loss analysis page's input and operating-point boxes with the texts
// they start with.
BoxTexts LossDefaults();

}  // namespace corvane::flyback
