// The inputs of the transformer construction sheet a winding vendor builds and
// tests from (the build sheet's pages 3 and 4): its title block, the test
// conditions and limits, the materials' grades, the auxiliary winding's
// current and the pins. They are no box of the wizard's pages and change no
// figure of them; a design file keeps those the designer set among its
// inputs, the command line sets them with --set, the windows in the
// design-properties dialog (Ctrl+I).
//
//   vendor::Texts texts;                      // every input at its default
//   texts.set(vendor::Input::LpTolerance, "5");
//   texts.text(vendor::Input::LpTolerance)    // "5"
//   vendor::Problem(vendor::Describe(vendor::Input::LpTolerance), "abc")   // why "abc" will not do
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::flyback::vendor {

enum class Input : std::uint8_t {
  // Title block
  PartName,
  Revision,
  RevisionDate,
  Author,
  // Electrical tests
  LpTolerance,
  LpTestFrequency,
  LpTestLevel,
  LeakageMargin,
  HipotVoltage,
  HipotTime,
  // Materials
  AlTolerance,
  PrimaryWire,
  SecondaryWire,
  Tape,
  TapeBetween,
  TapeOuter,
  Varnish,
  // Auxiliary winding
  AuxCurrent,
  AuxGauge,
  // Pins
  PinCount,
  PinPrimaryStart,
  PinPrimaryMiddle,
  PinPrimaryFinish,
  PinSecondaryStart,
  PinSecondaryFinish,
  PinAuxStart,
  PinAuxFinish,
  Count
};
inline constexpr std::size_t kInputCount = static_cast<std::size_t>(Input::Count);

enum class Kind : std::uint8_t {
  Text,    // any text of one line
  Number,  // a finite number within [low, high]
  Whole,   // a whole number within [low, high]
};

struct InputDesc {
  Input id;
  const char* key;    // the command line's and the design file's key
  const char* group;  // the dialog's group
  const char* label;  // what it is, for the dialog and the listings
  const char* unit;   // empty for texts and counts
  const char* defaultText;
  Kind kind;
  double low, high;       // the range of a number
  const char* whenEmpty;  // what an empty text stands for; nullptr when it must not be empty
};

inline constexpr const char* kTitleGroup = "Title block";
inline constexpr const char* kTestGroup = "Electrical tests";
inline constexpr const char* kMaterialGroup = "Materials";
inline constexpr const char* kAuxGroup = "Auxiliary winding";
inline constexpr const char* kPinGroup = "Pins";

namespace table {
using I = Input;
using K = Kind;
constexpr const char* G1 = kTitleGroup;
constexpr const char* G2 = kTestGroup;
constexpr const char* G3 = kMaterialGroup;
constexpr const char* G4 = kAuxGroup;
constexpr const char* G5 = kPinGroup;
constexpr const char* kAssigned = "assigned in order from pin 1";

// clang-format off
inline constexpr std::array<InputDesc, kInputCount> kInputs = {{
  // id                   key                    group label                                                unit    default                                                   kind      low    high     empty
  {I::PartName,           "part_name",           G1, "Part name",                                          "",     "",                                                       K::Text,  0,     0,       "the design's name"},
  {I::Revision,           "revision",            G1, "Revision",                                           "",     "A",                                                      K::Text,  0,     0,       "none"},
  {I::RevisionDate,       "revision_date",       G1, "Date of the revision",                               "",     "",                                                       K::Text,  0,     0,       "the sheet's date"},
  {I::Author,             "author",              G1, "Author",                                             "",     "",                                                       K::Text,  0,     0,       "not given"},
  {I::LpTolerance,        "lp_tolerance",        G2, "Tolerance of the primary inductance",                "%",    "10",                                                     K::Number, 0.1,  50,      nullptr},
  {I::LpTestFrequency,    "lp_test_frequency",   G2, "Test frequency of the inductances",                  "kHz",  "10",                                                     K::Number, 0.01, 10000,   nullptr},
  {I::LpTestLevel,        "lp_test_level",       G2, "Test level of the inductances (RMS)",                "V",    "0.4",                                                    K::Number, 0.001, 100,    nullptr},
  {I::LeakageMargin,      "leakage_margin",      G2, "Margin of the leakage limit over the analysis",      "%",    "30",                                                     K::Number, 0,    1000,    nullptr},
  {I::HipotVoltage,       "hipot_voltage",       G2, "Electrical strength, primary to secondary (AC RMS)", "V",    "3000",                                                   K::Number, 1,    100000,  nullptr},
  {I::HipotTime,          "hipot_time",          G2, "Duration of the electrical strength test",           "s",    "60",                                                     K::Number, 0.1,  3600,    nullptr},
  {I::AlTolerance,        "al_tolerance",        G3, "Tolerance of the gapped core's AL",                  "%",    "5",                                                      K::Number, 0.1,  50,      nullptr},
  {I::PrimaryWire,        "pri_wire",            G3, "Primary and auxiliary wire: grade, thermal class",   "",     "enamelled copper magnet wire, thermal class 155 (F)",   K::Text,  0,     0,       "not given"},
  {I::SecondaryWire,      "sec_wire",            G3, "Secondary wire: triple-insulated type",              "",     "triple-insulated wire, thermal class 130 (B)",          K::Text,  0,     0,       "not given"},
  {I::Tape,               "tape",                G3, "Tape",                                               "",     "polyester film tape, thermal class 130 (B)",            K::Text,  0,     0,       "not given"},
  {I::TapeBetween,        "tape_between",        G3, "Tape layers between windings",                       "",     "1",                                                      K::Whole, 0,     20,      nullptr},
  {I::TapeOuter,          "tape_outer",          G3, "Tape layers outside",                                "",     "2",                                                      K::Whole, 0,     20,      nullptr},
  {I::Varnish,            "varnish",             G3, "Varnish",                                            "",     "none",                                                   K::Text,  0,     0,       "none"},
  {I::AuxCurrent,         "aux_current",         G4, "RMS current of the auxiliary winding",               "A",    "0.05",                                                   K::Number, 0.0001, 10,    nullptr},
  {I::AuxGauge,           "aux_awg",             G4, "Gauge of the auxiliary winding",                     "AWG",  "",                                                       K::Whole, 10,    41,      "chosen by current density"},
  {I::PinCount,           "pin_count",           G5, "Pins of the coil former",                            "",     "",                                                       K::Whole, 2,     1000,    "the coil former's"},
  {I::PinPrimaryStart,    "pin_pri_start",       G5, "Pin of the primary's start",                         "",     "",                                                       K::Whole, 1,     1000,    kAssigned},
  {I::PinPrimaryMiddle,   "pin_pri_middle",      G5, "Pin joining the primary's halves (P/2-S-P/2)",       "",     "",                                                       K::Whole, 1,     1000,    kAssigned},
  {I::PinPrimaryFinish,   "pin_pri_finish",      G5, "Pin of the primary's finish",                        "",     "",                                                       K::Whole, 1,     1000,    kAssigned},
  {I::PinSecondaryStart,  "pin_sec_start",       G5, "Pin of the secondary's start",                       "",     "",                                                       K::Whole, 1,     1000,    kAssigned},
  {I::PinSecondaryFinish, "pin_sec_finish",      G5, "Pin of the secondary's finish",                      "",     "",                                                       K::Whole, 1,     1000,    kAssigned},
  {I::PinAuxStart,        "pin_aux_start",       G5, "Pin of the auxiliary's start",                       "",     "",                                                       K::Whole, 1,     1000,    kAssigned},
  {I::PinAuxFinish,       "pin_aux_finish",      G5, "Pin of the auxiliary's finish",                      "",     "",                                                       K::Whole, 1,     1000,    kAssigned},
}};
// clang-format on
}  // namespace table

using table::kInputs;

constexpr bool InInputOrder() {
  for (std::size_t i = 0; i < kInputs.size(); ++i) {
    if (static_cast<std::size_t>(kInputs[i].id) != i) return false;
  }
  return true;
}
static_assert(InInputOrder(), "kInputs lists the inputs in the order of Input");

inline const InputDesc& Describe(Input i) { return kInputs[static_cast<std::size_t>(i)]; }

// nullptr when no input has the key.
const InputDesc* FindInput(std::string_view key);

// Why the text will not do for the input, in one line naming the key
// ("lp_tolerance \"abc\" is not a number"); empty when it will. An empty
// text will do where `whenEmpty` says what it stands for.
std::string Problem(const InputDesc& input, std::string_view text);

// The number of a text that Problem accepts: the strict conversion the
// pages use.
std::optional<double> NumberOf(std::string_view text);

// The inputs' texts: those the designer set, and the defaults of the others.
class Texts {
 public:
  // The text set, else the default.
  std::string_view text(Input i) const;
  bool isSet(Input i) const { return given_[static_cast<std::size_t>(i)].has_value(); }
  void set(Input i, std::string text) { given_[static_cast<std::size_t>(i)] = std::move(text); }
  void unset(Input i) { given_[static_cast<std::size_t>(i)].reset(); }
  bool anySet() const;
  bool operator==(const Texts&) const = default;

 private:
  std::array<std::optional<std::string>, kInputCount> given_;
};

}  // namespace corvane::flyback::vendor
