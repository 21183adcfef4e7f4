// corvane-cli optimize: the design search, its shards and their merge.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "cli/command_options.h"
#include "cli/sweep_plan.h"
#include "search/search.h"

namespace corvane::cli {

int OptimizeCommand(const Options& o, std::ostream& out, std::ostream& err);

// --top: a number of candidates from 1 to kMostTop; a UsageError names it.
std::size_t ParseTop(std::string_view text);

// The progress line a terminal shows: "1,234,000 of 10,000,000 candidates
// (12 %), 45,678 feasible, 1.23 M/s, 8 s left".
std::string ProgressLine(const search::SearchProgress& p);

// The search's axis of a range or list as the sweep reads it (PlanRange,
// PlanList): a key's, a part's or a setting of the analysis.
search::Axis AxisOf(const SweepPlan& plan);

}  // namespace corvane::cli
