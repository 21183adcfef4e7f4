// Whether a walked candidate is feasible, and the first reason when not.
#pragma once

#include <string>
#include <string_view>

#include "flyback/analysis.h"
#include "flyback/field.h"
#include "wizard/design_analysis.h"
#include "wizard/walk.h"

namespace corvane::search {

// A candidate is feasible when its walk reached page 4 with every
// calculation complete (no Next gate refused, the fit test on page 3 among
// them), no window showed a message (every message of a walk is a page
// refusing or replacing a text the candidate gave it: a turns ratio outside
// page 2's usable range, a winding that does not fit, a secondary gauge
// without triple-insulated wire, so the design is not the candidate), and
// no check of the physical analysis failed (saturation, temperature,
// current density, drain and rectifier voltage, duties, gap, fit; a check
// the analysis cannot evaluate, such as the saturation without a catalogue
// core and material, does not fail).
//
// The pages' part alone:
bool PagesPass(const ui::Design& design);
// The whole rule, with the analysis of the design (AnalysisOf):
bool Feasible(const ui::Design& design, const flyback::analysis::Analysis& analysis);
// The same, analysing the design itself with the analysis's default settings.
bool Feasible(const ui::Design& design);

// The analysis of a walked design with the catalogue parts it names and
// `choice`'s settings (its own core and material are not used).
flyback::analysis::Analysis AnalysisOf(const ui::Design& design, const ui::AnalysisChoice& choice = {});

// The reason counted for the first failed check of an analysis, or empty.
std::string CheckReason(const flyback::analysis::Analysis& analysis);

// The first fault of a walk: the page (0 for page 1) and the reason, in a
// form that does not depend on the candidate's own numbers, so that the
// candidates one cause rejected are counted together. `page` is -1 for a
// walk without a fault.
struct Fault {
  int page = -1;
  std::string reason;
  std::string gateMessage;  // the message of the gate that refused, if one did with a message
};

// The first fault of the earliest page that has one, as the walker that
// walked the design counts the messages and problems at each Next: where
// the walk stopped at the page's gate, the message its Next showed (page
// 3's fit test's), else the gate's own problem; otherwise the page's first
// message, else its first problem.
Fault FirstFault(const ui::Design& design, const ui::Walker& walker);

// Whether page 3's test of the primary winding's width against the bobbin
// (the first of its fit tests) can depend on a text for this input: every
// input of pages 1 and 2, and of page 3 the primary's gauge, layers,
// parallel wires and turns and the bobbin's width, depth and mean turn
// length, which are all page 3's primary winding reads (with the record's
// primary turns). The secondary's inputs and the bobbin's name never reach
// it: their handlers run the primary again on the same texts, or not at all.
bool ReachesPrimaryWidth(const flyback::FieldDesc& field);

// The reason counted for a message a window showed on `page` (0-based), or
// for a problem the walk left there.
std::string MessageReason(int page, std::string_view message);
std::string ProblemReason(int page, std::string_view problem);

}  // namespace corvane::search
