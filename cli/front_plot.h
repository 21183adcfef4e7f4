// The Pareto front of a search as an SVG file (--plot).
#pragma once

#include <iosfwd>

#include "cli/search_report.h"
#include "sheet/front_figure.h"

namespace corvane::cli {

// The front of the report's loss against its core volume in cm3, the ranked
// designs marked with their rank.
ui::FrontChart FrontChartOf(const SearchReport& report);
void WriteFrontPlot(std::ostream& out, const SearchReport& report);

}  // namespace corvane::cli
