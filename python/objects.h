// The module's objects: a design file's inputs and a walked design.
#pragma once

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/keys.h"
#include "flyback/analysis.h"
#include "python/python_inputs.h"

namespace corvane::python {

namespace py = pybind11;

// A design file that cannot be opened or saved; the text is its one-line
// reason (corvane.DesignFileError).
class DesignFileRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A design that has no document in an interchange format; the text is the
// command line's one-line reason (corvane.Error).
class ExportRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// corvane.DesignFile: the texts a design file gives a walk.
struct DesignFileObject {
  Origin origin;
  std::vector<Setting> settings;  // with the texts its core types first
  ui::PartChoice parts;
  ui::AnalysisSettings analysis;
};

// The texts the design file at `path` gives a walk; DesignFileRefused with
// the command line's reason when it cannot be read.
DesignFileObject OpenDesign(const std::string& path);

// corvane.Design: one walk, the inputs it was given, and the Python views
// of it, each made when first asked for.
struct DesignObject {
  ui::Design design;
  std::vector<Setting> settings;
  Origin origin;
  py::object values, texts, units, pages, inputs, analysis;
};

// corvane.Analysis: the physical analysis of one design on the parts it
// names with its settings, and the Python views of it.
struct AnalysisObject {
  flyback::analysis::Analysis analysis;
  ui::AnalysisSettings settings;
  std::string core, material;  // the catalogue names analysed with; empty for none
  py::object values, texts, units, reasons, checks, methods;
};

}  // namespace corvane::python
