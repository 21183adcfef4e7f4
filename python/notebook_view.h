// A design as a notebook shows it: a compact HTML table of the key figures
// and the loss budget as bars, from the build sheet's summary.
#pragma once

#include <string>

#include "flyback/analysis.h"
#include "python/python_inputs.h"
#include "wizard/walk.h"

namespace corvane::python {

// With `analysis` (a design that names parts), a line of its key figures
// and failed checks follows.
std::string NotebookHtml(const ui::Design& design, const Origin& origin,
                         const flyback::analysis::Analysis* analysis = nullptr);

// The physical analysis as a notebook shows it: the parts, every figure
// with its unit as the sheet shows it (or why not), group by group, the
// failed checks and the notes.
std::string AnalysisHtml(const flyback::analysis::Analysis& a, std::string_view core,
                         std::string_view material);

}  // namespace corvane::python
