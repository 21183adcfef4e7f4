// A design search's space: the texts every candidate shares and the axes
// it varies, each candidate one point of their cartesian product; and the
// order the search walks them in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "flyback/fields.h"
#include "wizard/analysis_settings.h"
#include "wizard/part_choice.h"
#include "wizard/walk.h"

namespace corvane::search {

// A candidate's number in its space: the place of its point in the product
// of the axes, the last axis varying fastest (the row order of a sweep of
// the same grid). Shown to people counting from 1.
using Candidate = std::uint64_t;

// The value i of a range FROM + i × STEP, computed afresh for each i so that
// no error piles up. Where i × STEP cancels FROM to a billionth of both, the
// value is zero (never "-0"); a value merely small beside the step stays.
double RangeValue(double from, double step, std::size_t i);

// The number of pages whose texts a candidate gives; an axis that reaches
// no page (an input of an analysis after the walk) counts as this page.
inline constexpr int kAfterPages = static_cast<int>(flyback::kPageCount);

// One varied quantity: its number of values and, for value j, the texts
// it gives the walk (a key its own box; a catalogue core the boxes it fills,
// before the shared texts so that an explicit text wins) and the part it
// names, and value j as a listing shows it. `fields` are every input field
// its values may give a text.
struct Axis {
  std::string name;
  std::vector<const flyback::FieldDesc*> fields;
  std::size_t count = 0;
  std::function<void(std::size_t j, std::vector<ui::Setting>& out)> texts;  // appends to `out`
  std::function<std::string(std::size_t j)> label;
  bool typedFirst = false;                                     // its texts go before the shared ones
  enum class Part { None, Core, Material } part = Part::None;  // the part value j names: label(j)
  // A setting of the physical analysis (its key) whose text is label(j);
  // empty for an axis of the pages' inputs. It types nothing.
  std::string setting;

  // The first page any of its fields is on (0 for page 1), kAfterPages for none.
  int page() const;
};

// An axis of the values FROM + j × STEP (j below count) of one key, each
// given as its shortest text.
Axis RangeAxis(const flyback::FieldDesc& key, double from, double step, std::size_t count);
// An axis of these texts of one key.
Axis ListAxis(const flyback::FieldDesc& key, std::vector<std::string> texts);
// An axis of these texts of a setting of the physical analysis (such as
// winding_order), which reaches no page.
Axis SettingAxis(std::string_view key, std::vector<std::string> texts);
// An axis of catalogue cores by name (each typing its figures, as choosing
// it does) or of materials (which type nothing).
Axis CoreAxis(std::vector<std::string> names);
Axis MaterialAxis(std::vector<std::string> names);

struct Space {
  std::vector<ui::Setting> settings;  // the texts every candidate is given
  ui::PartChoice parts;               // the parts every candidate names, unless an axis names its own
  std::vector<Axis> axes;

  // The product of the axes' counts (1 without axes, 0 when an axis is
  // empty); the caller keeps it within a limit it states.
  std::uint64_t count() const;
  // The index into each axis of a candidate.
  void indices(Candidate c, std::vector<std::size_t>& at) const;
  Candidate candidate(const std::vector<std::size_t>& at) const;
  // A candidate's texts, in the order a sweep of the same grid gives them:
  // the texts of the axes that type first, the shared settings, then the
  // other axes' texts; and the parts it names.
  void fill(const std::vector<std::size_t>& at, std::vector<ui::Setting>& out, ui::PartChoice& parts) const;
  std::vector<ui::Setting> settingsOf(Candidate c) const;
  ui::PartChoice partsOf(Candidate c) const;
  // `base` with the texts the setting axes give the analysis at `at`.
  ui::AnalysisSettings analysisOf(const std::vector<std::size_t>& at, const ui::AnalysisSettings& base) const;
  ui::AnalysisSettings analysisOf(Candidate c, const ui::AnalysisSettings& base) const;
  bool variesAnalysis() const;
  // The walk of a candidate on a new page flow.
  ui::Design walk(Candidate c) const;
  // Each axis's value of a candidate as its listing shows it.
  std::vector<std::string> labels(Candidate c) const;
};

// The order the search walks a space in: the axes stably ordered by the
// first page they reach, earlier pages outermost, so that consecutive
// candidates share their first pages and a walker goes back to them
// instead of walking them again; within page 3 the axes that reach the
// primary winding's width (ReachesPrimaryWidth) first. Position p of the
// walk is a point of that product, the walk's last axis fastest.
class WalkOrder {
 public:
  explicit WalkOrder(const Space& space);
  // The index into each of the space's axes (in the space's order) of the
  // candidate at position p.
  void indices(std::uint64_t p, std::vector<std::size_t>& at) const;
  std::uint64_t positionOf(Candidate c) const;

 private:
  const Space* space_;
  std::vector<std::size_t> order_;  // the space's axes, outermost first
};

}  // namespace corvane::search
