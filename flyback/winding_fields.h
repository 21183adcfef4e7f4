// Page 3, the windings: every box and label it shows.
#pragma once

#include <array>
#include <ostream>

#include "flyback/field.h"

namespace corvane::flyback::winding {

// The page's title, as its heading shows it after the page's number and as
// the reports name the page.
inline constexpr const char* kPageTitle = "Transformer Winding Design";

// The value of each enumerator is the index of its row in kFields, so a new box needs its row at
// the same position in the table. The primary and secondary blocks run parallel, and one sizing
// routine serves both through a struct that names the fields of each.
enum class Field : std::uint8_t {
  // The bobbin, shared by both windings; the winding area is written by both routines
  BobbinName,
  // Divided by the turns per layer for the pitch, and the room each winding width is tested
  // against on its own: the two widths are never added.
  BobbinWidth,
  // Width times depth, 7.8 x 3.6 = 28.08 with the default bobbin. Both routines use the same
  // formula, so whichever runs last leaves the same text for the same bobbin.
  WindingArea,
  // The room for both builds together, since the windings lie on top of each other.
  BobbinDepth,
  // In millimetres, to match the wire tables' ohms per mm: 63 mm x 50 turns is 3150 mm of
  // conductor.
  MeanTurnLength,
  // Primary inputs and results
  PriTurns,
  // Works in two directions: more layers mean fewer turns in each, so a narrower winding, but a
  // larger build.
  PriLayers,
  // Goes into the record as text first, and the wire row is then looked up from the record. A
  // failed lookup is reported against this box.
  PriGauge,
  // Two parallel wires double the width per turn and halve the resistance; the build stays the
  // same because the wires are counted side by side.
  PriParallel,
  // Rounded to two decimals before anything else uses it: 50 turns in the record over 3 layers
  // give 16.67, and the pitch and winding width start from that text.
  PriTurnsPerLayer,
  // Bobbin width over the rounded turns per layer: 7.8 / 16.67 gives 0.47. No later step of the
  // sizing reads it.
  PriPitch,
  PriOuterDiameter,
  PriBareDiameter,
  // Also rounded before use. An outer diameter of 0.306 with 2 parallel wires gives 0.61, not
  // 0.612, and the winding width is built on 0.61.
  PriWidthPerTurn,
  // Not rounded to two decimals: 16.67 x 0.61 is 10.1687, which the fit test refuses on a 7.8 mm
  // bobbin. A width equal to the bobbin's still fits.
  PriWindingWidth,
  // Layers times outer diameter, so 3 layers of 0.306 make 0.918. Tape between or around the
  // windings is not counted.
  PriBuild,
  PriResistance,
  // Secondary inputs and results
  SecTurns,
  SecLayers,
  // Read as a single-precision number into the record, unlike the primary gauge, which is kept as
  // text.
  SecGauge,
  SecParallel,
  SecTurnsPerLayer,
  SecPitch,
  // Reads 0 for a gauge without triple-insulated wire. The width per turn, winding width and build
  // derived from it are then 0 too, while the resistance comes from its own column.
  SecOuterDiameter,
  SecBareDiameter,
  SecWidthPerTurn,
  SecWindingWidth,
  // Added to the primary build in the depth check: 0.918 here and 0.918 there need 1.836 of the
  // 3.6 mm default depth.
  SecBuild,
  // The record receives the number read back from this two-decimal text, so digits beyond those
  // shown are lost to whatever reads it there.
  SecResistance,
  // Not a box and without a row in the table. The fit checks use it under the name kNoField to say
  // that no second figure is added.
  Count
};

// The bobbin's group is named by the green label beside the bobbin's name.
inline constexpr const char* kBobbinGroup = "Bobbin ";
inline constexpr const char* kPrimaryGroup = "Primary Winding (Insulated wire)";
inline constexpr const char* kSecondaryGroup = "Secondary Winding(Triple wire)";

// The bobbin has no entry because its green label is already the symbol label of the bobbin name's
// row. The captions are the group constants, which keeps heading and group name identical.
inline constexpr std::array<Label, 2> kHeadings = {{
    {"Label25", {240, 1680, 3255, 255}, LabelLook::Green, kPrimaryGroup},
    {"Label24", {240, 3960, 3255, 255}, LabelLook::Green, kSecondaryGroup},
}};

namespace table {
using F = Field;
using L = LabelLook;
// Short names that keep each table row on one line. They stay inside this namespace, and only
// kFields is brought out of it.
constexpr Page P = Page::Winding;
constexpr Role In = Role::Input;
constexpr Role Out = Role::Result;
constexpr BoxLook Box = BoxLook::Plain;
constexpr const char* G1 = kBobbinGroup;
constexpr const char* G2 = kPrimaryGroup;
constexpr const char* G3 = kSecondaryGroup;
constexpr L Op = L::Opaque;
constexpr L Or = L::Orange;
constexpr L Tr = L::Transparent;
// A description without a label on the page: no control name and an empty rectangle, just the
// caption. Code that places labels has to expect the null name.
constexpr Label None(const char* caption) { return {nullptr, {}, L::Transparent, caption}; }

// clang-format off
inline constexpr std::array<FieldDesc, kFieldCount<Field>> kFields = {{
  // page id                            key             control      role default   group unit    box                     look symbol label                                            description label
  {P, std::uint8_t(F::BobbinName),      "bobbin",       "Text18(0)", In,  "EE28",   G1,   "",     {1320, 345, 975, 270},  Box, {"Label23",    {240, 360, 975, 255},  L::Green, kBobbinGroup},   None("Bobbin name")},
  {P, std::uint8_t(F::BobbinWidth),     "bw",           "Text18(3)", In,  "7.8\r\n",G1,   "mm",   {3840, 600, 975, 390},  Box, {"Label10(0)", {240, 720, 735, 255},  Op, "bw\r\n"},         {"Label1(12)", {1200, 720, 2415, 255},  Op, "Bobbin width (mm)\r\n"}},
  {P, std::uint8_t(F::WindingArea),     "aw",           "Text19(1)", Out, "0.75",   G1,   "mm2",  {3840, 1080, 975, 375}, Box, {"Label2(2)",  {240, 1200, 735, 255}, Op, "Aw\r\n"},         {"Label1(3)",  {1200, 1200, 2415, 255}, Op, "Winding area (mm2)"}},
  {P, std::uint8_t(F::BobbinDepth),     "h",            "Text20(0)", In,  "3.6\r\n",G1,   "mm",   {8880, 600, 975, 375},  Box, {"Label3(4)",  {5280, 720, 735, 255}, Op, "H\r\n"},          {"Label1(5)",  {6240, 720, 2415, 255},  Op, "Bobbin depth (mm)\r\n"}},
  {P, std::uint8_t(F::MeanTurnLength),  "mtl",          "Text21(3)", In,  "63\r\n", G1,   "mm",   {8880, 1080, 975, 375}, Box, {"Label4(6)",  {5280, 1200, 735, 255},Op, "MTL\r\n"},        {"Label1(7)",  {6240, 1200, 2415, 255}, Op, "Mean turn length (mm)\r\n"}},
  {P, std::uint8_t(F::PriTurns),        "np",           "Text18(1)", In,  "0",      G2,   "turns",{3840, 1920, 975, 375}, Box, {"Label10(1)", {240, 2040, 735, 255}, Op, "Np"},             {"Label1(4)",  {1200, 2040, 2415, 255}, Op, "Primary turns \r\n"}},
  {P, std::uint8_t(F::PriLayers),       "pri_layers",   "Text19(0)", In,  "3",      G2,   "",     {3840, 2400, 975, 375}, Box, {"Label2(0)",  {240, 2520, 735, 255}, Op, "layer\r\n"},      {"Label1(2)",  {1200, 2520, 2415, 255}, Op, "No. of layer \r\n"}},
  {P, std::uint8_t(F::PriGauge),        "pri_awg",      "Text20(1)", In,  "30",     G2,   "AWG",  {3840, 2880, 975, 375}, Box, {"Label3(0)",  {240, 3000, 735, 255}, Op, "AWG\r\n"},        {"Label1(1)",  {1200, 3000, 2415, 255}, Op, "Primary wire gauge\r\n"}},
  {P, std::uint8_t(F::PriParallel),     "pri_parallel", "Text21(0)", In,  "1",      G2,   "",     {3840, 3360, 975, 375}, Box, {"Label4(0)",  {240, 3480, 735, 255}, Op, "np1\r\n"},        {"Label1(0)",  {1200, 3480, 2415, 255}, Op, "No. of parallel wire\r\n"}},
  {P, std::uint8_t(F::PriTurnsPerLayer),"np_layer",     "Text1",     Out, "0",      G2,   "turns",{6360, 1680, 975, 375}, Box, {"Label6",     {5160, 1800, 975, 255},Op, "Np(layer)\r\n"},  None("Turns per layer")},
  {P, std::uint8_t(F::PriPitch),        "pitch_pri",    "Text3",     Out, "0",      G2,   "mm",   {8760, 1680, 975, 375}, Box, {"Label8",     {7560, 1800, 975, 255},Op, "Dpri\r\n"},       None("Pitch")},
  {P, std::uint8_t(F::PriOuterDiameter),"dout_pri",     "Text2",     Out, "0",      G2,   "mm",   {6360, 2160, 975, 375}, Box, {"Label7",     {5160, 2280, 975, 255},Op, "Dout(pri)\r\n"},  None("Outer wire diameter")},
  {P, std::uint8_t(F::PriBareDiameter), "din_pri",      "Text4",     Out, "0",      G2,   "mm",   {8760, 2160, 975, 375}, Box, {"Label9",     {7560, 2280, 975, 255},Tr, "Din(pri)\r\n"},   None("Bare wire diameter")},
  {P, std::uint8_t(F::PriWidthPerTurn), "wt_pri",       "Text10",    Out, "0",      G2,   "mm",   {6360, 2640, 975, 375}, Box, {"Label18",    {5160, 2760, 975, 255},Op, "Wt"},             None("Width per turn")},
  {P, std::uint8_t(F::PriWindingWidth), "wp_pri",       "Text9",     Out, "0",      G2,   "mm",   {8760, 2640, 975, 375}, Box, {"Label17",    {7560, 2760, 975, 255},Or, "Wp(<width)"},     None("Winding width")},
  {P, std::uint8_t(F::PriBuild),        "ap_pri",       "Text5",     Out, "0",      G2,   "mm",   {6360, 3240, 975, 375}, Box, {"Label5",     {5160, 3360, 975, 255},Or, "Ap(<depth)"},     None("Build")},
  {P, std::uint8_t(F::PriResistance),   "r_pri",        "Text6",     Out, "0",      G2,   "Ohm",  {8760, 3240, 975, 375}, Box, {"Label11",    {7560, 3360, 975, 255},Or, "Ohm\r\n"},        None("Winding resistance")},
  {P, std::uint8_t(F::SecTurns),        "ns",           "Text22(2)", In,  "10",     G3,   "turns",{3840, 4200, 975, 375}, Box, {"Label10(2)", {240, 4320, 735, 255}, Op, "Ns"},             {"Label1(10)", {1200, 4320, 2415, 255}, Op, "Secondary turns \r\n"}},
  {P, std::uint8_t(F::SecLayers),       "sec_layers",   "Text19(2)", In,  "3",      G3,   "",     {3840, 4680, 975, 375}, Box, {"Label2(1)",  {240, 4800, 735, 255}, Op, "layer\r\n"},      {"Label1(9)",  {1200, 4800, 2415, 255}, Op, "No. of layer \r\n"}},
  {P, std::uint8_t(F::SecGauge),        "sec_awg",      "Text20(2)", In,  "29",     G3,   "AWG",  {3840, 5160, 975, 375}, Box, {"Label3(1)",  {240, 5280, 735, 255}, Op, "AWG\r\n"},        {"Label1(8)",  {1200, 5280, 2415, 255}, Op, "Secondary wire gauge\r\n"}},
  {P, std::uint8_t(F::SecParallel),     "sec_parallel", "Text21(1)", In,  "1",      G3,   "",     {3840, 5640, 975, 375}, Box, {"Label4(1)",  {240, 5760, 735, 255}, Op, "np1\r\n"},        {"Label1(6)",  {1200, 5760, 2415, 255}, Op, "No. of parallel wire\r\n"}},
  {P, std::uint8_t(F::SecTurnsPerLayer),"ns_layer",     "Text14",    Out, "0",      G3,   "turns",{6360, 3960, 975, 375}, Box, {"Label19",    {5160, 4080, 975, 255},Op, "Ns(layer)\r\n"},  None("Turns per layer")},
  {P, std::uint8_t(F::SecPitch),        "pitch_sec",    "Text12",    Out, "0",      G3,   "mm",   {8760, 3960, 975, 375}, Box, {"Label15",    {7560, 4080, 975, 255},Op, "Dsec"},           None("Pitch")},
  {P, std::uint8_t(F::SecOuterDiameter),"dout_sec",     "Text13",    Out, "0",      G3,   "mm",   {6360, 4440, 975, 375}, Box, {"Label16",    {5160, 4560, 975, 255},Op, "Dout(sec)"},      None("Outer wire diameter")},
  {P, std::uint8_t(F::SecBareDiameter), "din_sec",      "Text11",    Out, "0",      G3,   "mm",   {8760, 4440, 975, 375}, Box, {"Label14",    {7560, 4560, 975, 255},Tr, "Din(sec)\r\n"},   None("Bare wire diameter")},
  {P, std::uint8_t(F::SecWidthPerTurn), "wt_sec",       "Text7",     Out, "0",      G3,   "mm",   {6360, 4920, 975, 375}, Box, {"Label12",    {5160, 5040, 975, 255},Op, "Wt"},             None("Width per turn")},
  {P, std::uint8_t(F::SecWindingWidth), "wp_sec",       "Text8",     Out, "0",      G3,   "mm",   {8760, 4920, 975, 375}, Box, {"Label13",    {7560, 5040, 975, 255},Or, "Wp(<width)"},     None("Winding width")},
  {P, std::uint8_t(F::SecBuild),        "ap_sec",       "Text15",    Out, "0",      G3,   "mm",   {6360, 5520, 975, 375}, Box, {"Label20",    {5160, 5640, 975, 255},Or, "Ap(<depth)"},     None("Build")},
  {P, std::uint8_t(F::SecResistance),   "r_sec",        "Text16",    Out, "0",      G3,   "Ohm",  {8760, 5520, 975, 375}, Box, {"Label21",    {7560, 5640, 975, 255},Or, "Ohm\r\n"},        None("Winding resistance")},
}};
// clang-format on
}  // namespace table

using table::kFields;
// A row out of place would give a box another box's key, control and default without any error at
// run time, so the order is checked when compiling.
static_assert(InEnumOrder(kFields));

// Indexes the table directly; Field::Count, and so kNoField, must not be passed.
constexpr const FieldDesc& Describe(Field f) { return kFields[Index(f)]; }

// A field by its key, for test output.
inline std::ostream& operator<<(std::ostream& os, Field f) { return os << Describe(f).key; }

}  // namespace corvane::flyback::winding
