// Page 2, the transformer parameters: every box and label it shows.
#pragma once

#include <array>
#include <ostream>

#include "flyback/field.h"

namespace corvane::flyback::transformer {

// The page's title, as its heading shows it after the page's number and as
// the reports name the page.
inline constexpr const char* kPageTitle = "Transformer Parameter Design";

// The numeric value of each field is its row position in kFields, and the row stores it as a
// std::uint8_t. A new field therefore needs a row at the same position in the table, and moving
// one means moving the other.
enum class Field : std::uint8_t {
  // Inputs of the turns-ratio limits
  VdsMax,
  // Scales VdsMax before the peak bulk voltage is taken off: 650 V at 0.85 leaves 552.5 V.
  K1,
  VdoMax,
  // Scales VdoMax, and the product is rounded to single before N2 is formed. The derated rating
  // has to stay above the output voltage plus the rectifier drop, or the divisor of N2 reaches
  // zero or turns negative.
  K2,
  // Added to the output voltage in N1 and N3 but subtracted from the derated rating in N2. It is
  // read from the box and not stored in the record.
  RectifierDrop,
  // Enters N3 as Dm / (1 - Dm), so 0.7 multiplies the voltage ratio by 2.33. The factor grows
  // steeply towards 1, where the divisor is zero and the update fails.
  Dm,
  // Inputs of the design around the chosen ratio
  TurnsRatio,
  // Outlives this page: the design step stores it in the record, and the loss step compares its
  // own AC input with it to choose between the two conduction modes.
  VacCritical,
  // Typed in mm2 and divided by 1e6 for the turns and the flux swing, so 80 becomes 8e-5 m2. The
  // air gap uses the mm2 value directly.
  Ae,
  // Stands in the divisor of the primary turns, so halving it doubles them before rounding.
  Bmax,
  // Only scales the auxiliary turns. With 48 primary turns, N 4 and 12 V out, 15 V needs 15 / 12 *
  // 12 = 15 turns.
  Vaux,
  // The turns-ratio limits
  N1,
  // The lower limit, unlike N1 and N3. A 375 V peak, a 170 V derated rating, 12 V out and a 0.6 V
  // drop give 375 / 157.4 = 2.38.
  N2,
  // For an 80 V surge valley, 12.6 V of output plus drop and Dm 0.7 this is 6.349 * 2.333 = 14.81.
  N3,
  NMin,
  // With N1 at 14.09 and N3 at 14.81 this is 14.09. Nothing forces it above NMin, and when it lies
  // below, every ratio is out of range.
  NMax,
  // The design at the critical point and at surge load
  CriticalBulk,
  // Computed from the shown critical voltage and duty. At 150 V, duty 0.24, 60 W and 65 kHz the
  // volt-seconds term is 36, and 1296 / 7800000 * 1000 shows as 0.17 mH.
  Inductance,
  CriticalDuty,
  AuxTurns,
  // The square of critical voltage times duty over the output voltage: 150 * 0.24 / 12 = 3 gives
  // 9.
  KFactor,
  SecondaryTurns,
  // Rounded to a whole number before the air gap, flux swing, secondary and auxiliary turns are
  // taken from it, so these describe a winding that can be wound.
  PrimaryTurns,
  // The mm2 of the core area over the mH of the inductance comes out in mm without scaling. For 80
  // mm2, 40 turns and 0.5 mH it is 0.1608 / 0.5 = 0.32. It goes to its box only, not into the
  // record.
  AirGap,
  FluxSwing,
  // The box shows two decimals, while the record keeps the unrounded single that the primary turns
  // are computed from.
  InductorCurrent,
  // Must stay last, so that its value equals the number of real fields above it. It has no row in
  // kFields.
  Count
};

// The group names serve both as window headings and as the group of each field row, so one edit
// here changes both.
inline constexpr const char* kConverterGroup = "Converter Parameter Input";
inline constexpr const char* kCriticalGroup = "Critical Parameter";
inline constexpr const char* kLimitsGroup = "Turns-ratio limits";  // no heading on the window
inline constexpr const char* kNormalLoadGroup = "Decided by Normalload";
inline constexpr const char* kSurgeLoadGroup = "Decided by Surgeload";

// Has no entry for kLimitsGroup, whose name appears only in the field rows. The array size is
// written out and has to grow with a new heading.
inline constexpr std::array<Label, 4> kHeadings = {{
    {"Label1(1)", {0, 240, 3135, 255}, LabelLook::Heading, kConverterGroup},
    {"Label1(23)", {0, 3480, 3135, 255}, LabelLook::Heading, kCriticalGroup},
    {"Label1(6)", {6360, 3480, 2775, 255}, LabelLook::GroupTitle, kNormalLoadGroup},
    {"Label1(8)", {6120, 5400, 2775, 255}, LabelLook::GroupTitle, kSurgeLoadGroup},
}};

namespace table {
using F = Field;
using L = LabelLook;
constexpr Page P = Page::Transformer;
constexpr Role In = Role::Input;
constexpr Role Out = Role::Result;
constexpr BoxLook Box = BoxLook::Plain;
constexpr const char* G1 = kConverterGroup;
constexpr const char* G2 = kCriticalGroup;
constexpr const char* G3 = kLimitsGroup;
constexpr const char* G4 = kNormalLoadGroup;
constexpr const char* G5 = kSurgeLoadGroup;
// Describes a result that has no description label on the window: the control name is null and the
// position empty, but the caption still carries the wording.
constexpr Label None(const char* caption) { return {nullptr, {}, L::Transparent, caption}; }

// clang-format off
inline constexpr std::array<FieldDesc, kFieldCount<Field>> kFields = {{
  // page id                           key             control      role default group unit    box                    look symbol label                                                         description label
  {P, std::uint8_t(F::VdsMax),         "vds",          "Text18(0)", In,  "650", G1,   "V",    {3840, 480, 975, 375},  Box, {"Label10(0)",   {240, 600, 735, 255},  L::Underlined,      "Vds(max)\r\n"},     {"Label1(12)", {1200, 600, 2415, 255},  L::Transparent, "Max. Drain-source voltage\r\n"}},
  {P, std::uint8_t(F::K1),             "k1",           "Text19(1)", In,  "0.85",G1,   "",     {3840, 960, 975, 375},  Box, {"Label2(2)",    {240, 1080, 735, 255}, L::Transparent,     "K1"},               {"Label1(3)",  {1200, 1080, 2415, 255}, L::Transparent, "Vds safety derating factor \r\n"}},
  {P, std::uint8_t(F::VdoMax),         "vdo",          "Text20(0)", In,  "200", G1,   "V",    {3840, 1440, 975, 375}, Box, {"Label3(4)",    {240, 1560, 735, 255}, L::Transparent,     "Vdo(max)\r\n"},     {"Label1(5)",  {1200, 1560, 2415, 255}, L::Transparent, "Output rectifier PIV\r\n"}},
  {P, std::uint8_t(F::K2),             "k2",           "Text21(3)", In,  "0.85",G1,   "",     {3840, 1920, 975, 375}, Box, {"Label4(6)",    {240, 2040, 735, 255}, L::Transparent,     "K2"},               {"Label1(7)",  {1200, 2040, 2415, 255}, L::Transparent, "Rec safety derating factor\r\n"}},
  {P, std::uint8_t(F::RectifierDrop),  "vd",           "Text22(4)", In,  "0.6", G1,   "V",    {3840, 2400, 975, 375}, Box, {"Label5(8)",    {240, 2520, 735, 255}, L::Transparent,     "Vd\r\n"},           {"Label1(9)",  {1200, 2520, 2415, 255}, L::Transparent, "Rect forward voltage drop\r\n"}},
  {P, std::uint8_t(F::Dm),             "dm",           "Text23(5)", In,  "0.7", G1,   "",     {3840, 2880, 975, 375}, Box, {"Label110(10)", {240, 3000, 735, 255}, L::Underlined,      "Dm\r\n"},           {"Label1(11)", {1200, 3000, 2415, 255}, L::Transparent, "Max. duty factor\r\n"}},
  {P, std::uint8_t(F::TurnsRatio),     "n",            "Text30(0)", In,  "4",   G2,   "",     {3840, 3720, 975, 375}, Box, {"Label11(24)",  {240, 3840, 735, 255}, L::Transparent,     "N"},                {"Label1(25)", {1320, 3840, 2295, 255}, L::Transparent, "Type Your Turn Ratio"}},
  {P, std::uint8_t(F::VacCritical),    "vac_critical", "Text31(1)", In,  "140", G2,   "V",    {3840, 4320, 975, 375}, Box, {"Label1(27)",   {120, 4440, 975, 255}, L::Underlined,      "Vaccritical \r\n"}, {"Label1(26)", {1320, 4440, 2295, 255}, L::Transparent, "AC for circical mode"}},
  {P, std::uint8_t(F::Ae),             "ae",           "Text32(1)", In,  "80",  G2,   "mm2",  {3840, 4920, 975, 375}, Box, {"Label11(0)",   {240, 5040, 735, 255}, L::Transparent,     "Ae\r\n"},           {"Label1(4)",  {1320, 5040, 2295, 255}, L::Transparent, "Effective area(mm2)\r\n"}},
  {P, std::uint8_t(F::Bmax),           "bmax",         "Text33(0)", In,  "0.35",G2,   "T",    {3840, 5520, 975, 375}, Box, {"Label1(0)",    {120, 5640, 975, 255}, L::Underlined,      "Bmax\r\n"},         {"Label1(2)",  {1320, 5640, 2295, 255}, L::Transparent, "Max flux density(T)\r\n"}},
  {P, std::uint8_t(F::Vaux),           "vaux",         "Text33(1)", In,  "15",  G2,   "V",    {3840, 6120, 975, 375}, Box, {"Label16(28)",  {120, 6240, 975, 255}, L::Transparent,     "Vaux"},             {"Label1(24)", {1320, 6240, 2295, 255}, L::Transparent, "Auxiliary Output Voltage"}},
  {P, std::uint8_t(F::N1),             "n1",           "Text18(1)", Out, "0",   G3,   "",     {8880, 480, 975, 375},  Box, {"Label1(14)",   {5280, 600, 735, 255}, L::Transparent,     "N1<"},              {"Label1(15)", {6240, 600, 2415, 255},  L::Transparent, "Turn ratio limited by Vds\r\n"}},
  {P, std::uint8_t(F::N2),             "n2",           "Text19(0)", Out, "0",   G3,   "",     {8880, 960, 975, 375},  Box, {"Label1(16)",   {5280, 1080, 735, 255},L::Transparent,     "N2>"},              {"Label1(17)", {6240, 1080, 2415, 255}, L::Transparent, "Turn ratio limited by Vdo\r\n"}},
  {P, std::uint8_t(F::N3),             "n3",           "Text20(2)", Out, "0",   G3,   "",     {8880, 1440, 975, 375}, Box, {"Label1(18)",   {5280, 1560, 735, 255},L::Transparent,     "N3<"},              {"Label1(19)", {6240, 1560, 2415, 255}, L::Transparent, "Turn ratio limited by Dm\r\n"}},
  {P, std::uint8_t(F::NMin),           "n_min",        "Text19(2)", Out, "0",   G3,   "",     {8880, 2040, 975, 375}, Box, {"Label1(22)",   {5280, 2160, 735, 255},L::Transparent,     "Nmin"},             {"Label1(21)", {6240, 2160, 2415, 255}, L::Transparent, "Maximum Turns You Can Use"}},
  {P, std::uint8_t(F::NMax),           "n_max",        "Text20(1)", Out, "0",   G3,   "",     {8880, 2520, 975, 375}, Box, {"Label1(10)",   {5280, 2640, 735, 255},L::Transparent,     "Nmax"},             {"Label1(20)", {6240, 2640, 2415, 255}, L::Transparent, "Minimum Turns You Can Use"}},
  {P, std::uint8_t(F::CriticalBulk),   "vs_critical",  "Text1",     Out, "0",   G4,   "V",    {6600, 3840, 975, 375}, Box, {"Label6",       {5400, 3960, 975, 255},L::Opaque,          "Vscritical\r\n"},   None("Bulk voltage at the critical point")},
  {P, std::uint8_t(F::Inductance),     "lpri",         "Text3",     Out, "0",   G4,   "mH",   {9000, 3840, 975, 375}, Box, {"Label8",       {7800, 3960, 975, 255},L::Opaque,          "Lpri(mH)"},         None("Primary inductance")},
  {P, std::uint8_t(F::CriticalDuty),   "dc",           "Text2",     Out, "0",   G4,   "",     {6600, 4320, 975, 375}, Box, {"Label7",       {5400, 4440, 975, 255},L::Opaque,          "Dc (<0.5)\r\n"},    None("Duty at the critical point")},
  {P, std::uint8_t(F::AuxTurns),       "naux",         "Text4",     Out, "0",   G4,   "turns",{9000, 4320, 975, 375}, Box, {"Label9",       {7800, 4440, 975, 255},L::OrangeBlackText, "Naux"},             None("Auxiliary turns")},
  {P, std::uint8_t(F::KFactor),        "k_factor",     "Text10",    Out, "0",   G4,   "",     {6600, 4800, 975, 375}, Box, {"Label18",      {5400, 4920, 975, 255},L::Opaque,          "K"},                None("Factor K")},
  {P, std::uint8_t(F::SecondaryTurns), "nsec",         "Text9",     Out, "0",   G4,   "turns",{9000, 4800, 975, 375}, Box, {"Label17",      {7800, 4920, 975, 255},L::OrangeBlackText, "Nsec"},             None("Secondary turns")},
  {P, std::uint8_t(F::PrimaryTurns),   "npri",         "Text5",     Out, "0",   G5,   "turns",{6600, 5880, 975, 375}, Box, {"Label12",      {5400, 6000, 975, 255},L::OrangeBlackText, "Npri\r\n"},         None("Primary turns")},
  {P, std::uint8_t(F::AirGap),         "lg",           "Text7",     Out, "0",   G5,   "mm",   {9000, 5880, 975, 375}, Box, {"Label14",      {7800, 6000, 975, 255},L::OrangeBlackText, "lg(mm)"},           None("Air gap")},
  {P, std::uint8_t(F::FluxSwing),      "delta_b",      "Text6",     Out, "0",   G5,   "T",    {6600, 6360, 975, 375}, Box, {"Label13",      {5400, 6480, 975, 255},L::Opaque,          "ΔB(T)"},            None("Flux swing")},
  {P, std::uint8_t(F::InductorCurrent),"il_ave",       "Text8",     Out, "0",   G5,   "A",    {9000, 6360, 975, 375}, Box, {"Label15",      {7800, 6480, 975, 255},L::Opaque,          "IL(ave)(A)"},       None("Average inductor current at surge load")},
}};
// clang-format on
}  // namespace table

using table::kFields;
// Stops the build when a row is out of place. Without it, swapping the K1 and VdoMax rows would
// compile and give each box the other's key, default and label.
static_assert(InEnumOrder(kFields));

// Looks the row up by position, without a search or a range check, so Field::Count must not be
// passed. Being constexpr, it lets kLeaveChecks take its replacement texts from the defaults here
// at compile time.
constexpr const FieldDesc& Describe(Field f) { return kFields[Index(f)]; }

// A field by its key, for test output.
inline std::ostream& operator<<(std::ostream& os, Field f) { return os << Describe(f).key; }

}  // namespace corvane::flyback::transformer
