/*
 * Holds one constant table per wizard window with the name, symbol, label, unit and side of its
 * boxes, and builds from it the screen reader texts and the tab-separated copy of a page.
 * BoxDescriptions picks the table, BoxDescription finds a row in it, and AccessibleName and
 * AccessibleDescription turn that row into text. PageAsTsv walks the same table and fetches the
 * current values from the WindowModel. The tables hold no values, and a box is found only if its
 * name is spelled exactly as in the page's own code.
 */
#include "ui/widgets/box_descriptions.h"

#include <QStringList>
#include <algorithm>

namespace corvane::ui {
namespace {

// The group a box belongs to. AccessibleName appends it only where two boxes of a window share a
// symbol, so a row with a unique symbol, such as Np, can carry one without its name changing.
constexpr const char* kPrimaryWinding = "primary winding";
constexpr const char* kSecondaryWinding = "secondary winding";
constexpr const char* kPrimarySide = "primary side";
constexpr const char* kSecondarySide = "secondary side";

// Symbols and descriptions are the windows' captions without their line
// ends; where a window gives a box no description, the quantity it shows is
// named instead.
const std::vector<BoxInfo> kElectrical = {
    {"Text1(0)", "Vac(Min)", "Min input AC voltage(V)", "V", nullptr},
    {"Text2(10)", "Vac(Max)", "Max input AC voltage(V)", "V", nullptr},
    {"Text3(9)", "f", "Min. Supply frequency (Hz)", "Hz", nullptr},
    {"Text4(8)", "Vo(rated)", "Rated output DC votlage(V)", "V", nullptr},
    {"Text5(7)", "Po(rated)", "Rated output power(W)", "W", nullptr},
    {"Text6(6)", "Po(surge)", "Surge output power(W)", "W", nullptr},
    {"Text7(5)", "Tsurge", "Surge power duration(sec)", "s", nullptr},
    {"Text8(4)", "Tsurgeperiod", "Sugre power period(sec)", "s", nullptr},
    {"Text9(3)", "fsw", "Norminal switching freq.(kHz)", "kHz", nullptr},
    {"Text10(2)", "η", "Esimated efficiency", "", nullptr},
    {"Text11(1)", "δ", "Bridge conduction time (ms)", "ms", nullptr},
    {"Text12(11)", "Cbulk", "Bulk capacitance (uF)", "uF", nullptr},
    {"Text13(1)", "Vs(max)", "Max bulk cap. Voltage (V)", "V", nullptr},
    {"Text14(0)", "Vs(min rated)", "Min bulk cap at rated load (V)", "V", nullptr},
    {"Text15(0)", "Vs(min surge)", "Min bulk cap at surge load (V)", "V", nullptr},
    {"Text16(0)", "Io(rated)", "Rated output current (A)", "A", nullptr},
    {"Text17(0)", "Io(surge)", "Surge output curremt (A)", "A", nullptr},
};

// Box names are unique only within one window: Text1 is Vscritical here, Np(layer) in kWinding and
// Ilave in kLoss, which is why a lookup needs the window as well. No symbol occurs twice in this
// table, so its rows need no side.
const std::vector<BoxInfo> kTransformer = {
    {"Text18(0)", "Vds(max)", "Max. Drain-source voltage", "V", nullptr},
    {"Text19(1)", "K1", "Vds safety derating factor", "", nullptr},
    {"Text20(0)", "Vdo(max)", "Output rectifier PIV", "V", nullptr},
    {"Text21(3)", "K2", "Rec safety derating factor", "", nullptr},
    {"Text22(4)", "Vd", "Rect forward voltage drop", "V", nullptr},
    {"Text23(5)", "Dm", "Max. duty factor", "", nullptr},
    {"Text30(0)", "N", "Type Your Turn Ratio", "", nullptr},
    {"Text31(1)", "Vaccritical", "AC for circical mode", "V", nullptr},
    {"Text32(1)", "Ae", "Effective area(mm2)", "mm2", nullptr},
    {"Text33(0)", "Bmax", "Max flux density(T)", "T", nullptr},
    {"Text33(1)", "Vaux", "Auxiliary Output Voltage", "V", nullptr},
    {"Text18(1)", "N1<", "Turn ratio limited by Vds", "", nullptr},
    {"Text19(0)", "N2>", "Turn ratio limited by Vdo", "", nullptr},
    {"Text20(2)", "N3<", "Turn ratio limited by Dm", "", nullptr},
    {"Text19(2)", "Nmin", "Maximum Turns You Can Use", "", nullptr},
    {"Text20(1)", "Nmax", "Minimum Turns You Can Use", "", nullptr},
    {"Text1", "Vscritical", "Bulk voltage at the critical point", "V", nullptr},
    {"Text3", "Lpri(mH)", "Primary inductance", "mH", nullptr},
    {"Text2", "Dc (<0.5)", "Duty at the critical point", "", nullptr},
    {"Text4", "Naux", "Auxiliary turns", "turns", nullptr},
    {"Text10", "K", "Factor K", "", nullptr},
    {"Text9", "Nsec", "Secondary turns", "turns", nullptr},
    {"Text5", "Npri", "Primary turns", "turns", nullptr},
    {"Text7", "lg(mm)", "Air gap", "mm", nullptr},
    {"Text6", "ΔB(T)", "Flux swing", "T", nullptr},
    {"Text8", "IL(ave)(A)", "Average inductor current at surge load", "A", nullptr},
};

// Both windings use the symbols layer, AWG, np1, Wt, Wp(<width), Ap(<depth) and Ohm. Their rows
// need a side, or two boxes would be announced under one name.
const std::vector<BoxInfo> kWinding = {
    {"Text18(0)", "Bobbin", "Bobbin name", "", nullptr},
    {"Text18(3)", "bw", "Bobbin width (mm)", "mm", nullptr},
    {"Text19(1)", "Aw", "Winding area (mm2)", "mm2", nullptr},
    {"Text20(0)", "H", "Bobbin depth (mm)", "mm", nullptr},
    {"Text21(3)", "MTL", "Mean turn length (mm)", "mm", nullptr},
    {"Text18(1)", "Np", "Primary turns", "turns", kPrimaryWinding},
    {"Text19(0)", "layer", "No. of layer", "", kPrimaryWinding},
    {"Text20(1)", "AWG", "Primary wire gauge", "AWG", kPrimaryWinding},
    {"Text21(0)", "np1", "No. of parallel wire", "", kPrimaryWinding},
    {"Text1", "Np(layer)", "Turns per layer", "turns", kPrimaryWinding},
    {"Text3", "Dpri", "Pitch", "mm", kPrimaryWinding},
    {"Text2", "Dout(pri)", "Outer wire diameter", "mm", kPrimaryWinding},
    {"Text4", "Din(pri)", "Bare wire diameter", "mm", kPrimaryWinding},
    {"Text10", "Wt", "Width per turn", "mm", kPrimaryWinding},
    {"Text9", "Wp(<width)", "Winding width", "mm", kPrimaryWinding},
    {"Text5", "Ap(<depth)", "Build", "mm", kPrimaryWinding},
    {"Text6", "Ohm", "Winding resistance", "Ohm", kPrimaryWinding},
    {"Text22(2)", "Ns", "Secondary turns", "turns", kSecondaryWinding},
    {"Text19(2)", "layer", "No. of layer", "", kSecondaryWinding},
    {"Text20(2)", "AWG", "Secondary wire gauge", "AWG", kSecondaryWinding},
    {"Text21(1)", "np1", "No. of parallel wire", "", kSecondaryWinding},
    {"Text14", "Ns(layer)", "Turns per layer", "turns", kSecondaryWinding},
    {"Text12", "Dsec", "Pitch", "mm", kSecondaryWinding},
    {"Text13", "Dout(sec)", "Outer wire diameter", "mm", kSecondaryWinding},
    {"Text11", "Din(sec)", "Bare wire diameter", "mm", kSecondaryWinding},
    {"Text7", "Wt", "Width per turn", "mm", kSecondaryWinding},
    {"Text8", "Wp(<width)", "Winding width", "mm", kSecondaryWinding},
    {"Text15", "Ap(<depth)", "Build", "mm", kSecondaryWinding},
    {"Text16", "Ohm", "Winding resistance", "Ohm", kSecondaryWinding},
};

// The two side totals and the overall total have an empty symbol and are named by their
// description. Label27 is a caption on the page and not a box, so PageAsTsv finds it with its
// second lookup.
const std::vector<BoxInfo> kLoss = {
    {"Text30(0)", "Vac", "AC input voltage", "V", nullptr},
    {"Label27", "Mode", "Conduction mode", "", nullptr},
    {"Text18(3)", "Vsmin", "Min bulk vol@rated load", "V", nullptr},
    {"Text19(1)", "Dpri", "operating duty cycle", "", nullptr},
    {"Text18(1)", "Rds(100)", "MOSFET Rds(on) at 100deg", "Ohm", kPrimarySide},
    {"Text19(0)", "Rsen", "Primary sensing resistor", "Ohm", kPrimarySide},
    {"Text20(1)", "Ipri(rms)", "RMS primary current", "A", kPrimarySide},
    {"Text1", "Ilave", "Average primary current", "A", kPrimarySide},
    {"Text2", "ΔIL", "Primary current ripple", "A", kPrimarySide},
    {"Text10", "Ilmax", "Primary peak current", "A", kPrimarySide},
    {"Text3", "Pmosfet", "MOSFET conduction loss", "W", kPrimarySide},
    {"Text4", "Psense", "Sense resistor loss", "W", kPrimarySide},
    {"Text9", "Ppri_wire", "Primary winding loss", "W", kPrimarySide},
    {"Text6", "", "Total pri con loss", "W", kPrimarySide},
    {"Text22(2)", "Dsec", "Sec operating duty", "", kSecondarySide},
    {"Text24(2)", "Isec(rms)", "RMS secondary current", "A", kSecondarySide},
    {"Text14", "Isec ave", "Sec inductor current", "A", kSecondarySide},
    {"Text13", "ΔIL", "Secondary current ripple", "A", kSecondarySide},
    {"Text7", "Ilmax", "Secondary peak current", "A", kSecondarySide},
    {"Text12", "Po/p", "Secondary winding loss", "W", kSecondarySide},
    {"Text11", "Psec_wire", "Secondary wire loss", "W", kSecondarySide},
    {"Text5", "", "Total Sec con loss", "W", kSecondarySide},
    {"Text8", "", "Total loss", "W", nullptr},
};

// A box text as one spreadsheet cell: the line end that some texts carry
// dropped, any other tab or line break a blank.
QString Cell(const std::string& text) {
  QString cell = QString::fromStdString(text);
  while (cell.endsWith('\r') || cell.endsWith('\n')) cell.chop(1);
  // Runs after the trimming, so "12\r\n" becomes "12" with no blanks behind it, while "a\tb"
  // becomes "a b". A tab or line break left inside would split the cell and shift the columns of
  // the pasted page.
  for (QChar& c : cell) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return cell;
}

}  // namespace

const std::vector<BoxInfo>& BoxDescriptions(WindowId window) {
  // Returned by reference, so the empty table has to outlive the call.
  static const std::vector<BoxInfo> none;
  switch (window) {
    case WindowId::Electrical:
      return kElectrical;
    case WindowId::Transformer:
      return kTransformer;
    case WindowId::Winding:
      return kWinding;
    case WindowId::Loss:
      return kLoss;
    // Named here and not covered by a default, so that a compiler that checks enum switches can
    // report a window added later without a table.
    case WindowId::Main:
    case WindowId::About:
      break;
  }
  return none;
}

const BoxInfo* BoxDescription(WindowId window, std::string_view box) {
  const std::vector<BoxInfo>& boxes = BoxDescriptions(window);
  auto it = std::find_if(boxes.begin(), boxes.end(), [&](const BoxInfo& b) { return b.box == box; });
  // The pointer leads into a constant table that lasts as long as the program, so the caller does
  // not own it and must not delete it.
  return it == boxes.end() ? nullptr : &*it;
}

// Gives an empty string for a box that the window's table does not list.
QString AccessibleName(WindowId window, std::string_view box) {
  const BoxInfo* info = BoxDescription(window, box);
  if (!info) return {};
  // Has to come before the twin count: the three totals in kLoss share the empty symbol and would
  // count as twins of each other.
  if (*info->symbol == '\0') return QString::fromUtf8(info->description);
  QString name = QString::fromUtf8(info->symbol);
  const std::vector<BoxInfo>& boxes = BoxDescriptions(window);
  // The count includes the box itself, so a twin needs at least two rows. In the winding window
  // AWG occurs twice and Text20(1) becomes "AWG, primary winding"; Np occurs once and stays "Np"
  // although its row has a side.
  const bool twin = std::count_if(boxes.begin(), boxes.end(), [&](const BoxInfo& b) {
                      return std::string_view(b.symbol) == info->symbol;
                    }) > 1;
  if (twin && info->side) name += QString(", ") + info->side;
  return name;
}

QString AccessibleDescription(WindowId window, std::string_view box) {
  const BoxInfo* info = BoxDescription(window, box);
  if (!info) return {};
  QString description = QString::fromUtf8(info->description);
  // A label that carries its unit gets a blank before it; one without gets
  // the unit.
  const qsizetype open = description.lastIndexOf('(');
  // Asking for a bracket at the very end keeps one inside the text from passing for a unit:
  // "MOSFET Rds(on) at 100deg" fails the test and becomes "MOSFET Rds(on) at 100deg (Ohm)". The
  // test open > 0 rules out the -1 of a missing bracket and keeps open - 1 a valid index.
  if (description.endsWith(')') && open > 0) {
    // In "Min input AC voltage(V)" the bracket stands at index 20 right after a letter, so a blank
    // goes in at 20; "Min. Supply frequency (Hz)" has its blank and stays unchanged.
    if (description[open - 1] != ' ') description.insert(open, ' ');
  } else if (*info->unit != '\0') {
    description += QString(" (%1)").arg(QString::fromUtf8(info->unit));
  }
  return description;
}

QString PageAsTsv(const WindowModel& window) {
  QString tsv;
  for (const BoxInfo& info : BoxDescriptions(window.id())) {
    QString value;
    if (window.hasBox(info.box)) {
      value = Cell(window.box(info.box).text());
    } else if (window.hasCaption(info.box)) {
      value = Cell(window.caption(info.box).text());
    } else {
      // A row that the model knows neither as a box nor as a caption gives no line, so the page
      // can have fewer lines than the table has rows.
      continue;
    }
    // Only the value passes through Cell. The other cells come from the tables above, whose texts
    // must therefore stay free of tabs and line breaks. The description is the plain label, since
    // the unit has its own column.
    const QStringList cells = {AccessibleName(window.id(), info.box), value, QString::fromUtf8(info.unit),
                               QString::fromUtf8(info.description)};
    tsv += cells.join('\t');
    tsv += '\n';
  }
  return tsv;
}

}  // namespace corvane::ui
