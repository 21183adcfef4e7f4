// corvane-cli report: the build sheet of one walk as an HTML or a PDF file.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/keys.h"
#include "flyback/vendor_inputs.h"

namespace corvane::cli {

// Walks the pages with `settings` and writes the sheet to `outPath`, HTML or
// PDF by its extension. The exit code is the design command's: 0 complete,
// 1 incomplete (the sheet of the pages reached is still written) or, with
// `strict`, when a window would have shown a message; a usage
// error (no --out, another extension) throws UsageError, a file that cannot
// be written or a PDF module that cannot be loaded FileRefused.
// `designFile` is the design file the settings came from, `designName` and
// `designNotes` the design's name and notes, for the sheet's title block;
// empty for none. `parts` are the catalogue parts the design names,
// `vendor` the transformer construction sheet's inputs. `analysis` are the texts
// given the physical analysis's settings, which the sheet's analysis takes;
// with `strictChecks` (and `strict`) a failed physical check makes the run
// fail too.
int ReportCommand(const std::vector<Setting>& settings, const ui::PartChoice& parts,
                  const std::optional<std::string>& outPath, const std::vector<std::string>& positional,
                  bool strict, std::ostream& out, std::ostream& err, const std::string& designFile = {},
                  const std::string& designName = {}, const std::string& designNotes = {},
                  const ui::AnalysisSettings& analysis = {}, bool strictChecks = false,
                  const flyback::vendor::Texts& vendor = {});

// The build sheet of a walk with `settings` (the design it gave), written to
// `path`, HTML or PDF by its extension; a UsageError for another extension,
// a FileRefused for a file that cannot be written or a PDF module that
// cannot be loaded, nothing written then.
void WriteSheet(const std::string& path, const Design& design, const std::vector<Setting>& settings,
                const std::string& designFile = {}, const std::string& designName = {},
                const std::string& designNotes = {}, const flyback::vendor::Texts& vendor = {});

// The PDF writer is the module modules/corvane-sheet-pdf.so beside the
// program, or the one CORVANE_SHEET_PDF names (for the tests). A program
// that is not corvane-cli (the Python module) names its own places to look,
// in order: the first that holds a file is the module. The module chosen
// must be a whole one of this version; nothing falls back to another.
void UsePdfModuleAt(std::vector<std::string> paths);

// Writes the bytes to `path` through a temporary file in the same folder,
// flushed to disk and renamed over it: the old file stays whole until the
// new one is. Throws FileRefused when that cannot be done.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace corvane::cli
