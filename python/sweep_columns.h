// Sweeps for the Python module: the points of a sweep or grid whose ranges
// are the command line's --vary ranges or lists of texts, walked by the
// batch calculator's point runner and written as records of numbers (one
// per varied key, one per key, whether complete), with the texts of every
// key kept on request. Nothing here knows Python: the module hands in the
// memory of a NumPy array and turns the kept texts into Python strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/keys.h"
#include "cli/sweep.h"
#include "flyback/analysis.h"
#include "wizard/analysis_settings.h"
#include "wizard/part_choice.h"

namespace corvane::python {

using cli::Design;
using cli::Key;
using cli::Setting;

// One varied key: a range, as `sweep --vary KEY=FROM:TO:STEP` takes it, or
// the texts of a list, in order; or a part (core or material) over
// catalogue names, as `--vary-list core=A,B`, whose core types its texts
// before the other settings of a point.
struct Axis {
  const Key* key = nullptr;  // nullptr for a part
  std::optional<cli::SweepPlan> range;
  std::vector<std::string> texts;                     // when there is no range; a part's catalogue names
  std::string_view part;                              // ui::kCoreKey or ui::kMaterialKey; empty for a key
  std::vector<std::vector<Setting>> typed;            // a core's texts, by name
  std::vector<const catalogue::Shape*> cores;         // a core axis's shapes, by name
  std::vector<const catalogue::Material*> materials;  // a material axis's, by name

  // A setting of the physical analysis the axis varies instead of a key
  // (as the command line's --vary-list winding_order=...): it types nothing,
  // and each point's analysis takes the point's text of it.
  std::string setting;
  // The key's, the part's or the setting's name: "vac", "core", "j_limit".
  std::string_view name() const {
    return key ? std::string_view(key->key) : !part.empty() ? part : std::string_view(setting);
  }
  // Whether its swept field holds the number of each text (a key's, a
  // range's, a numeric setting's), else the text itself (a part's name, a
  // winding order).
  bool numeric() const { return key || range || ui::IsNumericAnalysisSetting(setting); }
  std::size_t count() const { return range ? range->count : texts.size(); }
  // The text the walk is given at index i.
  std::string text(std::size_t i) const { return range ? range->valueText(i) : texts[i]; }
};

// The range KEY=FROM:TO:STEP; a UsageError with the command line's reason
// for --vary.
Axis RangeAxis(std::string_view key, std::string_view from, std::string_view to, std::string_view step,
               std::size_t maxPoints);
// The texts of a list; a UsageError for a key that is no input or no text.
// For core and material, catalogue names, each checked (a UsageError names
// the closest) and kept as the catalogue names it.
Axis ListAxis(std::string_view key, std::vector<std::string> texts);

// The catalogue parts and the physical analysis's settings of every point,
// and how many of the settings are the design file's (or an earlier
// design's): a varied core replaces those of them its texts set.
struct PlanParts {
  ui::PartChoice parts;
  bool coreGiven = false, materialGiven = false;  // beside the design's
  std::size_t designSettings = 0;
  ui::AnalysisSettings analysis;
};

// Every point of the axes' cartesian product, the last varying fastest, as
// the command line's grids: point i takes index i_k of axis k, where
// i = ((i_0 × n_1 + i_1) × n_2 + i_2) …
struct PointPlan {
  std::vector<Setting> settings;  // every point's, before the varied keys
  std::vector<Axis> axes;
  std::size_t count = 0;
  // The parts every point names (a part's axis names its own) and the
  // analysis's settings.
  const catalogue::Shape* core = nullptr;
  const catalogue::Material* material = nullptr;
  ui::AnalysisSettings analysis;

  std::vector<std::size_t> indices(std::size_t i) const;
  // Whether an axis gives no key's text: a part's or a setting's.
  bool variesParts() const;
  // The analysis's settings of the point at `at`: the plan's, with the
  // setting axes' texts.
  ui::AnalysisSettings analysisAt(const std::vector<std::size_t>& at) const;
};

// Checks the axes as the command line checks --vary (at least one, at most
// kMaxGridKeys, at most `maxPoints` points in all) and that none of
// `explicitKeys` (the keys given beside the file's) is also varied.
// A part's axis beside the same part given is refused, as the command
// line's --set core beside --vary-list core.
PointPlan PlanPoints(std::vector<Setting> settings, const std::vector<const Key*>& explicitKeys,
                     std::vector<Axis> axes, std::size_t maxPoints, const PlanParts& parts = {});

// The physical analysis's columns of a sweep, as the keyed CSV's with
// --analysis: each setting, then every figure but the notes.
struct AnalysisColumn {
  const char* key;
  const flyback::analysis::SettingDesc* setting = nullptr;    // a setting's column
  const flyback::analysis::QuantityDesc* quantity = nullptr;  // else a figure's
};
const std::vector<AnalysisColumn>& AnalysisColumns();
// The cell of a column, as the CSV holds it before its quoting; false for
// an empty cell of a figure not available.
bool AnalysisCell(std::string& out, const AnalysisColumn& c, const flyback::analysis::Analysis& a,
                  const ui::AnalysisSettings& settings);

// Where a record's fields lie: a double per axis (the value of the text the
// point gave its key, NaN for a text that is no number; for a part's axis a
// pointer-sized place the caller fills with its name), a double per key of
// cli::AllKeys() (the number its text reads as, NaN when it reads as none or
// the page was not reached), a double per analysis column when asked (the
// figure's value, the number a setting's text reads as, NaN for none and
// for the mode's and the checks' texts), a byte for complete(), and, when
// texts are kept, one pointer-sized place per key and analysis column and
// two more for the messages and the problems, which the caller fills. The
// size is a multiple of 8.
struct RecordLayout {
  std::size_t axes = 0, keys = 0;
  bool texts = false;
  std::size_t analysis = 0;  // the analysis's columns, 0 without

  std::size_t sweptOffset(std::size_t axis) const { return 8 * axis; }
  std::size_t keyOffset(std::size_t key) const { return 8 * (axes + key); }
  std::size_t analysisOffset(std::size_t column) const { return 8 * (axes + keys + column); }
  std::size_t completeOffset() const { return 8 * (axes + keys + analysis); }
  std::size_t textOffset(std::size_t key) const { return completeOffset() + 8 + 8 * key; }
  std::size_t messagesOffset() const { return textOffset(keys + analysis); }
  std::size_t problemsOffset() const { return messagesOffset() + 8; }
  std::size_t size() const { return texts ? problemsOffset() + 8 : completeOffset() + 8; }
};

// The texts of every point, each column's distinct texts kept once.
class TextColumns {
 public:
  static constexpr std::uint32_t kNone = 0;  // a page not reached

  explicit TextColumns(std::size_t keys, std::size_t points);
  // Point i's text of key k (nullptr: none); the points come in order.
  void add(std::size_t k, const std::string* text);
  void addMessages(std::size_t i, const std::vector<std::string>& messages,
                   const std::vector<std::string>& problems);

  std::size_t keys() const { return columns_.size(); }
  std::size_t points() const { return points_; }
  // Point i's text of key k: kNone or the index + 1 into distinct(k).
  std::uint32_t at(std::size_t k, std::size_t i) const { return columns_[k].ids[i]; }
  const std::vector<std::string>& distinct(std::size_t k) const { return columns_[k].distinct; }
  const std::vector<std::string>& messages(std::size_t i) const;
  const std::vector<std::string>& problems(std::size_t i) const;

 private:
  struct Column {
    std::vector<std::uint32_t> ids;
    std::vector<std::string> distinct;
    std::unordered_map<std::string, std::uint32_t> index;
  };
  std::vector<Column> columns_;
  std::size_t points_;
  // Only the points that met any, by point.
  std::unordered_map<std::size_t, std::pair<std::vector<std::string>, std::vector<std::string>>> notes_;
};

// Walks every point of the plan on `threads` threads, each on a walker of
// its own (search::VisitChunks, the chunks handed on by whichever thread
// finds the next one ready), and writes point i's record at
// records + i × layout.size(), its texts into `texts` when given (the
// keys', then the analysis columns', in order of the points).
// `tick(done)` runs on the calling thread after a chunk it walked once at
// least `tickEvery` more points are done, and at the end; what it throws
// ends the run and is thrown on.
void RunSweepRecords(const PointPlan& plan, unsigned threads, const RecordLayout& layout,
                     unsigned char* records, TextColumns* texts, std::size_t tickEvery,
                     const std::function<void(std::size_t)>& tick);

// The number a text reads as, as the JSON's "value" (cli::ValueOf), NaN for none.
double NumberOf(const std::string* text);

}  // namespace corvane::python
