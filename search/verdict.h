// Whether a walked candidate is feasible, and the first reason when not.
#pragma once

#include <string>
#include <string_view>

#include "flyback/analysis.h"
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
};

// The first fault of the earliest page that has one, as the walker that
// walked the design counts the messages and problems at each Next: within
// a page its first message, else its first problem. Where the walk stopped
// at a gate, the gate's own problem when the page showed no message.
Fault FirstFault(const ui::Design& design, const ui::Walker& walker);

// The reason counted for a message a window showed on `page` (0-based), or
// for a problem the walk left there.
std::string MessageReason(int page, std::string_view message);
std::string ProblemReason(int page, std::string_view problem);

}  // namespace corvane::search
