/*
 * Turns a design's settings into a MAS document and writes it to a file or to standard output. The
 * arguments and the target are checked first; RunDesign then walks the pages, and ExportMas builds
 * the document from the design, its parts and the vendor texts. A refused export returns 1 before
 * any output, while a failed write is thrown.
 */
#include "cli/export_command.h"

#include <ostream>

#include "cli/standard_output.h"
#include "cli/text_support.h"
#include "core/atomic_file.h"
#include "interchange/design_export.h"

namespace corvane::cli {

int ExportCommand(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.positional.empty()) throw UsageError("unexpected argument " + Shown(o.positional.front()));
  if (!o.out || o.out->empty()) throw UsageError("export needs --out FILE.mas.json (- for standard output)");
  // A path of standard output's descriptor (/dev/stdout) is standard output.
  const bool toStandardOutput = *o.out == "-" || NamesStandardOutput(*o.out);
  // Before the walk: a file that cannot be written stops the export at once.
  if (!toStandardOutput) {
    if (const FileResult r = CheckWritable(*o.out); !r) throw FileRefused(r.reason());
  }
  Design d = RunDesign(o.settings);
  d.parts = o.parts;
  d.analysis = o.analysisSettings;
  const interchange::MasExport e = interchange::ExportMas(d, {}, o.vendor);
  if (!e.ok()) {
    err << "corvane-cli: cannot export: " << Visible(e.refusal) << '\n';
    return 1;
  }
  const std::string bytes = interchange::MasText(e.document);
  if (toStandardOutput) {
    out << bytes;
    // The flush brings a buffered write error, such as a full disk, into the stream's state before
    // it is tested.
    out.flush();
    if (!out) throw FileRefused("cannot write the document to standard output: " + OutputFailureReason(out));
  } else if (const FileResult r = corvane::WriteFileAtomically(*o.out, bytes); !r) {
    throw FileRefused(r.reason());
  }
  return StrictFails(o, d.messages, err) ? 1 : 0;
}

}  // namespace corvane::cli
