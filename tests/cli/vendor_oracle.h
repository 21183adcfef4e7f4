// What the transformer construction sheet must show for a design, worked out
// afresh from the design's JSON (corvane-cli design --format json), the
// catalogue's parts it names, its physical analysis and the
// construction sheet's inputs: the text of each table cell, row by row, as a
// reader of the sheet finds it. The tests hold the HTML's cells and the
// text of both PDFs (the sheet's own and Chromium's print of the HTML) to
// it. Only the figures' text rule (SignificantText, tested on its own) is
// the sheet's; every figure is taken from its source here.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/materials.h"
#include "catalogue/shapes.h"
#include "cli/formats.h"
#include "core/markup_text.h"
#include "flyback/analysis.h"
#include "flyback/vendor_inputs.h"
#include "flyback/wire_tables.h"
#include "sheet/sheet_source.h"
#include "sheet/vendor_sheet.h"
#include "tests/cli/test_support.h"
#include "wizard/design_analysis.h"
#include "wizard/parts.h"

namespace corvane::cli::testing {

namespace fv = flyback::vendor;
namespace fa = flyback::analysis;
using ui::SignificantText;

// One design of the tests: its walk, the construction sheet's inputs and the
// analysis's settings it is shown with, and the sheet made of them.
struct VendorCase {
  std::string what;
  ui::Design design;
  // Filled by WithParts, while RunDesign gets the parts and the given settings separately.
  std::vector<ui::Setting> settings;
  fv::Texts texts;
  ui::AnalysisChoice choice;  // as the sheet takes it: the design's parts
  std::string name, notes;    // the design's
  ui::BuildSheet sheet;
};

// Runs the design first and makes the sheet from its result, so the sheet and the oracle start
// from the same Design. A part named in the walk fills an empty core or material in choice; one
// already set in analysis stays.
inline VendorCase MakeVendorCase(std::string what, const ui::PartChoice& parts,
                                 const std::vector<ui::Setting>& settings, const fv::Texts& texts,
                                 const ui::AnalysisChoice& analysis = {}, std::string name = {},
                                 std::string notes = {}) {
  VendorCase c;
  c.what = std::move(what);
  c.name = std::move(name);
  c.notes = std::move(notes);
  c.settings = ui::WithParts(parts, settings);
  c.design = ui::RunDesign(parts, settings);
  c.texts = texts;
  c.choice = analysis;
  if (!c.choice.core && !parts.core.empty()) c.choice.core = ui::LookUpCore(parts.core).shape;
  if (!c.choice.material && !parts.material.empty())
    c.choice.material = ui::LookUpMaterial(parts.material).material;
  // The sheet gets analysis as the test passed it, not the filled-in choice, which serves the
  // oracle's own figures. The file name given here is the one rows() expects in the title block.
  c.sheet = ui::SheetOfDesign(c.design, c.settings, "case.corvane", c.name, c.notes, analysis, texts);
  return c;
}

// The rows of the construction sheet's tables, each as the cells joined by one
// blank, in reading order.
struct ExpectedRows {
  // Also holds the lines of the electrical diagram, which have no cells, so the two lists do not
  // run in step.
  std::vector<std::string> rows;
  std::vector<std::string> htmlCells;  // each "<td>…</td>" of the HTML
};

// Works out the expected texts for one VendorCase. The constructor sends the design through its
// JSON output, reads it back and runs the analysis; pins() and auxWire() settle the choices that
// inputs may leave open, and rows() puts everything together in reading order. The case needs a
// core with a bobbin, and a material, because rows() dereferences all three.
class VendorOracle {
 public:
  // Only a reference to the case is kept, so the case must outlive the oracle.
  VendorOracle(const VendorCase& c) : c_(c) {
    std::ostringstream out;
    WriteJson(out, c.design);
    json_ = ParseJson(out.str());
    analysis_ = ui::AnalyseDesign(c.design, c.choice);
  }

  const Json& values() const { return json_["values"]; }
  // Trailing line ends are dropped because the text is set into the middle of a cell.
  std::string text(const char* key) const {
    std::string t = values()[key]["text"].text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
  }
  // A JSON null has empty text, so std::stod throws std::invalid_argument instead of letting an
  // absent figure pass as 0.
  double value(const char* key) const { return std::stod(values()[key]["value"].text); }
  std::string input(fv::Input i) const { return std::string(c_.texts.text(i)); }
  // Throws in the same way on an empty input, so optional inputs are tested for emptiness before
  // they are converted.
  double number(fv::Input i) const { return std::stod(input(i)); }

  // The pins of the terminals in the order primary start, middle, finish,
  // auxiliary start, finish, secondary start, finish; 0 for none.
  std::vector<int> pins() const {
    // The pin_count input outranks the bobbin's own count; with neither, the count stays unset and
    // only given pins are returned.
    std::optional<int> count;
    if (!input(fv::Input::PinCount).empty()) {
      count = std::stoi(input(fv::Input::PinCount));
    } else if (c_.choice.core && c_.choice.core->bobbin && c_.choice.core->bobbin->pins > 0) {
      count = static_cast<int>(c_.choice.core->bobbin->pins);
    }
    // The pins given (the tests give only pins the count has, each once);
    // the others the lowest free pin of their side, in terminal order.
    const fv::Input given[] = {fv::Input::PinPrimaryStart,   fv::Input::PinPrimaryMiddle,
                               fv::Input::PinPrimaryFinish,  fv::Input::PinAuxStart,
                               fv::Input::PinAuxFinish,      fv::Input::PinSecondaryStart,
                               fv::Input::PinSecondaryFinish};
    std::vector<int> pins(7, 0);
    // All given pins go in before free ones are handed out; otherwise an automatic pin could take
    // a number given to a later terminal. A middle pin is ignored unless the primary is
    // interleaved.
    for (std::size_t t = 0; t < 7; ++t) {
      if ((t != 1 || interleaved()) && !input(given[t]).empty()) pins[t] = std::stoi(input(given[t]));
    }
    if (!count) return pins;
    // The lower pins, one more of them when the count is odd, belong to the primary and auxiliary.
    // With 10 pins, none given and no interleaving, the primary gets 1 and 2, the auxiliary 3 and
    // 4, the secondary 6 and 7. With 7 pins the secondary's side begins at 5.
    const int half = (*count + 1) / 2;
    auto taken = [&](int p) { return std::find(pins.begin(), pins.end(), p) != pins.end(); };
    for (std::size_t t = 0; t < 7; ++t) {
      if ((t == 1 && !interleaved()) || pins[t] > 0) continue;
      const int first = t < 5 ? 1 : half + 1, last = t < 5 ? half : *count;
      // When its side has no free pin, a terminal keeps 0 and is shown as not known.
      for (int p = first; p <= last && pins[t] == 0; ++p) {
        if (!taken(p)) pins[t] = p;
      }
    }
    return pins;
  }
  // Decides, for pins() and rows() alike, whether the primary is wound in two halves that meet at
  // the middle pin.
  bool interleaved() const {
    return std::string(ui::SettingOf(c_.design, c_.choice, fa::Setting::WindingOrder)) ==
           fa::kOrderInterleaved;
  }

  // For the cells of the winding steps; the diagram and the electrical tests show PinText's
  // question mark instead.
  static std::string Pin(int p) { return p > 0 ? std::to_string(p) : std::string("missing"); }
  static std::string PinText(int p) { return p > 0 ? std::to_string(p) : std::string("?"); }

  // The turns of each layer, the fuller first.
  static std::string Spread(int turns, int layers) {
    if (layers > turns) {
      return "missing: more layers (" + std::to_string(layers) + ") than turns (" + std::to_string(turns) +
             ") on page 3";
    }
    std::string s;
    // 23 turns in 3 layers give base 7 with 2 left over, so "8, 8, 7". An even split, such as 20
    // in 2, is shown as the single figure 10. layers is a divisor, so it must be at least 1.
    const int base = turns / layers, more = turns % layers;
    if (more == 0) return std::to_string(base);
    for (int i = 0; i < layers; ++i) s += (i ? ", " : "") + std::to_string(base + (i < more ? 1 : 0));
    return s;
  }

  static std::string Copper(double turns, double mtl, double bare, double parallel) {
    // Resistivity times length over area, with 1e-3 taking the turn length from mm to m and 1e-6
    // the area from mm² to m². Ten turns of 50 mm in one 0.5 mm wire are 0.5 m through 0.196 mm²,
    // about 0.0439 Ω; two wires in parallel halve that.
    const double r = 1.7241e-8 * turns * mtl * 1e-3 / (parallel * std::numbers::pi * bare * bare / 4 * 1e-6);
    return SignificantText(r) + " \u03a9 nominal";
  }

  // The auxiliary's magnet wire: the finest gauge, none finer than 36, whose
  // copper carries aux_current at 6 A/mm² at most, or aux_awg.
  flyback::WireGauge auxWire() const {
    // A given gauge that the table does not hold falls through to the choice by current.
    if (!input(fv::Input::AuxGauge).empty()) {
      for (const auto& g : flyback::kInsulatedWire) {
        if (g.awg == std::stoi(input(fv::Input::AuxGauge))) return g;
      }
    }
    const double amps = number(fv::Input::AuxCurrent);
    // Read from the analysis settings with the case's choice, so a case with another limit can get
    // another gauge.
    const double limit =
        std::stod(std::string(ui::SettingOf(c_.design, c_.choice, fa::Setting::CurrentDensityLimit)));
    // Goes from thin to thick, so the first fit is the finest. At a limit of 6 A/mm², 0.1 A needs
    // about 0.0167 mm² of copper. The index relies on the table starting at AWG 10 and rising by
    // one gauge an entry.
    for (int awg = 36; awg >= 10; --awg) {
      const auto& g = flyback::kInsulatedWire[static_cast<std::size_t>(awg - 10)];
      if (amps / (std::numbers::pi * g.bareDiameter * g.bareDiameter / 4) <= limit) return g;
    }
    // Reached when even AWG 10 is over the limit; the first entry is the thickest one tried.
    return flyback::kInsulatedWire.front();
  }

  ExpectedRows rows() const {
    ExpectedRows e;
    // Feeds both lists from the same cells: joined and unescaped for the rows, one by one and
    // escaped for the HTML.
    auto row = [&](std::vector<std::string> cells) {
      std::string r;
      for (const std::string& c : cells) r += (r.empty() ? "" : " ") + c;
      e.rows.push_back(r);
      for (const std::string& c : cells) e.htmlCells.push_back(MarkupEscaped(c));
    };
    const std::vector<int> p = pins();
    // The test condition, shared by the inductance and leakage rows.
    const std::string at = SignificantText(number(fv::Input::LpTestFrequency), 6) + " kHz, " +
                           SignificantText(number(fv::Input::LpTestLevel), 6) + " V RMS";
    const std::string priPins = "pins " + PinText(p[0]) + "\u2013" + PinText(p[2]);

    // The electrical diagram, each winding as its figure draws it: its
    // pins, name and turns, what its ends connect to ("?" for a pin not
    // known). Text of the figure, no cell of a table.
    auto drawn = [&](int start, int finish, const std::string& name, int turns, const char* from,
                     const char* to) {
      e.rows.push_back(PinText(start) + " " + PinText(finish) + " " + name + " " + std::to_string(turns) +
                       " turns start \u25cf, " + from + " finish, " + to);
    };
    {
      const int np = static_cast<int>(value("np"));
      if (interleaved()) {
        // The first half takes the odd turn: 25 turns become 13 and 12. The middle pin is the
        // finish of this half and the start of the next, and the winding steps further down split
        // the turns in the same way.
        drawn(p[0], p[1], "Primary 1/2", np - np / 2, "bulk capacitor +", "primary 2/2");
        drawn(p[1], p[2], "Primary 2/2", np / 2, "primary 1/2", "MOSFET drain");
      } else {
        drawn(p[0], p[2], "Primary", np, "bulk capacitor +", "MOSFET drain");
      }
      drawn(p[3], p[4], "Auxiliary", static_cast<int>(value("naux")), "primary ground",
            "auxiliary rectifier");
      drawn(p[5], p[6], "Secondary", static_cast<int>(value("ns")), "output return", "output rectifier");
    }

    // The electrical tests.
    const double lp = value("lpri"), tol = number(fv::Input::LpTolerance);
    // The nominal figure is the design's own text, while the limits are computed from its value:
    // 0.5 mH at 10 % gives 0.45 to 0.55 mH.
    row({"Primary inductance Lp", priPins + "; all other windings open", at,
         text("lpri") + " mH \u00b1" + SignificantText(tol, 6) + " % (" +
             SignificantText(lp * (1 - tol / 100)) + " to " + SignificantText(lp * (1 + tol / 100)) + " mH)",
         "page 2 Lpri; lp_tolerance"});
    // The margin only raises the limit: 2 µH of leakage with a margin of 20 % allows up to 2.4 µH.
    // The factor 1e6 takes henries to µH. When the analysis has no leakage figure, the cell
    // carries its reason instead.
    const double leak = analysis_.value(fa::Quantity::LLeak), margin = number(fv::Input::LeakageMargin);
    if (analysis_.available(fa::Quantity::LLeak)) {
      row({"Leakage inductance", priPins + "; all other windings shorted", at,
           "\u2264 " + SignificantText(leak * 1e6 * (1 + margin / 100)) + " \u00b5H",
           "analysis l_leak " + SignificantText(leak * 1e6) + " \u00b5H + " + SignificantText(margin, 6) +
               " % (leakage_margin)"});
    } else {
      row({"Leakage inductance", priPins + "; all other windings shorted", at,
           "missing: l_leak: " + std::string(analysis_.reason(fa::Quantity::LLeak)),
           "analysis l_leak; leakage_margin"});
    }
    const double mtl = value("mtl");
    row({"DC resistance, primary", priPins, "20 \u00b0C",
         Copper(value("np"), mtl, value("din_pri"), value("pri_parallel")),
         "page 3 turns, bare diameter, parallel wires, MTL"});
    row({"DC resistance, secondary", "pins " + PinText(p[5]) + "\u2013" + PinText(p[6]), "20 \u00b0C",
         Copper(value("ns"), mtl, value("din_sec"), value("sec_parallel")),
         "page 3 turns, bare diameter, parallel wires, MTL"});
    const flyback::WireGauge aux = auxWire();
    // The auxiliary is a single wire, hence the parallel count of 1, and its diameter comes from
    // auxWire() because the design's JSON is not asked for one.
    row({"DC resistance, auxiliary", "pins " + PinText(p[3]) + "\u2013" + PinText(p[4]), "20 \u00b0C",
         Copper(value("naux"), mtl, aux.bareDiameter, 1),
         "aux wire's bare diameter, page 2 Naux, page 3 MTL"});
    // The middle pin is listed only when the primary is interleaved; otherwise its place in p is 0
    // and would show as a question mark.
    std::string primarySide;
    for (int t : {0, 1, 2, 3, 4}) {
      if (t == 1 && !interleaved()) continue;
      primarySide += (primarySide.empty() ? "" : ", ") + PinText(p[static_cast<std::size_t>(t)]);
    }
    row({"Electrical strength",
         "primary and auxiliary pins (" + primarySide + ") to secondary pins (" + PinText(p[5]) + ", " +
             PinText(p[6]) + ")",
         "50/60 Hz; reinforced insulation: the secondary's triple-insulated wire",
         SignificantText(number(fv::Input::HipotVoltage), 6) + " V AC RMS for " +
             SignificantText(number(fv::Input::HipotTime), 6) + " s, no breakdown",
         "hipot_voltage, hipot_time"});
    // Both densities are in tesla and shown in mT, so 0.24 T against a Bsat of 0.4 T reads as 240
    // mT, 400 mT and 60 %.
    const double bpk = analysis_.value(fa::Quantity::BPeak), bsat = c_.choice.material->bsat_100;
    row({"Peak flux density Bpk", "design figure, not tested",
         "surge load at the lowest AC input; Bsat at 100 \u00b0C",
         analysis_.available(fa::Quantity::BPeak)
             ? SignificantText(bpk * 1e3) + " mT of Bsat " + SignificantText(bsat * 1e3) + " mT (" +
                   SignificantText(bpk / bsat * 100) + " %)"
             : "missing: b_peak: " + std::string(analysis_.reason(fa::Quantity::BPeak)),
         "analysis b_peak; catalogue material's Bsat(100 \u00b0C)"});

    // The bill of materials.
    const catalogue::Shape& core = *c_.choice.core;
    const catalogue::Material& m = *c_.choice.material;
    // The catalogue holds SI units, so area, length and volume take factors of 1e6, 1e3 and 1e9 to
    // reach mm², mm and mm³.
    row({"Core",
         std::string(core.name) + ", one pair (Ae " + SignificantText(core.ae * 1e6) + " mm\u00b2, le " +
             SignificantText(core.le * 1e3) + " mm, Ve " + SignificantText(core.ve * 1e9) + " mm\u00b3)",
         "catalogue core"});
    row({"Core material",
         std::string(m.name) + " (" + std::string(m.maker) + "), Bsat " + SignificantText(m.bsat_100 * 1e3) +
             " mT at 100 \u00b0C",
         "catalogue material"});
    // Lpri is in mH, so 1e6 brings it to nH: 0.5 mH with 50 turns is 500000 / 2500 = 200 nH/turn².
    const double al = value("lpri") * 1e6 / (value("npri") * value("npri")),
                 alTol = number(fv::Input::AlTolerance);
    row({"Gap, as AL",
         "AL " + SignificantText(al) + " nH/turn\u00b2 \u00b1" + SignificantText(alTol, 6) + " % (" +
             SignificantText(al * (1 - alTol / 100)) + " to " + SignificantText(al * (1 + alTol / 100)) +
             "), the pair with its gap",
         "page 2 Lpri / Npri\u00b2; al_tolerance"});
    // The gap with fringing is preferred, but only when the analysis has it and it is above zero;
    // otherwise the design's lg stands in both gap rows. The analysis gives metres and lg is
    // already in mm, so only the first is scaled.
    const bool physical =
        analysis_.available(fa::Quantity::GapPhys) && analysis_.value(fa::Quantity::GapPhys) > 0;
    const double gap = physical ? analysis_.value(fa::Quantity::GapPhys) * 1e3 : value("lg");
    row({"Gap, centre leg", SignificantText(gap) + " mm ground into the centre leg",
         physical ? "analysis lg_phys (with fringing)" : "page 2 lg (no fringing)"});
    // A spacer under all legs puts a gap in the flux path twice, in the centre leg and again in
    // the outer ones, so each is half as thick: 0.4 mm ground away equals a 0.2 mm spacer.
    row({"Gap, as spacer",
         SignificantText(gap / 2) + " mm spacer between the halves, all legs, instead of the ground gap",
         "half the centre-leg gap"});
    // Here a count of 0 means not known, where pins() leaves its optional unset; both put the
    // input before the bobbin.
    const int count = !input(fv::Input::PinCount).empty() ? std::stoi(input(fv::Input::PinCount))
                                                          : static_cast<int>(core.bobbin->pins);
    row({"Coil former",
         (core.bobbin->derived ? "derived from " + std::string(core.name) + "'s window"
                               : std::string(core.bobbin->name)) +
             (count > 0 ? ", " + std::to_string(count) + " pins" : std::string(", pins not known")),
         input(fv::Input::PinCount).empty() ? "catalogue" : "catalogue; pin_count"});
    auto wire = [&](const std::string& gauge, const char* kind, double bare, double outer, double parallel,
                    fv::Input grade) {
      return "AWG " + gauge + " " + kind + ", bare " + SignificantText(bare) + " mm, overall " +
             SignificantText(outer) + " mm" +
             (parallel > 1 ? ", " + SignificantText(parallel, 6) + " in parallel" : std::string()) + "; " +
             input(grade);
    };
    row({"Primary wire",
         wire(text("pri_awg"), "magnet wire", value("din_pri"), value("dout_pri"), value("pri_parallel"),
              fv::Input::PrimaryWire),
         "page 3; pri_wire"});
    row({"Secondary wire",
         wire(text("sec_awg"), "triple-insulated", value("din_sec"), value("dout_sec"), value("sec_parallel"),
              fv::Input::SecondaryWire),
         "page 3; sec_wire"});
    const double amps = number(fv::Input::AuxCurrent);
    const double density = amps / (std::numbers::pi * aux.bareDiameter * aux.bareDiameter / 4);
    std::string auxText = wire(std::to_string(aux.awg), "magnet wire", aux.bareDiameter, aux.outerDiameter, 1,
                               fv::Input::PrimaryWire) +
                          "; " + SignificantText(density) + " A/mm\u00b2 at " + input(fv::Input::AuxCurrent) +
                          " A";
    // The remark belongs only where the floor of AWG 36 decided the choice: no gauge was given, 36
    // came out, and AWG 37 would have kept to the limit as well. If 37 is over the limit, 36 is
    // simply the finest fit.
    if (input(fv::Input::AuxGauge).empty() && aux.awg == 36) {
      const auto& finer = flyback::kInsulatedWire[37 - 10];
      if (amps / (std::numbers::pi * finer.bareDiameter * finer.bareDiameter / 4) <=
          std::stod(std::string(ui::SettingOf(c_.design, c_.choice, fa::Setting::CurrentDensityLimit))))
        auxText += " (no finer than AWG 36)";
    }
    row({"Auxiliary wire", auxText,
         input(fv::Input::AuxGauge).empty() ? "aux_current, j_limit; pri_wire" : "aux_awg; pri_wire"});
    const std::string bw = SignificantText(value("bw")) + " mm";
    row({"Tape", input(fv::Input::Tape) + ", " + bw + " wide", "tape; page 3 bw"});
    row({"Varnish", input(fv::Input::Varnish), "varnish"});

    // The winding steps, in winding order.
    int step = 0;
    // Each winding row has nine cells and a tape row three; both draw on the same step counter, so
    // the numbers run on across them.
    auto winding = [&](const std::string& name, int start, int turns, int layers, const std::string& spread,
                       const std::string& wireText, int finish) {
      row({std::to_string(++step), name, Pin(start), std::to_string(turns), std::to_string(layers), spread,
           wireText, "clockwise", Pin(finish)});
    };
    auto tape = [&](fv::Input layers, const char* where) {
      const int n = std::stoi(input(layers));
      // No row and no step number is used up for zero layers, so the next step follows on without
      // a hole.
      if (n == 0) return;
      row({std::to_string(++step), "Tape",
           std::to_string(n) + (n == 1 ? " layer of " : " layers of ") + input(fv::Input::Tape) + ", " + bw +
               " wide, " + where});
    };
    auto wireOf = [&](const char* gauge, const char* kind, const char* parallel) {
      return "AWG " + text(gauge) + " " + kind + (value(parallel) > 1 ? " \u00d7" + text(parallel) : "");
    };
    const int np = static_cast<int>(value("np")), ns = static_cast<int>(value("ns"));
    const int priLayers = static_cast<int>(value("pri_layers")),
              secLayers = static_cast<int>(value("sec_layers"));
    const std::string priWire = wireOf("pri_awg", "magnet wire", "pri_parallel");
    const std::string secWire = wireOf("sec_awg", "triple-insulated", "sec_parallel");
    if (interleaved()) {
      // Both halves are held to the turns of the fullest layer in the undivided primary, and each
      // is rounded up to whole layers. 40 turns in 3 layers give at most 14 a layer, so each half
      // of 20 takes 2 layers, and together they take 4.
      const int most = (np + priLayers - 1) / priLayers;
      const int first = np - np / 2, second = np / 2;
      const int l1 = (first + most - 1) / most, l2 = (second + most - 1) / most;
      winding("Primary 1/2", p[0], first, l1, Spread(first, l1), priWire, p[1]);
      tape(fv::Input::TapeBetween, "over primary 1/2");
      winding("Secondary", p[5], ns, secLayers, Spread(ns, secLayers), secWire, p[6]);
      tape(fv::Input::TapeBetween, "over the secondary");
      winding("Primary 2/2", p[1], second, l2, Spread(second, l2), priWire, p[2]);
      tape(fv::Input::TapeBetween, "over primary 2/2");
    } else {
      winding("Primary", p[0], np, priLayers, Spread(np, priLayers), priWire, p[2]);
      tape(fv::Input::TapeBetween, "over the primary");
      winding("Secondary", p[5], ns, secLayers, Spread(ns, secLayers), secWire, p[6]);
      tape(fv::Input::TapeBetween, "over the secondary");
    }
    const int naux = static_cast<int>(value("naux"));
    // The 1e-9 keeps an exact fit from losing a turn when the quotient comes out just under a
    // whole number. A 10 mm width and 0.4 mm wire hold 25 turns, so 31 turns need 2 layers, spread
    // as 16 and 15. The cap at naux makes a short winding one layer.
    const int perLayer = std::min(naux, static_cast<int>(std::floor(value("bw") / aux.outerDiameter + 1e-9)));
    const int auxLayers = (naux + perLayer - 1) / perLayer;
    winding("Auxiliary", p[3], naux, auxLayers, Spread(naux, auxLayers),
            "AWG " + std::to_string(aux.awg) + " magnet wire", p[4]);
    tape(fv::Input::TapeOuter, "outside, over everything");

    // The title block, two labels and their texts a row: the part's name
    // (the input, else the design's, else the sheet's title), the revision and its date (the
    // input, else the sheet's), the design's file, the author, the walk,
    // the design's notes.
    auto orElse = [&](fv::Input i, const std::string& otherwise) {
      return input(i).empty() ? otherwise : input(i);
    };
    const std::string bobbin = text("bobbin");
    // The design's name comes first; without one, the title names the bobbin if the design has a
    // text for it.
    const std::string sheetName = !c_.name.empty() ? c_.name
                                  : bobbin.empty() ? std::string("flyback transformer")
                                                   : "flyback transformer on " + bobbin;
    row({"Part name", orElse(fv::Input::PartName, sheetName), "Revision",
         orElse(fv::Input::Revision, "none")});
    // The fallback date, like the version in the next row, is read from the sheet itself, so these
    // cells check only that it reaches the outputs.
    row({"Date", orElse(fv::Input::RevisionDate, c_.sheet.date), "Design file", "case.corvane"});
    row({"Author", orElse(fv::Input::Author, "missing: not given (author)"), "Design",
         "complete; made with Corvane " + c_.sheet.version});
    row({"Notes", c_.notes.empty() ? std::string("none") : c_.notes});
    return e;
  }

 private:
  // Not owned; the JSON and the analysis below are the oracle's own.
  const VendorCase& c_;
  Json json_;
  fa::Analysis analysis_;
};

// A text with every run of blanks and line ends one blank, a line end after
// a hyphen, a dash or a slash none (where a line of a table's cell may
// break), as the rows above are joined.
inline std::string Flattened(const std::string& text) {
  auto blankAt = [](char c) { return c == '\n' || c == ' ' || c == '\t' || c == '\r' || c == '\f'; };
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (!blankAt(text[i])) {
      out += text[i++];
      continue;
    }
    // One line end anywhere in the run is enough to count as a line break, whatever blanks
    // surround it.
    bool lineEnd = false;
    for (; i < text.size() && blankAt(text[i]); ++i) lineEnd = lineEnd || text[i] == '\n';
    // "pins 1–" broken before "3" becomes "pins 1–3", but a dash followed by plain blanks keeps
    // one blank. The en dash is three bytes in UTF-8, hence the comparison of the last three.
    const bool joins = lineEnd && !out.empty() &&
                       (out.back() == '-' || out.back() == '/' ||
                        (out.size() >= 3 && out.compare(out.size() - 3, 3, "\u2013") == 0));
    // Blanks at the very start add nothing because out is still empty; those at the end are
    // removed after the loop.
    if (!joins && !out.empty()) out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace corvane::cli::testing
