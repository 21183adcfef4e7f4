// A design as a notebook shows it: a compact HTML table of the key figures
// and the loss budget as bars, from the build sheet's summary.
#pragma once

#include <string>

#include "python/python_inputs.h"
#include "wizard/walk.h"

namespace corvane::python {

std::string NotebookHtml(const ui::Design& design, const Origin& origin);

}  // namespace corvane::python
