// corvane._corvane: the batch calculator's engine for Python. The package
// corvane (corvane/__init__.py) holds the documented interface; this is its
// C++ side.
#include <dlfcn.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "cli/analysis_output.h"
#include "cli/catalogue_command.h"
#include "cli/command_options.h"
#include "cli/formats.h"
#include "cli/report_command.h"
#include "cli/sweep.h"
#include "designfile/design_io.h"
#include "interchange/design_export.h"
#include "python/notebook_view.h"
#include "python/objects.h"
#include "python/python_inputs.h"
#include "python/sweep_columns.h"
#include "wizard/design_analysis.h"

namespace corvane::python {
namespace {

namespace fa = flyback::analysis;

using cli::UsageError;

// The walk of every design() on a thread: pages created once, each walk the
// plain walk's to the character (ui::Walker).
ui::Walker& ThreadWalker() {
  // One walker lives for each thread that asks, so Python threads walking at the same time while
  // the interpreter lock is released never share pages. The reference returned belongs to the
  // calling thread and must not be handed to another one.
  thread_local ui::Walker walker;
  return walker;
}

// The keys' names as Python strings, made once and kept for the process.
const std::vector<PyObject*>& KeyNames() {
  // The vector is made on the first call, which needs the interpreter lock because it creates
  // Python strings. It is allocated with new and not freed, so no destructor touches Python
  // objects after the interpreter has shut down. Position k here is position k of cli::AllKeys(),
  // and every caller indexes by that.
  static const std::vector<PyObject*>* names = [] {
    auto* all = new std::vector<PyObject*>;
    for (const Key* k : cli::AllKeys()) all->push_back(PyUnicode_InternFromString(k->key));
    return all;
  }();
  return *names;
}

// KeyNames() keeps its own reference to each string, so this borrows and takes a further one for
// the caller. Using reinterpret_steal here would drop the table's reference as soon as the first
// result was released.
py::object NameOf(std::size_t k) { return py::reinterpret_borrow<py::object>(KeyNames()[k]); }

// Takes the inputs by value and consumes them: parts and settings are first read by the walk, and
// only then are settings, analysis and origin moved into the object. Moving the settings earlier
// would leave the walk nothing to read.
DesignObject Walk(Inputs in) {
  DesignObject d;
  {
    // Other Python threads run during the walk. Nothing inside this block may touch a Python
    // object; the inputs were turned into C++ values by ReadInputs beforehand, which is what makes
    // the release possible.
    py::gil_scoped_release free;
    d.design = ThreadWalker().run(in.parts, in.settings);
  }
  // The analysis settings go in after the walk because the assignment from run() replaces the
  // whole design, and would overwrite them if they were set before it.
  d.design.analysis = std::move(in.analysis);
  d.settings = std::move(in.settings);
  d.origin = std::move(in.origin);
  return d;
}

// A list made with a size starts with empty slots that are not yet valid objects, so the loop must
// fill each one before the list reaches any other Python code.
py::list ListOf(const std::vector<std::string>& texts) {
  py::list out(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) out[i] = StrOf(texts[i]);
  return out;
}

// Paths are kept as raw bytes and decoded by os.fsdecode, which on Linux also carries bytes that
// are not valid UTF-8 through to a Python string that os.fsencode turns back. An empty path means
// the inputs came from no file and gives None.
py::object FsDecoded(const std::string& path) {
  if (path.empty()) return py::none();
  return py::module_::import("os").attr("fsdecode")(py::bytes(path));
}

// The texts given a walk by key, then the parts it names and the
// analysis's settings given.
py::dict InputsOf(const std::vector<Setting>& settings, const ui::PartChoice& parts,
                  const ui::AnalysisSettings& analysis) {
  // Python dicts keep insertion order, so the order of these three steps is the order a user sees.
  // If the settings name a key twice, the later text replaces the earlier one while the key keeps
  // its first place.
  py::dict out;
  for (const Setting& s : settings) out[py::str(s.key->key)] = StrOf(s.text);
  if (!parts.core.empty()) out[py::str(std::string(ui::kCoreKey))] = StrOf(parts.core);
  if (!parts.material.empty()) out[py::str(std::string(ui::kMaterialKey))] = StrOf(parts.material);
  for (std::size_t i = 0; i < fa::kSettingCount; ++i) {
    // A setting that was left to its default has an empty given text and is left out, so the
    // result tells what was asked for rather than what was used. The settings property of Analysis
    // shows the text in effect, defaults included.
    if (!analysis.given[i].empty()) out[py::str(fa::kSettings[i].key)] = StrOf(analysis.given[i]);
  }
  return out;
}

// The slot is a null handle until the first successful call. If make throws, the slot stays null
// and the next read tries again. Later reads hand out the same Python object, so a change a caller
// makes to a returned dict shows in the next read too.
const py::object& Cached(py::object& slot, const std::function<py::object()>& make) {
  if (!slot) slot = make();
  return slot;
}

// Two different cases end as None: KeyText gives no text at all, or it gives one that ValueOf does
// not read as a number. TextsOf separates them, since the second case still has its text there.
// Every key is present in both dicts, so a lookup by a known key does not fail.
py::dict ValuesOf(const ui::Design& d) {
  py::dict out;
  const std::size_t keys = cli::AllKeys().size();
  for (std::size_t k = 0; k < keys; ++k) {
    const std::string* text = cli::KeyText(d, k);
    const std::optional<double> v = text ? cli::ValueOf(*text) : std::nullopt;
    out[NameOf(k)] = v ? py::object(py::float_(*v)) : py::object(py::none());
  }
  return out;
}

py::dict TextsOf(const ui::Design& d) {
  py::dict out;
  const std::size_t keys = cli::AllKeys().size();
  for (std::size_t k = 0; k < keys; ++k) {
    const std::string* text = cli::KeyText(d, k);
    out[NameOf(k)] = text ? py::object(StrOf(*text)) : py::object(py::none());
  }
  return out;
}

py::dict UnitsOf() {
  py::dict out;
  const auto& keys = cli::AllKeys();
  for (std::size_t k = 0; k < keys.size(); ++k) out[NameOf(k)] = py::str(keys[k]->unit);
  return out;
}

py::dict PagesOf(const ui::Design& d) {
  py::dict out;
  for (std::size_t p = 0; p < cli::kPages.size(); ++p) {
    const py::str window(ui::WindowName(cli::kPages[p]));
    // A page the walk did not reach is None and not an empty dict, so that it can be told from a
    // page that has boxes. The window's key is there in both cases.
    if (!d.reached[p]) {
      out[window] = py::none();
      continue;
    }
    py::dict boxes;
    const auto& names = cli::PageBoxes()[p];
    // Names and texts are matched by position, and the loop stops at the shorter of the two, so
    // neither vector is read past its end if their lengths differ.
    for (std::size_t i = 0; i < names.size() && i < d.texts[p].size(); ++i) {
      boxes[py::str(names[i])] = StrOf(d.texts[p][i]);
    }
    // The mode is held outside the page's texts and belongs to the loss page alone. Adding it
    // after the loop is what puts it last in the dict's order.
    if (cli::kPages[p] == ui::WindowId::Loss) boxes[py::str(cli::kModeLabel)] = StrOf(d.mode);
    out[window] = boxes;
  }
  return out;
}

// ---- The physical analysis ----

AnalysisObject AnalysisOfDesign(const DesignObject& d) {
  AnalysisObject o;
  o.settings = d.design.analysis;
  o.analysis = cli::AnalysisOf(d.design, d.design.analysis);
  // A choice left at its defaults names no parts of its own, so CoreOf and MaterialOf answer from
  // the design. Either may give null, and then the name stays empty, which the Python properties
  // show as None.
  const ui::AnalysisChoice own;
  if (const catalogue::Shape* core = ui::CoreOf(d.design, own)) o.core = std::string(core->name);
  if (const catalogue::Material* material = ui::MaterialOf(d.design, own))
    o.material = std::string(material->name);
  return o;
}

// These two kinds are given as floats, so a count of 3 failed checks arrives as 3.0. A figure of
// another kind, such as the mode, is None among the values and has its content only among the
// texts.
bool Numeric(const fa::QuantityDesc& q) { return q.kind == fa::Kind::Number || q.kind == fa::Kind::Count; }

py::object NumberOrNone(const std::optional<double>& v) {
  return v ? py::object(py::float_(*v)) : py::none();
}

// Settings and figures share one dict, the settings first. AnalysisTexts and AnalysisUnits use the
// same two loops in the same order, so the three dicts have the same keys and can be read side by
// side.
py::dict AnalysisValues(const AnalysisObject& o) {
  py::dict out;
  for (const fa::SettingDesc& s : fa::kSettings)
    out[py::str(s.key)] = NumberOrNone(ToDouble(o.settings.text(static_cast<std::size_t>(s.id))));
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    // value() is asked only once available() has said yes and the kind is numeric. A figure that
    // fails either test still gets its key, with None, and if it was the first test
    // AnalysisReasons says why.
    out[py::str(q.key)] =
        NumberOrNone(o.analysis.available(q.id) && Numeric(q) ? std::optional<double>(o.analysis.value(q.id))
                                                              : std::nullopt);
  }
  return out;
}

py::dict AnalysisTexts(const AnalysisObject& o) {
  py::dict out;
  for (const fa::SettingDesc& s : fa::kSettings)
    out[py::str(s.key)] = StrOf(o.settings.text(static_cast<std::size_t>(s.id)));
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    out[py::str(q.key)] = o.analysis.available(q.id) ? py::object(StrOf(o.analysis.text(q.id))) : py::none();
  }
  return out;
}

py::dict AnalysisUnits() {
  py::dict out;
  for (const fa::SettingDesc& s : fa::kSettings) out[py::str(s.key)] = StrOf(s.unit);
  for (const fa::QuantityDesc& q : fa::kQuantities) out[py::str(q.key)] = StrOf(q.unit);
  return out;
}

// Holds unavailable figures only, so an empty dict means that every figure could be given. A key
// found here is None in both AnalysisValues and AnalysisTexts.
py::dict AnalysisReasons(const AnalysisObject& o) {
  py::dict out;
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    if (!o.analysis.available(q.id)) out[py::str(q.key)] = StrOf(o.analysis.reason(q.id));
  }
  return out;
}

// The switch names each verdict and has no default, which lets a compiler warn when a new one is
// added. NotEvaluated leaves the switch and shares the final return, so the function returns a
// string on every path.
const char* VerdictName(fa::Verdict v) {
  switch (v) {
    case fa::Verdict::Passed:
      return "passed";
    case fa::Verdict::Failed:
      return "failed";
    case fa::Verdict::NotEvaluated:
      break;
  }
  return "not evaluated";
}

py::list AnalysisChecks(const AnalysisObject& o) {
  py::list out;
  for (const fa::CheckDesc& c : fa::kChecks) {
    const fa::CheckResult& r = o.analysis.check(c.id);
    // A check that was not evaluated shows None for both value and limit, so its numbers cannot be
    // mistaken for results. The row itself stays, and its text is filled in for every verdict.
    const bool evaluated = r.verdict != fa::Verdict::NotEvaluated;
    py::dict row;
    row["key"] = StrOf(c.key);
    row["title"] = StrOf(c.title);
    row["limit"] = StrOf(c.limit);
    row["verdict"] = py::str(VerdictName(r.verdict));
    row["value"] = evaluated ? py::object(py::float_(r.value)) : py::none();
    row["limit_value"] = evaluated ? py::object(py::float_(r.limit)) : py::none();
    row["text"] = StrOf(o.analysis.checkText(c.id));
    out.append(row);
  }
  return out;
}

py::dict AnalysisMethods() {
  py::dict out;
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    py::dict row;
    row["label"] = StrOf(q.label);
    row["method"] = StrOf(q.method);
    row["reference"] = StrOf(q.reference);
    out[py::str(q.key)] = row;
  }
  return out;
}

// Gives one line built from what is there: with a core, no material, no transformer loss and one
// failed check it ends in ", no material, 1 check failed>". The loss part is left out altogether
// when that figure is not available.
std::string AnalysisSummary(const AnalysisObject& o) {
  std::string s = "<corvane.Analysis ";
  s += o.core.empty() ? "no core" : "core " + o.core;
  s += o.material.empty() ? ", no material" : ", material " + o.material;
  if (o.analysis.available(fa::Quantity::PTransformer))
    s += ", p_transformer " + fa::ShortFigure(o.analysis.value(fa::Quantity::PTransformer)) + " W";
  const int failed = o.analysis.failedChecks();
  s += ", " + std::to_string(failed) + (failed == 1 ? " check" : " checks") + " failed";
  return s + ">";
}

// ---- The catalogue ----

// The listing `corvane-cli cores` or `materials` gives with these filters,
// as JSON or CSV.
std::string Listing(const std::string& kind, const std::string& format, const py::dict& filters) {
  cli::Options o;
  o.format = format == "csv" ? cli::Format::Csv : cli::Format::Json;
  // Turns one filter into the list of texts the command line would have collected from a repeated
  // option. A missing name, None and an empty iterable all give an empty list, which is how an
  // option that was not typed looks.
  auto texts = [&](const char* name, const char* option) {
    std::vector<std::string> out;
    if (!filters.contains(name)) return out;
    const py::handle value = filters[name];
    if (value.is_none()) return out;
    // A Python string is itself iterable, so it must be caught before the loop: "ETD" would
    // otherwise become the three filters "E", "T" and "D". A lone number is not iterable and takes
    // this branch too.
    if (PyUnicode_Check(value.ptr()) || !py::isinstance<py::iterable>(value)) {
      if (std::optional<std::string> t = TextOfValue(value, option)) out.push_back(std::move(*t));
      return out;
    }
    for (py::handle v : value) {
      if (std::optional<std::string> t = TextOfValue(v, option)) out.push_back(std::move(*t));
    }
    return out;
  };
  o.raw.families = texts("family", "--family");
  o.raw.minAe = texts("min_ae", "--min-ae");
  o.raw.maxAe = texts("max_ae", "--max-ae");
  o.raw.minVe = texts("min_ve", "--min-ve");
  o.raw.maxVe = texts("max_ve", "--max-ve");
  o.raw.makers = texts("maker", "--maker");
  o.raw.minBsat = texts("min_bsat", "--min-bsat");
  // The contains test comes first because reading a missing key from the dict would raise. The
  // value is then judged by Python's own truth rules, so 1 counts as true and None or 0 as false.
  o.all = filters.contains("all") && py::bool_(filters["all"]);
  std::ostringstream out, err;
  if (kind == "cores") {
    cli::CoresCommand(o, out, err);
  } else {
    cli::MaterialsCommand(o, out, err);
  }
  return out.str();
}

std::string Summary(const DesignObject& d) {
  std::string s = "<corvane.Design ";
  if (d.design.complete()) {
    const std::string* loss =
        d.design.text(corvane::flyback::loss::Describe(corvane::flyback::loss::Field::TotalLoss));
    // The box's text may carry a closing line end, which is cut off so that the result stays on
    // one line. A complete design gives for instance "<corvane.Design complete, total_loss 4.29
    // W>".
    s += "complete, total_loss " + (loss ? std::string(cli::WithoutLineEnd(*loss)) : std::string("?")) + " W";
  } else {
    // Counting the reached flags gives the number of the last page only because a walk goes
    // through the pages in order. With two flags set and one problem the text reads "incomplete,
    // page 2 of 4 reached, 1 problem".
    int reached = 0;
    for (bool r : d.design.reached) reached += r ? 1 : 0;
    s += "incomplete, page " + std::to_string(reached) + " of 4 reached, " +
         std::to_string(d.design.problems.size()) + " problem" + (d.design.problems.size() == 1 ? "" : "s");
  }
  if (!d.design.messages.empty()) s += ", " + std::to_string(d.design.messages.size()) + " messages";
  return s + ">";
}

// Gives at most one place. The list is empty when the loader cannot tell which file this code was
// loaded from.
std::vector<std::string> PdfModulePlaces() {
  Dl_info info{};
  // dladdr finds the shared object that contains the given address. Passing a function of this
  // very module therefore gives the module's own file, wherever Python loaded it from, and not the
  // Python executable.
  if (!dladdr(reinterpret_cast<void*>(&PdfModulePlaces), &info) || !info.dli_fname) return {};
  namespace fs = std::filesystem;
  // With an error code, a path that cannot be resolved does not throw, which matters because this
  // runs while the module is being imported. The unresolved name from the loader is used in that
  // case.
  std::error_code ec;
  fs::path self = fs::weakly_canonical(info.dli_fname, ec);
  if (ec) self = info.dli_fname;
  const fs::path build = CORVANE_BUILD_DIR;
  // The rfind call with position 0 is a starts-with test. The slash added to the build directory
  // keeps a sibling out: with a build in /src/build, a module in /src/build2/python does not
  // match, while one in /src/build/python does.
  const std::string dir = self.parent_path().string();
  // In the build the module lies in bin/modules; installed, the package is
  // PREFIX/lib/python3/dist-packages/corvane and the module in PREFIX/lib/corvane/modules.
  if (dir.rfind(build.string() + "/", 0) == 0) return {(build / "bin/modules/corvane-sheet-pdf.so").string()};
  // The three steps up lead from the package's directory to PREFIX/lib. With the module in
  // /usr/lib/python3/dist-packages/corvane, the result is
  // /usr/lib/corvane/modules/corvane-sheet-pdf.so once lexically_normal has removed the dots.
  return {(self.parent_path() / "../../../corvane/modules/corvane-sheet-pdf.so").lexically_normal().string()};
}

unsigned JobsOf(py::handle jobs) {
  if (jobs.is_none()) return cli::AllThreads();
  // bool is a subclass of int in Python, so True would pass the first test and be taken as a
  // number; the second test turns it away. Floats and strings fail the first test.
  if (!PyLong_Check(jobs.ptr()) || PyBool_Check(jobs.ptr()))
    throw py::type_error("jobs must be an int or None");
  // The int is turned to text and read by the command line's own parser, so the range and the
  // wording of a refusal are the same in both places. A Python int too large for a C++ integer
  // also reaches the parser without overflowing on the way.
  return cli::ParseJobs(py::str(jobs).cast<std::string>());
}

std::size_t MaxPointsOf(py::handle maxPoints) {
  if (maxPoints.is_none()) return cli::kMaxSweepPoints;
  if (!PyLong_Check(maxPoints.ptr()) || PyBool_Check(maxPoints.ptr()))
    throw py::type_error("max_points must be an int or None");
  // Goes through the command line's parser as text for the same reasons as the jobs do. None has
  // been answered above with the command line's own limit.
  return cli::ParseMaxPoints(py::str(maxPoints).cast<std::string>());
}

// The record's NumPy type: the layout's fields under their names.
py::object RecordType(const PointPlan& plan, const RecordLayout& layout) {
  // The three lists are matched by position, so they must grow together; the lambda below is the
  // one place that appends to them. NumPy then takes each field's place from the offsets and not
  // from the order.
  py::list names, formats, offsets;
  auto field = [&](const std::string& name, const char* format, std::size_t offset) {
    names.append(py::str(name));
    formats.append(py::str(format));
    offsets.append(offset);
  };
  // The prefix keeps an axis apart from the key's own column, since NumPy refuses two fields of
  // one name: a sweep over vac has both swept_vac and vac. An axis that is not numeric holds
  // Python objects instead of doubles.
  for (std::size_t a = 0; a < plan.axes.size(); ++a)
    field("swept_" + std::string(plan.axes[a].name()), plan.axes[a].numeric() ? "f8" : "O",
          layout.sweptOffset(a));
  const auto& keys = cli::AllKeys();
  for (std::size_t k = 0; k < keys.size(); ++k) field(keys[k]->key, "f8", layout.keyOffset(k));
  const auto& columns = AnalysisColumns();
  for (std::size_t c = 0; c < layout.analysis; ++c) field(columns[c].key, "f8", layout.analysisOffset(c));
  field("complete", "?", layout.completeOffset());
  // Without texts the record has no text, message or problem fields, and their offsets must not be
  // used. FillTexts is the function that writes to them, and Sweep calls it only when texts were
  // asked for.
  if (layout.texts) {
    for (std::size_t k = 0; k < keys.size(); ++k)
      field(std::string(keys[k]->key) + "_text", "O", layout.textOffset(k));
    // Analysis texts are numbered on from the keys' texts: with n keys, analysis column 0 has text
    // index n. FillTexts uses the same numbering when it walks the text columns, so the two must
    // be changed together.
    for (std::size_t c = 0; c < layout.analysis; ++c)
      field(std::string(columns[c].key) + "_text", "O", layout.textOffset(keys.size() + c));
    field("messages", "O", layout.messagesOffset());
    field("problems", "O", layout.problemsOffset());
  }
  py::dict dtype;
  dtype["names"] = names;
  dtype["formats"] = formats;
  dtype["offsets"] = offsets;
  // Given explicitly so that NumPy steps from record to record by exactly layout.size(), the
  // stride that the raw writes into the array use. A different size would shift every record after
  // the first.
  dtype["itemsize"] = layout.size();
  return py::module_::import("numpy").attr("dtype")(dtype);
}

// Replaces the object held at a place in a record and needs the interpreter lock. The place must
// hold a valid reference or null, since what was there is released.
void PutObject(unsigned char* at, py::handle value) {
  PyObject* old = nullptr;
  // memcpy reads and writes the pointer because the place is only a byte address inside a record,
  // and this is well defined whatever its alignment.
  std::memcpy(&old, at, sizeof old);
  // The new reference is taken and stored before the old one is dropped. Dropping a reference can
  // run Python code, which must not find a dead pointer in the array, and the order also holds
  // when old and new are the same object.
  PyObject* now = value.inc_ref().ptr();
  std::memcpy(at, &now, sizeof now);
  Py_XDECREF(old);
}

// The names of the parts' axes (and a winding order's texts), point by point.
void FillPartNames(unsigned char* records, const PointPlan& plan, const RecordLayout& layout) {
  for (std::size_t a = 0; a < plan.axes.size(); ++a) {
    // Numeric axes hold plain doubles in their places, so storing an object pointer there would
    // corrupt them. This function handles the remaining axes only.
    if (plan.axes[a].numeric()) continue;
    std::vector<py::object> names;
    // Each text becomes one Python string shared by all records that use it, with PutObject taking
    // a reference for each record. An axis of 3 names over 3000 points makes 3 strings instead of
    // 3000.
    for (const std::string& t : plan.axes[a].texts) names.push_back(StrOf(t));
    for (std::size_t i = 0; i < plan.count; ++i) {
      PutObject(records + i * layout.size() + layout.sweptOffset(a), names[plan.indices(i)[a]]);
    }
  }
}

void FillTexts(unsigned char* records, const RecordLayout& layout, const TextColumns& texts) {
  for (std::size_t k = 0; k < texts.keys(); ++k) {
    std::vector<py::object> distinct;
    distinct.reserve(texts.distinct(k).size());
    for (const std::string& t : texts.distinct(k)) distinct.push_back(StrOf(t));
    for (std::size_t i = 0; i < texts.points(); ++i) {
      // Ids count from 1 in the list of distinct texts, so id 1 is distinct[0]. kNone marks a
      // point without a text for this column and must be tested before the subtraction.
      const std::uint32_t id = texts.at(k, i);
      PutObject(records + i * layout.size() + layout.textOffset(k),
                id == TextColumns::kNone ? py::handle(Py_None) : py::handle(distinct[id - 1]));
    }
  }
  for (std::size_t i = 0; i < texts.points(); ++i) {
    unsigned char* record = records + i * layout.size();
    PutObject(record + layout.messagesOffset(), ListOf(texts.messages(i)));
    PutObject(record + layout.problemsOffset(), ListOf(texts.problems(i)));
  }
}

py::object Sweep(py::handle vary, py::handle inputs, py::handle design, py::handle jobs, bool texts,
                 bool analysis, py::handle maxPoints, py::handle progress, const py::dict& keys) {
  // The limit and the thread count are checked before the inputs are read and any points are
  // planned, so a wrong argument is refused before any costly work or allocation.
  const std::size_t limit = MaxPointsOf(maxPoints);
  const unsigned threads = JobsOf(jobs);
  Inputs in = ReadInputs(inputs, design, keys);
  std::vector<Axis> axes = AxesOf(vary, limit);
  // Built from the members of the inputs other than the settings, which the next statement moves
  // away. Reading in.settings after that call would find it emptied.
  const PlanParts parts{in.parts, in.coreGiven, in.materialGiven, in.designSettings, in.analysis};
  const PointPlan plan = PlanPoints(std::move(in.settings), in.explicitKeys, std::move(axes), limit, parts);
  const RecordLayout layout{plan.axes.size(), cli::AllKeys().size(), texts,
                            analysis ? AnalysisColumns().size() : 0};
  // NumPy's new array holds None in its places of objects.
  py::array records = py::module_::import("numpy").attr("empty")(plan.count, RecordType(plan, layout));
  // The workers write through this bare pointer without Python. It stays valid because the array
  // is held by records to the end of the function and is neither resized nor handed out before the
  // return.
  unsigned char* base = static_cast<unsigned char*>(records.mutable_data());
  FillPartNames(base, plan, layout);
  std::optional<TextColumns> columns;
  // One column for each key and then one for each analysis figure, as the record's text fields are
  // numbered. The texts collect here in C++ memory because Python strings cannot be made while the
  // interpreter lock is released.
  if (texts) columns.emplace(cli::AllKeys().size() + layout.analysis, plan.count);
  // Every tenth of a second the calling thread takes the interpreter to see
  // Ctrl+C and to tell the progress callback.
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  auto tick = [&](std::size_t done) {
    // The last call gets through whatever the time: of 1000 points, done = 400 only 30 ms after
    // the previous report returns at once, while done = 1000 is always reported. The early return
    // also comes before the lock is taken, so frequent calls stay cheap.
    if (done < plan.count && Clock::now() - last < std::chrono::milliseconds(100)) return;
    last = Clock::now();
    py::gil_scoped_acquire hold;
    // Signal handlers run only when Python code or this call gives them the chance, and only on
    // the main thread. An error from a handler or from the callback leaves here as a C++ exception
    // carrying the Python error.
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    if (!progress.is_none()) progress(done, plan.count);
  };
  {
    py::gil_scoped_release free;
    RunSweepRecords(plan, threads, layout, base, columns ? &*columns : nullptr, 64, tick);
  }
  // Runs after the block above has ended and the interpreter lock is held again, which creating
  // the strings and storing the references both need.
  if (columns) FillTexts(base, layout, *columns);
  return records;
}

// For the benchmark: the seconds the walks of these designs (a list of
// mappings of inputs) take on this thread's walker, `rounds` times over,
// without Python.
double WalkSeconds(const py::list& designs, std::size_t rounds) {
  std::vector<std::vector<Setting>> all;
  // All conversion from Python happens here, before the clock starts, so the figure covers the
  // walks alone. Only the settings are kept; parts and analysis settings of a design do not take
  // part.
  for (py::handle d : designs) all.push_back(ReadInputs(d, py::none(), py::dict()).settings);
  py::gil_scoped_release free;
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t r = 0; r < rounds; ++r) {
    for (const auto& settings : all) ThreadWalker().run(settings);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

py::list KeyTable(bool analysis) {
  py::list out;
  for (const Key* k : cli::AllKeys()) {
    const ui::WindowId window = ui::WindowOf(k->page);
    py::dict row;
    row["key"] = py::str(k->key);
    row["page"] = ui::PageNumber(window);
    row["window"] = py::str(ui::WindowName(window));
    row["box"] = py::str(k->control);
    row["symbol"] = StrOf(k->symbolText());
    row["description"] = StrOf(k->descriptionText());
    row["unit"] = py::str(k->unit);
    row["default"] = StrOf(k->defaultText);
    row["role"] = py::str(cli::RoleName(*k));
    out.append(row);
  }
  // The parts, as corvane-cli keys lists them: a core chosen types its
  // texts; the module's designs do not carry the parts further.
  for (const auto& [key, label] :
       {std::pair{"core", "Core shape (catalogue)"}, std::pair{"material", "Core material (catalogue)"}}) {
    // The parts are no boxes of a page, so page, window and box are None here. The members are the
    // same as in the rows above, which lets a caller read each row alike.
    py::dict row;
    row["key"] = py::str(key);
    row["page"] = py::none();
    row["window"] = py::none();
    row["box"] = py::none();
    row["symbol"] = py::str(key);
    row["description"] = py::str(label);
    row["unit"] = py::str("");
    row["default"] = py::str("");
    row["role"] = py::str("part");
    out.append(row);
  }
  // The physical analysis's settings and figures, as keys --analysis lists them.
  if (analysis) {
    for (const std::vector<std::string>& r : cli::AnalysisKeyRows()) {
      // The columns are taken by position from the command line's table: 0 is the key, 3 the
      // description, 4 the unit, 5 the default and 6 the role. A change of the table's column
      // order has to be followed here.
      py::dict row;
      row["key"] = StrOf(r[0]);
      row["page"] = py::none();
      row["window"] = py::none();
      row["box"] = py::none();
      row["symbol"] = StrOf(r[0]);
      row["description"] = StrOf(r[3]);
      row["unit"] = StrOf(r[4]);
      row["default"] = StrOf(r[5]);
      row["role"] = StrOf(r[6]);
      // A setting is not a quantity, so the lookup gives null and its row has no method or
      // reference member. Callers should test for these two instead of expecting them in every
      // row.
      if (const fa::QuantityDesc* q = fa::FindQuantity(r[0])) {
        row["method"] = StrOf(q->method);
        row["reference"] = StrOf(q->reference);
      }
      out.append(row);
    }
  }
  return out;
}

}  // namespace
}  // namespace corvane::python

namespace cp = corvane::python;
namespace py = pybind11;

// The name must equal the extension's file name up to its suffix, because Python looks for an
// initialising function made from it. All the code below runs once, at the first import.
PYBIND11_MODULE(_corvane, m) {
  m.doc() = "The C++ side of the corvane package; use the package itself.";
  m.attr("__version__") = CORVANE_VERSION;

  // The exceptions: corvane.Error, and below it the command line's two kinds
  // of refusal.
  static PyObject* error = PyErr_NewExceptionWithDoc(
      "corvane.Error", "What the corvane module raises when it cannot do what it was asked.", nullptr,
      nullptr);
  // UsageError derives from both classes, so callers may catch it as corvane.Error or as the usual
  // ValueError. DesignFileError has corvane.Error alone as its base.
  const py::tuple usageBases = py::make_tuple(py::handle(error), py::handle(PyExc_ValueError));
  static PyObject* usageError =
      PyErr_NewExceptionWithDoc("corvane.UsageError",
                                "A call that cannot be carried out: an unknown key, a text for a result, a "
                                "value that is neither a text "
                                "nor a number, a range the command line's sweep would refuse. The message is "
                                "the command line's one-line "
                                "reason.",
                                usageBases.ptr(), nullptr);
  static PyObject* designFileError = PyErr_NewExceptionWithDoc(
      "corvane.DesignFileError",
      "A design file that cannot be read or saved; the message is the command line's one-line reason, naming "
      "the file and the key, or the line and column.",
      error, nullptr);
  // Setting an attribute takes a reference of its own. The static pointers keep theirs for the
  // life of the process, so the translator below can still raise these classes if a caller deletes
  // the attributes.
  m.attr("Error") = py::handle(error);
  m.attr("UsageError") = py::handle(usageError);
  m.attr("DesignFileError") = py::handle(designFileError);
  // The lambda captures nothing and reaches the classes through the static pointers. An exception
  // that none of the clauses names leaves it again, and pybind11 then offers it to the translators
  // registered before, which handle the standard C++ exceptions and Python's own.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const corvane::cli::UsageError& e) {
      PyErr_SetString(usageError, e.what());
    } catch (const corvane::cli::FileRefused& e) {
      // A build sheet that cannot be written, or its PDF module loaded: the
      // command line's reason, raised as its refusals are.
      PyErr_SetString(usageError, e.what());
    } catch (const cp::DesignFileRefused& e) {
      PyErr_SetString(designFileError, e.what());
    } catch (const cp::ExportRefused& e) {
      PyErr_SetString(error, e.what());
    }
  });

  // Done at import so that the place is known before the first report can be asked for.
  corvane::cli::UsePdfModuleAt(cp::PdfModulePlaces());

  // None of the three classes binds a constructor, so calling one from Python raises TypeError.
  // Their objects come from this module's own functions and properties.
  py::class_<cp::DesignFileObject>(m, "DesignFile",
                                   "A design file's inputs, as corvane.load() read them; design(design=file) "
                                   "walks them.")
      .def_property_readonly(
          "path", [](const cp::DesignFileObject& f) { return cp::FsDecoded(f.origin.path); },
          "The file's path.")
      .def_property_readonly(
          "name", [](const cp::DesignFileObject& f) { return cp::StrOf(f.origin.name); },
          "The file's name of the design, which titles its build sheet; empty for none.")
      .def_property_readonly(
          "notes", [](const cp::DesignFileObject& f) { return cp::StrOf(f.origin.notes); },
          "The file's notes.")
      .def_property_readonly(
          "inputs",
          [](const cp::DesignFileObject& f) { return cp::InputsOf(f.settings, f.parts, f.analysis); },
          "The texts the file gives a walk, by key: every input whose text is not its box's first text "
          "(the texts its core types among them), then the core and material it names and the analysis's "
          "settings it sets.")
      .def("__repr__", [](const cp::DesignFileObject& f) {
        return "<corvane.DesignFile " + py::repr(cp::FsDecoded(f.origin.path)).cast<std::string>() + ", " +
               std::to_string(f.settings.size()) + " inputs>";
      });

  py::class_<cp::AnalysisObject>(m, "Analysis", R"(The physical analysis of one design: Design.analysis.

Its figures and checks are those of ``corvane-cli design --analysis
--format json``: ``values`` and ``texts`` hold the JSON's values of the
analysis's settings and figures, the other attributes its "analysis"
member.

>>> a = corvane.design(core="PQ 26/20", material="N87").analysis
>>> a.core, a.material, a.units["b_peak"]
('PQ 26/20', 'N87', 'T')
>>> [c["key"] for c in a.checks if c["verdict"] == "failed"][:1]  # doctest: +SKIP
['current_density_primary']
)")
      .def_property_readonly(
          "values",
          [](cp::AnalysisObject& a) { return cp::Cached(a.values, [&] { return cp::AnalysisValues(a); }); },
          "Each setting and figure by key to its number (SI units, as ``units``), or None for a figure not "
          "available, the mode, the checks' and the notes' texts and a setting that is no number: the "
          "JSON's values.KEY.value.")
      .def_property_readonly(
          "texts",
          [](cp::AnalysisObject& a) { return cp::Cached(a.texts, [&] { return cp::AnalysisTexts(a); }); },
          "Each setting and figure by key to its text (the shortest that reads back to the value, \"CCM\" "
          "or \"DCM\", the failed checks' texts joined with \" | \"), None for a figure not available.")
      .def_property_readonly(
          "units",
          [](cp::AnalysisObject& a) { return cp::Cached(a.units, [] { return cp::AnalysisUnits(); }); },
          "Each setting and figure by key to its unit.")
      .def_property_readonly(
          "reasons",
          [](cp::AnalysisObject& a) { return cp::Cached(a.reasons, [&] { return cp::AnalysisReasons(a); }); },
          "Each figure that is not available, by key, to why not.")
      .def_property_readonly(
          "settings",
          [](const cp::AnalysisObject& a) {
            // Built anew at each read and not kept, so unlike the cached properties a caller may
            // change the dict without effect on later reads.
            py::dict out;
            for (const auto& s : corvane::flyback::analysis::kSettings)
              out[py::str(s.key)] = cp::StrOf(a.settings.text(static_cast<std::size_t>(s.id)));
            return out;
          },
          "The texts of the analysis's settings, each given or its default.")
      .def_property_readonly(
          "core",
          [](const cp::AnalysisObject& a) {
            return a.core.empty() ? py::object(py::none()) : py::object(cp::StrOf(a.core));
          },
          "The catalogue core analysed with, or None.")
      .def_property_readonly(
          "material",
          [](const cp::AnalysisObject& a) {
            return a.material.empty() ? py::object(py::none()) : py::object(cp::StrOf(a.material));
          },
          "The catalogue material analysed with, or None.")
      .def_property_readonly(
          "checks",
          [](cp::AnalysisObject& a) { return cp::Cached(a.checks, [&] { return cp::AnalysisChecks(a); }); },
          "One dict per check: key, title, limit, verdict (\"passed\", \"failed\" or \"not evaluated\"), "
          "value and limit_value (None when not evaluated) and text (why it failed or was not evaluated).")
      .def_property_readonly(
          "checks_failed", [](const cp::AnalysisObject& a) { return a.analysis.failedChecks(); },
          "The number of failed checks.")
      .def_property_readonly(
          "notes", [](const cp::AnalysisObject& a) { return cp::ListOf(a.analysis.noteTexts()); },
          "Where a classic page figure differs from its physical one by more than 10 %, one text each.")
      .def_property_readonly(
          "methods",
          [](cp::AnalysisObject& a) { return cp::Cached(a.methods, [] { return cp::AnalysisMethods(); }); },
          "Each figure by key to its label, method and reference.")
      .def_property_readonly(
          "not_modelled",
          [](const cp::AnalysisObject&) {
            py::list out;
            for (const char* t : corvane::flyback::analysis::kNotModelled) out.append(cp::StrOf(t));
            return out;
          },
          "What the analysis does not model, one line each.")
      .def(
          "_repr_html_",
          [](const cp::AnalysisObject& a) {
            return cp::StrOf(cp::AnalysisHtml(a.analysis, a.core, a.material));
          },
          "Every figure, the failed checks and the notes as a notebook shows them.")
      .def("__repr__", &cp::AnalysisSummary);

  py::class_<cp::DesignObject>(m, "Design", R"(One design walked through the four wizard pages.

Made by corvane.design(). Its figures are the boxes' texts exactly as
``corvane-cli design --format json`` gives them.

>>> d = corvane.design(vac=230)
>>> d.complete, d.values["total_loss"], d.texts["mode"]
(True, 4.29, 'DCM')
>>> d.pages["frmFB4"]["Text8"]
'4.29'
)")
      .def_property_readonly(
          "values",
          [](cp::DesignObject& d) { return cp::Cached(d.values, [&] { return cp::ValuesOf(d.design); }); },
          "Every key, inputs and results, to the number its box's text reads as (the strict reading the "
          "calculations use, of the text without its closing line end), or None for a text that is no number "
          "and a page the walk did not reach: the JSON's values.KEY.value.")
      .def_property_readonly(
          "texts",
          [](cp::DesignObject& d) { return cp::Cached(d.texts, [&] { return cp::TextsOf(d.design); }); },
          "Every key to its box's exact text (line ends included), None for a page the walk did not reach.")
      .def_property_readonly(
          "units", [](cp::DesignObject& d) { return cp::Cached(d.units, [] { return cp::UnitsOf(); }); },
          "Every key to its unit, empty for ratios, counts and names.")
      .def_property_readonly(
          "pages",
          [](cp::DesignObject& d) { return cp::Cached(d.pages, [&] { return cp::PagesOf(d.design); }); },
          "The boxes of each page as the JSON has them: window name (frmFB, frmFB2, FrmFB3, frmFB4) to a "
          "dict "
          "of control name to text in the page's order (page 4's mode caption Label27 last), or None for a "
          "page the walk did not reach.")
      .def_property_readonly(
          "inputs",
          [](cp::DesignObject& d) {
            return cp::Cached(d.inputs,
                              [&] { return cp::InputsOf(d.settings, d.design.parts, d.design.analysis); });
          },
          "The texts the walk was given, by key: the design file's, then the call's (the texts a core types "
          "among them), then the core and material the design names and the analysis's settings given.")
      .def_property_readonly(
          "messages", [](const cp::DesignObject& d) { return cp::ListOf(d.design.messages); },
          "Every message a window would have shown, in order.")
      .def_property_readonly(
          "problems", [](const cp::DesignObject& d) { return cp::ListOf(d.design.problems); },
          "What kept the design from being complete, each naming the key with its window and box: a Next "
          "that refused, or a calculation that could not complete.")
      .def_property_readonly(
          "complete", [](const cp::DesignObject& d) { return d.design.complete(); },
          "Whether the walk reached page 4 with every calculation complete (exit status 0 of the command "
          "line).")
      .def_property_readonly(
          "design_file", [](const cp::DesignObject& d) { return cp::FsDecoded(d.origin.path); },
          "The path of the design file the inputs came from, or None.")
      .def(
          "save",
          [](const cp::DesignObject& d, py::handle path, py::handle name, py::handle notes) {
            const std::string file = cp::PathOf(path);
            // None means not given and falls back to the name the inputs came with. An empty
            // string is a given name and replaces it, and the notes follow the same rule.
            const std::string named = name.is_none() ? d.origin.name : cp::Utf8Of(name, "name");
            const std::string noted = notes.is_none() ? d.origin.notes : cp::Utf8Of(notes, "notes");
            corvane::FileResult saved;
            {
              // The path, name and notes are C++ strings by now, so the file can be written
              // without the interpreter lock. The result is declared outside the block so that a
              // refusal is raised after the lock is back.
              py::gil_scoped_release free;
              saved = corvane::ui::SaveDesignFile(
                  file, corvane::ui::DesignFileOf(d.design, d.settings, named, noted, d.origin.vendor));
            }
            if (!saved) throw cp::DesignFileRefused(saved.reason());
          },
          py::arg("path"), py::arg("name") = py::none(), py::arg("notes") = py::none(),
          R"(Saves the design file of this walk, as ``--save`` does.

The file holds the texts the walk was given (else each box's first text),
so that opening it walks the same walk. It is written to a temporary file
beside it and renamed over it; a failure leaves the old file as it was and
raises DesignFileError. name and notes default to those of the design file
the inputs came from.

>>> corvane.design(vo_rated=19).save(path, name="19 V")  # doctest: +SKIP
)")
      .def(
          "report",
          [](const cp::DesignObject& d, py::handle path) {
            const std::string file = cp::PathOf(path);
            // Held to the end of the call. If WriteSheet throws, unwinding takes the lock back
            // before the exception reaches the translator, which needs it to set the Python error.
            py::gil_scoped_release free;
            corvane::cli::WriteSheet(file, d.design, d.settings, d.origin.path, d.origin.name, d.origin.notes,
                                     d.origin.vendor);
          },
          py::arg("path"),
          R"(Writes the build sheet, HTML or PDF by the path's extension, as ``corvane-cli report``.

Another extension or a file that cannot be written raises UsageError.

>>> corvane.design().report("sheet.pdf")  # doctest: +SKIP
)")
      .def_property_readonly(
          "analysis",
          [](cp::DesignObject& d) {
            // Computed at the first read and then kept, so a design whose analysis nobody asks for
            // does not pay for it. The object is moved into a Python object of its own, which may
            // outlive the Design.
            return cp::Cached(d.analysis, [&] { return py::cast(cp::AnalysisOfDesign(d)); });
          },
          R"(The physical analysis of the design (an Analysis), as ``--analysis`` gives it.

It is of the catalogue core and material the design names (``core=``,
``material=`` or its design file) with the analysis's settings it was
given (``t_ambient``, ``winding_order``, ``insulation``, ``clamp_ratio``,
``j_limit``), and never changes the pages' figures. A figure it cannot
give is None with its reason in ``reasons``.

>>> a = corvane.design(core="ETD 29/16/10", material="N87").analysis
>>> a.values["p_core"], a.units["p_core"]  # doctest: +SKIP
(0.0998..., 'W')
)")
      .def(
          "to_json",
          [](const cp::DesignObject& d, bool analysis) {
            std::ostringstream out;
            // A null pointer asks for the walk alone; otherwise the design's own analysis settings
            // are passed. The text is written afresh at each call and nothing is cached.
            corvane::cli::WriteJson(out, d.design, analysis ? &d.design.analysis : nullptr);
            return cp::StrOf(out.str());
          },
          py::arg("analysis") = false,
          "The walk as ``corvane-cli design --format json`` writes it (with ``--analysis`` when "
          "analysis is true), character for character.")
      .def(
          "to_mas",
          [](const cp::DesignObject& d) {
            const corvane::interchange::MasExport e =
                corvane::interchange::ExportMas(d.design, {}, d.origin.vendor);
            // ok() is true exactly when there is no refusal text, so the document is read only
            // after this test. The refusal becomes corvane.Error itself, which is not a
            // ValueError, unlike the refusals of a wrong argument.
            if (!e.ok()) throw cp::ExportRefused("cannot export: " + e.refusal);
            return cp::StrOf(corvane::interchange::MasText(e.document));
          },
          R"(The design as a MAS 1.0.0 document, the text ``corvane-cli export --format mas`` writes.

A design whose walk is incomplete, that names no catalogue core or
material, or whose figures MAS cannot hold raises corvane.Error with the
command line's reason ("cannot export: ...").

>>> import json
>>> json.loads(corvane.design(...).to_mas())["magnetic"]["coil"]  # doctest: +SKIP
)")
      .def(
          "_repr_html_",
          [](const cp::DesignObject& d) {
            // A design on catalogue parts shows its analysis's key figures too.
            if (d.design.parts.empty()) return cp::StrOf(cp::NotebookHtml(d.design, d.origin));
            // Computed for this call and not taken from the cached analysis property, since the
            // design is const here. It is a local whose address is passed on, so it has to live
            // until the HTML has been built.
            const corvane::flyback::analysis::Analysis a =
                corvane::cli::AnalysisOf(d.design, d.design.analysis);
            return cp::StrOf(cp::NotebookHtml(d.design, d.origin, &a));
          },
          "The key figures and the loss budget as a notebook shows them.")
      .def("__repr__", &cp::Summary);

  // Any keyword other than inputs and design falls into keys and is read as an input. Design can
  // be given by keyword only, so a second positional argument is an error and not taken for a
  // design.
  m.def(
      "_design",
      [](py::handle inputs, py::handle design, const py::kwargs& keys) {
        return cp::Walk(cp::ReadInputs(inputs, design, keys, true));
      },
      py::arg("inputs") = py::none(), py::kw_only(), py::arg("design") = py::none());
  // None of these arguments has a default, so the Python side must pass each one, with None where
  // nothing was chosen.
  m.def("_sweep", &cp::Sweep, py::arg("vary"), py::arg("inputs"), py::arg("design"), py::arg("jobs"),
        py::arg("texts"), py::arg("analysis"), py::arg("max_points"), py::arg("progress"), py::arg("keys"));
  m.def("_keys", &cp::KeyTable, py::arg("analysis") = false);
  m.def("_listing", &cp::Listing, py::arg("kind"), py::arg("format"), py::arg("filters"));
  m.def(
      "_load", [](py::handle path) { return cp::OpenDesign(cp::PathOf(path)); }, py::arg("path"));
  m.def("_walk_seconds", &cp::WalkSeconds, py::arg("designs"), py::arg("rounds"));
}
