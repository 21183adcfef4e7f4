// The transformer construction sheet of the build sheet (its pages 3 and 4): what
// a winding vendor builds the part from and a test house tests it against,
// as plain data. Its figures come from the design's box texts, the
// catalogue's core, material and coil former, the physical analysis and the
// inputs of flyback/vendor_inputs.h; a figure that cannot be given is a cell
// that says what is missing, never a figure made up in its place.
#pragma once

#include <string>
#include <vector>

namespace corvane::ui {

// One figure or text of the construction sheet, or what keeps it off the sheet.
struct VendorCell {
  std::string text;
  bool missing = false;  // `text` then says what is missing and why
  static VendorCell Missing(std::string why) { return {std::move(why), true}; }
};

// A winding between two pins, as the electrical diagram draws it.
struct VendorDiagramWinding {
  std::string name;  // "Primary", "Primary 1/2", "Secondary", "Auxiliary"
  VendorCell turns;
  VendorCell startPin, finishPin;
  std::string startNode, finishNode;  // what each end connects to in the converter
  bool secondarySide = false;         // on the secondary side of the insulation
};

struct VendorTestRow {
  std::string test;
  std::string pins;        // between which pins, and what is shorted
  std::string conditions;  // frequency, level, temperature, duration
  VendorCell limit;        // the figure the part must show
  std::string source;      // where the figure comes from
};

struct VendorMaterialRow {
  std::string item;
  VendorCell description;
  std::string source;
};

// One step of the winding instructions, in winding order: a winding (with
// its figures) or a layer of tape, the core's assembly, the finish.
struct VendorStep {
  std::string what;  // "Primary", "Tape", ...
  VendorCell start, turns, layers, perLayer, wire, direction, finish;
  std::vector<VendorCell> notes;  // how: the spread of the turns, margins, terminations
  bool winding = false;           // a winding step, with the columns filled
};

struct VendorTitleRow {
  std::string label;
  VendorCell value;
};

struct VendorSheet {
  std::vector<VendorTitleRow> title;  // part name, revision, date, design file, author, notes
  std::string partName;               // the title of the construction sheet's pages
  std::string revisionLine;           // "Revision A, 2026-12-25", under the title of each page
  // The number of the construction sheet's first page, and its pages: its own,
  // from 1, for it goes to the vendor on its own.
  int firstPage = 1;
  int pageCount = 2;
  std::string windingOrder;  // "P-S" or "P/2-S-P/2"
  std::vector<VendorDiagramWinding> diagram;
  std::string diagramNote;  // how the dots and pins are read
  std::vector<VendorTestRow> tests;
  std::vector<VendorMaterialRow> materials;
  std::vector<VendorStep> steps;
  // What the construction sheet lacks, one line each, in the order met.
  std::vector<std::string> missing;
  // How the figures were had, one line each (methods and their references).
  std::vector<std::string> methods;
};

// The columns of the tables, shared by the HTML and the PDF.
inline constexpr const char* kVendorTestColumns[] = {"Test", "Pins", "Conditions", "Limit", "From"};
inline constexpr const char* kVendorMaterialColumns[] = {"Item", "Description", "From"};
inline constexpr const char* kVendorStepColumns[] = {
    "Step", "Winding", "Start", "Turns", "Layers", "Turns per layer", "Wire", "Direction", "Finish"};
// Their widths in millimetres of the sheet's 186.
inline constexpr double kVendorTestWidths[] = {30, 40, 38, 48, 30};
inline constexpr double kVendorMaterialWidths[] = {30, 122, 34};
inline constexpr double kVendorStepWidths[] = {11, 22, 14, 13, 14, 22, 54, 22, 14};

// A figure at `digits` significant digits as the construction sheet prints it:
// plain decimals, no exponent, no trailing zeros ("0.352", "165", "1230");
// empty for a figure that is not finite.
std::string SignificantText(double value, int digits = 3);

}  // namespace corvane::ui
