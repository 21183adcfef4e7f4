// A walk's design as the program exports it, from the command line, Ctrl+E
// and the Python module alike: the catalogue parts its inputs name, its
// physical analysis on them, and the MAS document of both.
#pragma once

#include "interchange/mas_document.h"
#include "wizard/design_analysis.h"
#include "wizard/walk.h"

namespace corvane::interchange {

// The document of a design on these parts: the analysis of the design
// with `choice` (its core and material those the parts name, where `choice`
// has none) and the ambient temperature of its settings.
MasExport ExportMas(const ui::Design& design, const CoreParts& parts, ui::AnalysisChoice choice = {});

// The same on the parts the design names (its `parts`).
MasExport ExportMas(const ui::Design& design, ui::AnalysisChoice choice = {});

}  // namespace corvane::interchange
