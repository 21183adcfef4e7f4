// Where the build sheet's figures come from: the one place that knows both
// the walk's results (box texts, messages, problems) and the sheet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flyback/vendor_inputs.h"
#include "sheet/build_sheet.h"
#include "wizard/design_analysis.h"
#include "wizard/page_flow.h"
#include "wizard/walk.h"

namespace corvane::ui {

// The build sheet of a walk: every box of the pages reached with its label,
// the winding instructions and cross-section from page 3, the loss budget
// from page 4, and the losses over page 1's AC input range, each point a
// walk with `settings` and that AC input, run one after the other.
// `designFile` names the file the design came from, empty for none (the
// title block shows its final name); `designName` is the design's name,
// which titles the sheet when it is not empty, and `designNotes` its notes,
// shown under the title (their first lines, when long). The physical
// analysis takes `analysis`'s settings, core and material. The sheet ends
// with the transformer construction sheet of the design, with `vendor` its
// inputs.
BuildSheet SheetOfDesign(const Design& design, const std::vector<Setting>& settings,
                         std::string_view designFile = {}, std::string_view designName = {},
                         std::string_view designNotes = {}, const AnalysisChoice& analysis = {},
                         const flyback::vendor::Texts& vendor = {});

// The parts of that sheet that need no further walk: the title block, the
// warnings, the key figures, the loss bars and the physical analysis (no
// pages, winding, bobbin or loss curve), as a notebook shows a design at a
// glance.
BuildSheet SheetSummaryOfDesign(const Design& design, std::string_view designFile = {},
                                std::string_view designName = {}, std::string_view designNotes = {},
                                const AnalysisChoice& analysis = {});

// The wizard's windows as they stand: the texts of the pages created so far
// as a walk's result (no messages, no problems), and their input texts as
// settings. The wizard's sheet also walks those texts once: a figure that
// does not follow from them (a page that did not recalculate) is out of
// date, and the problems of that walk are the sheet's when the windows
// reached the same pages; the inputs the designer typed and a page
// replaced are marked.
Design DesignOfWizard(PageFlow& flow);
std::vector<Setting> SettingsOfWizard(PageFlow& flow);
BuildSheet SheetOfWizard(PageFlow& flow);
BuildSheet SheetOfWizardDesign(PageFlow& flow, std::string_view designFile, std::string_view designName,
                               std::string_view designNotes = {}, const AnalysisChoice& analysis = {},
                               const flyback::vendor::Texts& vendor = {});

// The most of a design's notes the sheet shows: lines, and characters.
inline constexpr std::size_t kNotesLines = 6;
inline constexpr std::size_t kNotesCharacters = 600;

// The symbol and the description the sheet gives a box: the window's, but
// where two pages name different quantities alike (page 3's pitches and
// page 4's duties are both Dpri and Dsec), the sheet names one of them by
// what it is and says what the page calls it.
std::string SheetSymbol(const flyback::FieldDesc& field);
std::string SheetDescription(const flyback::FieldDesc& field);

// The number of AC inputs the loss curve walks.
inline constexpr std::size_t kLossCurvePoints = 37;

}  // namespace corvane::ui
