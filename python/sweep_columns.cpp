#include "python/sweep_columns.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "cli/formats.h"
#include "cli/text_support.h"

namespace corvane::python {

using cli::UsageError;

Axis RangeAxis(std::string_view key, std::string_view from, std::string_view to, std::string_view step,
               std::size_t maxPoints) {
  const std::string spec =
      std::string(key) + '=' + std::string(from) + ':' + std::string(to) + ':' + std::string(step);
  Axis axis;
  axis.range = cli::PlanRange(spec, maxPoints);
  axis.key = axis.range->key;
  return axis;
}

Axis ListAxis(std::string_view key, std::vector<std::string> texts) {
  Axis axis;
  axis.key = cli::FindKey(key);
  if (!axis.key) throw UsageError("--vary " + cli::Shown(key) + ": " + cli::NotAnInput(key));
  if (texts.empty()) throw UsageError("--vary " + ui::NamedField(*axis.key) + ": no values given");
  axis.texts = std::move(texts);
  return axis;
}

std::vector<std::size_t> PointPlan::indices(std::size_t i) const {
  std::vector<std::size_t> at(axes.size());
  for (std::size_t k = axes.size(); k-- > 0;) {
    at[k] = i % axes[k].count();
    i /= axes[k].count();
  }
  return at;
}

PointPlan PlanPoints(std::vector<Setting> settings, const std::vector<const Key*>& explicitKeys,
                     std::vector<Axis> axes, std::size_t maxPoints) {
  if (axes.empty()) throw UsageError("--vary: no range given");
  if (axes.size() > cli::kMaxGridKeys) {
    throw UsageError("--vary: at most " + std::to_string(cli::kMaxGridKeys) + " keys, not " +
                     std::to_string(axes.size()));
  }
  PointPlan plan;
  plan.count = 1;
  for (std::size_t a = 0; a < axes.size(); ++a) {
    for (std::size_t b = 0; b < a; ++b) {
      if (axes[b].key == axes[a].key)
        throw UsageError("--vary " + ui::NamedField(*axes[a].key) + " is varied twice");
    }
    for (const Key* given : explicitKeys) {
      if (given == axes[a].key)
        throw UsageError("--set " + ui::NamedField(*given) + " is also given with --vary");
    }
    const std::size_t n = axes[a].count();
    if (n > maxPoints / plan.count) {
      throw UsageError("--vary: the grid has more than " + std::to_string(maxPoints) +
                       " points (--max-points)");
    }
    plan.count *= n;
  }
  plan.settings = std::move(settings);
  plan.axes = std::move(axes);
  return plan;
}

double NumberOf(const std::string* text) {
  if (!text) return std::numeric_limits<double>::quiet_NaN();
  const std::optional<double> v = cli::ValueOf(*text);
  return v ? *v : std::numeric_limits<double>::quiet_NaN();
}

TextColumns::TextColumns(std::size_t keys, std::size_t points) : columns_(keys), points_(points) {
  for (Column& c : columns_) c.ids.reserve(points);
}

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
  const auto [at, added] = c.index.try_emplace(*text, static_cast<std::uint32_t>(c.distinct.size() + 1));
  if (added) c.distinct.push_back(*text);
  c.ids.push_back(at->second);
}

void TextColumns::addMessages(std::size_t i, const std::vector<std::string>& messages,
                              const std::vector<std::string>& problems) {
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

void Put(unsigned char* at, double v) { std::memcpy(at, &v, sizeof v); }

// One point's texts between its thread and the calling thread.
struct SlotTexts {
  std::vector<std::string> text;
  std::vector<char> has;
  std::vector<std::string> messages, problems;
};

}  // namespace

void RunSweepRecords(const PointPlan& plan, unsigned threads, const RecordLayout& layout,
                     unsigned char* records, TextColumns* texts, std::size_t tickEvery,
                     const std::function<void(std::size_t)>& tick) {
  const std::size_t keys = cli::AllKeys().size();
  const std::size_t axes = plan.axes.size();
  const std::size_t window = cli::WindowFor(threads);
  std::vector<SlotTexts> slots(texts ? std::min(window, plan.count) : 0);
  for (SlotTexts& s : slots) {
    s.text.resize(keys);
    s.has.resize(keys);
  }
  tickEvery = std::max<std::size_t>(tickEvery, 1);
  std::size_t delivered = 0;
  cli::RunPoints(
      0, plan.count, threads, texts ? slots.size() : window,
      [&](std::size_t i, std::vector<Setting>& point) {
        if (point.empty()) {
          point = plan.settings;
          for (const Axis& a : plan.axes) point.push_back({a.key, std::string()});
        }
        const std::vector<std::size_t> at = plan.indices(i);
        for (std::size_t a = 0; a < axes; ++a)
          point[plan.settings.size() + a].text = plan.axes[a].text(at[a]);
      },
      [&](std::size_t slot, std::size_t i, const Design& d) {
        thread_local NumberMemo memo;
        unsigned char* record = records + i * layout.size();
        const std::vector<std::size_t> at = plan.indices(i);
        for (std::size_t a = 0; a < axes; ++a) {
          const std::string text = plan.axes[a].text(at[a]);
          Put(record + layout.sweptOffset(a), NumberOf(&text));
        }
        for (std::size_t k = 0; k < keys; ++k)
          Put(record + layout.keyOffset(k), memo.of(k, cli::KeyText(d, k)));
        // The byte and the padding after it, so that a record's bytes are its values' only.
        std::memset(record + layout.completeOffset(), 0, 8);
        record[layout.completeOffset()] = d.complete() ? 1 : 0;
        if (!texts) return;
        SlotTexts& s = slots[slot];
        for (std::size_t k = 0; k < keys; ++k) {
          const std::string* t = cli::KeyText(d, k);
          s.has[k] = t != nullptr;
          if (t) s.text[k] = *t;
        }
        s.messages = d.messages;
        s.problems = d.problems;
      },
      [&](std::size_t slot, std::size_t i) {
        if (texts) {
          const SlotTexts& s = slots[slot];
          for (std::size_t k = 0; k < keys; ++k) texts->add(k, s.has[k] ? &s.text[k] : nullptr);
          texts->addMessages(i, s.messages, s.problems);
        }
        if (++delivered % tickEvery == 0 && tick) tick(delivered);
      });
  if (tick) tick(delivered);
}

}  // namespace corvane::python
