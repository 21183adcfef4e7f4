// A walk's design as the program exports it, from the command line, Ctrl+E
// and the Python module alike: the catalogue parts its inputs name, its
// physical analysis on them, and the MAS document of both.
#pragma once

#include "flyback/vendor_inputs.h"
#include "interchange/mas_document.h"
#include "wizard/design_analysis.h"
#include "wizard/walk.h"

namespace corvane::interchange {

// The document of a design on these parts: the analysis of the design
// with `choice` (its core and material those the parts name, where `choice`
// has none) and the ambient temperature of its settings. Of the transformer
// construction sheet's inputs, `vendor`, it takes what the document holds as
// the construction sheet does: the primary inductance's tolerance (lp_tolerance)
// and the auxiliary winding's magnet wire (aux_awg, else the finest gauge
// that carries aux_current at j_limit, none finer than AWG 36). A setting or
// an input that will not do refuses the design, naming it.
MasExport ExportMas(const ui::Design& design, const CoreParts& parts, ui::AnalysisChoice choice = {},
                    const flyback::vendor::Texts& vendor = {});

// The same on the parts the design names (its `parts`).
MasExport ExportMas(const ui::Design& design, ui::AnalysisChoice choice = {},
                    const flyback::vendor::Texts& vendor = {});

}  // namespace corvane::interchange
