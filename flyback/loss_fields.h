// Page 4, the operating point and the loss budget: every box and label it shows.
#pragma once

#include <array>
#include <ostream>

#include "flyback/field.h"

namespace corvane::flyback::loss {

// The page's title, as its heading shows it after the page's number and as
// the reports name the page.
inline constexpr const char* kPageTitle = "Transformer Worst Case Loss analysis";

// Each value is at once a row number in kFields, an index into the page's texts and a bit in
// TextView's note of reads, so a new field needs its row at the same position and Count must stay
// last. The order is the window's, not the order of calculation: CalcPrimaryLoss works out
// average, ripple and peak before the RMS current listed ahead of them.
enum class Field : std::uint8_t {
  // The operating point
  Vac,
  // The one row with Role::Caption: its text is the caption of a label, not the content of a box.
  Mode,
  // The loss formulas take this voltage from the design record, not from the box text; CalcLosses
  // reads only RdsOn and Rsen from the page.
  VsMin,
  Dpri,
  // Primary side
  RdsOn,
  // Read strictly, like RdsOn: a text that is not a number ends the calculation with a failure
  // naming this field.
  Rsen,
  // Rounded to two decimals before it is squared, so the three primary losses agree with the
  // current on show. At 0.5 A, an RdsOn of 1.6 ohm gives 1.6 * 0.25 = 0.4 W.
  PriRms,
  // Averaged over the on-time, not the whole period: an input current of 0.29 A at a duty of 0.58
  // gives 0.5 A.
  PriAverage,
  // For example, 100 V at a duty of 0.5 with a 10 microsecond period and 1 mH gives 100 * 0.5 * 10
  // / 1 / 1000 = 0.5 A.
  PriRipple,
  // Added up from the average and ripple texts after their rounding, so the three boxes agree with
  // each other.
  PriPeak,
  MosfetLoss,
  SenseLoss,
  // The winding resistance comes from the record's RpriText; this page has no box for it.
  PriWireLoss,
  // Sums the three losses as shown, so 0.4, 0.1 and 0.05 give 0.55. The secondary calculation
  // receives this text to form the grand total.
  TotalPriLoss,
  // Secondary side and the total
  Dsec,
  SecRms,
  // The rated output current divided by the secondary duty: 2.1 A at 0.42 gives 5 A.
  SecAverage,
  // The primary ripple text times the turns ratio, so it carries the primary's rounding: 0.5 A at
  // a ratio of 10 gives 5 A.
  SecRipple,
  // Scaled from the numeric peak carried over from the primary side, then rounded to two decimals.
  SecPeak,
  SecWindingLoss,
  SecWireLoss,
  TotalSecLoss,
  // Adds the two side totals from their texts, so it can be formed only after both sides have
  // succeeded.
  TotalLoss,
  Count
};

// Also the default text of the Mode row, so the caption starts out as continuous.
inline constexpr const char* kContinuousMode = "CCM";
inline constexpr const char* kDiscontinuousMode = "DCM";

inline constexpr const char* kOperatingGroup = "Operating point";  // no heading on the window
// The line end belongs to the caption as the window holds it; groupText() trims it for reports.
inline constexpr const char* kPrimaryGroup = "Primary side\r\n";
inline constexpr const char* kSecondaryGroup = "Secondary side\r\n";
inline constexpr const char* kTotalGroup = "Total";  // no heading on the window

// Headings reuse the group constants, so a heading and the group name in its rows cannot drift
// apart.
inline constexpr std::array<Label, 2> kHeadings = {{
    {"Label25", {120, 1200, 1575, 255}, LabelLook::Green, kPrimaryGroup},
    {"Label24", {120, 3480, 1575, 255}, LabelLook::Green, kSecondaryGroup},
}};

namespace table {
using F = Field;
using L = LabelLook;
// These short names keep each row on one line. The table namespace confines them, and only kFields
// is brought out of it.
constexpr Page P = Page::Loss;
constexpr Role In = Role::Input;
constexpr Role Out = Role::Result;
constexpr BoxLook Box = BoxLook::Plain;
constexpr const char* G1 = kOperatingGroup;
constexpr const char* G2 = kPrimaryGroup;
constexpr const char* G3 = kSecondaryGroup;
constexpr const char* G4 = kTotalGroup;
constexpr L Tr = L::Transparent;
// Makes a label that is not on the window: the null control turns shown() false while the caption
// still names the quantity. In the total rows the symbol is such a label, so accessibleName()
// falls through to the description.
constexpr Label None(const char* caption) { return {nullptr, {}, L::Transparent, caption}; }

// clang-format off
inline constexpr std::array<FieldDesc, kFieldCount<Field>> kFields = {{
  // page id                          key              control      role           default          group unit   box                      look           symbol label                                          description label
  {P, std::uint8_t(F::Vac),           "vac",           "Text30(0)", In,            "88",            G1,   "V",   {1200, 345, 975, 270},   Box,           {"Label23",    {120, 360, 975, 255},  L::Green, "Vac\r\n"},     None("AC input voltage")},
  {P, std::uint8_t(F::Mode),          "mode",          "Label27",   Role::Caption, kContinuousMode, G1,   "",    {2400, 360, 735, 255},   Box,           None("Mode"),                                                      None("Conduction mode")},
  {P, std::uint8_t(F::VsMin),         "vs_min",        "Text18(3)", Out,           "93.65",         G1,   "V",   {3720, 600, 975, 390},   Box,           {"Label10(0)", {120, 720, 735, 255},  Tr, "Vsmin\r\n"},         {"Label1(12)", {1080, 720, 2415, 255},  Tr, "Min bulk vol@rated load\r\n"}},
  {P, std::uint8_t(F::Dpri),          "d_pri",         "Text19(1)", Out,           "0.58",          G1,   "",    {8640, 600, 975, 375},   Box,           {"Label2(2)",  {5040, 720, 735, 255}, Tr, "Dpri\r\n"},          {"Label1(3)",  {6000, 720, 2415, 255},  Tr, "operating duty cycle\r\n"}},
  {P, std::uint8_t(F::RdsOn),         "rds_on",        "Text18(1)", In,            "1.6",           G2,   "Ohm", {3720, 1440, 975, 375},  Box,           {"Label10(1)", {120, 1560, 735, 255}, Tr, "Rds(100)\r\n"},      {"Label1(4)",  {1080, 1560, 2415, 255}, Tr, "MOSFET Rds(on) at 100deg\r\n"}},
  {P, std::uint8_t(F::Rsen),          "r_sense",       "Text19(0)", In,            "0.1",           G2,   "Ohm", {3720, 1920, 975, 375},  Box,           {"Label2(0)",  {120, 2040, 735, 255}, Tr, "Rsen\r\n"},          {"Label1(2)",  {1080, 2040, 2415, 255}, Tr, "Primary sensing resistor \r\n"}},
  {P, std::uint8_t(F::PriRms),        "i_pri_rms",     "Text20(1)", Out,           "0",             G2,   "A",   {3720, 2400, 975, 375},  Box,           {"Label3(0)",  {120, 2520, 735, 255}, Tr, "Ipri(rms)\r\n"},     {"Label1(1)",  {1080, 2520, 2415, 255}, Tr, "RMS primary current\r\n"}},
  {P, std::uint8_t(F::PriAverage),    "i_pri_ave",     "Text1",     Out,           "0",             G2,   "A",   {6240, 1200, 975, 375},  Box,           {"Label5",     {5040, 1320, 975, 255},Tr, "Ilave\r\n"},         None("Average primary current")},
  {P, std::uint8_t(F::PriRipple),     "di_pri",        "Text2",     Out,           "0",             G2,   "A",   {6240, 1680, 975, 375},  Box,           {"Label7",     {5040, 1800, 975, 255},Tr, "ΔIL\r\n"},           None("Primary current ripple")},
  {P, std::uint8_t(F::PriPeak),       "i_pri_max",     "Text10",    Out,           "0",             G2,   "A",   {6240, 2160, 975, 375},  Box,           {"Label18",    {5040, 2280, 975, 255},Tr, "Ilmax\r\n"},         None("Primary peak current")},
  {P, std::uint8_t(F::MosfetLoss),    "p_mosfet",      "Text3",     Out,           "0",             G2,   "W",   {8640, 1200, 975, 375},  Box,           {"Label8",     {7440, 1320, 975, 255},Tr, "Pmosfet"},           None("MOSFET conduction loss")},
  {P, std::uint8_t(F::SenseLoss),     "p_sense",       "Text4",     Out,           "0",             G2,   "W",   {8640, 1680, 975, 375},  Box,           {"Label9",     {7440, 1800, 975, 255},Tr, "Psense"},            None("Sense resistor loss")},
  {P, std::uint8_t(F::PriWireLoss),   "p_pri_wire",    "Text9",     Out,           "0",             G2,   "W",   {8640, 2160, 975, 375},  Box,           {"Label17",    {7440, 2280, 975, 255},Tr, "Ppri_wire"},         None("Primary winding loss")},
  {P, std::uint8_t(F::TotalPriLoss),  "total_pri_loss","Text6",     Out,           "0",             G2,   "W",   {8280, 2760, 975, 375},  Box,           None(""),                                                          {"Label1(5)",  {5400, 2880, 2415, 255}, L::Orange, "Total pri con loss\r\n"}},
  {P, std::uint8_t(F::Dsec),          "d_sec",         "Text22(2)", Out,           "0.42",          G3,   "",    {3720, 3720, 975, 375},  Box,           {"Label10(2)", {120, 3840, 735, 255}, Tr, "Dsec\r\n"},          {"Label1(10)", {1080, 3840, 2415, 255}, Tr, "Sec operating duty\r\n"}},
  {P, std::uint8_t(F::SecRms),        "i_sec_rms",     "Text24(2)", Out,           "1",             G3,   "A",   {3720, 4200, 975, 375},  Box,           {"Label2(1)",  {120, 4320, 735, 255}, Tr, "Isec(rms)\r\n"},     {"Label1(9)",  {1080, 4320, 2415, 255}, Tr, "RMS secondary current\r\n"}},
  {P, std::uint8_t(F::SecAverage),    "i_sec_ave",     "Text14",    Out,           "0",             G3,   "A",   {3720, 4680, 975, 375},  Box,           {"Label19",    {120, 4800, 735, 255}, Tr, "Isec ave\r\n"},      {"Label1(6)",  {1080, 4800, 2415, 255}, Tr, "Sec inductor current\r\n"}},
  {P, std::uint8_t(F::SecRipple),     "di_sec",        "Text13",    Out,           "0",             G3,   "A",   {6360, 3480, 975, 375},  Box,           {"Label16",    {5160, 3600, 975, 255},Tr, "ΔIL\r\n"},           None("Secondary current ripple")},
  {P, std::uint8_t(F::SecPeak),       "i_sec_max",     "Text7",     Out,           "0",             G3,   "A",   {6360, 3960, 975, 375},  Box,           {"Label12",    {5160, 4080, 975, 255},Tr, "Ilmax\r\n"},         None("Secondary peak current")},
  {P, std::uint8_t(F::SecWindingLoss),"p_sec_winding", "Text12",    Out,           "0",             G3,   "W",   {8760, 3480, 975, 375},  Box,           {"Label15",    {7560, 3600, 975, 255},Tr, "Po/p"},              None("Secondary winding loss")},
  {P, std::uint8_t(F::SecWireLoss),   "p_sec_wire",    "Text11",    Out,           "0",             G3,   "W",   {8760, 3960, 975, 375},  Box,           {"Label14",    {7560, 4080, 975, 255},Tr, "Psec_wire"},         None("Secondary wire loss")},
  {P, std::uint8_t(F::TotalSecLoss),  "total_sec_loss","Text5",     Out,           "0",             G3,   "W",   {8280, 4560, 975, 375},  Box,           None(""),                                                          {"Label1(0)",  {5400, 4680, 2415, 255}, L::Orange, "Total Sec con loss\r\n"}},
  {P, std::uint8_t(F::TotalLoss),     "total_loss",    "Text8",     Out,           "0",             G4,   "W",   {5760, 5400, 1575, 615}, BoxLook::Large, None(""),                                                          {"Label1(7)",  {1680, 5400, 3135, 615}, L::TotalRed, "Total loss\r\n"}},
}};
// clang-format on
}  // namespace table

using table::kFields;
// Stops the build when a row is out of place. A row left off the end is caught too, since its id
// would be zero instead of its position.
static_assert(InEnumOrder(kFields));

// Indexes directly without a search, which is right only because of the order check above.
// Field::Count has no row and must not be passed.
constexpr const FieldDesc& Describe(Field f) { return kFields[Index(f)]; }

// A field by its key, for test output.
inline std::ostream& operator<<(std::ostream& os, Field f) { return os << Describe(f).key; }

}  // namespace corvane::flyback::loss
