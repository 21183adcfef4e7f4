// The batch calculator: the four wizard pages walked without a display, as a
// designer pasting values would, and the outputs of such walks (JSON, a
// readable report, CSV rows and an SVG plot of the loss budget).
//
// Every figure comes from the same page classes the windows drive, so a
// design's texts are the windows' texts to the character. Each walk owns its
// page flow and design record; walks share nothing and run side by side.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ui/pages/window_model.h"

namespace corvane::cli {

// The wizard pages in walk order; a page's index in this array is its number
// less one.
inline constexpr std::array<ui::WindowId, 4> kPages = {ui::WindowId::Electrical, ui::WindowId::Transformer,
                                                       ui::WindowId::Winding, ui::WindowId::Loss};
inline constexpr int kPageCount = 4;
inline constexpr const char* kModeLabel = "Label27";  // page 4's conduction mode

// 1 to 4 for the wizard pages.
int PageNumber(ui::WindowId page);

// How a window names one of its boxes (or page 4's mode label): the group it
// stands in, the symbol beside it, the description, and the unit. Symbols and
// descriptions are the windows' captions without their line ends; where a
// window gives a box no description, the quantity it shows is named instead.
struct BoxLabel {
  ui::WindowId page;
  const char* box;
  const char* group;
  const char* symbol;
  const char* description;
  const char* unit;  // empty for ratios, counts and names
};

// Every box of the four pages and the mode label, page by page, in the order
// the windows show them.
const std::vector<BoxLabel>& BoxLabels();
const BoxLabel* FindBoxLabel(ui::WindowId page, std::string_view box);

// An input box that a walk can be given a text for.
struct Key {
  const char* name;
  ui::WindowId page;
  const char* box;
};

// Every key, page by page, in the order of the boxes' names.
const std::vector<Key>& Keys();
const Key* FindKey(std::string_view name);
// The text the key's box starts with when its page is created.
const std::string& DefaultText(const Key& key);

struct Setting {
  const Key* key;
  std::string text;
};

// The boxes of each page in the order the page declares them: the order of
// the JSON objects and the CSV columns. The same for every walk.
const std::array<std::vector<std::string>, kPageCount>& PageBoxes();

// What one walk leaves.
struct Design {
  // Per page, whether the walk reached it, and then its box texts in the
  // order of PageBoxes().
  std::array<bool, kPageCount> reached{};
  std::array<std::vector<std::string>, kPageCount> texts;
  std::string mode;  // page 4's Label27, when reached
  // Every message a window showed, in order.
  std::vector<std::string> messages;
  // What kept the design from being complete, each naming its page and box:
  // a Next gate that refused (the walk stopped there), or a calculation that
  // could not complete (the walk went on, the page kept earlier results).
  std::vector<std::string> problems;
  bool stopped = false;  // a gate refused

  bool complete() const { return problems.empty() && reached[kPageCount - 1]; }
  // The text of a box, nullptr when the page was not reached or has no such
  // box. kModeLabel names page 4's mode label.
  const std::string* text(ui::WindowId page, std::string_view box) const;
};

// One first walk through the wizard with the given texts. A later setting
// of the same key replaces an earlier one.
Design RunDesign(const std::vector<Setting>& settings);

// A command line that cannot be carried out; the text is the one-line reason.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxSweepPoints = 1'000'000;

// The values of a sweep: from + i × step for i below count, each computed
// afresh so that no error piles up over a long range. A value within a
// billionth of a step of zero is zero.
struct SweepPlan {
  const Key* key = nullptr;
  double from = 0;
  double step = 1;
  std::size_t count = 0;

  double value(std::size_t i) const;
  // The shortest text of the value, as the walk is given it.
  std::string valueText(std::size_t i) const;
};

// Checks the bounds and counts the points: TO is included when it lies on
// the grid within rounding. Throws UsageError for an unknown key, a bound
// that is not a number, a step of 0 or of the wrong sign, or too many points.
SweepPlan PlanSweep(std::string_view key, std::string_view from, std::string_view to, std::string_view step);

// Receives each point of a sweep, in order of i, on the calling thread.
using SweepSink = std::function<void(std::size_t i, const std::string& value, const Design& design)>;

// Runs one independent walk per point on `threads` threads and hands the
// results to `sink` in order. `settings` apply to every point; the swept key
// is set last.
void RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads,
              const SweepSink& sink);
std::vector<Design> RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads);
// Every core of the machine, at least one.
unsigned AllThreads();

// Outputs. Texts are written exactly, with bytes that are not UTF-8 replaced
// by U+FFFD so that every output stays valid UTF-8.
std::string JsonString(std::string_view text);  // quoted and escaped
void WriteJson(std::ostream& out, const Design& design);
void WriteReport(std::ostream& out, const Design& design);
void WriteKeys(std::ostream& out);
void WriteKeysJson(std::ostream& out);

// The swept value, one column per box of the JSON named window.control, then
// the messages joined with " | ". Pages a walk did not reach give empty cells.
std::string CsvField(std::string_view text);
void WriteCsvHeader(std::ostream& out, const Key& key);
void WriteCsvRow(std::ostream& out, const std::string& value, const Design& design);

// Page 4's loss budget against the swept key. A point that is not complete
// is a gap in every line.
class LossPlot {
 public:
  struct Series {
    const char* id;
    const char* box;  // on frmFB4
    const char* name;
    const char* colour;
    const char* dash;  // stroke-dasharray, empty for a solid line
  };
  static const std::array<Series, 5>& AllSeries();

  explicit LossPlot(const Key& key);
  void add(double x, const Design& design);
  void write(std::ostream& out) const;

 private:
  const Key& key_;
  std::vector<double> x_;
  std::array<std::vector<double>, 5> y_;  // NaN marks a gap; never written
  std::size_t gaps_ = 0;
};

// The whole program: runs the command line `args` (without the program
// name) and gives the exit code: 0 when every walk reached page 4 complete,
// 1 when a gate refused or a calculation could not complete, 2 for a usage
// error.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const char* Usage();

}  // namespace corvane::cli
