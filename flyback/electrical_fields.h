// Page 1, the electrical requirements: every box and label it shows.
#pragma once

#include <array>
#include <ostream>

#include "flyback/field.h"

namespace corvane::flyback::electrical {

// The page's title, as its heading shows it after the page's number and as
// the reports name the page.
inline constexpr const char* kPageTitle = "Electrical Parameters Input";

// Each value is both the field's row in kFields and its bit in a FieldSet, so a new field needs a
// row at the same place and the values must stay below 64. VacMax, for example, is 1 and its row
// is the second.
enum class Field : std::uint8_t {
  // Inputs
  VacMin,
  // Gives the highest bulk voltage as its line peak: 269 V times the square root of 2 is about
  // 380.42 V.
  VacMax,
  // Sets the half period the capacitor must bridge, 1 / (2 * 47) s or about 10.64 ms. A lower
  // frequency lengthens it and deepens the valley.
  FLine,
  // Divides both output powers to give the currents: 60 W at 32 V is 1.875 A.
  VoRated,
  // The load for the rated valley. With the default texts the squared valley is 15488 - 6718.4 =
  // 8769.6, so about 93.65 V.
  PoRated,
  // Goes through the same valley formula as the rated power; the default 100 W pulls the valley
  // down to about 65.5 V.
  PoSurge,
  // Neither surge time enters the bulk voltages or currents, yet both must be numbers, because
  // ReadInputs reads all twelve inputs before anything is computed.
  TSurge,
  TSurgePeriod,
  // In kilohertz, so the period in microseconds is 1000 / Fsw: 100 gives 10. At 0 the record keeps
  // its last period.
  Fsw,
  // A fraction, not a percentage. It divides the load power, so a lower figure means a deeper
  // valley; its bound refuses 1 itself as well as anything above.
  Efficiency,
  // In milliseconds, taken off the half period of the line: 10.64 - 3.5 leaves about 7.14 ms of
  // discharge. Its bound lets 5 itself through.
  TBridge,
  // In microfarads, scaled by 1e-6 in the valley formula. It is a divisor there, so 0 fails the
  // calculation.
  CBulk,
  // Results
  VsMax,
  // Goes into the record as text, while the other four results are stored as numbers.
  VsMinRated,
  // Has no real value when its square is not above 0; then none of the five results is written.
  // Page 2 also needs it to be nonzero.
  VsMinSurge,
  IoRated,
  IoSurge,
  // Not a field: it has no row in kFields. It must stay last, where its value, 17, equals the
  // number of fields.
  Count
};

// The groups, named as the green headings read; the results have none.
inline constexpr const char* kInputGroup = "INPUT";
inline constexpr const char* kOutputGroup = "OUTPUT";
inline constexpr const char* kOthersGroup = "OTHERS";
inline constexpr const char* kResultsGroup = "Results";

// The second figure of each heading matches that of its group's first row in kFields: 1200 for
// VacMin, 2640 for VoRated, 5040 for Fsw. Moving a group means changing both places.
inline constexpr std::array<Label, 3> kHeadings = {{
    {"Label3", {120, 1200, 735, 255}, LabelLook::Green, kInputGroup},
    {"Label4", {120, 2640, 735, 255}, LabelLook::Green, kOutputGroup},
    {"Label5", {120, 5040, 735, 255}, LabelLook::Green, kOthersGroup},
}};

namespace table {
using F = Field;
using L = LabelLook;
// Short names that keep the table's rows on one line each. They stay inside `table`, and only
// kFields is brought out of it.
constexpr Page P = Page::Electrical;
constexpr Role In = Role::Input;
constexpr Role Out = Role::Result;
constexpr BoxLook Box = BoxLook::Plain;
// Used by the five result rows; the input rows take Box.
constexpr BoxLook Red = BoxLook::RedWhenDisabled;
constexpr const char* G1 = kInputGroup;
constexpr const char* G2 = kOutputGroup;
constexpr const char* G3 = kOthersGroup;
constexpr const char* G4 = kResultsGroup;

// clang-format off
inline constexpr std::array<FieldDesc, kFieldCount<Field>> kFields = {{
  // page  id                          key               control       role default  group unit   box                         look  symbol label                                                           description label
  {P, std::uint8_t(F::VacMin),         "vac_min",        "Text1(0)",   In,  "88",    G1,   "V",   {5520, 1200, 975, 375},     Box,  {"Label1(0)",  {1080, 1200, 855, 255},  L::Transparent, "Vac(Min)"},           {"Label1(12)", {2400, 1200, 2775, 255}, L::Transparent, "Min input AC voltage(V)\r\n"}},
  {P, std::uint8_t(F::VacMax),         "vac_max",        "Text2(10)",  In,  "269",   G1,   "V",   {5520, 1680, 975, 375},     Box,  {"Label1(5)",  {1080, 1680, 855, 255},  L::Transparent, "Vac(Max)"},           {"Label1(13)", {2400, 1680, 2775, 255}, L::Transparent, "Max input AC voltage(V)\r\n"}},
  {P, std::uint8_t(F::FLine),          "f_line",         "Text3(9)",   In,  "47",    G1,   "Hz",  {5520, 2160, 975, 375},     Box,  {"Label1(4)",  {1080, 2160, 855, 255},  L::Transparent, "f"},                  {"Label1(22)", {2400, 2160, 2775, 255}, L::Transparent, "Min. Supply frequency (Hz)\r\n"}},
  {P, std::uint8_t(F::VoRated),        "vo_rated",       "Text4(8)",   In,  "32",    G2,   "V",   {5520, 2640, 975, 375},     Box,  {"Label1(3)",  {1080, 2640, 855, 255},  L::Transparent, "Vo(rated)\r\n"},      {"Label1(21)", {2400, 2640, 2775, 255}, L::Transparent, "Rated output DC votlage(V)\r\n"}},
  {P, std::uint8_t(F::PoRated),        "po_rated",       "Text5(7)",   In,  "60",    G2,   "W",   {5520, 3120, 975, 375},     Box,  {"Label1(2)",  {1080, 3120, 855, 255},  L::Transparent, "Po(rated)\r\n"},      {"Label1(20)", {2400, 3120, 2775, 255}, L::Transparent, "Rated output power(W)\r\n"}},
  {P, std::uint8_t(F::PoSurge),        "po_surge",       "Text6(6)",   In,  "100",   G2,   "W",   {5520, 3600, 975, 375},     Box,  {"Label1(1)",  {1080, 3600, 855, 255},  L::Transparent, "Po(surge)\r\n"},      {"Label1(19)", {2400, 3600, 2775, 255}, L::Transparent, "Surge output power(W)\r\n"}},
  {P, std::uint8_t(F::TSurge),         "t_surge",        "Text7(5)",   In,  "0.01",  G2,   "s",   {5520, 4080, 975, 375},     Box,  {"Label1(7)",  {1080, 4080, 855, 255},  L::Transparent, "Tsurge\r\n"},         {"Label1(18)", {2400, 4080, 2775, 255}, L::Transparent, "Surge power duration(sec)\r\n"}},
  {P, std::uint8_t(F::TSurgePeriod),   "t_surge_period", "Text8(4)",   In,  "10",    G2,   "s",   {5520, 4560, 975, 375},     Box,  {"Label1(6)",  {1080, 4560, 855, 255},  L::Transparent, "Tsurgeperiod\r\n"},   {"Label1(17)", {2400, 4560, 2775, 255}, L::Transparent, "Sugre power period(sec)\r\n"}},
  {P, std::uint8_t(F::Fsw),            "fsw",            "Text9(3)",   In,  "100",   G3,   "kHz", {5520, 5040, 975, 375},     Box,  {"Label1(10)", {1080, 5040, 855, 255},  L::Transparent, "fsw\r\n"},            {"Label1(16)", {2400, 5040, 2775, 255}, L::Transparent, "Norminal switching freq.(kHz)\r\n"}},
  {P, std::uint8_t(F::Efficiency),     "efficiency",     "Text10(2)",  In,  "0.85",  G3,   "",    {5520, 5520, 975, 375},     Box,  {"Label1(11)", {1080, 5520, 855, 255},  L::Transparent, "η\r\n"},              {"Label1(15)", {2400, 5520, 2775, 255}, L::Transparent, "Esimated efficiency\r\n"}},
  {P, std::uint8_t(F::TBridge),        "t_bridge",       "Text11(1)",  In,  "3.5",   G3,   "ms",  {5520, 6000, 975, 375},     Box,  {"Label1(8)",  {1080, 6000, 855, 255},  L::Transparent, "δ\r\n"},              {"Label1(14)", {2400, 6000, 2775, 255}, L::Transparent, "Bridge conduction time (ms)\r\n"}},
  {P, std::uint8_t(F::CBulk),          "c_bulk",         "Text12(11)", In,  "150",   G3,   "uF",  {5520, 6480, 975, 375},     Box,  {"Label1(9)",  {1080, 6480, 855, 255},  L::Transparent, "Cbulk\r\n"},          {"Label1(23)", {2400, 6480, 2775, 255}, L::Transparent, "Bulk capacitance (uF)\r\n"}},
  {P, std::uint8_t(F::VsMax),          "vs_max",         "Text13(1)",  Out, "0",     G4,   "V",   {11160, 3840, 975, 375},    Red,  {"Label1(28)", {6720, 3840, 1335, 255}, L::Transparent, "Vs(max)\r\n"},        {"Label1(29)", {8280, 3840, 2775, 255}, L::Transparent, "Max bulk cap. Voltage (V)\r\n"}},
  {P, std::uint8_t(F::VsMinRated),     "vs_min_rated",   "Text14(0)",  Out, "0",     G4,   "V",   {11160, 4320, 975, 375},    Red,  {"Label1(24)", {6720, 4320, 1335, 255}, L::Transparent, "Vs(min rated)\r\n"},  {"Label1(30)", {8280, 4320, 2775, 255}, L::Transparent, "Min bulk cap at rated load (V)\r\n"}},
  {P, std::uint8_t(F::VsMinSurge),     "vs_min_surge",   "Text15(0)",  Out, "0",     G4,   "V",   {11160, 4800, 975, 375},    Red,  {"Label1(25)", {6720, 4800, 1335, 255}, L::Transparent, "Vs(min surge)\r\n"},  {"Label1(33)", {8280, 4800, 2775, 255}, L::Transparent, "Min bulk cap at surge load (V)\r\n"}},
  {P, std::uint8_t(F::IoRated),        "io_rated",       "Text16(0)",  Out, "0",     G4,   "A",   {11160, 5280, 975, 375},    Red,  {"Label1(26)", {6720, 5280, 1335, 255}, L::Transparent, "Io(rated)\r\n"},      {"Label1(32)", {8280, 5280, 2775, 255}, L::Transparent, "Rated output current (A)\r\n"}},
  {P, std::uint8_t(F::IoSurge),        "io_surge",       "Text17(0)",  Out, "0",     G4,   "A",   {11160, 5760, 975, 375},    Red,  {"Label1(27)", {6720, 5760, 1335, 255}, L::Transparent, "Io(surge)\r\n\r\n"},  {"Label1(31)", {8280, 5760, 2775, 255}, L::Transparent, "Surge output curremt (A)\r\n"}},
}};
// clang-format on
}  // namespace table

using table::kFields;
// Describe indexes the table without searching, so a row out of place would hand back another
// field's description. This stops the build instead.
static_assert(InEnumOrder(kFields));

// Usable at compile time, which kUpperBounds relies on for its replacement texts. Count must not
// be passed, as it lies one past the last row. Calculation calls it with F{} to learn its page, so
// the value 0 must keep a row.
constexpr const FieldDesc& Describe(Field f) { return kFields[Index(f)]; }

// A field by its key, for test output.
inline std::ostream& operator<<(std::ostream& os, Field f) { return os << Describe(f).key; }

}  // namespace corvane::flyback::electrical
