// The physical analysis of a finished design, beside the four pages' classic
// figures: energy-consistent winding currents at page 4's AC input and at
// the low-line corner, copper loss with Dowell's AC factor per harmonic, core
// loss by the iGSE, the temperature rise by McLyman's empirical estimate
// iterated with the losses, peak flux against saturation, the gap with its
// fringing factor, leakage inductance, the RCD clamp, the MOSFET's and the
// rectifier's voltage stresses, and the design checks.
//
// It reads the design record and the page texts, the catalogue's core and
// material (either may be missing) and five settings of its own, and gives
// every figure either as a value or with the reason it cannot (never inf or
// nan). It changes nothing: the pages' figures stay as they are.
//
//   analysis::Input in;
//   in.state = &record; in.transformer = &page2Texts; ...
//   const analysis::Analysis a = analysis::Analyse(in);
//   a.available(Quantity::PCore) ? a.value(Quantity::PCore) : a.reason(Quantity::PCore)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/materials.h"
#include "catalogue/shapes.h"
#include "core/design_state.h"
#include "flyback/analysis_physics.h"
#include "flyback/loss_fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"

namespace corvane::flyback::analysis {

// ---- Inputs ----

// The analysis's own inputs, beside the pages' texts.
enum class Setting : std::uint8_t {
  Ambient,
  WindingOrder,
  Insulation,
  ClampRatio,
  CurrentDensityLimit,
  Count
};
inline constexpr std::size_t kSettingCount = static_cast<std::size_t>(Setting::Count);

struct SettingDesc {
  Setting id;
  const char* key;          // command-line key and design-file name
  const char* defaultText;  // the text the setting starts with
  const char* unit;
  const char* label;  // what it is, for listings
};

inline constexpr const char* kOrderPrimarySecondary = "P-S";
inline constexpr const char* kOrderInterleaved = "P/2-S-P/2";

// clang-format off
inline constexpr std::array<SettingDesc, kSettingCount> kSettings = {{
  {Setting::Ambient,             "t_ambient",     "40",   "°C",    "Ambient temperature around the transformer"},
  {Setting::WindingOrder,        "winding_order", kOrderPrimarySecondary, "", "Winding order, P-S or P/2-S-P/2 (primary halves either side of the secondary)"},
  {Setting::Insulation,          "insulation",    "0.1",  "mm",    "Insulation between primary and secondary layers"},
  {Setting::ClampRatio,          "clamp_ratio",   "1.5",  "",      "RCD clamp voltage over the reflected voltage"},
  {Setting::CurrentDensityLimit, "j_limit",       "6",    "A/mm2", "Largest RMS current density of the copper"},
}};
// clang-format on

// The texts of the settings by Setting; each starts as its default.
using SettingTexts = std::array<std::string_view, kSettingCount>;
SettingTexts DefaultSettings();
const SettingDesc* FindSetting(std::string_view key);

struct Input {
  const DesignState* state = nullptr;
  // The texts of pages 2, 3 and 4 by field id; nullptr for a page the walk
  // did not reach (page 1's inputs are all in the record).
  const TextView<transformer::Field>* transformer = nullptr;
  const TextView<winding::Field>* winding = nullptr;
  const TextView<loss::Field>* loss = nullptr;
  // The catalogue's core shape (its volume, path length, window and surface)
  // and material; nullptr when none is chosen.
  const catalogue::Shape* core = nullptr;
  const catalogue::Material* material = nullptr;
  SettingTexts settings = DefaultSettings();
};

// ---- Figures ----

enum class Quantity : std::uint8_t {
  // At page 4's AC input and rated load.
  PhysVdc,
  PhysMode,
  PhysDPri,
  PhysDReset,
  PhysIPriPeak,
  PhysIPriValley,
  PhysIPriAve,
  PhysIPriRms,
  PhysISecPeak,
  PhysISecValley,
  PhysISecAve,
  PhysISecRms,
  PhysICoutRms,
  // At the lowest AC input and rated load.
  PhysLowVdc,
  PhysLowMode,
  PhysLowDPri,
  PhysLowDReset,
  PhysLowIPriPeak,
  PhysLowIPriRms,
  PhysLowISecPeak,
  PhysLowISecRms,
  // At the lowest AC input and surge load.
  PhysSurgeVdc,
  PhysSurgeDPri,
  PhysSurgeIPriPeak,
  // Core.
  BPeak,
  BAc,
  BSat,
  AlValue,
  GapPhys,
  FringingFactor,
  PvCore,
  PCore,
  // Copper.
  TCopper,
  SkinDepth,
  RPriDc,
  RSecDc,
  FrPri,
  FrSec,
  JPri,
  JSec,
  PCuPri,
  PCuSec,
  // Losses and temperature.
  PTransformer,
  PMosfetPhys,
  PSensePhys,
  PTotalPhys,
  TempRise,
  THot,
  // Leakage, clamp and stresses.
  LLeak,
  VReflected,
  VClamp,
  PClamp,
  RClamp,
  CClamp,
  VDsPeak,
  VDsLimit,
  VRectPiv,
  VRectLimit,
  // Checks and notes.
  ChecksFailed,
  Checks,
  Notes,
  Count
};
inline constexpr std::size_t kQuantityCount = static_cast<std::size_t>(Quantity::Count);

enum class Kind : std::uint8_t {
  Number,  // a value in `unit`
  Mode,    // CCM or DCM
  Count,   // a whole number
  Text,    // the texts of the failed checks or of the notes
};

struct QuantityDesc {
  Quantity id;
  const char* key;
  Kind kind;
  const char* unit;
  const char* group;
  const char* label;
  const char* method;     // how it is computed, one line
  const char* reference;  // where the method comes from
  // How the sheet and the Analysis window show it: in `shownUnit`, the value
  // times `shownScale` (µH for H, mm for m, nF for F); the unit itself when
  // null.
  const char* shownUnit = nullptr;
  double shownScale = 1;
  const char* displayUnit() const { return shownUnit ? shownUnit : unit; }
};

// One row per quantity, in the order of Quantity.
extern const std::array<QuantityDesc, kQuantityCount> kQuantities;
inline const QuantityDesc& Describe(Quantity q) { return kQuantities[static_cast<std::size_t>(q)]; }
const QuantityDesc* FindQuantity(std::string_view key);

// What the analysis leaves out, one line each (README and sheet).
extern const std::array<const char*, 5> kNotModelled;

// ---- Checks and notes ----

enum class Check : std::uint8_t {
  CurrentDensityPrimary,
  CurrentDensitySecondary,
  Saturation,
  Temperature,
  DrainVoltage,
  RectifierVoltage,
  DutyOverlap,
  MaxDuty,
  GapLength,
  WindingFit,
  Count
};
inline constexpr std::size_t kCheckCount = static_cast<std::size_t>(Check::Count);

struct CheckDesc {
  Check id;
  const char* key;
  const char* title;  // what is checked
  const char* limit;  // the limit and where it comes from
};
extern const std::array<CheckDesc, kCheckCount> kChecks;
inline const CheckDesc& Describe(Check c) { return kChecks[static_cast<std::size_t>(c)]; }

enum class Verdict : std::uint8_t { Passed, Failed, NotEvaluated };

struct CheckResult {
  Verdict verdict = Verdict::NotEvaluated;
  double value = 0;         // the checked figure
  double limit = 0;         // its limit
  std::uint8_t reason = 0;  // why not evaluated, or why failed without a value (see Analysis::reasonText)
  std::uint8_t detail = 0;  // which part failed, where a check has several (the fit: width or depth)
};

// Where a page figure and its physical counterpart differ by more than 10 %.
enum class Note : std::uint8_t { LossBudget, PrimaryRms, SecondaryPeak, SecondaryResistance, Mode, Count };
inline constexpr std::size_t kNoteCount = static_cast<std::size_t>(Note::Count);
inline constexpr double kNoteThreshold = 0.10;

struct NoteResult {
  bool shown = false;
  double classic = 0;   // the page's figure (for the mode: 1 for DCM)
  double physical = 0;  // the analysis's figure
};

// ---- The result ----

struct Figure {
  double value = 0;
  std::uint8_t reason = 0;  // 0: available
  bool available() const { return reason == 0; }
};

// The hot-spot limit of the insulation (class B, IEC 60085), °C.
inline constexpr double kInsulationLimit = 130;
// The saturation margin: Bpk at most this share of Bsat at 100 °C.
inline constexpr double kSaturationMargin = 0.8;
// The smallest gap a grinder holds to its tolerance, m.
inline constexpr double kSmallestGap = 0.05e-3;
// The clamp capacitor's ripple, as a share of the clamp voltage.
inline constexpr double kClampRipple = 0.1;
// The copper temperature when there is no thermal estimate, °C.
inline constexpr double kCopperWithoutEstimate = 100;

class Analysis {
 public:
  const Figure& figure(Quantity q) const { return figures_[static_cast<std::size_t>(q)]; }
  bool available(Quantity q) const { return figure(q).available(); }
  double value(Quantity q) const { return figure(q).value; }
  // Why the figure is not available; empty when it is.
  std::string_view reason(Quantity q) const { return reasonText(figure(q).reason); }
  // The figure as a text: the value as the shortest text that reads back to
  // it, "CCM" or "DCM", the count, or the failed checks' (notes') texts
  // joined with " | ". Empty when not available.
  std::string text(Quantity q) const;
  // As the sheet and the Analysis window show it: four significant digits in
  // the display unit (Describe(q).displayUnit()), the mode or the count;
  // empty when not available.
  std::string shownText(Quantity q) const;

  const CheckResult& check(Check c) const { return checks_[static_cast<std::size_t>(c)]; }
  int failedChecks() const;
  // "primary current density 20.4 A/mm2 above the limit 6 A/mm2: …" for a
  // failed check, the reason for one not evaluated, empty for one passed.
  std::string checkText(Check c) const;
  // The texts of the failed checks in order.
  std::vector<std::string> failedCheckTexts() const;

  const NoteResult& note(Note n) const { return notes_[static_cast<std::size_t>(n)]; }
  std::string noteText(Note n) const;
  std::vector<std::string> noteTexts() const;

  // The waveform at page 4's AC input (both windings), when there is one.
  const std::optional<physics::Waveform>& waveform() const { return waveform_; }
  // The thermal iteration, when it ran.
  const std::optional<physics::Thermal>& thermal() const { return thermal_; }

  std::string_view reasonText(std::uint8_t reason) const;

 private:
  friend class Builder;
  std::array<Figure, kQuantityCount> figures_{};
  std::array<CheckResult, kCheckCount> checks_{};
  std::array<NoteResult, kNoteCount> notes_{};
  std::optional<physics::Waveform> waveform_;
  std::optional<physics::Thermal> thermal_;
  std::vector<std::string> reasons_;  // the reasons with a number or a name in them
};

Analysis Analyse(const Input& in);

// ToDouble's number of a text (nothing when it is not one), with a short way
// for a plain decimal of up to 15 digits; equal to ToDouble to the bit
// (differential test).
std::optional<double> ReadNumber(std::string_view text);

// A figure's value as the text the analysis reports: shortest round-trip
// decimal, "0" for zero.
std::string ValueText(double value);
// At three (or `digits`) significant digits, trailing zeros dropped, for
// the texts of checks and notes; whole numbers from 1000 on.
std::string ShortFigure(double value, int digits = 3);

}  // namespace corvane::flyback::analysis
