// What Python hands the module, as the walk takes it: texts for keys, the
// inputs of a design file, the ranges and lists a sweep varies.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "cli/keys.h"
#include "flyback/vendor_inputs.h"
#include "python/sweep_columns.h"
#include "wizard/analysis_settings.h"
#include "wizard/part_choice.h"

namespace corvane::python {

namespace py = pybind11;

// Where a walk's inputs came from: the design file, if any, and its name and notes.
struct Origin {
  std::string path;  // empty for none
  std::string name, notes;
  flyback::vendor::Texts vendor;  // the transformer construction sheet's inputs the file sets
};

// The inputs of one call: a design's settings (from a file or an earlier
// Design), then the mapping's, then the keywords', a later text of a key
// replacing an earlier one, as the command line's --design and --set.
// The catalogue parts the design names and the physical analysis's
// settings go beside the texts, as the command line's --core, --material
// and --set t_ambient=...: the design file's (or the earlier design's),
// then the call's.
struct Inputs {
  std::vector<Setting> settings;
  std::vector<const Key*> explicitKeys;  // given in the mapping or as keywords
  std::size_t designSettings = 0;        // the first ones, the design file's (or earlier design's)
  ui::PartChoice parts;
  bool coreGiven = false, materialGiven = false;  // by the mapping or the keywords
  ui::AnalysisSettings analysis;
  Origin origin;
};

// The text of a value for a key: a str as it is; an int or a float (and
// anything with __index__ or __float__, such as NumPy's numbers) as the
// shortest text of its value, the text a sweep gives its points. None is
// "not given" (std::nullopt). A UsageError for anything else, a number that
// is not finite and a str that is not valid Unicode.
std::optional<std::string> TextOfValue(py::handle value, const std::string& named);

// A str, as UTF-8; a UsageError naming `what` when it is not valid Unicode.
std::string Utf8Of(py::handle text, const std::string& what);

// Reads `inputs` (a mapping of key to value, or None), `design` (None, a
// path, a DesignFile or a Design) and the keywords; UsageError and
// DesignFileError as the command line gives them. The transformer
// construction sheet's inputs (flyback/vendor_inputs.h) go into the origin's,
// where `takesVendor` (a design, which reports and saves); elsewhere they
// are a UsageError, as a sweep's --set of one is.
Inputs ReadInputs(py::handle inputs, py::handle design, const py::dict& keys, bool takesVendor = false);

// A path: str, bytes or os.PathLike.
std::string PathOf(py::handle path);

// The Python string of a text; bytes that are not UTF-8 become U+FFFD, as
// in the command line's JSON.
py::str StrOf(std::string_view text);

// The sweep's axes of `vary`, a mapping of key to a (from, to, step) tuple of
// three numbers or texts, or to any other iterable of values.
std::vector<Axis> AxesOf(py::handle vary, std::size_t maxPoints);

}  // namespace corvane::python
