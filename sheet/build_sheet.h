// The build sheet of a transformer design: everything a winding shop and a
// reviewer need on four A4 pages, as plain data: the design on two, the
// transformer construction sheet a winding vendor builds from on two more (see
// vendor_sheet.h). The HTML and the PDF
// renderers draw the same sheet; one adapter fills it from a walk of the
// wizard's four pages.
//
// Every text in a sheet is valid UTF-8 and ready to show: values are the
// boxes' texts as a single-line box shows them (see ShownBoxText).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flyback/bobbin_section.h"
#include "sheet/vendor_sheet.h"

namespace corvane::ui {

// A box text as a single-line box shows it: the line ends that close it are
// not shown ("7.8\r\n" shows as "7.8"), and any other line end, tab or
// control character inside it shows as one blank.
std::string ShownBoxText(std::string_view text);

struct SheetRow {
  std::string symbol;
  std::string description;
  std::string value;  // exactly as the box shows it
  std::string unit;   // empty for ratios, counts and names
  bool input = false;
  // For an input whose page refused the text given and put another in its
  // box: the text given, as a box would show it. Empty otherwise.
  std::string refused;
};

struct SheetGroup {
  std::string title;
  std::vector<SheetRow> rows;
};

struct SheetPage {
  int number = 0;      // 1 to 4
  std::string window;  // frmFB, frmFB2 …
  std::string title;   // what the page is about
  bool reached = false;
  std::vector<SheetGroup> groups;  // empty when the page was not reached
};

// One line of the winding instructions, in winding order.
struct WindingLine {
  std::string winding;  // "Primary", "Secondary", "Auxiliary"
  std::string turns;
  std::string layers;
  std::string turnsPerLayer;
  std::string wire;  // gauge and wire type
  std::string parallel;
  std::string resistance;  // with its unit
};

struct LossBar {
  std::string name;
  std::string value;  // as the box shows it
  std::string unit;
  std::optional<double> watts;  // empty when the text is not a number
  std::string colour;           // #rrggbb, as on the loss curve
  bool total = false;
};

// A mark drawn at points of a curve, so that curves that run close stay
// told apart.
enum class Marker { None, Circle, Square, Triangle, Diamond };

// The loss budget against the AC input, from page 1's lowest to its highest
// input voltage. A point whose walk did not complete is a gap.
struct LossCurve {
  struct Series {
    std::string name;
    std::string colour;          // #rrggbb
    std::vector<double> dashes;  // dash and gap lengths in line widths; empty for a solid line
    Marker marker = Marker::None;
    double width = 1;                          // relative to the other series'
    std::vector<std::optional<double>> watts;  // one per vac
  };
  // Where page 4's conduction mode changes within the range.
  struct ModeChange {
    double vac = 0;
    std::string below, above;  // the modes on either side
  };
  std::vector<double> vac;
  std::vector<Series> series;
  std::vector<ModeChange> modeChanges;
  std::string mode;                 // the one mode of the whole range, when it does not change
  std::optional<double> chosenVac;  // page 4's AC input, marked on the curve
  std::string chosenVacText;
  std::string note;  // why there is no curve, when there is none
};

struct KeyFigure {
  std::string name;
  std::string value;
  std::string unit;
};

// The physical analysis of the design beside the pages' classic figures
// (flyback/analysis.h): every figure, the checks, the notes where the classic
// figures differ, and each figure's method and reference.
struct PhysicalFigure {
  std::string key;
  std::string label;
  std::string value;  // four significant digits; empty when not available
  std::string unit;
  std::string reason;  // why not available
};
struct PhysicalGroup {
  std::string title;
  std::vector<PhysicalFigure> figures;
};
struct PhysicalCheck {
  std::string title;
  std::string limit;    // the limit and where it comes from
  std::string verdict;  // "passed", "FAILED" or "not evaluated"
  std::string text;     // the reason of a check that failed or was not evaluated
  bool failed = false;
};
struct PhysicalMethod {
  std::string key;
  std::string method;
  int reference = 0;  // 1-based into PhysicalSection::references
};
struct PhysicalSection {
  bool present = false;  // the walk reached page 1
  std::string setup;     // the settings, core and material the figures rest on
  std::vector<PhysicalGroup> groups;
  std::vector<PhysicalCheck> checks;
  int failed = 0;
  std::vector<std::string> notes;
  std::vector<PhysicalMethod> methods;
  std::vector<std::string> references;
  std::vector<std::string> notModelled;
};

// A catalogue part the design names, as the title block and the materials
// list give it.
struct SheetPart {
  std::string item;     // "Core shape", "Core material", "Coil former"
  std::string name;     // "ETD 29/16/10", "N87 (TDK)", "Bobbin ETD 29 (basic)"
  std::string figures;  // "Ae 76.5 mm², le 71.5 mm, Ve 5471 mm³, Amin 70.9 mm²"
};

struct BuildSheet {
  // Title block.
  std::string designName;
  std::string date;        // YYYY-MM-DD
  std::string version;     // of Corvane
  std::string designFile;  // empty when the design came from no file
  // The design's notes, line ends as "\n", their first lines when long;
  // empty for none.
  std::string designNotes;
  // The catalogue parts the design names, in this order: core shape,
  // material, coil former; empty for a design that names none.
  std::vector<SheetPart> parts;

  // The walk reached page 4 and every calculation completed.
  bool complete = false;
  // Figures the pages show that do not belong to what else they show, one
  // line each with how to bring them up to date; the status says so in place
  // of "Complete".
  std::vector<std::string> outOfDate;
  // "N (n): 10 refused, replaced by 3.73", one per input a page replaced.
  std::vector<std::string> replaced;
  int pagesReached = 0;
  std::string conductionMode;  // page 4's, empty when not reached

  std::vector<SheetPage> pages;
  // What is out of date, every message the walk met, then every problem.
  std::vector<std::string> warnings;

  std::vector<WindingLine> winding;
  std::optional<flyback::BobbinSection> bobbin;
  std::string bobbinName;
  std::string bobbinNote;  // why no cross-section is drawn, when none is

  std::vector<LossBar> lossBars;
  LossCurve lossCurve;
  std::vector<KeyFigure> keyFigures;

  PhysicalSection physical;
  // Complete, but a physical check failed: the status warns instead of
  // calling the design complete.
  bool checksFailed() const { return complete && physical.failed > 0; }

  // The transformer construction sheet, the sheet's pages 3 and 4; none on a
  // summary.
  std::optional<VendorSheet> vendor;
};

}  // namespace corvane::ui
