// The adapter from a walk, the catalogue's parts, the analysis and the
// construction sheet's inputs to the transformer construction sheet. Every figure it
// gives is read from one of those or follows from them by a rule of
// flyback/winding_plan.h; where a source is missing the cell says which and
// why, and the line joins the construction sheet's list of what it lacks.

#include "sheet/vendor_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "core/numeric_text.h"
#include "core/utf8.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"
#include "flyback/winding_plan.h"
#include "sheet/sheet_layout.h"

namespace corvane::ui {

namespace {

namespace fv = flyback::vendor;
namespace fa = flyback::analysis;
namespace ft = flyback::transformer;
namespace fw = flyback::winding;
using W = fw::Field;
using T = ft::Field;
using In = fv::Input;
using Terminal = fv::Terminal;

// A number read from a source, or why there is none.
struct Num {
  // Set exactly when the source gave a usable number; otherwise `why` carries the reason that ends
  // up in the cell and in the list of what is missing.
  std::optional<double> v;
  std::string why;
  // Tests presence, not size: a Num holding 0 is true. Callers that need a positive figure test
  // that separately, as tests() does for Lpri and Bsat.
  explicit operator bool() const { return v.has_value(); }
  // Reads without a check, so a Num must be tested before it is dereferenced.
  double operator*() const { return *v; }
};

std::string Ohm(double v) { return SignificantText(v) + " \u03a9"; }
std::string Mm(double v) { return SignificantText(v) + " mm"; }

// The middle of a sentence that windingStep() completes: "Each layer" or "The turns" goes before
// it and " of 9.5 mm" after it.
const char* kSpread = "spread evenly over the winding width";

// Builds one construction sheet in a single pass. Its steps share state through the members:
// pins() and windings() work out figures that the later steps read, and every missing figure goes
// through missing(), which fills both the cell and the sheet's list. The inputs are held by
// reference and must outlive the builder.
class Builder {
 public:
  Builder(const Design& d, const fv::Texts& t, const VendorContext& c, const BuildSheet& s)
      : d_(d), t_(t), c_(c), s_(s) {
    // An exact match is needed; any other order text is treated as primary then secondary, and the
    // sheet then prints that order.
    interleaved_ = c_.windingOrder == fa::kOrderInterleaved;
    out_.windingOrder = interleaved_ ? fa::kOrderInterleaved : fa::kOrderPrimarySecondary;
  }

  // The order matters. pins() fills pin_ before diagram() prints it, windings() fills the shared
  // winding figures before tests(), and materials() sets al_ before steps() uses it. The order
  // also fixes that of the list of missing figures. The sheet is moved out at the end, so call
  // this once per builder.
  VendorSheet build() {
    title();
    pins();
    diagram();
    windings();
    tests();
    materials();
    steps();
    methods();
    return std::move(out_);
  }

 private:
  // ---- Reading the sources ----

  std::string shown(const flyback::FieldDesc& f) const {
    // A null pointer means the walk never reached the box. The result is then empty, the same as
    // for a blank box, so box() tests for null itself to tell the two apart.
    const std::string* t = d_.text(f);
    return t ? ShownBoxText(ValidUtf8(*t)) : std::string();
  }

  static std::string Named(const flyback::FieldDesc& f) {
    return "page " + std::to_string(flyback::PageNumber(f.page)) + "'s " + std::string(f.symbolText());
  }

  // Fails for two reasons with different messages: the walk did not reach the field's page, or the
  // box holds something that is not a finite number.
  Num box(const flyback::FieldDesc& f) const {
    if (!d_.text(f)) {
      return {std::nullopt, "the walk did not reach page " + std::to_string(flyback::PageNumber(f.page)) +
                                " (" + f.key + ")"};
    }
    // The number is parsed from the text as shown, so the figure used and the text quoted in the
    // message are the same.
    const std::string text = shown(f);
    const auto v = ToDouble(text);
    if (!v || !std::isfinite(*v))
      return {std::nullopt, Named(f) + " " + QuotedForMessage(text) + " is not a number"};
    return {v, {}};
  }
  Num box(T f) const { return box(ft::Describe(f)); }
  Num box(W f) const { return box(fw::Describe(f)); }

  // A whole, positive number of a box: turns, layers, wires, a gauge.
  Num whole(const flyback::FieldDesc& f) const {
    Num n = box(f);
    // The cap of 1e6 keeps the later casts to int in range: turns, layers and gauges are all cast
    // or compared as whole numbers further down.
    if (n && (*n < 1 || *n != std::floor(*n) || *n > 1e6)) {
      return {std::nullopt, Named(f) + " " + QuotedForMessage(shown(f)) + " is not a whole number from 1"};
    }
    return n;
  }
  Num whole(T f) const { return whole(ft::Describe(f)); }
  Num whole(W f) const { return whole(fw::Describe(f)); }

  // The input's text made fit for display. input() parses the raw text instead.
  std::string text(In i) const { return ShownBoxText(ValidUtf8(t_.text(i))); }

  Num input(In i) const {
    const fv::InputDesc& desc = fv::Describe(i);
    // The check on the text comes first, so its own reason takes precedence over the plain "is not
    // given".
    if (std::string p = fv::Problem(desc, t_.text(i)); !p.empty()) return {std::nullopt, p};
    if (t_.text(i).empty()) return {std::nullopt, std::string(desc.key) + " is not given"};
    return {fv::NumberOf(t_.text(i)), {}};
  }

  // Three things can keep a figure away, each with its own reason: no analysis at all, a quantity
  // the analysis marks as unavailable, and a value that is not finite. The value is in the
  // analysis's own SI units, so callers scale it for print.
  Num analysed(fa::Quantity q) const {
    if (!c_.analysis) return {std::nullopt, c_.noAnalysis};
    if (!c_.analysis->available(q)) {
      return {std::nullopt, std::string(fa::Describe(q).key) + ": " + std::string(c_.analysis->reason(q))};
    }
    const double v = c_.analysis->value(q);
    if (!std::isfinite(v))
      return {std::nullopt, std::string(fa::Describe(q).key) + " is not a finite figure"};
    return {v, {}};
  }

  // A cell that says what is missing; the line joins the list.
  VendorCell missing(const std::string& item, const std::string& why) {
    // Item and reason together identify a line. A missing core is met in materials() and again in
    // steps() with the same "Core" line, and is listed once; the same item with another reason
    // gets a second line.
    const std::string line = item + ": " + why;
    bool known = false;
    for (const std::string& m : out_.missing) known = known || m == line;
    if (!known) out_.missing.push_back(line);
    // The cell leaves out the item, since its row already names it.
    return VendorCell::Missing("missing: " + why);
  }
  // `shown` is evaluated before the check on `n`, so a caller that dereferences the Num to make
  // the text must guard it, as in `gap ? Mm(*gap) + ... : ""`.
  VendorCell cell(const std::string& item, const Num& n, const std::string& shown) {
    return n ? VendorCell{shown, false} : missing(item, n.why);
  }

  std::string coreName() const { return c_.core ? std::string(c_.core->name) : std::string(); }
  std::string noCore() const { return "the design names no core shape of the catalogue"; }

  // ---- Title block ----

  void title() {
    auto row = [&](const char* label, VendorCell v) { out_.title.push_back({label, std::move(v)}); };
    std::string part = text(In::PartName);
    if (part.empty()) part = s_.designName;
    // The page title needs some words even when the part has no name, so it gets a general one
    // while the row below reports the name as missing.
    out_.partName = part.empty() ? "flyback transformer" : part;
    row("Part name", part.empty() ? missing("Part name", "not given (part_name, or the design's name)")
                                  : VendorCell{part, false});
    const std::string revision = text(In::Revision);
    row("Revision", {revision.empty() ? std::string("none") : revision, false});
    const std::string date = text(In::RevisionDate);
    // Without a revision date of its own the construction sheet takes the build sheet's date; the
    // revision line below follows the same rule.
    row("Date", {date.empty() ? s_.date : date, false});
    out_.revisionLine = "Revision " + (revision.empty() ? std::string("none") : revision) + ", " +
                        (date.empty() ? s_.date : date);
    row("Design file", {s_.designFile.empty() ? std::string("none (not saved)") : s_.designFile, false});
    const std::string author = text(In::Author);
    row("Author", author.empty() ? missing("Author", "not given (author)") : VendorCell{author, false});
    // Both conditions must hold for a plain "complete". Otherwise the row counts as missing:
    // out-of-date figures are reported first, by their first entry, and the build sheet's status
    // is given when there are none.
    if (s_.complete && s_.outOfDate.empty()) {
      row("Design", {"complete; made with Corvane " + s_.version, false});
    } else {
      row("Design", missing("Design", s_.outOfDate.empty() ? SheetStatus(s_)
                                                           : "figures out of date: " + s_.outOfDate.front()));
    }
    // Last, on a line of its own.
    row("Notes", {s_.designNotes.empty() ? std::string("none") : s_.designNotes, false});
  }

  // ---- Pins ----

  void pins() {
    // The pin count comes from the pin_count input, then from the catalogue's coil former. If
    // neither gives one, `noCount` says what to do about it.
    std::optional<int> count;
    std::string noCount;
    if (const Num n = input(In::PinCount); n) {
      count = static_cast<int>(*n);
      countFrom_ = "pin_count";
    } else if (!t_.text(In::PinCount).empty()) {
      // A pin_count that was given but refused leaves the count unknown. It does not fall back to
      // the catalogue, which would hide the bad input.
      noCount = n.why;
    } else if (c_.core && c_.core->bobbin && c_.core->bobbin->pins > 0) {
      count = static_cast<int>(c_.core->bobbin->pins);
      countFrom_ = "catalogue";
    } else if (c_.core && c_.core->bobbin) {
      noCount = "the coil former " + FormerName() + " has no pin count in the catalogue; set pin_count";
    } else {
      noCount = "the design names no coil former of the catalogue; set pin_count";
    }
    pinCount_ = count;
    // The order must match the Terminal enumerators: index i here is the same i used for `given`,
    // the plan and pin_, and pinCell() finds its entry by casting a Terminal to that index.
    static constexpr In kPinInputs[] = {In::PinPrimaryStart,   In::PinPrimaryMiddle, In::PinPrimaryFinish,
                                        In::PinAuxStart,       In::PinAuxFinish,     In::PinSecondaryStart,
                                        In::PinSecondaryFinish};
    // Entries left at their default stand for terminals without a pin of their own in the inputs;
    // AssignPins is left to place those.
    fv::PinOverrides given{};
    std::array<std::string, fv::kTerminalCount> refused{};
    for (std::size_t i = 0; i < fv::kTerminalCount; ++i) {
      if (t_.text(kPinInputs[i]).empty()) continue;
      if (const Num n = input(kPinInputs[i]); n) {
        given[i] = static_cast<int>(*n);
      } else {
        // The refused pin is not passed on, so AssignPins sees this terminal as not set. The
        // reason is kept for the loop below.
        refused[i] = n.why;
      }
    }
    const auto plan = fv::AssignPins(count, interleaved_, given);
    for (std::size_t i = 0; i < fv::kTerminalCount; ++i) {
      // A refusal wins even if the plan found a pin for this terminal, so a bad input is reported
      // and not silently replaced.
      if (!refused[i].empty()) {
        pinWhy_[i] = refused[i];
      } else if (plan[i].assigned()) {
        pin_[i] = plan[i].pin;
      } else {
        // The comparison is with the exact words AssignPins uses. It swaps that general reason for
        // the one found above, which says why the count is unknown; if the wording changes on one
        // side, the detail is lost.
        pinWhy_[i] = plan[i].missing == "the pin count is not known" ? noCount : plan[i].missing;
      }
    }
  }

  std::string FormerName() const {
    if (!c_.core || !c_.core->bobbin) return {};
    // A derived former has no part name of its own, so it is described by the core whose window it
    // was worked out from.
    return c_.core->bobbin->derived ? "derived from " + coreName() + "'s window"
                                    : std::string(c_.core->bobbin->name);
  }

  VendorCell pinCell(Terminal t, const std::string& item) {
    const std::size_t i = static_cast<std::size_t>(t);
    // Zero marks a terminal without a pin; pinWhy_ then holds the reason.
    if (pin_[i] > 0) return {std::to_string(pin_[i]), false};
    // A pin's cell is narrow: the reason is in the list of what is missing.
    missing(item, pinWhy_[i]);
    return VendorCell::Missing("missing");
  }
  // For running text such as "pins 1–?". It adds nothing to the missing list, because diagram()
  // has already listed the reason through pinCell().
  std::string pinText(Terminal t) const {
    const int p = pin_[static_cast<std::size_t>(t)];
    return p > 0 ? std::to_string(p) : std::string("?");
  }

  // ---- Windings: the figures the diagram, tests and steps share ----

  struct Winding {
    std::string name;
    // Diameters are in millimetres. Each figure carries its own reason, so one missing box does
    // not hide the others.
    Num turns, layers, parallel, bare, outer, gauge;
    // Turns of each layer, in winding order. Empty means the split is not known, and perLayerWhy
    // may say why. steps() takes the first entry as the fullest layer.
    std::vector<int> perLayer;
    std::string perLayerWhy;
  };

  // The primary and secondary are read from page 3's boxes. The auxiliary has only its turns there
  // to read, on page 2, so its wire and its layers are worked out here. Each winding's spread()
  // must come after its turns and layers are set.
  void windings() {
    pri_.name = "Primary";
    pri_.turns = whole(W::PriTurns);
    pri_.layers = whole(W::PriLayers);
    pri_.parallel = whole(W::PriParallel);
    pri_.bare = box(W::PriBareDiameter);
    pri_.outer = box(W::PriOuterDiameter);
    pri_.gauge = whole(W::PriGauge);
    sec_.name = "Secondary";
    sec_.turns = whole(W::SecTurns);
    sec_.layers = whole(W::SecLayers);
    sec_.parallel = whole(W::SecParallel);
    sec_.bare = box(W::SecBareDiameter);
    sec_.outer = box(W::SecOuterDiameter);
    sec_.gauge = whole(W::SecGauge);
    for (Winding* w : {&pri_, &sec_}) spread(*w);
    width_ = box(W::BobbinWidth);
    mtl_ = box(W::MeanTurnLength);

    aux_.name = "Auxiliary";
    aux_.turns = whole(T::AuxTurns);
    // The auxiliary is taken as a single wire, which lets it share the resistance and wire code of
    // the other windings.
    aux_.parallel = {1.0, {}};
    // Read even when aux_awg sets the gauge, because the current density further down needs it.
    const Num current = input(In::AuxCurrent);
    // The limit arrives as text and must be a positive number. Written as !(v > 0), the test turns
    // away NaN as well as zero and negative figures.
    const Num limit = [&]() -> Num {
      const auto v = fv::NumberOf(c_.currentDensityLimit);
      if (!v || !(*v > 0))
        return {std::nullopt,
                "j_limit " + QuotedForMessage(c_.currentDensityLimit) + " is not a positive number"};
      return {v, {}};
    }();
    // A gauge given in aux_awg takes precedence over the choice from current and density. If it is
    // given but refused, there is no fallback to that choice: the wire stays missing, with the
    // refusal as its reason.
    if (!t_.text(In::AuxGauge).empty()) {
      if (const Num g = input(In::AuxGauge); g) {
        auxWire_ = fv::MagnetWire(static_cast<int>(*g));
        auxFrom_ = "aux_awg";
      } else {
        auxWhy_ = g.why;
      }
    } else if (!current) {
      auxWhy_ = current.why;
    } else if (!limit) {
      auxWhy_ = limit.why;
    } else if (const auto chosen = fv::ChooseAuxGauge(*current, *limit)) {
      auxWire_ = chosen->wire;
      // Kept so that materials() can say the wire stopped at the finest gauge allowed, which
      // explains a density below the limit.
      auxAtFinest_ = chosen->atFinest;
      auxFrom_ = "aux_current, j_limit";
    } else {
      auxWhy_ = "no magnet wire of the table carries " + SignificantText(*current) + " A at " +
                SignificantText(*limit) + " A/mm\u00b2";
    }
    // A wire without a bare diameter is dropped, since the current density just below divides by
    // its area. The reset sends the code to the branch that hands auxWhy_ to every wire figure.
    if (auxWire_ && !(auxWire_->bareDiameter > 0)) {
      auxWhy_ = "AWG " + std::to_string(auxWire_->awg) + " has no bare diameter in the magnet-wire table";
      auxWire_.reset();
    }
    if (auxWire_) {
      aux_.gauge = {double(auxWire_->awg), {}};
      aux_.bare = {auxWire_->bareDiameter, {}};
      aux_.outer = {auxWire_->outerDiameter, {}};
      // Current over the copper's area: 0.1 A in a 0.2 mm wire is 0.1 / (π·0.2²/4) = 3.18 A/mm².
      // Without a current the density stays 0, and materials() leaves it out.
      if (current)
        auxDensity_ = *current / (std::numbers::pi * auxWire_->bareDiameter * auxWire_->bareDiameter / 4);
    } else {
      // One cause takes away all three figures, so they share its reason.
      aux_.gauge = aux_.bare = aux_.outer = {std::nullopt, auxWhy_};
    }
    // The auxiliary in as few layers as the winding width holds.
    if (!aux_.turns) {
      // The layer count needs turns, winding width and overall diameter; the first one missing, in
      // that order, gives the reason.
      aux_.layers = {std::nullopt, aux_.turns.why};
    } else if (!width_) {
      aux_.layers = {std::nullopt, width_.why};
    } else if (!aux_.outer) {
      aux_.layers = {std::nullopt, aux_.outer.why};
    } else if (const auto fit = fv::FitLayers(static_cast<int>(*aux_.turns), *width_, *aux_.outer)) {
      aux_.layers = {double(fit->layers), {}};
    } else {
      // Reading auxWire_ is sound here because aux_.outer has a value only when the wire was
      // found.
      aux_.layers = {std::nullopt, "AWG " + std::to_string(auxWire_->awg) + " (" + Mm(*aux_.outer) +
                                       ") is wider than the winding width " + Mm(*width_)};
    }
    spread(aux_);
  }

  void spread(Winding& w) {
    // Fills either perLayer or perLayerWhy. A missing turns figure is reported before a missing
    // layer count.
    if (!w.turns) {
      w.perLayerWhy = w.turns.why;
    } else if (!w.layers) {
      w.perLayerWhy = w.layers.why;
    } else {
      w.perLayer = fv::LayerTurns(static_cast<int>(*w.turns), static_cast<int>(*w.layers));
      // LayerTurns gives nothing when the layers cannot each hold a turn, for example 5 layers for
      // 3 turns.
      if (w.perLayer.empty()) {
        w.perLayerWhy = "more layers (" + SignificantText(*w.layers, 6) + ") than turns (" +
                        SignificantText(*w.turns, 6) + ") on page 3";
      }
    }
  }

  // "18" or "5, 5, 4".
  static std::string PerLayerText(const std::vector<int>& each) {
    // The list must not be empty, as front() is read; the caller checks that. Equal layers
    // collapse to one number: 18 and 18 print as "18", while 5, 5 and 4 are written out.
    bool same = true;
    for (int n : each) same = same && n == each.front();
    if (same) return std::to_string(each.front());
    std::string s;
    for (int n : each) s += (s.empty() ? "" : ", ") + std::to_string(n);
    return s;
  }

  // ---- The electrical diagram ----

  void diagram() {
    auto add = [&](std::string name, VendorCell turns, Terminal start, Terminal finish, std::string from,
                   std::string to, bool secondary) {
      VendorDiagramWinding w;
      w.name = std::move(name);
      w.turns = std::move(turns);
      // Uses w.name, not `name`, which has just been moved from.
      w.startPin = pinCell(start, w.name + " start pin");
      w.finishPin = pinCell(finish, w.name + " finish pin");
      w.startNode = std::move(from);
      w.finishNode = std::move(to);
      w.secondarySide = secondary;
      out_.diagram.push_back(std::move(w));
    };
    // Read from the boxes again because windings(), which fills pri_, sec_ and aux_, runs after
    // this step.
    const Num np = whole(W::PriTurns);
    const Num ns = whole(W::SecTurns);
    const Num na = whole(T::AuxTurns);
    if (interleaved_) {
      // The zeros are placeholders that do not reach the sheet: without turns, cell() returns the
      // missing text instead.
      const auto halves = np ? fv::Halves(static_cast<int>(*np)) : std::array<int, 2>{0, 0};
      // The halves are in series and share the middle pin: it is the finish of the first half and
      // the start of the second.
      add("Primary 1/2", cell("Primary 1/2 turns", np, std::to_string(halves[0])), Terminal::PrimaryStart,
          Terminal::PrimaryMiddle, "bulk capacitor +", "primary 2/2", false);
      add("Primary 2/2", cell("Primary 2/2 turns", np, std::to_string(halves[1])), Terminal::PrimaryMiddle,
          Terminal::PrimaryFinish, "primary 1/2", "MOSFET drain", false);
    } else {
      add("Primary", cell("Primary turns", np, np ? shown(fw::Describe(W::PriTurns)) : ""),
          Terminal::PrimaryStart, Terminal::PrimaryFinish, "bulk capacitor +", "MOSFET drain", false);
    }
    add("Auxiliary", cell("Auxiliary turns", na, na ? shown(ft::Describe(T::AuxTurns)) : ""),
        Terminal::AuxStart, Terminal::AuxFinish, "primary ground", "auxiliary rectifier", false);
    add("Secondary", cell("Secondary turns", ns, ns ? shown(fw::Describe(W::SecTurns)) : ""),
        Terminal::SecondaryStart, Terminal::SecondaryFinish, "output return", "output rectifier", true);
    // The split gives the odd pin to the primary side: with 7 pins, (7 + 1) / 2 = 4, so 1 to 4 are
    // primary and 5 to 7 secondary. The source of the count is named too, or the sentence says
    // that the pins are not all known.
    out_.diagramNote =
        "\u25cf marks each winding's start. Every winding is wound in the same direction (clockwise, seen "
        "from "
        "the pin side), from its start pin to its finish pin. Pins " +
        (pinCount_ ? "1 to " + std::to_string((*pinCount_ + 1) / 2) + " are the primary side, " +
                         std::to_string((*pinCount_ + 1) / 2 + 1) + " to " + std::to_string(*pinCount_) +
                         " the secondary side, of " + std::to_string(*pinCount_) + " (" +
                         (countFrom_ == "catalogue" ? "the coil former's" : "pin_count") + ")."
                   : std::string("are not all known: see what the construction sheet lacks."));
  }

  std::string pinsOf(const char* name, Terminal a, Terminal b) const {
    return std::string(name) + " " + pinText(a) + "\u2013" + pinText(b);
  }
  // From the primary's first pin to its last. In an interleaved winding this spans both halves in
  // series, so the inductance and leakage rows measure the whole primary.
  std::string primaryPins() const { return pinsOf("pins", Terminal::PrimaryStart, Terminal::PrimaryFinish); }

  // ---- The electrical tests ----

  void tests() {
    const Num f = input(In::LpTestFrequency);
    const Num level = input(In::LpTestLevel);
    // The conditions are plain text, not a cell, so a missing frequency or level is written into
    // the text here and added to the missing list by hand just below.
    std::string at = (f ? SignificantText(*f, 6) + " kHz" : "frequency " + f.why) + ", " +
                     (level ? SignificantText(*level, 6) + " V RMS" : "level " + level.why);
    if (!f) missing("Test frequency", f.why);
    if (!level) missing("Test level", level.why);
    auto row = [&](std::string test, std::string pins, std::string conditions, VendorCell limit,
                   std::string source) {
      out_.tests.push_back(
          {std::move(test), std::move(pins), std::move(conditions), std::move(limit), std::move(source)});
    };

    // Primary inductance, with its tolerance.
    const Num lp = box(T::Inductance);
    const Num tol = input(In::LpTolerance);
    VendorCell lpCell;
    if (!lp || !(*lp > 0)) {
      lpCell = missing("Primary inductance", lp ? "page 2's Lpri is not positive" : lp.why);
    } else if (!tol) {
      lpCell = missing("Primary inductance", tol.why);
    } else {
      // The nominal is printed as its box shows it, and the range is worked out: 0.5 mH at ±10 %
      // reads "0.5 mH ±10 % (0.45 to 0.55 mH)".
      const std::string lpText = shown(ft::Describe(T::Inductance));
      lpCell = {lpText + " mH \u00b1" + SignificantText(*tol, 6) + " % (" +
                    SignificantText(*lp * (1 - *tol / 100)) + " to " +
                    SignificantText(*lp * (1 + *tol / 100)) + " mH)",
                false};
    }
    row("Primary inductance Lp", primaryPins() + "; all other windings open", at, lpCell,
        "page 2 Lpri; lp_tolerance");

    // Leakage with the other windings shorted: the analysis plus the margin.
    const Num leak = analysed(fa::Quantity::LLeak);
    const Num margin = input(In::LeakageMargin);
    VendorCell leakCell;
    std::string leakSource = "analysis l_leak; leakage_margin";
    if (!leak) {
      leakCell = missing("Leakage inductance", leak.why);
    } else if (!margin) {
      leakCell = missing("Leakage inductance", margin.why);
    } else {
      // An upper limit only, from henries to µH with the margin added: an estimate of 2 µH with a
      // margin of 50 % gives "≤ 3 µH". The source column keeps the estimate itself, so the two can
      // be told apart.
      leakCell = {"\u2264 " + SignificantText(*leak * 1e6 * (1 + *margin / 100)) + " \u00b5H", false};
      leakSource = "analysis l_leak " + SignificantText(*leak * 1e6) + " \u00b5H + " +
                   SignificantText(*margin, 6) + " % (leakage_margin)";
    }
    row("Leakage inductance", primaryPins() + "; all other windings shorted", at, leakCell, leakSource);

    // The DC resistance of every winding.
    for (Winding* w : {&pri_, &sec_, &aux_}) {
      const Terminal start = w == &pri_   ? Terminal::PrimaryStart
                             : w == &sec_ ? Terminal::SecondaryStart
                                          : Terminal::AuxStart;
      const Terminal finish = w == &pri_   ? Terminal::PrimaryFinish
                              : w == &sec_ ? Terminal::SecondaryFinish
                                           : Terminal::AuxFinish;
      row("DC resistance, " + lower(w->name), pinsOf("pins", start, finish), "20 \u00b0C", resistance(*w),
          w == &aux_ ? "aux wire's bare diameter, page 2 Naux, page 3 MTL"
                     : "page 3 turns, bare diameter, parallel wires, MTL");
    }

    // Electrical strength.
    const Num hv = input(In::HipotVoltage);
    const Num ht = input(In::HipotTime);
    VendorCell hipot;
    // Voltage and time are both needed for the limit; if both are missing, this cell gives the
    // reason for the voltage.
    if (!hv) {
      hipot = missing("Electrical strength", hv.why);
    } else if (!ht) {
      hipot = missing("Electrical strength", ht.why);
    } else {
      hipot = {SignificantText(*hv, 6) + " V AC RMS for " + SignificantText(*ht, 6) + " s, no breakdown",
               false};
    }
    row("Electrical strength",
        "primary and auxiliary pins (" + sidePins(false) + ") to secondary pins (" + sidePins(true) + ")",
        "50/60 Hz; reinforced insulation: the secondary's triple-insulated wire", hipot,
        "hipot_voltage, hipot_time");

    // Peak flux against saturation (a design figure, not a test).
    const Num bpk = analysed(fa::Quantity::BPeak);
    // With a material this Num has a value even if the catalogue's Bsat is 0, so the branch below
    // tests for a positive figure before dividing by it.
    const Num bsat = c_.material ? Num{c_.material->bsat_100, {}}
                                 : Num{std::nullopt, "the design names no material of the catalogue"};
    VendorCell flux;
    if (!bpk) {
      flux = missing("Peak flux density", bpk.why);
    } else if (!bsat || !(*bsat > 0)) {
      flux = missing("Peak flux density", bsat ? "the material has no Bsat at 100 \u00b0C" : bsat.why);
    } else {
      // Tesla to millitesla, and the share of saturation: 0.25 T against a Bsat of 0.39 T prints
      // "250 mT of Bsat 390 mT (64.1 %)".
      flux = {SignificantText(*bpk * 1e3) + " mT of Bsat " + SignificantText(*bsat * 1e3) + " mT (" +
                  SignificantText(*bpk / *bsat * 100) + " %)",
              false};
    }
    row("Peak flux density Bpk", "design figure, not tested",
        "surge load at the lowest AC input; Bsat at 100 \u00b0C", flux,
        "analysis b_peak; catalogue material's Bsat(100 \u00b0C)");
  }

  // Changes the first letter only, and only in ASCII, so that a winding's name can stand inside a
  // row title: "DC resistance, primary".
  static std::string lower(std::string s) {
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
  }

  std::string sidePins(bool secondary) const {
    std::string s;
    for (Terminal t :
         {Terminal::PrimaryStart, Terminal::PrimaryMiddle, Terminal::PrimaryFinish, Terminal::AuxStart,
          Terminal::AuxFinish, Terminal::SecondaryStart, Terminal::SecondaryFinish}) {
      const bool onSecondary = t == Terminal::SecondaryStart || t == Terminal::SecondaryFinish;
      // Keeps the terminals of the side asked for. The middle pin belongs to the interleaved
      // primary alone, so it is left out of a plain primary-secondary winding.
      if (onSecondary != secondary || (t == Terminal::PrimaryMiddle && !interleaved_)) continue;
      s += (s.empty() ? "" : ", ") + pinText(t);
    }
    return s;
  }

  VendorCell resistance(const Winding& w) {
    const std::string item = "DC resistance, " + lower(w.name);
    // The first figure missing, in this order, gives the cell its reason.
    for (const Num* n : std::initializer_list<const Num*>{&w.turns, &w.bare, &w.parallel, &mtl_}) {
      if (!*n) return missing(item, n->why);
    }
    const auto r = fv::CopperResistance20(*w.turns, *mtl_, *w.bare, *w.parallel);
    if (!r) return missing(item, "the figures give no resistance");
    return {Ohm(*r) + " nominal", false};
  }

  // ---- The materials list ----

  void materials() {
    auto row = [&](std::string item, VendorCell d, std::string source) {
      out_.materials.push_back({std::move(item), std::move(d), std::move(source)});
    };
    if (c_.core) {
      const catalogue::Shape& s = *c_.core;
      // The catalogue's sizes are in SI units, so area is scaled by 1e6, length by 1e3 and volume
      // by 1e9 to print in millimetres.
      row("Core",
          {std::string(s.name) + ", one pair (Ae " + SignificantText(s.ae * 1e6) + " mm\u00b2, le " +
               SignificantText(s.le * 1e3) + " mm, Ve " + SignificantText(s.ve * 1e9) + " mm\u00b3)",
           false},
          "catalogue core");
    } else {
      row("Core", missing("Core", noCore()), "catalogue core");
    }
    if (c_.material) {
      const catalogue::Material& m = *c_.material;
      row("Core material",
          {std::string(m.name) + (m.maker.empty() ? std::string() : " (" + std::string(m.maker) + ")") +
               ", Bsat " + SignificantText(m.bsat_100 * 1e3) + " mT at 100 \u00b0C",
           false},
          "catalogue material");
    } else {
      row("Core material", missing("Core material", "the design names no material of the catalogue"),
          "catalogue material");
    }

    // The gap: the AL the ground core must show, then its length.
    const Num lp = box(T::Inductance);
    // Page 2's turns, not page 3's, so that the inductance and the turns in AL come from the same
    // page, as the source column says.
    const Num np = whole(T::PrimaryTurns);
    const Num alTol = input(In::AlTolerance);
    VendorCell al;
    if (!lp) {
      al = missing("Gap, AL", lp.why);
    } else if (!np) {
      al = missing("Gap, AL", np.why);
    } else if (!alTol) {
      al = missing("Gap, AL", alTol.why);
    } else if (const auto v = fv::AlValue(*lp, *np)) {
      // AL is inductance over turns squared: 0.5 mH with 100 turns gives 50 nH/turn², and a
      // tolerance of 5 % makes the range 47.5 to 52.5.
      al = {"AL " + SignificantText(*v) + " nH/turn\u00b2 \u00b1" + SignificantText(*alTol, 6) + " % (" +
                SignificantText(*v * (1 - *alTol / 100)) + " to " + SignificantText(*v * (1 + *alTol / 100)) +
                "), the pair with its gap",
            false};
      // Kept for the core step of the winding instructions, which asks for the gap to be checked
      // against it.
      al_ = v;
    } else {
      al = missing("Gap, AL", "page 2's Lpri and Npri give no AL");
    }
    row("Gap, as AL", al, "page 2 Lpri / Npri\u00b2; al_tolerance");

    const Num physical = analysed(fa::Quantity::GapPhys);
    Num gap;
    std::string gapSource;
    // The analysis's gap comes first, turned from metres to millimetres. If it is unavailable or
    // not positive, page 2's box is used without listing the analysis's reason, and the source
    // text names whichever was taken.
    if (physical && *physical > 0) {
      gap = {*physical * 1e3, {}};
      gapSource = "analysis lg_phys (with fringing)";
    } else {
      gap = box(T::AirGap);
      gapSource = "page 2 lg (no fringing)";
      if (gap && !(*gap > 0)) gap = {std::nullopt, "page 2's lg is not positive"};
    }
    row("Gap, centre leg", cell("Gap, centre leg", gap, gap ? Mm(*gap) + " ground into the centre leg" : ""),
        gapSource);
    // A spacer opens the centre leg and the outer legs, so the flux crosses it twice: a 0.3 mm
    // ground gap corresponds to a 0.15 mm spacer.
    row("Gap, as spacer",
        cell("Gap, as spacer", gap,
             gap ? Mm(*gap / 2) + " spacer between the halves, all legs, instead of the ground gap" : ""),
        "half the centre-leg gap");

    // The coil former and its pins.
    VendorCell former;
    if (c_.core && c_.core->bobbin) {
      former = {FormerName(), false};
    } else if (c_.core) {
      former = missing("Coil former",
                       "the catalogue gives " + coreName() + " no coil former: " + c_.core->bobbin_note);
    } else {
      // The name in page 3's box is quoted to help find the cause; it is not used to look up a
      // former.
      const std::string bobbin = shown(fw::Describe(W::BobbinName));
      former = missing(
          "Coil former",
          noCore() + (bobbin.empty() ? std::string()
                                     : " (page 3's bobbin " + QuotedForMessage(bobbin) + " names no part)"));
    }
    // The pin count is added only to a former that was found, so that a missing cell keeps just
    // its reason.
    if (!former.missing) {
      former.text +=
          pinCount_ ? ", " + std::to_string(*pinCount_) + " pins" : std::string(", pins not known");
    }
    row("Coil former", former, countFrom_ == "pin_count" ? "catalogue; pin_count" : "catalogue");

    // All four wire figures are needed, and the first one missing makes the whole cell missing. A
    // blank grade does not: the cell then says "grade not given".
    auto wire = [&](const Winding& w, const std::string& kind, In grade) -> VendorCell {
      const std::string item = w.name + " wire";
      for (const Num* n : {&w.gauge, &w.bare, &w.outer, &w.parallel}) {
        if (!*n) return missing(item, n->why);
      }
      const std::string g = text(grade);
      return {"AWG " + SignificantText(*w.gauge, 6) + " " + kind + ", bare " + Mm(*w.bare) + ", overall " +
                  Mm(*w.outer) +
                  (*w.parallel > 1 ? ", " + SignificantText(*w.parallel, 6) + " in parallel" : "") + "; " +
                  (g.empty() ? std::string("grade not given") : g),
              false};
    };
    row("Primary wire", wire(pri_, "magnet wire", In::PrimaryWire), "page 3; pri_wire");
    row("Secondary wire", wire(sec_, "triple-insulated", In::SecondaryWire), "page 3; sec_wire");
    // The auxiliary has no grade input of its own here and takes the primary's, which is why its
    // source names pri_wire.
    VendorCell auxWire = wire(aux_, "magnet wire", In::PrimaryWire);
    // A density above 0 means that both a current and a wire were found, so the input's text can
    // be printed beside it.
    if (!auxWire.missing && auxDensity_ > 0) {
      auxWire.text += "; " + SignificantText(auxDensity_) + " A/mm\u00b2 at " + text(In::AuxCurrent) + " A";
      if (auxAtFinest_) auxWire.text += " (no finer than AWG " + std::to_string(fv::kFinestAuxGauge) + ")";
    }
    // auxFrom_ is empty when no wire was settled; the source then names the inputs that would
    // allow one.
    row("Auxiliary wire", auxWire, auxFrom_.empty() ? "aux_current, j_limit" : auxFrom_ + "; pri_wire");

    const std::string tape = text(In::Tape);
    row("Tape",
        width_ ? VendorCell{(tape.empty() ? std::string("tape") : tape) + ", " + Mm(*width_) + " wide", false}
               : missing("Tape", width_.why),
        "tape; page 3 bw");
    const std::string varnish = text(In::Varnish);
    row("Varnish", {varnish.empty() ? std::string("none") : varnish, false}, "varnish");
  }

  // ---- The winding instructions ----

  VendorCell wireCell(const Winding& w, const char* kind) {
    // A shorter form than the materials list gives, so only the gauge is required. Parallel wires
    // are added when known and more than one: "AWG 28 magnet wire ×2".
    if (!w.gauge) return missing(w.name + " wire", w.gauge.why);
    std::string t = "AWG " + SignificantText(*w.gauge, 6) + " " + kind;
    if (w.parallel && *w.parallel > 1) t += " \u00d7" + SignificantText(*w.parallel, 6);
    return {t, false};
  }

  // `turns`, `layers` and `perLayer` are passed apart from `w` because a half of an interleaved
  // primary has its own; `w` still supplies the wire and the reasons for what is missing. `turns`
  // may be 0 when w.turns is missing, since it is then not printed.
  void windingStep(const std::string& name, const Winding& w, int turns, Num layers,
                   std::vector<int> perLayer, const char* kind, Terminal start, Terminal finish,
                   std::vector<VendorCell> notes) {
    VendorStep s;
    s.winding = true;
    s.what = name;
    s.start = pinCell(start, name + " start pin");
    s.finish = pinCell(finish, name + " finish pin");
    s.turns = w.turns ? VendorCell{std::to_string(turns), false} : missing(name + " turns", w.turns.why);
    s.layers =
        layers ? VendorCell{SignificantText(*layers, 6), false} : missing(name + " layers", layers.why);
    // The winding's own reason comes first. If its spread succeeded but this step still has no
    // split, the reason is the one passed in with `layers`.
    s.perLayer = !perLayer.empty()
                     ? VendorCell{PerLayerText(perLayer), false}
                     : missing(name + " turns per layer", w.perLayerWhy.empty() ? layers.why : w.perLayerWhy);
    s.wire = wireCell(w, kind);
    // The same for every winding, in agreement with the diagram's note: the dots mark the starts,
    // so a winding in the other direction would reverse its polarity.
    s.direction = {"clockwise", false};
    if (width_ && !perLayer.empty()) {
      // Put before the notes passed in, so that how to lay the turns is read before the remarks on
      // insulation. Going back and forth is mentioned only for more than one layer.
      notes.insert(
          notes.begin(),
          VendorCell{std::string(perLayer.size() > 1 ? "Each layer " : "The turns ") + kSpread + " of " +
                         Mm(*width_) + (perLayer.size() > 1 ? ", back and forth from layer to layer" : ""),
                     false});
    }
    s.notes = std::move(notes);
    out_.steps.push_back(std::move(s));
  }

  void tapeStep(In layers, const std::string& where) {
    const Num n = input(layers);
    VendorStep s;
    s.what = "Tape";
    if (!n) {
      s.notes.push_back(missing("Tape " + where, n.why));
    } else if (*n == 0) {
      // Zero layers is a valid input meaning no tape here: the step is dropped instead of being
      // printed empty.
      return;
    } else {
      const std::string tape = text(In::Tape);
      s.notes.push_back({SignificantText(*n, 6) + (*n == 1 ? " layer of " : " layers of ") +
                             (tape.empty() ? std::string("tape") : tape) +
                             (width_ ? ", " + Mm(*width_) + " wide" : std::string()) + ", " + where,
                         false});
    }
    out_.steps.push_back(std::move(s));
  }

  void steps() {
    // For the secondary's step; the note after it is for the primary and auxiliary, which are
    // wound in plain magnet wire.
    const VendorCell margins{
        "No margin tape: the triple-insulated wire is the insulation to the primary; keep its insulation "
        "whole "
        "up to the pins",
        false};
    const VendorCell magnet{
        "The magnet wire needs no margin: the secondary's triple-insulated wire insulates", false};
    std::vector<int> priEach = pri_.perLayer;
    if (interleaved_) {
      // Each half in as few layers as page 3's fullest layer holds.
      const int most = priEach.empty() ? 0 : priEach.front();
      const auto halves = pri_.turns ? fv::Halves(static_cast<int>(*pri_.turns)) : std::array<int, 2>{0, 0};
      // The first pass winds primary 1/2 and then the whole secondary with its tape; the second
      // pass winds primary 2/2 over them.
      for (int h = 0; h < 2; ++h) {
        const std::string name = h == 0 ? "Primary 1/2" : "Primary 2/2";
        // Starts as page 3's layer count so that, if the half cannot be worked out, its reason is
        // still there to report.
        Num layers = pri_.layers;
        std::vector<int> each;
        if (most > 0 && halves[h] > 0) {
          // Division rounded up: a half of 30 turns with a fullest layer of 18 takes (30 + 17) /
          // 18 = 2 layers.
          const int l = (halves[h] + most - 1) / most;
          layers = {double(l), {}};
          each = fv::LayerTurns(halves[h], l);
        } else if (pri_.layers && pri_.turns) {
          layers = {std::nullopt, "the half holds no turn"};
        }
        windingStep(name, pri_, halves[h], layers, each, "magnet wire",
                    h == 0 ? Terminal::PrimaryStart : Terminal::PrimaryMiddle,
                    h == 0 ? Terminal::PrimaryMiddle : Terminal::PrimaryFinish, {magnet});
        // Only after the first half: tape, the secondary and tape again, which puts the secondary
        // between the two halves.
        if (h == 0) {
          tapeStep(In::TapeBetween, "over primary 1/2");
          windingStep("Secondary", sec_, sec_.turns ? static_cast<int>(*sec_.turns) : 0, sec_.layers,
                      sec_.perLayer, "triple-insulated", Terminal::SecondaryStart, Terminal::SecondaryFinish,
                      {margins});
          tapeStep(In::TapeBetween, "over the secondary");
        }
      }
    } else {
      windingStep("Primary", pri_, pri_.turns ? static_cast<int>(*pri_.turns) : 0, pri_.layers, priEach,
                  "magnet wire", Terminal::PrimaryStart, Terminal::PrimaryFinish, {magnet});
      tapeStep(In::TapeBetween, "over the primary");
      windingStep("Secondary", sec_, sec_.turns ? static_cast<int>(*sec_.turns) : 0, sec_.layers,
                  sec_.perLayer, "triple-insulated", Terminal::SecondaryStart, Terminal::SecondaryFinish,
                  {margins});
    }
    // This tape closes whichever winding came last, ready for the auxiliary, which is wound
    // outermost in both orders.
    tapeStep(In::TapeBetween, interleaved_ ? "over primary 2/2" : "over the secondary");
    windingStep("Auxiliary", aux_, aux_.turns ? static_cast<int>(*aux_.turns) : 0, aux_.layers, aux_.perLayer,
                "magnet wire", Terminal::AuxStart, Terminal::AuxFinish, {magnet});
    tapeStep(In::TapeOuter, "outside, over everything");

    VendorStep core;
    core.what = "Core";
    if (c_.core) {
      core.notes.push_back({"Fit the pair of " + coreName() +
                                (c_.material ? " in " + std::string(c_.material->name) : std::string()) +
                                " with its gap and hold the halves together (clamp or tape)",
                            false});
    } else {
      core.notes.push_back(missing("Core", noCore()));
    }
    // Set by materials(), which must therefore have run; without an AL there is no such check to
    // print.
    if (al_) {
      core.notes.push_back({"Check the gap by the primary inductance: " + SignificantText(*al_) +
                                " nH/turn\u00b2 with the primary's turns",
                            false});
    }
    out_.steps.push_back(std::move(core));
    const std::string varnish = text(In::Varnish);
    // A blank input and the word "none" both mean no varnish, so neither adds a step; the
    // materials list prints "none" for both.
    if (!varnish.empty() && varnish != "none") {
      VendorStep v;
      v.what = "Varnish";
      v.notes.push_back({varnish, false});
      out_.steps.push_back(std::move(v));
    }
    VendorStep test;
    test.what = "Test";
    test.notes.push_back({"Every part to the electrical tests above", false});
    out_.steps.push_back(std::move(test));
  }

  void methods() {
    auto& m = out_.methods;
    // Worked through: 100 turns of 40 mm are 4 m of wire; one 0.2 mm wire has an area of 3.14e-8
    // m², so 1.7241e-8 · 4 / 3.14e-8 is about 2.2 Ω.
    m.push_back(
        "DC resistance: \u03c120\u00b7N\u00b7MTL/(n\u00b7\u03c0\u00b7d\u00b2/4), \u03c120 = 1.7241e-8 "
        "\u03a9\u00b7m "
        "(annealed copper, IEC 60028), d the bare diameter, MTL page 3's mean turn length for every "
        "winding.");
    m.push_back("AL = Lp/Np\u00b2 (the definition of IEC 60205), from page 2's Lpri and Npri.");
    m.push_back("Spacer: half the centre-leg gap, as the spacer gaps the outer legs as well.");
    m.push_back(
        "Leakage: the analysis's energy method from the winding build, raised by leakage_margin for the "
        "scatter of a wound part.");
    // The limit is quoted as it was given, not reformatted, so it is printed here even if
    // windings() could not use it.
    m.push_back("Auxiliary wire: the finest magnet wire at no more than j_limit " + c_.currentDensityLimit +
                " A/mm\u00b2 for aux_current, none finer than AWG " + std::to_string(fv::kFinestAuxGauge) +
                "; its layers as many as the winding width needs.");
    m.push_back(
        "Pins: the primary side holds the primary's and the auxiliary's ends, the secondary side the "
        "secondary's, each from its first pin in winding order unless set (pin_*).");
  }

  const Design& d_;
  const fv::Texts& t_;
  const VendorContext& c_;
  const BuildSheet& s_;
  VendorSheet out_;
  bool interleaved_ = false;
  std::optional<int> pinCount_;
  // "pin_count", "catalogue" or empty when no count was found. diagram() and materials() compare
  // these words, so change them together.
  std::string countFrom_;
  // Indexed by Terminal; 0 means no pin, and the same entry of pinWhy_ then says why.
  std::array<int, fv::kTerminalCount> pin_{};
  std::array<std::string, fv::kTerminalCount> pinWhy_{};
  Winding pri_, sec_, aux_;
  Num width_, mtl_;
  std::optional<flyback::WireGauge> auxWire_;
  std::string auxWhy_, auxFrom_;
  bool auxAtFinest_ = false;
  double auxDensity_ = 0;
  // Empty until materials() has worked out an AL, in nH/turn².
  std::optional<double> al_;
};

}  // namespace

// Zero returns early because its logarithm is not finite, and the digits needed are counted from
// the logarithm.
std::string SignificantText(double value, int digits) {
  if (!std::isfinite(value)) return {};
  if (value == 0) return "0";
  digits = std::clamp(digits, 1, 15);
  auto format = [&](double v) {
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    // Places after the point for the digits asked for: 0.352 has magnitude -1, so three digits
    // need 3 - 1 + 1 = 3 places. A negative result means rounding to the left of the point.
    const int decimals = digits - 1 - magnitude;
    if (decimals >= 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*f", std::min(decimals, 20), v);
      return std::string(buf);
    }
    // For 1234 at three digits, decimals is -1 and the unit 10, so the figure is rounded to 1230
    // and printed in full, without an exponent.
    const double unit = std::pow(10.0, -decimals);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", std::round(v / unit) * unit);
    return std::string(buf);
  };
  std::string s = format(value);
  // Rounding up may add a digit (9.996 to "10.00"): format the rounded figure.
  if (const auto rounded = ToDouble(s);
      rounded && *rounded != 0 &&
      std::floor(std::log10(std::fabs(*rounded))) != std::floor(std::log10(std::fabs(value)))) {
    s = format(*rounded);
  }
  // Zeros are stripped only behind a decimal point; without this test "1230" would lose its last
  // digit.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative figure can round to zero at the cap of 20 places and be left as "-0" once its
  // zeros are stripped.
  if (s == "-0") s = "0";
  return s;
}

VendorSheet VendorSheetOf(const Design& design, const flyback::vendor::Texts& texts,
                          const VendorContext& context, const BuildSheet& sheet) {
  // The builder lives for this one call, so its references to the arguments stay valid, and the
  // finished sheet is returned by value.
  return Builder(design, texts, context, sheet).build();
}

}  // namespace corvane::ui
