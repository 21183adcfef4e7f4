/*
 * Turns Python objects into the texts, parts and settings that a walk or a sweep takes. ReadInputs
 * starts from a design's inputs and lays the mapping and then the keywords over them, while AxesOf
 * reads a sweep's ranges and lists. Both send values through TextOfValue, so a number reaches the
 * walk as text, as a str does. The code works on Python objects and needs the GIL, which Opened
 * alone lets go while it reads a design file.
 */
#include "python/python_inputs.h"

#include <cmath>

#include "cli/command_line.h"
#include "cli/text_support.h"
#include "core/numeric_text.h"
#include "core/utf8.h"
#include "designfile/design_io.h"
#include "python/objects.h"
#include "wizard/parts.h"

namespace corvane::python {

using cli::UsageError;

namespace {

std::string TypeName(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

// The value's repr, cut as the command line cuts a text it shows.
std::string ReprOf(py::handle value) {
  // A repr runs the object's own code and can raise; the type's name then stands in, so that the
  // caller's message about the value still gets out.
  try {
    return cli::Shown(py::repr(value).cast<std::string>());
  } catch (const py::error_already_set&) {
    return "a " + TypeName(value);
  }
}

bool IsBool(py::handle value) {
  // Python's and NumPy's truth values are numbers to Python, but no designer
  // means one as a voltage.
  return PyBool_Check(value.ptr()) || TypeName(value) == "numpy.bool_";
}

}  // namespace

std::string Utf8Of(py::handle text, const std::string& what) {
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (!bytes) {
    // The failed call leaves a Python error set, which is cleared so that the UsageError is the
    // one error in flight.
    PyErr_Clear();
    throw UsageError(what + ": the text is not valid Unicode (it holds a lone surrogate)");
  }
  // Copying by size keeps a null character inside the text, where a copy up to the terminator
  // would cut it.
  return std::string(bytes, static_cast<std::size_t>(size));
}

std::optional<std::string> TextOfValue(py::handle value, const std::string& named) {
  if (value.is_none()) return std::nullopt;
  if (PyUnicode_Check(value.ptr())) return Utf8Of(value, named);
  // This test must come before the number tests: Python's bool is a subclass of int, so True would
  // otherwise become the text of 1.
  if (IsBool(value)) throw UsageError(named + ": " + ReprOf(value) + " is neither a text nor a number");
  double number = 0;
  if (PyFloat_Check(value.ptr())) {
    number = PyFloat_AS_DOUBLE(value.ptr());
  } else if (PyLong_Check(value.ptr()) || PyIndex_Check(value.ptr()) ||
             (Py_TYPE(value.ptr())->tp_as_number && Py_TYPE(value.ptr())->tp_as_number->nb_float)) {
    // An int too large for a double, such as 10**400, makes this call fail, and the Python error
    // is replaced by the UsageError. On success it returns a new reference, released below once
    // the number is copied out.
    PyObject* f = PyNumber_Float(value.ptr());
    if (!f) {
      PyErr_Clear();
      throw UsageError(named + ": " + ReprOf(value) + " is out of the range of numbers");
    }
    number = PyFloat_AS_DOUBLE(f);
    Py_DECREF(f);
  } else {
    throw UsageError(named + ": a " + TypeName(value) + " is neither a text nor a number");
  }
  // NaN and the infinities pass the type tests above, so they are refused here.
  if (!std::isfinite(number)) throw UsageError(named + ": " + ReprOf(value) + " is not a finite number");
  return ShortText(number);
}

std::string PathOf(py::handle path) {
  try {
    // os.fsencode accepts the three path types and, on POSIX, gives back the original bytes of a
    // file name that is not valid UTF-8, which Utf8Of would refuse.
    const py::bytes encoded = py::module_::import("os").attr("fsencode")(path);
    return std::string(encoded);
  } catch (const py::error_already_set&) {
    throw py::type_error("a path must be a str, bytes or os.PathLike, not " + TypeName(path));
  }
}

// A text of ASCII bytes alone is already valid UTF-8 and is made into a str directly; the first
// byte of 0x80 or above sends the whole text through ValidUtf8. Both calls return new references,
// hence the steal.
py::str StrOf(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      const std::string valid = ValidUtf8(text);
      return py::reinterpret_steal<py::str>(
          PyUnicode_DecodeUTF8(valid.data(), static_cast<Py_ssize_t>(valid.size()), "replace"));
    }
  }
  return py::reinterpret_steal<py::str>(
      PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}

namespace {

// The items of a mapping; a TypeError for anything else.
py::iterable ItemsOf(py::handle mapping, const char* what) {
  // PyMapping_Check also accepts sequences such as lists and strings, since they can be
  // subscripted, so an `items` attribute is required as well.
  if (!PyMapping_Check(mapping.ptr()) || !py::hasattr(mapping, "items") || PyUnicode_Check(mapping.ptr())) {
    throw py::type_error(std::string(what) + " must be a mapping of key to value, not " + TypeName(mapping));
  }
  return mapping.attr("items")();
}

std::string KeyName(py::handle key) {
  if (!PyUnicode_Check(key.ptr())) throw UsageError("a key must be a str, not " + ReprOf(key));
  return Utf8Of(key, "a key");
}

DesignFileObject Opened(const std::string& path) {
  ui::DesignFileReading reading;
  {
    // Other Python threads run while the file is read, so nothing in this block may touch a Python
    // object. The GIL is held again before the refusal below is thrown.
    py::gil_scoped_release free;
    reading = ui::OpenDesignFile(path, ui::DesignInputs());
  }
  if (!reading.ok()) throw DesignFileRefused(reading.reason);
  DesignFileObject file;
  file.parts = ui::PartsOfFile(reading.design);
  file.analysis = ui::AnalysisSettingsOfFile(reading.design);
  file.settings = ui::WithParts(file.parts, ui::SettingsOf(reading.design));
  file.origin = {path, std::move(reading.design.name), std::move(reading.design.notes),
                 ui::VendorTextsOf(reading.design)};
  return file;
}

}  // namespace

DesignFileObject OpenDesign(const std::string& path) { return Opened(path); }

Inputs ReadInputs(py::handle inputs, py::handle design, const py::dict& keys, bool takesVendor) {
  Inputs in;
  if (!design.is_none()) {
    // An earlier Design is copied from, since its Python object lives on and may be used again.
    if (py::isinstance<DesignObject>(design)) {
      const DesignObject& d = design.cast<const DesignObject&>();
      in.settings = d.settings;
      in.origin = d.origin;
      in.parts = d.design.parts;
      in.analysis = d.design.analysis;
    } else {
      // `f` is a copy even when a DesignFile is given, so the moves below leave the Python object
      // as it was.
      DesignFileObject f = py::isinstance<DesignFileObject>(design) ? design.cast<const DesignFileObject&>()
                                                                    : Opened(PathOf(design));
      in.settings = std::move(f.settings);
      in.origin = std::move(f.origin);
      in.parts = std::move(f.parts);
      in.analysis = std::move(f.analysis);
    }
  }
  // A core chosen by the mapping or the keywords types its texts after the
  // design's settings and before every explicit text, which wins.
  std::vector<Setting> typed;
  // This count marks where a core's typed texts go in. With 12 design settings, 4 typed texts and
  // 2 explicit ones the final order is 12, 4, 2, and the count stays 12, which PlanPoints uses to
  // tell the design's texts from the call's.
  in.designSettings = in.settings.size();
  auto add = [&](py::handle key, py::handle value) {
    const std::string name = KeyName(key);
    if (name == ui::kCoreKey || name == ui::kMaterialKey) {
      std::optional<std::string> text = TextOfValue(value, name);
      // None keeps the design's part and does not count as given, whereas an empty text clears the
      // part and does count.
      if (!text) return;
      // The command line's --core and --material: an empty text names none.
      const std::string part = cli::CheckedPartName(name, *text);
      if (name == ui::kCoreKey) {
        in.parts.core = part;
        in.coreGiven = true;
        // A later core replaces the typed texts of an earlier one, and an empty name drops them.
        // The lookup is used unchecked, which relies on CheckedPartName returning only names that
        // LookUpCore finds.
        typed = part.empty() ? std::vector<Setting>{} : ui::CoreTexts(*ui::LookUpCore(part).shape);
      } else {
        in.parts.material = part;
        in.materialGiven = true;
      }
      return;
    }
    if (ui::IsAnalysisSetting(name)) {
      std::optional<std::string> text = TextOfValue(value, name);
      if (text) in.analysis.set(name, std::move(*text));
      return;
    }
    if (const flyback::vendor::InputDesc* v = flyback::vendor::FindInput(name)) {
      // This comes before the value is read, so such a key is refused here even when its value is
      // None.
      if (!takesVendor) {
        throw UsageError(name + " is an input of the transformer construction sheet: design() takes it");
      }
      std::optional<std::string> text = TextOfValue(value, name);
      if (!text) return;
      if (const std::string problem = flyback::vendor::Problem(*v, *text); !problem.empty()) {
        throw UsageError(problem);
      }
      in.origin.vendor.set(v->id, std::move(*text));
      return;
    }
    const Key* k = cli::FindKey(name);
    if (!k) throw UsageError(cli::NotAnInput(name));
    std::optional<std::string> text = TextOfValue(value, ui::NamedField(*k));
    if (!text) return;
    in.settings.push_back({k, std::move(*text)});
    // Recorded so that PlanPoints can refuse a key that is both set and varied.
    in.explicitKeys.push_back(k);
  };
  if (!inputs.is_none()) {
    for (py::handle item : ItemsOf(inputs, "inputs")) {
      const py::tuple pair = py::reinterpret_borrow<py::object>(item);
      add(pair[0], pair[1]);
    }
  }
  // The keywords are added after the mapping, so for a key in both the keyword's text comes later
  // and wins.
  for (const auto& [key, value] : keys) add(key, value);
  in.settings.insert(in.settings.begin() + static_cast<std::ptrdiff_t>(in.designSettings), typed.begin(),
                     typed.end());
  return in;
}

std::vector<Axis> AxesOf(py::handle vary, std::size_t maxPoints) {
  std::vector<Axis> axes;
  for (py::handle item : ItemsOf(vary, "vary")) {
    const py::tuple pair = py::reinterpret_borrow<py::object>(item);
    const std::string name = KeyName(pair[0]);
    const py::handle values = pair[1];
    const std::string named = "--vary " + cli::Shown(name);
    // A tuple of three numbers is a range; any other iterable lists values.
    if (PyTuple_Check(values.ptr()) && PyTuple_GET_SIZE(values.ptr()) == 3) {
      const py::tuple range = py::reinterpret_borrow<py::tuple>(values);
      bool numbers = true;
      // One str or None among the three makes the tuple a list: (10, 20, 5) is a range, while
      // ("10", "20", "5") lists three values.
      for (py::handle v : range) numbers = numbers && !PyUnicode_Check(v.ptr()) && !v.is_none();
      if (numbers) {
        std::string bound[3];
        const char* names[3] = {"FROM", "TO", "STEP"};
        // The dereference holds because TextOfValue gives no text only for None, which was ruled
        // out above.
        for (int b = 0; b < 3; ++b) bound[b] = *TextOfValue(range[b], named + " " + names[b]);
        axes.push_back(RangeAxis(name, bound[0], bound[1], bound[2], maxPoints));
        continue;
      }
    }
    // A str or bytes can be iterated too, and would otherwise be taken apart into its characters
    // or byte values.
    if (PyUnicode_Check(values.ptr()) || PyBytes_Check(values.ptr()) ||
        !py::isinstance<py::iterable>(values)) {
      throw UsageError(named + ": expected a (from, to, step) tuple or a list of values, not " +
                       ReprOf(values));
    }
    std::vector<std::string> texts;
    for (py::handle v : values) {
      std::optional<std::string> text = TextOfValue(v, named);
      if (!text) throw UsageError(named + ": None is no value");
      texts.push_back(std::move(*text));
      // Counting while collecting stops an endless generator at maxPoints + 1 texts.
      if (texts.size() > maxPoints) {
        throw UsageError("--vary: the grid has more than " + std::to_string(maxPoints) +
                         " points (--max-points)");
      }
    }
    axes.push_back(ListAxis(name, std::move(texts)));
  }
  return axes;
}

}  // namespace corvane::python
