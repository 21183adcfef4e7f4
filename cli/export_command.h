// corvane-cli export: a design as a document that other magnetics tools
// read (MAS, the Magnetic Agnostic Structure).
#pragma once

#include <iosfwd>

#include "cli/command_options.h"

namespace corvane::cli {

// Walks the design of the options and writes its document to --out (- for
// standard output). The exit code: 0 written; 1 refused (an incomplete
// walk, a design naming no catalogue core, a figure the format cannot
// hold: one line on standard error, no file touched), or with --strict a
// message a window would have shown (the document is still written).
// Throws UsageError, before the walk, for options it cannot carry out.
int ExportCommand(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
