// What the HTML and the PDF sheet share beyond the figures: the sizes of the
// figures on the page, the captions of the title block and of the status,
// and the texts of the tables' column heads.
#pragma once

#include <string>

#include "sheet/build_sheet.h"

namespace corvane::ui {

// A4 less a margin of 12 mm all round.
inline constexpr double kSheetWidthMm = 186;
inline constexpr double kSheetHeightMm = 273;
inline constexpr double kSheetMarginMm = 12;

// The figures' sizes on the sheet, in millimetres.
inline constexpr double kSchematicWidthMm = 112;
inline constexpr double kSchematicHeightMm = kSchematicWidthMm * 338.0 / 722.0;
inline constexpr double kFigureColumnMm = 91;
inline constexpr double kBobbinHeightMm = 64;
inline constexpr double kBarsHeightMm = 40;
inline constexpr double kCurveHeightMm = 80;

std::string SheetTitle(const BuildSheet& sheet);
// "Date … · Corvane … · Design file …"
std::string SheetSubtitle(const BuildSheet& sheet);
// "Notes: …", the design's notes as the title block shows them; empty for
// none.
std::string SheetNotes(const BuildSheet& sheet);
// "Core ETD 29/16/10 · Core material N87 (TDK) · Coil former …", the parts
// as the title block names them; empty for a design that names none.
std::string SheetParts(const BuildSheet& sheet);
// The materials list's heading and its columns.
inline constexpr const char* kMaterialsTitle = "Materials";
inline constexpr const char* kMaterialsColumns[] = {"Part", "Name", "Figures"};
// "Complete: …", "Complete, but …" (an input refused and replaced),
// "Complete: …; but N physical checks FAILED …" (also after the former),
// "OUT OF DATE: …" (naming the figures) or "INCOMPLETE: …".
std::string SheetStatus(const BuildSheet& sheet);
// The banner's kind, for its colours: a failed physical check calls for
// attention too.
enum class SheetState { Complete, Attention, Incomplete };
SheetState StateOf(const BuildSheet& sheet);

// The physical analysis's tables: the checks' columns.
inline constexpr const char* kCheckColumns[] = {"Check", "Limit", "Verdict", "Why"};
// The first group of the figures' second column: the rows (a group's title
// and its figures) as evenly between the two columns as the groups allow.
std::size_t PhysicalColumnSplit(const PhysicalSection& physical);

inline constexpr const char* kWindingColumns[] = {"Winding", "Turns",          "Layers",    "Turns per layer",
                                                  "Wire",    "Parallel wires", "Resistance"};

}  // namespace corvane::ui
