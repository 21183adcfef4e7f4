// The sweep command: a sweep or grid of designs written as CSV rows and a plot.
#pragma once

#include <iosfwd>

#include "cli/command_options.h"

namespace corvane::cli {

// Runs the points the options give and writes their rows and plot; the exit
// code as RunCommandLine gives it. Throws UsageError before any point runs
// for options it cannot carry out.
int SweepCommand(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
