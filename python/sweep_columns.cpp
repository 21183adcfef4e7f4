/*
 * Plans the points of a sweep and walks them on several threads, writing each point as a binary
 * record of fixed size and, where asked, its texts too. RangeAxis and ListAxis make the axes,
 * PlanPoints joins them with the fixed settings, and RunSweepRecords walks the plan. A point is
 * known by its number, from which PointPlan::indices derives its place on each axis. Records are
 * written straight to their place by the walking thread, while texts wait in slots and enter
 * TextColumns in point order.
 */
#include "python/sweep_columns.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

#include "cli/formats.h"
#include "cli/text_support.h"
#include "core/shortest_number.h"
#include "wizard/design_analysis.h"
#include "wizard/parts.h"

namespace corvane::python {

using cli::UsageError;

Axis RangeAxis(std::string_view key, std::string_view from, std::string_view to, std::string_view step,
               std::size_t maxPoints) {
  // The range is put back into the command line's form, such as key=10:20:5, so that
  // cli::PlanRange reads it and applies maxPoints.
  const std::string axisText =
      std::string(key) + '=' + std::string(from) + ':' + std::string(to) + ':' + std::string(step);
  Axis axis;
  axis.range = cli::PlanRange(axisText, maxPoints);
  // The key and the setting are repeated outside the range so that later steps read them alike for
  // ranges and lists.
  axis.key = axis.range->key;
  axis.setting = axis.range->setting;
  return axis;
}

// An axis varies a part, an analysis setting or a key of the walk, tried in that order. The first
// two leave `key` null, which PointPlan::variesParts relies on.
Axis ListAxis(std::string_view key, std::vector<std::string> texts) {
  Axis axis;
  if (key == ui::kCoreKey || key == ui::kMaterialKey) {
    axis.part = key == ui::kCoreKey ? ui::kCoreKey : ui::kMaterialKey;
    const std::string shown = "--vary-list " + std::string(axis.part);
    if (texts.empty()) throw UsageError(shown + ": no values given");
    for (std::string& name : texts) {
      if (name.empty()) throw UsageError(shown + ": an empty text in the list");
      if (axis.part == ui::kCoreKey) {
        const ui::CoreLookup core = ui::LookUpCore(name);
        if (!core.shape) throw UsageError(shown + ": " + core.reason);
        // The catalogue's own spelling replaces the given one. Position n of `texts`, `cores` and
        // `typed` must describe the same core, since a point uses one index for all three.
        name = std::string(core.shape->name);
        axis.cores.push_back(core.shape);
        axis.typed.push_back(ui::CoreTexts(*core.shape));
      } else {
        const ui::MaterialLookup material = ui::LookUpMaterial(name);
        if (!material.material) throw UsageError(shown + ": " + material.reason);
        name = std::string(material.material->name);
        axis.materials.push_back(material.material);
      }
    }
    axis.texts = std::move(texts);
    return axis;
  }
  if (ui::IsAnalysisSetting(key)) {
    // As the command line's --vary-list of a setting: texts it reads.
    axis.setting = std::string(key);
    const std::string shown = "--vary-list " + axis.setting;
    if (texts.empty()) throw UsageError(shown + ": no values given");
    for (const std::string& text : texts) {
      if (text.empty()) throw UsageError(shown + ": an empty text in the list");
      // The texts are checked while the axis is made, so a bad one stops the sweep before any
      // point is walked.
      if (const std::string problem = ui::AnalysisSettingProblem(axis.setting, text); !problem.empty())
        throw UsageError(shown + ": " + problem);
    }
    axis.texts = std::move(texts);
    return axis;
  }
  axis.key = cli::FindKey(key);
  if (!axis.key) throw UsageError("--vary " + cli::Shown(key) + ": " + cli::NotAnInput(key));
  // For a key of the walk only an empty list is refused here; the texts themselves, empty ones
  // included, go on as given.
  if (texts.empty()) throw UsageError("--vary " + ui::NamedField(*axis.key) + ": no values given");
  axis.texts = std::move(texts);
  return axis;
}

// Reads the point number as digits whose bases are the axes' counts, with the last axis changing
// fastest. With counts 3 and 4, point 7 gives 7 % 4 = 3 for the last axis, then 7 / 4 = 1 for the
// first, so {1, 3}.
std::vector<std::size_t> PointPlan::indices(std::size_t i) const {
  std::vector<std::size_t> at(axes.size());
  for (std::size_t k = axes.size(); k-- > 0;) {
    at[k] = i % axes[k].count();
    i /= axes[k].count();
  }
  return at;
}

// True for a varied analysis setting as well as for a core or material, since none of them has a
// key.
bool PointPlan::variesParts() const {
  for (const Axis& a : axes) {
    if (!a.key) return true;
  }
  return false;
}

ui::AnalysisSettings PointPlan::analysisAt(const std::vector<std::size_t>& at) const {
  ui::AnalysisSettings out = analysis;
  for (std::size_t a = 0; a < axes.size(); ++a) {
    // The axis's text replaces the plan's own text for that setting at this point; other settings
    // keep the plan's.
    if (!axes[a].setting.empty()) out.set(axes[a].setting, axes[a].text(at[a]));
  }
  return out;
}

PointPlan PlanPoints(std::vector<Setting> settings, const std::vector<const Key*>& explicitKeys,
                     std::vector<Axis> axes, std::size_t maxPoints, const PlanParts& parts) {
  if (axes.empty()) throw UsageError("--vary: no range given");
  if (axes.size() > cli::kMaxGridKeys) {
    throw UsageError("--vary: at most " + std::to_string(cli::kMaxGridKeys) + " keys, not " +
                     std::to_string(axes.size()));
  }
  PointPlan plan;
  plan.count = 1;
  for (std::size_t a = 0; a < axes.size(); ++a) {
    for (std::size_t b = 0; b < a; ++b) {
      // Axes are compared by name because parts and analysis settings have a null key, by which
      // two different ones would look the same.
      if (axes[b].name() == axes[a].name()) {
        throw UsageError("--vary " +
                         (axes[a].key ? ui::NamedField(*axes[a].key) : std::string(axes[a].name())) +
                         " is varied twice");
      }
    }
    if ((axes[a].part == ui::kCoreKey && parts.coreGiven) ||
        (axes[a].part == ui::kMaterialKey && parts.materialGiven)) {
      throw UsageError("--set " + std::string(axes[a].part) + " is also given with --vary-list");
    }
    // Only keys given in the call clash with an axis. A text from the design for a varied key is
    // allowed, because the axis's text comes after it at each point and replaces it.
    for (const Key* given : explicitKeys) {
      if (given == axes[a].key)
        throw UsageError("--set " + ui::NamedField(*given) + " is also given with --vary");
    }
    const std::size_t n = axes[a].count();
    // Dividing the limit avoids a product that could overflow. With a limit of 100000 and 400
    // points so far, an axis may have at most 250 values.
    if (n > maxPoints / plan.count) {
      throw UsageError("--vary: the grid has more than " + std::to_string(maxPoints) +
                       " points (--max-points)");
    }
    plan.count *= n;
  }
  // A varied core types its texts at each point: the texts the design gives
  // the boxes a core types (its own core's among them) are varied with it.
  std::vector<const Key*> typedKeys;
  for (const Axis& a : axes) {
    for (const auto& texts : a.typed) {
      for (const Setting& t : texts) typedKeys.push_back(t.key);
    }
  }
  // At each point the core's typed texts come before plan.settings, so a design text left in for
  // the same key would override the varied core. Settings the call added, from index
  // designSettings on, stay because an explicit text wins over a core's.
  if (!typedKeys.empty()) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < settings.size(); ++i) {
      const bool typed = std::find(typedKeys.begin(), typedKeys.end(), settings[i].key) != typedKeys.end();
      if (i >= parts.designSettings || !typed) {
        // The kept settings are moved down in place and keep their order; the test avoids moving
        // an element onto itself.
        if (kept != i) settings[kept] = std::move(settings[i]);
        ++kept;
      }
    }
    settings.resize(kept);
  }
  plan.settings = std::move(settings);
  plan.axes = std::move(axes);
  // These are the parts for points where no axis varies them, null for none; RunSweepRecords puts
  // an axis's part in their place.
  plan.core = parts.parts.core.empty() ? nullptr : ui::LookUpCore(parts.parts.core).shape;
  plan.material = parts.parts.material.empty() ? nullptr : ui::LookUpMaterial(parts.parts.material).material;
  plan.analysis = parts.analysis;
  return plan;
}

const std::vector<AnalysisColumn>& AnalysisColumns() {
  namespace fa = flyback::analysis;
  // Built once, on first use, and then only read, so worker threads can share it. Each entry
  // points into the setting or the quantity table, with the other pointer null, and its position
  // is the column number in a record.
  static const std::vector<AnalysisColumn> columns = [] {
    std::vector<AnalysisColumn> all;
    for (const fa::SettingDesc& s : fa::kSettings) all.push_back({s.key, &s, nullptr});
    for (const fa::QuantityDesc& q : fa::kQuantities) {
      if (q.id != fa::Quantity::Notes) all.push_back({q.key, nullptr, &q});
    }
    return all;
  }();
  return columns;
}

// Appends to `out` without clearing it, so a caller that reuses a string must clear it first.
// False means there is no value, which is different from true with nothing appended.
bool AnalysisCell(std::string& out, const AnalysisColumn& c, const flyback::analysis::Analysis& a,
                  const ui::AnalysisSettings& settings) {
  namespace fa = flyback::analysis;
  if (c.setting) {
    out += settings.text(static_cast<std::size_t>(c.setting->id));
    return true;
  }
  const fa::Quantity q = c.quantity->id;
  if (!a.available(q)) return false;
  char buffer[32];
  switch (c.quantity->kind) {
    case fa::Kind::Number:
      // Negative zero compares equal to 0 as well, so it is written without a sign.
      if (a.value(q) == 0) {
        out += '0';
      } else {
        out.append(buffer, ShortestNumber(buffer, buffer + sizeof buffer, a.value(q)));
      }
      break;
    case fa::Kind::Count:
      out.append(buffer,
                 std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(a.value(q))).ptr);
      break;
    case fa::Kind::Mode:
      out += a.value(q) != 0 ? "DCM" : "CCM";
      break;
    case fa::Kind::Text:
      // With no failed check the cell is empty but present, since the function still returns true.
      if (a.failedChecks() > 0) a.appendFailedChecks(out);
      break;
  }
  return true;
}

// A missing text and a text that is no number both give NaN, so a record alone cannot tell them
// apart.
double NumberOf(const std::string* text) {
  if (!text) return std::numeric_limits<double>::quiet_NaN();
  const std::optional<double> v = cli::ValueOf(*text);
  return v ? *v : std::numeric_limits<double>::quiet_NaN();
}

// Each column stores a text once and an id for each point, counted from 1: id n is distinct[n -
// 1]. The texts "5", "5", none, "7" give the ids 1, 1, kNone, 2.
TextColumns::TextColumns(std::size_t keys, std::size_t points) : columns_(keys), points_(points) {
  for (Column& c : columns_) c.ids.reserve(points);
}

// A point's number is its position in `ids`, so every column needs one call for each point, in
// point order, with null where there is no text.
void TextColumns::add(std::size_t k, const std::string* text) {
  Column& c = columns_[k];
  if (!text) {
    c.ids.push_back(kNone);
    return;
  }
  // Most columns hold the text of the point before.
  if (!c.ids.empty() && c.ids.back() != kNone && c.distinct[c.ids.back() - 1] == *text) {
    c.ids.push_back(c.ids.back());
    return;
  }
  // The id is worked out before the insertion and used only if the text is new; otherwise the
  // earlier id stands. The push below must go with it to keep `index` and `distinct` in step.
  const auto [at, added] = c.index.try_emplace(*text, static_cast<std::uint32_t>(c.distinct.size() + 1));
  if (added) c.distinct.push_back(*text);
  c.ids.push_back(at->second);
}

void TextColumns::addMessages(std::size_t i, const std::vector<std::string>& messages,
                              const std::vector<std::string>& problems) {
  // Points with nothing to say take no entry, and the readers below return a shared empty list for
  // them.
  if (messages.empty() && problems.empty()) return;
  notes_[i] = {messages, problems};
}

const std::vector<std::string>& TextColumns::messages(std::size_t i) const {
  static const std::vector<std::string> none;
  const auto at = notes_.find(i);
  return at == notes_.end() ? none : at->second.first;
}

const std::vector<std::string>& TextColumns::problems(std::size_t i) const {
  static const std::vector<std::string> none;
  const auto at = notes_.find(i);
  return at == notes_.end() ? none : at->second.second;
}

namespace {

// The last text of each key this thread read and its number: in a sweep
// most boxes hold the text they held at the point before, and the number of
// the same text is the same.
struct NumberMemo {
  std::vector<std::string> text;
  std::vector<double> value;
  std::vector<char> known;

  // A null text gives NaN and leaves the remembered one in place. `known` tells a key not yet read
  // from one whose text is empty.
  double of(std::size_t k, const std::string* t) {
    if (!t) return std::numeric_limits<double>::quiet_NaN();
    if (k >= known.size()) {
      text.resize(k + 1);
      value.resize(k + 1);
      known.resize(k + 1);
    }
    if (!known[k] || text[k] != *t) {
      text[k] = *t;
      value[k] = NumberOf(t);
      known[k] = 1;
    }
    return value[k];
  }
};

// Copying the bytes puts no alignment demand on the caller's buffer.
void Put(unsigned char* at, double v) { std::memcpy(at, &v, sizeof v); }

// One point's texts between its thread and the calling thread.
struct SlotTexts {
  std::vector<std::string> text;
  std::vector<char> has;
  std::vector<std::string> messages, problems;
};

}  // namespace

// `records` must have room for plan.count * layout.size() bytes. Each point writes only its own
// record, so the threads need no lock for them. A null `texts` skips the text slots altogether.
void RunSweepRecords(const PointPlan& plan, unsigned threads, const RecordLayout& layout,
                     unsigned char* records, TextColumns* texts, std::size_t tickEvery,
                     const std::function<void(std::size_t)>& tick) {
  namespace fa = flyback::analysis;
  const std::size_t keys = cli::AllKeys().size();
  const std::size_t columns = keys + layout.analysis;
  const std::size_t axes = plan.axes.size();
  const std::size_t window = cli::WindowFor(threads);
  const bool parts = plan.variesParts();
  std::vector<SlotTexts> slots(texts ? std::min(window, plan.count) : 0);
  for (SlotTexts& s : slots) {
    s.text.resize(columns);
    s.has.resize(columns);
  }
  // With 0 the spacing test below could never hold a call back, and `tick` would run even when
  // nothing new was delivered.
  tickEvery = std::max<std::size_t>(tickEvery, 1);
  // Fills `point` with the settings of point i, later ones overriding earlier ones. When parts
  // vary, the list is rebuilt at each point, as its content depends on the core; otherwise it is
  // laid out once and only the axes' texts at its end are replaced.
  auto settingsOf = [&](std::size_t i, std::vector<Setting>& point) {
    const std::vector<std::size_t> at = plan.indices(i);
    if (parts) {
      // The texts the point's core types, the settings, then the keys' values.
      point.clear();
      for (std::size_t a = 0; a < axes; ++a) {
        if (!plan.axes[a].typed.empty()) {
          const std::vector<Setting>& typed = plan.axes[a].typed[at[a]];
          point.insert(point.end(), typed.begin(), typed.end());
        }
      }
      point.insert(point.end(), plan.settings.begin(), plan.settings.end());
      for (std::size_t a = 0; a < axes; ++a) {
        if (plan.axes[a].key) point.push_back({plan.axes[a].key, plan.axes[a].text(at[a])});
      }
      return;
    }
    // An empty list means this thread's first point. PlanPoints insists on at least one axis, so
    // the list is never empty afterwards.
    if (point.empty()) {
      point = plan.settings;
      for (const Axis& a : plan.axes) point.push_back({a.key, std::string()});
    }
    for (std::size_t a = 0; a < axes; ++a) point[plan.settings.size() + a].text = plan.axes[a].text(at[a]);
  };
  auto work = [&](std::size_t slot, std::size_t i, const Design& d) {
    // The memo can outlast one sweep on its thread, because a number depends on nothing but its
    // text.
    thread_local NumberMemo memo;
    unsigned char* record = records + i * layout.size();
    const std::vector<std::size_t> at = plan.indices(i);
    for (std::size_t a = 0; a < axes; ++a) {
      // A part's place holds its name (a winding order's its text), which
      // the caller puts there.
      if (!plan.axes[a].numeric()) continue;
      const std::string text = plan.axes[a].text(at[a]);
      Put(record + layout.sweptOffset(a), NumberOf(&text));
    }
    for (std::size_t k = 0; k < keys; ++k) Put(record + layout.keyOffset(k), memo.of(k, cli::KeyText(d, k)));
    // The byte and the padding after it, so that a record's bytes are its values' only.
    std::memset(record + layout.completeOffset(), 0, 8);
    record[layout.completeOffset()] = d.complete() ? 1 : 0;
    SlotTexts* s = texts ? &slots[slot] : nullptr;
    if (layout.analysis) {
      // The analysis of the point's design on the parts it names.
      ui::AnalysisChoice choice;
      choice.settings = plan.analysisAt(at);
      choice.core = plan.core;
      choice.material = plan.material;
      for (std::size_t a = 0; a < axes; ++a) {
        // An axis's part takes the place of the plan's, read at the same index as the axis's text.
        if (!plan.axes[a].cores.empty()) choice.core = plan.axes[a].cores[at[a]];
        if (!plan.axes[a].materials.empty()) choice.material = plan.axes[a].materials[at[a]];
      }
      const fa::Analysis analysed = ui::AnalyseDesign(d, choice);
      const std::vector<AnalysisColumn>& all = AnalysisColumns();
      for (std::size_t c = 0; c < layout.analysis; ++c) {
        const AnalysisColumn& column = all[c];
        // NaN stays for a quantity that is not available and for the Mode and Text kinds, whose
        // content is carried by the text column alone.
        double v = std::numeric_limits<double>::quiet_NaN();
        if (column.setting) {
          const std::string text(choice.settings.text(static_cast<std::size_t>(column.setting->id)));
          v = NumberOf(&text);
        } else if ((column.quantity->kind == fa::Kind::Number || column.quantity->kind == fa::Kind::Count) &&
                   analysed.available(column.quantity->id)) {
          v = analysed.value(column.quantity->id);
        }
        Put(record + layout.analysisOffset(c), v);
        if (s) {
          std::string& text = s->text[keys + c];
          // The slot still holds the text of an earlier point, and AnalysisCell only appends.
          text.clear();
          s->has[keys + c] = AnalysisCell(text, column, analysed, choice.settings);
        }
      }
    }
    if (!s) return;
    for (std::size_t k = 0; k < keys; ++k) {
      const std::string* t = cli::KeyText(d, k);
      // Where the text is missing, the slot's old string stays but this flag hides it from
      // delivery.
      s->has[k] = t != nullptr;
      if (t) s->text[k] = *t;
    }
    // What delivery needs is copied into the slot, as `d` is not kept beyond this call.
    s->messages = d.messages;
    s->problems = d.problems;
  };
  // Each thread walks its chunks on a walker of its own, as cli::RunPoints,
  // but a chunk is handed on by whichever thread finds it ready
  // (search::Delivery::OnAnyThread, one at a time, in order), so that the
  // calling thread, kept waiting by the machine's other work, holds up no
  // other thread. The calling thread tells `tick` after the chunks it walks.
  struct Own {
    ui::Walker walker;
    std::vector<Setting> point;
  };
  // Any thread may deliver a chunk while the calling thread reads the count, hence the atomic;
  // `told` belongs to the calling thread alone.
  std::atomic<std::size_t> delivered{0};
  std::size_t told = 0;
  const std::thread::id caller = std::this_thread::get_id();
  search::VisitChunks(
      0, plan.count, threads, texts ? slots.size() : window,
      [&]() -> search::ChunkVisit {
        // Copies of the visit share one walker and one point list through this pointer, so the
        // list laid out by settingsOf is reused from chunk to chunk.
        auto own = std::make_shared<Own>();
        const bool calling = std::this_thread::get_id() == caller;
        return [&, own, calling](const search::Chunk& c) {
          for (std::size_t i = c.first; i < c.last; ++i) {
            settingsOf(i, own->point);
            work(c.slot + (i - c.first), i, own->walker.run(own->point));
          }
          if (!calling || !tick) return;
          const std::size_t done = delivered.load();
          // tickEvery is the least distance between two calls. With 1000, and 2000 last told, 2900
          // delivered points stay quiet and 3100 are told as 3100.
          if (done - told < tickEvery) return;
          told = done;
          tick(done);
        };
      },
      [&](const search::Chunk& c) {
        // TextColumns has no lock and takes its points in order, so this depends on chunks being
        // handed on one at a time and in sequence.
        if (texts) {
          for (std::size_t i = c.first; i < c.last; ++i) {
            const SlotTexts& s = slots[c.slot + (i - c.first)];
            for (std::size_t k = 0; k < columns; ++k) texts->add(k, s.has[k] ? &s.text[k] : nullptr);
            texts->addMessages(i, s.messages, s.problems);
          }
        }
        // Raised after the texts are added, so the count given to `tick` leaves out points whose
        // texts are still waiting.
        delivered += c.last - c.first;
      },
      search::Delivery::OnAnyThread);
  // The closing call reports the final count even if the last chunks were walked by other threads
  // or the number was told before.
  if (tick) tick(delivered.load());
}

}  // namespace corvane::python
