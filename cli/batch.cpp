/*
 * Carries named settings through the design pages as a user at the keyboard would, and gathers
 * what the pages then show. The tables tie a key to a page and box. RunDesign types the texts into
 * a fresh page flow, presses Next from page to page, and records each page's box texts, the
 * messages and the reasons for stale figures or a stop in a Design. PlanSweep turns a range into a
 * checked list of points, and RunSweep hands each point to RunDesign on several threads while the
 * sink gets the results in order. The walk reports trouble as text in Design::problems; bad sweep
 * arguments are thrown as UsageError.
 */
#include "cli/batch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <thread>

#include "core/numeric_text.h"
#include "flyback/electrical.h"
#include "flyback/losses.h"
#include "flyback/operating_point.h"
#include "flyback/transformer.h"
#include "flyback/winding.h"
#include "ui/pages/electrical_page.h"
#include "ui/pages/page_flow.h"
#include "ui/pages/page_support.h"
#include "ui/pages/winding_page.h"

namespace corvane::cli {

using ui::WindowId;
using ui::WindowModel;

namespace {

constexpr WindowId E = WindowId::Electrical;
constexpr WindowId T = WindowId::Transformer;
constexpr WindowId W = WindowId::Winding;
constexpr WindowId L = WindowId::Loss;

// A window that is not among kPages gives kPages.size(), one past the last index, so a caller must
// test the result before using it as an index, as Design::text does.
std::size_t PageIndex(WindowId page) {
  for (std::size_t i = 0; i < kPages.size(); ++i) {
    if (kPages[i] == page) return i;
  }
  return kPages.size();
}

}  // namespace

// Counts from 1 for messages to the user. A window outside kPages gives kPages.size() + 1 and no
// error.
int PageNumber(WindowId page) { return static_cast<int>(PageIndex(page)) + 1; }

// A row is identified by page and box together, because box names repeat between pages: "Text1"
// stands on T, W and L with three different meanings. The symbols repeat as well, such as "layer"
// for both windings, so they cannot serve as lookup keys. The kModeLabel row names a caption, not
// a box.
const std::vector<BoxLabel>& BoxLabels() {
  static const std::vector<BoxLabel> labels = {
      {E, "Text1(0)", "INPUT", "Vac(Min)", "Min input AC voltage(V)", "V"},
      {E, "Text2(10)", "INPUT", "Vac(Max)", "Max input AC voltage(V)", "V"},
      {E, "Text3(9)", "INPUT", "f", "Min. Supply frequency (Hz)", "Hz"},
      {E, "Text4(8)", "OUTPUT", "Vo(rated)", "Rated output DC votlage(V)", "V"},
      {E, "Text5(7)", "OUTPUT", "Po(rated)", "Rated output power(W)", "W"},
      {E, "Text6(6)", "OUTPUT", "Po(surge)", "Surge output power(W)", "W"},
      {E, "Text7(5)", "OUTPUT", "Tsurge", "Surge power duration(sec)", "s"},
      {E, "Text8(4)", "OUTPUT", "Tsurgeperiod", "Sugre power period(sec)", "s"},
      {E, "Text9(3)", "OTHERS", "fsw", "Norminal switching freq.(kHz)", "kHz"},
      {E, "Text10(2)", "OTHERS", "η", "Esimated efficiency", ""},
      {E, "Text11(1)", "OTHERS", "δ", "Bridge conduction time (ms)", "ms"},
      {E, "Text12(11)", "OTHERS", "Cbulk", "Bulk capacitance (uF)", "uF"},
      {E, "Text13(1)", "Results", "Vs(max)", "Max bulk cap. Voltage (V)", "V"},
      {E, "Text14(0)", "Results", "Vs(min rated)", "Min bulk cap at rated load (V)", "V"},
      {E, "Text15(0)", "Results", "Vs(min surge)", "Min bulk cap at surge load (V)", "V"},
      {E, "Text16(0)", "Results", "Io(rated)", "Rated output current (A)", "A"},
      {E, "Text17(0)", "Results", "Io(surge)", "Surge output curremt (A)", "A"},

      {T, "Text18(0)", "Converter Parameter Input", "Vds(max)", "Max. Drain-source voltage", "V"},
      {T, "Text19(1)", "Converter Parameter Input", "K1", "Vds safety derating factor", ""},
      {T, "Text20(0)", "Converter Parameter Input", "Vdo(max)", "Output rectifier PIV", "V"},
      {T, "Text21(3)", "Converter Parameter Input", "K2", "Rec safety derating factor", ""},
      {T, "Text22(4)", "Converter Parameter Input", "Vd", "Rect forward voltage drop", "V"},
      {T, "Text23(5)", "Converter Parameter Input", "Dm", "Max. duty factor", ""},
      {T, "Text30(0)", "Critical Parameter", "N", "Type Your Turn Ratio", ""},
      {T, "Text31(1)", "Critical Parameter", "Vaccritical", "AC for circical mode", "V"},
      {T, "Text32(1)", "Critical Parameter", "Ae", "Effective area(mm2)", "mm2"},
      {T, "Text33(0)", "Critical Parameter", "Bmax", "Max flux density(T)", "T"},
      {T, "Text33(1)", "Critical Parameter", "Vaux", "Auxiliary Output Voltage", "V"},
      {T, "Text18(1)", "Turns-ratio limits", "N1<", "Turn ratio limited by Vds", ""},
      {T, "Text19(0)", "Turns-ratio limits", "N2>", "Turn ratio limited by Vdo", ""},
      {T, "Text20(2)", "Turns-ratio limits", "N3<", "Turn ratio limited by Dm", ""},
      {T, "Text19(2)", "Turns-ratio limits", "Nmin", "Maximum Turns You Can Use", ""},
      {T, "Text20(1)", "Turns-ratio limits", "Nmax", "Minimum Turns You Can Use", ""},
      {T, "Text1", "Decided by Normalload", "Vscritical", "Bulk voltage at the critical point", "V"},
      {T, "Text3", "Decided by Normalload", "Lpri(mH)", "Primary inductance", "mH"},
      {T, "Text2", "Decided by Normalload", "Dc (<0.5)", "Duty at the critical point", ""},
      {T, "Text4", "Decided by Normalload", "Naux", "Auxiliary turns", "turns"},
      {T, "Text10", "Decided by Normalload", "K", "Factor K", ""},
      {T, "Text9", "Decided by Normalload", "Nsec", "Secondary turns", "turns"},
      {T, "Text5", "Decided by Surgeload", "Npri", "Primary turns", "turns"},
      {T, "Text7", "Decided by Surgeload", "lg(mm)", "Air gap", "mm"},
      {T, "Text6", "Decided by Surgeload", "ΔB(T)", "Flux swing", "T"},
      {T, "Text8", "Decided by Surgeload", "IL(ave)(A)", "Average inductor current at surge load", "A"},

      {W, "Text18(0)", "Bobbin", "Bobbin", "Bobbin name", ""},
      {W, "Text18(3)", "Bobbin", "bw", "Bobbin width (mm)", "mm"},
      {W, "Text19(1)", "Bobbin", "Aw", "Winding area (mm2)", "mm2"},
      {W, "Text20(0)", "Bobbin", "H", "Bobbin depth (mm)", "mm"},
      {W, "Text21(3)", "Bobbin", "MTL", "Mean turn length (mm)", "mm"},
      {W, "Text18(1)", "Primary Winding (Insulated wire)", "Np", "Primary turns", "turns"},
      {W, "Text19(0)", "Primary Winding (Insulated wire)", "layer", "No. of layer", ""},
      {W, "Text20(1)", "Primary Winding (Insulated wire)", "AWG", "Primary wire gauge", "AWG"},
      {W, "Text21(0)", "Primary Winding (Insulated wire)", "np1", "No. of parallel wire", ""},
      {W, "Text1", "Primary Winding (Insulated wire)", "Np(layer)", "Turns per layer", "turns"},
      {W, "Text3", "Primary Winding (Insulated wire)", "Dpri", "Pitch", "mm"},
      {W, "Text2", "Primary Winding (Insulated wire)", "Dout(pri)", "Outer wire diameter", "mm"},
      {W, "Text4", "Primary Winding (Insulated wire)", "Din(pri)", "Bare wire diameter", "mm"},
      {W, "Text10", "Primary Winding (Insulated wire)", "Wt", "Width per turn", "mm"},
      {W, "Text9", "Primary Winding (Insulated wire)", "Wp(<width)", "Winding width", "mm"},
      {W, "Text5", "Primary Winding (Insulated wire)", "Ap(<depth)", "Build", "mm"},
      {W, "Text6", "Primary Winding (Insulated wire)", "Ohm", "Winding resistance", "Ohm"},
      {W, "Text22(2)", "Secondary Winding(Triple wire)", "Ns", "Secondary turns", "turns"},
      {W, "Text19(2)", "Secondary Winding(Triple wire)", "layer", "No. of layer", ""},
      {W, "Text20(2)", "Secondary Winding(Triple wire)", "AWG", "Secondary wire gauge", "AWG"},
      {W, "Text21(1)", "Secondary Winding(Triple wire)", "np1", "No. of parallel wire", ""},
      {W, "Text14", "Secondary Winding(Triple wire)", "Ns(layer)", "Turns per layer", "turns"},
      {W, "Text12", "Secondary Winding(Triple wire)", "Dsec", "Pitch", "mm"},
      {W, "Text13", "Secondary Winding(Triple wire)", "Dout(sec)", "Outer wire diameter", "mm"},
      {W, "Text11", "Secondary Winding(Triple wire)", "Din(sec)", "Bare wire diameter", "mm"},
      {W, "Text7", "Secondary Winding(Triple wire)", "Wt", "Width per turn", "mm"},
      {W, "Text8", "Secondary Winding(Triple wire)", "Wp(<width)", "Winding width", "mm"},
      {W, "Text15", "Secondary Winding(Triple wire)", "Ap(<depth)", "Build", "mm"},
      {W, "Text16", "Secondary Winding(Triple wire)", "Ohm", "Winding resistance", "Ohm"},

      {L, "Text30(0)", "Operating point", "Vac", "AC input voltage", "V"},
      {L, kModeLabel, "Operating point", "Mode", "Conduction mode", ""},
      {L, "Text18(3)", "Operating point", "Vsmin", "Min bulk vol@rated load", "V"},
      {L, "Text19(1)", "Operating point", "Dpri", "operating duty cycle", ""},
      {L, "Text18(1)", "Primary side", "Rds(100)", "MOSFET Rds(on) at 100deg", "Ohm"},
      {L, "Text19(0)", "Primary side", "Rsen", "Primary sensing resistor", "Ohm"},
      {L, "Text20(1)", "Primary side", "Ipri(rms)", "RMS primary current", "A"},
      {L, "Text1", "Primary side", "Ilave", "Average primary current", "A"},
      {L, "Text2", "Primary side", "ΔIL", "Primary current ripple", "A"},
      {L, "Text10", "Primary side", "Ilmax", "Primary peak current", "A"},
      {L, "Text3", "Primary side", "Pmosfet", "MOSFET conduction loss", "W"},
      {L, "Text4", "Primary side", "Psense", "Sense resistor loss", "W"},
      {L, "Text9", "Primary side", "Ppri_wire", "Primary winding loss", "W"},
      {L, "Text6", "Primary side", "", "Total pri con loss", "W"},
      {L, "Text22(2)", "Secondary side", "Dsec", "Sec operating duty", ""},
      {L, "Text24(2)", "Secondary side", "Isec(rms)", "RMS secondary current", "A"},
      {L, "Text14", "Secondary side", "Isec ave", "Sec inductor current", "A"},
      {L, "Text13", "Secondary side", "ΔIL", "Secondary current ripple", "A"},
      {L, "Text7", "Secondary side", "Ilmax", "Secondary peak current", "A"},
      {L, "Text12", "Secondary side", "Po/p", "Secondary winding loss", "W"},
      {L, "Text11", "Secondary side", "Psec_wire", "Secondary wire loss", "W"},
      {L, "Text5", "Secondary side", "", "Total Sec con loss", "W"},
      {L, "Text8", "Total", "", "Total loss", "W"},
  };
  return labels;
}

// Scans the table for the pair and returns a pointer into it. The table is static and constant, so
// the pointer stays valid for the rest of the run. An unlisted pair gives nullptr.
const BoxLabel* FindBoxLabel(WindowId page, std::string_view box) {
  for (const BoxLabel& l : BoxLabels()) {
    if (l.page == page && l.box == box) return &l;
  }
  return nullptr;
}

// The boxes that can be set by name; computed results have no key. Settings point at these rows,
// and RunDesign compares the pointers, not the names, to find two settings of the same key. A
// Setting must therefore hold a pointer into this table, not to a copy of a row.
const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = {
      {"vac_min", E, "Text1(0)"},   {"vac_max", E, "Text2(10)"},
      {"f_line", E, "Text3(9)"},    {"vo_rated", E, "Text4(8)"},
      {"po_rated", E, "Text5(7)"},  {"po_surge", E, "Text6(6)"},
      {"t_surge", E, "Text7(5)"},   {"t_surge_period", E, "Text8(4)"},
      {"fsw", E, "Text9(3)"},       {"efficiency", E, "Text10(2)"},
      {"t_bridge", E, "Text11(1)"}, {"c_bulk", E, "Text12(11)"},

      {"vds", T, "Text18(0)"},      {"k1", T, "Text19(1)"},
      {"vdo", T, "Text20(0)"},      {"k2", T, "Text21(3)"},
      {"vd", T, "Text22(4)"},       {"dm", T, "Text23(5)"},
      {"n", T, "Text30(0)"},        {"vac_critical", T, "Text31(1)"},
      {"ae", T, "Text32(1)"},       {"bmax", T, "Text33(0)"},
      {"vaux", T, "Text33(1)"},

      {"bobbin", W, "Text18(0)"},   {"bw", W, "Text18(3)"},
      {"h", W, "Text20(0)"},        {"mtl", W, "Text21(3)"},
      {"np", W, "Text18(1)"},       {"pri_layers", W, "Text19(0)"},
      {"pri_awg", W, "Text20(1)"},  {"pri_parallel", W, "Text21(0)"},
      {"ns", W, "Text22(2)"},       {"sec_layers", W, "Text19(2)"},
      {"sec_awg", W, "Text20(2)"},  {"sec_parallel", W, "Text21(1)"},

      {"vac", L, "Text30(0)"},      {"rds_on", L, "Text18(1)"},
      {"r_sense", L, "Text19(0)"},
  };
  return keys;
}

// The name must match exactly, including case. An unknown name gives nullptr, which PlanSweep
// turns into a UsageError.
const Key* FindKey(std::string_view name) {
  for (const Key& k : Keys()) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

// Both lookups use at(), so a key whose box is missing from its page's defaults throws
// std::out_of_range. A new row in Keys() therefore needs a default text for its box. The returned
// reference points into a static map and stays valid.
const std::string& DefaultText(const Key& key) {
  static const std::map<WindowId, flyback::BoxTexts> defaults = {
      {E, flyback::ElectricalDefaults()},
      {T, flyback::TransformerDefaults()},
      {W, flyback::WindingDefaults()},
      {L, flyback::LossDefaults()},
  };
  return defaults.at(key.page).at(key.box);
}

const std::array<std::vector<std::string>, kPageCount>& PageBoxes() {
  // The pages declare the same boxes whatever they compute, so a page flow
  // that only creates them gives the layout of every walk.
  static const auto boxes = [] {
    // Built once, on the first call; sweep threads that arrive meanwhile wait for it, as the
    // language guarantees for local statics. The position of a name here is the position of its
    // text in Design::texts, so both must keep the order of boxes().
    std::array<std::vector<std::string>, kPageCount> names;
    ui::RecordedMessages messages;
    ui::PageFlow flow(messages, nullptr);
    flow.start();
    for (std::size_t p = 0; p < kPages.size(); ++p) {
      for (const auto& b : flow.created(kPages[p]).boxes()) names[p].push_back(b->name());
    }
    return names;
  }();
  return boxes;
}

// Finds the box's position in PageBoxes and returns the text at the same position. A page the walk
// did not reach and an unknown box both give nullptr, whereas an empty box gives a pointer to an
// empty string. The pointer belongs to this Design.
const std::string* Design::text(WindowId page, std::string_view box) const {
  const std::size_t p = PageIndex(page);
  if (p >= kPages.size() || !reached[p]) return nullptr;
  // The mode is a caption and so is missing from PageBoxes; without this branch the scan below
  // would not find it.
  if (page == WindowId::Loss && box == kModeLabel) return &mode;
  const auto& names = PageBoxes()[p];
  for (std::size_t i = 0; i < names.size() && i < texts[p].size(); ++i) {
    if (names[i] == box) return &texts[p][i];
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The walk

namespace {

// The null for page 4 must not reach a caller: RunDesign leaves its loop on that page before
// asking for a button, and GateProblem builds a string from the result.
const char* NextButton(WindowId page) {
  switch (page) {
    case WindowId::Electrical:
      return "Command2";
    case WindowId::Transformer:
      return "Command3";
    case WindowId::Winding:
      return "Command2";
    default:
      return nullptr;  // page 4 has none
  }
}

std::string Quoted(const std::string& text) { return JsonString(text); }

// The input boxes whose text the calculations cannot read as a number. The
// bobbin name is free text.
std::vector<const ui::TextBox*> Unreadable(WindowId page, const WindowModel& w) {
  std::vector<const ui::TextBox*> bad;
  for (const auto& b : w.boxes()) {
    // Disabled boxes are left out, so that the report names texts the user can correct. The
    // returned pointers belong to the window and hold only as long as its boxes do.
    if (!b->enabled()) continue;
    if (page == WindowId::Winding && b->name() == flyback::kBobbinNameBox) continue;
    if (!ToDouble(b->text())) bad.push_back(b.get());
  }
  return bad;
}

// A calculation of `page` that could not complete with the texts its page
// holds now; `results` names the boxes that keep their earlier texts.
std::string CalculationProblem(WindowId page, const WindowModel& w, const char* what, const char* results) {
  // Two wordings: if each input reads as a number, the fault lies in the values, and the message
  // says so; otherwise it names the unreadable boxes with their texts. The caller supplies the
  // calculation's name and the range of boxes left as they were.
  std::string where = ui::WindowName(page);
  const auto bad = Unreadable(page, w);
  if (bad.empty()) {
    return where + ": " + what +
           " could not be calculated from these inputs (a zero divisor or a value out " + "of range); " +
           results + " keep their earlier texts";
  }
  std::string boxes;
  for (std::size_t i = 0; i < bad.size(); ++i) {
    // Joins the names as in a sentence. With three boxes, i = 1 adds ", " and i = 2, the last,
    // adds " and ", giving "a, b and c".
    if (i > 0) boxes += i + 1 == bad.size() ? " and " : ", ";
    boxes += bad[i]->name() + " " + Quoted(bad[i]->text());
  }
  return where + " " + boxes + (bad.size() == 1 ? " is not a number: " : " are not numbers: ") + what +
         " could not be calculated; " + results + " keep their earlier texts";
}

// Runs the page's calculations once more on the texts and the record as the
// page leaves them, without applying anything: a calculation that fails now
// is one whose boxes show the results of earlier texts.
void Probe(WindowId page, WindowModel& w, ui::PageFlow& flow, std::vector<std::string>& problems) {
  // The record is taken as const and the texts as a copy, and the calculations' results are used
  // here just to tell success from failure. Problems found here do not stop the walk; the page's
  // own Next button decides that.
  const DesignState& s = flow.state();
  const flyback::BoxTexts texts = ui::BoxTextsOf(w);
  switch (page) {
    case WindowId::Electrical: {
      const auto& p1 = static_cast<const ui::ElectricalPage&>(w);
      // Tested ahead of the calculation, because a box left empty needs its own message: the page
      // did not recalculate at all. In that case CalcBulkVoltages is not tried, so one cause gives
      // one problem.
      if (p1.inputIncomplete()) {
        std::string empty;
        for (const auto& b : w.boxes()) {
          if (b->enabled() && b->text().empty()) empty += (empty.empty() ? "" : ", ") + b->name();
        }
        // The flag and the boxes are read separately, so the list can be empty although the page
        // reports incomplete input; the message then says "a box".
        problems.push_back(std::string("frmFB ") + (empty.empty() ? "a box" : empty) +
                           " was left empty: the bulk voltages and output currents were not recalculated; " +
                           "Text13(1) to Text17(0) keep their earlier texts");
      } else if (!flyback::CalcBulkVoltages(texts, s, false)) {
        problems.push_back(
            CalculationProblem(page, w, "the bulk voltages and output currents", "Text13(1) to Text17(0)"));
      }
      break;
    }
    case WindowId::Transformer:
      // The two calculations are tested independently, so this page can add two problems. The same
      // holds for the two windings below.
      if (!flyback::UpdateRatioLimits(texts, s)) {
        problems.push_back(CalculationProblem(page, w, "the turns-ratio limits", "Text18(1) to Text20(1)"));
      }
      if (!flyback::UpdateTransformerDesign(texts, s)) {
        problems.push_back(
            CalculationProblem(page, w, "the critical point, inductance and turns", "Text1 to Text10"));
      }
      break;
    case WindowId::Winding:
      if (!flyback::CalcPrimaryWinding(texts, s)) {
        problems.push_back(CalculationProblem(page, w, "the primary winding", "Text1 to Text6"));
      }
      if (!flyback::CalcSecondaryWinding(texts, s)) {
        problems.push_back(CalculationProblem(page, w, "the secondary winding", "Text7 to Text16"));
      }
      break;
    case WindowId::Loss: {
      const std::string& vac = w.box(flyback::kLossVacBox).text();
      // The point found here is not stored. CalcLosses below works from the record, which still
      // holds the earlier operating point when this one fails; that is why the losses are tested
      // in either case and the message says what they rest on.
      const auto point = flyback::EvaluateOperatingPoint(vac, s);
      if (point.status == flyback::OperatingPoint::Status::RetypeVac) {
        problems.push_back("frmFB4 Text30(0) " + Quoted(vac) +
                           ": no operating point at this AC input; Text18(3), Text19(1), Text22(2) and the " +
                           "losses rest on the earlier operating point");
      } else if (point.status == flyback::OperatingPoint::Status::Failed) {
        problems.push_back(
            CalculationProblem(page, w, "the operating point", "Text18(3), Text19(1) and Text22(2)"));
      }
      if (!flyback::CalcLosses(w.box(flyback::kLossRdsOnBox).text(), w.box(flyback::kLossRsenBox).text(),
                               s)) {
        problems.push_back(CalculationProblem(page, w, "the loss budget", "Text1 to Text24(2)"));
      }
      break;
    }
    default:
      break;
  }
}

// Why the Next button of `page` kept the walk on it.
std::string GateProblem(WindowId page, const WindowModel& w, const ui::PageFlow& flow,
                        const std::vector<std::string>& messages) {
  // Called after a click on Next that left the page visible. Pages 1 and 3 get a specific reason;
  // the transformer page gets just this opening sentence.
  std::string head = std::string(ui::WindowName(page)) + " " + NextButton(page) +
                     " (Next) refused, the walk " + "stopped on page " + std::to_string(PageNumber(page));
  auto shown = [&](const char* box) { return std::string(box) + " " + Quoted(w.box(box).text()); };
  // The list covers the whole walk, so the latest message is the one that can belong to this
  // click. With no messages the empty string matches none of the comparisons below.
  const std::string last = messages.empty() ? std::string() : messages.back();
  if (page == WindowId::Electrical) {
    const DesignState& s = flow.state();
    std::string zero;
    // Collects the names of the zero results, separated by ", ". The values come from the record,
    // not from the boxes, whose texts may be older or rounded.
    auto add = [&](bool isZero, const char* box) {
      if (isZero) zero += (zero.empty() ? "" : ", ") + std::string(box);
    };
    add(s.VsMax == 0, flyback::kVsMaxBox);
    add(s.VsMinSurge == 0, flyback::kVsMinSurgeBox);
    add(s.IoRated == 0, flyback::kIoRatedBox);
    return head + ": the last complete calculation left " + (zero.empty() ? "a result" : zero) + " at 0";
  }
  if (page == WindowId::Winding) {
    if (last == ui::WindingPage::kPrimaryTooWide) {
      return head + ": the primary winding width " + shown(flyback::kPriWindingWidthBox) +
             " exceeds the bobbin width " + shown(flyback::kBobbinWidthBox);
    }
    if (last == ui::WindingPage::kSecondaryTooWide) {
      return head + ": the secondary winding width " + shown(flyback::kSecWindingWidthBox) +
             " exceeds the bobbin width " + shown(flyback::kBobbinWidthBox);
    }
    if (last == ui::WindingPage::kTooDeep) {
      return head + ": the builds " + shown(flyback::kPriBuildBox) + " and " + shown(flyback::kSecBuildBox) +
             " together exceed the bobbin depth " + shown(flyback::kBobbinDepthBox);
    }
    // No message: a figure of the fit test could not be read at all.
    auto lenient = [&](const char* box) {
      // LeadingValue reports an unreadable text by throwing, which would end the walk's report
      // here; the lambda turns that into false so that the boxes can be tried in turn.
      try {
        LeadingValue(w.box(box).text());
        return true;
      } catch (const CalculationFailure&) {
        return false;
      }
    };
    for (const char* box :
         {flyback::kBobbinWidthBox, flyback::kBobbinDepthBox, flyback::kPriBuildBox, flyback::kSecBuildBox}) {
      if (!lenient(box)) return head + " without a message: " + shown(box) + " cannot be read as a number";
    }
    for (const char* box : {flyback::kPriWindingWidthBox, flyback::kSecWindingWidthBox}) {
      if (!ToDouble(w.box(box).text()))
        return head + " without a message: " + shown(box) + " is not a number";
    }
    return head + " without a message";
  }
  return head;
}

}  // namespace

// Each call has its own page flow and message list, so walks share no page state; RunSweep builds
// on this when it runs them side by side. Failures inside the walk come back in the Design, with
// stopped set and the texts of the pages reached so far.
Design RunDesign(const std::vector<Setting>& settings) {
  Design d;
  ui::RecordedMessages messages;
  ui::PageFlow flow(messages, nullptr);
  // Declared outside the try block so that the handlers can name the window on which the walk
  // broke off.
  WindowId current = WindowId::Main;
  try {
    flow.start();
    flow.created(WindowId::Main).click("FB");
    for (std::size_t p = 0; p < kPages.size(); ++p) {
      const WindowId page = kPages[p];
      current = page;
      WindowModel* w = flow.window(page);
      // A page that is missing or not in front ends the walk with its reached flag still false, so
      // the collection below skips it and Design::text gives nullptr for it.
      if (!w || flow.visible() != page) break;
      d.reached[p] = true;

      // This page's texts, the last of each key, in the page's tab order.
      std::vector<const Setting*> own;
      for (const Setting& s : settings) {
        if (s.key->page != page) continue;
        // A repeated key takes the later text but keeps one entry: vac_min=85, f_line=50,
        // vac_min=90 leaves vac_min=90 and f_line=50. RunSweep relies on this when it appends the
        // swept key after the given settings.
        auto same = std::find_if(own.begin(), own.end(), [&](const Setting* o) { return o->key == s.key; });
        if (same != own.end()) {
          *same = &s;
        } else {
          own.push_back(&s);
        }
      }
      const auto& order = w->tabOrder();
      auto place = [&](const Setting* s) {
        // A box that is not in the tab order gets the position past the end and is typed last. The
        // stable sort keeps such boxes in the order given, so equal input gives an equal walk.
        return std::find(order.begin(), order.end(), s->key->box) - order.begin();
      };
      std::stable_sort(own.begin(), own.end(),
                       [&](const Setting* a, const Setting* b) { return place(a) < place(b); });

      // Paste each text over the whole box, then leave it for the next control.
      for (const Setting* s : own) {
        w->type(s->key->box, s->text);
        w->tab();
      }

      // The last page has no Next button, so its branch must leave the loop before NextButton is
      // used.
      if (page == WindowId::Loss) {
        // Enter and leave the Vac box once more, so that the losses follow
        // every text given for this page.
        w->focus(flyback::kLossVacBox);
        w->tab();
        Probe(page, *w, flow, d.problems);
        break;
      }
      // Moving to Next leaves the box that has the focus before the gate.
      w->focus(NextButton(page));
      // Probing after the focus change lets the last edited box finish its leave handling first,
      // and probing before the click puts the calculation problems ahead of the gate's refusal in
      // the list.
      Probe(page, *w, flow, d.problems);
      w->click(NextButton(page));
      // A click that leaves the same page in front was refused. Later pages then stay unreached,
      // and the messages recorded so far help to find the reason.
      if (flow.visible() == page) {
        d.stopped = true;
        d.problems.push_back(GateProblem(page, *w, flow, messages.texts));
        break;
      }
    }
  } catch (const std::exception& e) {
    d.stopped = true;
    d.problems.push_back(std::string(ui::WindowName(current)) + ": the walk broke off: " + e.what());
  } catch (...) {
    d.stopped = true;
    d.problems.push_back(std::string(ui::WindowName(current)) + ": the walk broke off");
  }

  // Runs after a stop or an exception too, so a partial walk still delivers the texts of the pages
  // it reached.
  for (std::size_t p = 0; p < kPages.size(); ++p) {
    if (!d.reached[p]) continue;
    WindowModel& w = *flow.window(kPages[p]);
    const auto& names = PageBoxes()[p];
    auto& texts = d.texts[p];
    texts.reserve(names.size());
    const auto& boxes = w.boxes();
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Boxes normally stand in the order of PageBoxes and match by position. Otherwise the box is
      // sought by name, and a missing one gives an empty text, so that a reached page has one text
      // per name and the positions stay aligned.
      if (i < boxes.size() && boxes[i]->name() == names[i]) {
        texts.push_back(boxes[i]->text());
      } else {
        texts.push_back(w.hasBox(names[i]) ? w.box(names[i]).text() : std::string());
      }
    }
    if (kPages[p] == WindowId::Loss) {
      d.mode = w.caption(kModeLabel).text();
    }
  }
  // Moved out last, because GateProblem reads the list during the walk.
  d.messages = std::move(messages.texts);
  return d;
}

// ---------------------------------------------------------------------------
// Sweeps

double SweepPlan::value(std::size_t i) const {
  // Computed from the index and not by repeated addition, so rounding errors do not build up along
  // the sweep, and a point's value does not depend on which thread computes it.
  const double v = from + static_cast<double>(i) * step;
  // A range through zero meets it as rounding noise (0.3 - 3 × 0.1 is about
  // -5.6E-17): within a billionth of a step it is zero, and never "-0".
  if (std::fabs(v) < std::fabs(step) * 1e-9) return 0.0;
  return v;
}

// This text is typed into the box and also handed to the sink, so the reported value is exactly
// the one the walk used.
std::string SweepPlan::valueText(std::size_t i) const { return ShortText(value(i)); }

// Checks everything before the first walk runs and throws UsageError with a message for the user.
// A plan it returns has between 1 and kMaxSweepPoints points, a nonzero step and a finite last
// value.
SweepPlan PlanSweep(std::string_view keyName, std::string_view fromText, std::string_view toText,
                    std::string_view stepText) {
  SweepPlan plan;
  plan.key = FindKey(keyName);
  if (!plan.key) throw UsageError("unknown key '" + std::string(keyName) + "' (corvane-cli keys lists them)");
  auto number = [](std::string_view text, const char* what) {
    const auto v = ToDouble(text);
    if (!v) throw UsageError(std::string(what) + " '" + std::string(text) + "' is not a number");
    return *v;
  };
  const double from = number(fromText, "FROM");
  const double to = number(toText, "TO");
  const double step = number(stepText, "STEP");
  // Must precede the divisions below. It applies even when FROM equals TO, where a nonzero step of
  // either sign gives one point.
  if (step == 0) throw UsageError("STEP must not be 0");
  const std::string tooMany = "more than " + std::to_string(kMaxSweepPoints) + " points from " +
                              std::string(fromText) + " to " + std::string(toText) + " by " +
                              std::string(stepText);
  // The sign of the step must match the direction: 265 to 85 by 10 is refused, while 265 to 85 by
  // -10 gives 18 steps and so 19 points.
  if (to != from && (to > from) != (step > 0)) {
    throw UsageError("STEP " + std::string(stepText) + " leads away from TO " + std::string(toText));
  }
  double span = to - from;
  double steps = span / step;
  // The difference of two large bounds can overflow although the step count is small. From -1e308
  // to 1e308 by 1.5e308 the span is infinite, but dividing first gives about 0.67 + 0.67 = 1.33
  // steps, hence two points.
  if (!std::isfinite(span)) steps = to / step - from / step;
  // Must come before the conversion to an integer below, which is undefined for a value that does
  // not fit.
  if (!std::isfinite(steps) || steps >= static_cast<double>(kMaxSweepPoints)) throw UsageError(tooMany);
  // TO counts when it lies on the grid within the rounding of the bounds.
  const double nearest = std::nearbyint(steps);
  // For 0 to 0.3 by 0.1 the quotient is slightly below 3; it lies within the tolerance of 3, so
  // 0.3 is kept and the count is 4, where floor alone would lose it. For 0 to 1 by 0.4 the
  // quotient 2.5 is not near a whole number, so floor gives 2 and the points are 0, 0.4 and 0.8.
  const double last = std::fabs(steps - nearest) <= 1e-9 + 1e-12 * steps ? nearest : std::floor(steps);
  plan.from = from;
  plan.step = step;
  plan.count = static_cast<std::size_t>(last) + 1;
  // Needed besides the test above: a quotient just under the limit can be rounded up to it, and
  // the added first point then makes one too many.
  if (plan.count > kMaxSweepPoints) throw UsageError(tooMany);
  // The product of index and step can overflow although both bounds are finite: -1e308 to 1e308 by
  // 1e307 has 20 steps, and 20 × 1e307 is already infinite.
  if (!std::isfinite(plan.value(plan.count - 1))) {
    throw UsageError("the sweep leaves the range of numbers");
  }
  return plan;
}

// hardware_concurrency may return 0 when the count is unknown; one thread is used then.
unsigned AllThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

// The sink is called on the caller's thread, in index order and with no worker running, so it
// needs no locking of its own. The references it gets hold for the call alone, since the next
// block reuses the storage. The settings must not contain the swept key's final say: the sweep's
// value overrides it.
void RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads,
              const SweepSink& sink) {
  if (plan.count == 0) return;
  // Zero threads become one, and more threads than points are cut to the points. The test for an
  // empty plan must come first, because clamp requires its lower bound not to exceed the upper.
  threads = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, plan.count));
  // Points run in blocks, so that a long sweep holds only one block of
  // results while they go out in order.
  const std::size_t block = std::max<std::size_t>(64, std::size_t{threads} * 256);
  std::vector<std::string> values;
  std::vector<Design> results;
  // With 8 threads a block is 2048 points, so 5000 points go out as 2048, 2048 and 904.
  for (std::size_t start = 0; start < plan.count; start += block) {
    const std::size_t n = std::min(block, plan.count - start);
    values.resize(n);
    for (std::size_t j = 0; j < n; ++j) values[j] = plan.valueText(start + j);
    // Drops the previous block's results and creates all slots before the threads start, so that
    // no worker resizes the vector while others write to it.
    results.assign(n, Design{});
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      // Each worker changes its own copy of the settings. The swept key goes last, because
      // RunDesign lets the last text of a key win.
      std::vector<Setting> point = settings;
      point.push_back({plan.key, std::string()});
      // The atomic increment hands each index to one worker, so no two write the same slot, and a
      // worker that finishes a short walk takes the next point at once.
      for (std::size_t j = next++; j < n; j = next++) {
        point.back().text = values[j];
        results[j] = RunDesign(point);
      }
    };
    std::vector<std::thread> helpers;
    // The calling thread works as well, so one helper fewer is started. A last block of 3 points
    // with 8 threads needs 2 helpers.
    const unsigned helpersWanted = static_cast<unsigned>(std::min<std::size_t>(threads, n)) - 1;
    helpers.reserve(helpersWanted);
    for (unsigned t = 0; t < helpersWanted; ++t) helpers.emplace_back(work);
    work();
    // Joining completes the results and makes them visible to this thread before the sink reads
    // them.
    for (auto& h : helpers) h.join();
    for (std::size_t j = 0; j < n; ++j) sink(start + j, values[j], results[j]);
  }
}

// Keeps a copy of every Design, so memory grows with the whole sweep, not with one block as in the
// sink form.
std::vector<Design> RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads) {
  std::vector<Design> all;
  all.reserve(plan.count);
  RunSweep(plan, settings, threads,
           [&](std::size_t, const std::string&, const Design& d) { all.push_back(d); });
  return all;
}

}  // namespace corvane::cli
