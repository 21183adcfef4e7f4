#include "cli/sweep.h"

#include <algorithm>
#include <memory>

namespace corvane::cli {

std::size_t RowWindowFor(unsigned threads) {
  return std::min<std::size_t>(std::size_t{std::max(1u, threads)} * 1024, 16'384);
}

namespace {

// What a point leaves in its slot besides its row, which stands in the
// buffer of its chunk and ends at `end`.
struct RowSlot {
  std::size_t end = 0;
  bool complete = false;
  std::vector<std::string> problems, messages;
};

// One thread of a run of rows: its walker, the texts of its last point and
// its row writer.
struct RowThread {
  ui::Walker walker;
  std::vector<Setting> point;
  std::vector<std::size_t> at;      // the index into each range
  std::vector<std::string> values;  // the varied keys' texts
  ui::PartChoice parts;             // the parts the point names
  RowWriter write;
};

}  // namespace

void RunGridRows(const GridPlan& grid, std::size_t begin, std::size_t end,
                 const std::vector<Setting>& settings, unsigned threads, bool keepDesigns,
                 const std::function<RowWriter()>& writerOfThread, const RowSink& sink) {
  if (begin >= end) return;
  const std::size_t window = std::min(RowWindowFor(threads), end - begin);
  std::vector<RowSlot> slots(window);
  // The rows of the chunk whose first slot is s, one after the other.
  std::vector<std::string> rows(window);
  std::vector<Design> designs(keepDesigns ? window : 0);
  const std::size_t ranges = grid.ranges.size();
  // A range of a part or of a setting of the analysis gives no key's text.
  const bool parts = std::any_of(grid.ranges.begin(), grid.ranges.end(),
                                 [](const SweepPlan& r) { return !r.part.empty() || !r.setting.empty(); });

  // Point i's texts into the thread's own: the settings, then each varied
  // key's value, made again only when its index moved.
  auto settingsOf = [&](RowThread& t, std::size_t i) {
    const bool first = t.at.empty();
    if (first) {
      t.at.assign(ranges, 0);
      t.values.resize(ranges);
    }
    bool moved = false;
    for (std::size_t k = ranges, rest = i; k-- > 0;) {
      const std::size_t at = rest % grid.ranges[k].count;
      rest /= grid.ranges[k].count;
      if (first || at != t.at[k]) {
        t.at[k] = at;
        t.values[k] = grid.ranges[k].valueText(at);
        moved = true;
      }
    }
    if (first) t.parts = grid.parts;
    if (parts) {
      if (!moved) return;
      // A point of a part's range: the texts its core types, the
      // settings, then the keys' values; the design names the range's part.
      t.point.clear();
      for (std::size_t k = 0; k < ranges; ++k) {
        if (grid.ranges[k].part == ui::kCoreKey) t.parts.core = t.values[k];
        if (grid.ranges[k].part == ui::kMaterialKey) t.parts.material = t.values[k];
        if (!grid.ranges[k].typed.empty()) {
          const std::vector<Setting>& typed = grid.ranges[k].typed[t.at[k]];
          t.point.insert(t.point.end(), typed.begin(), typed.end());
        }
      }
      t.point.insert(t.point.end(), settings.begin(), settings.end());
      for (std::size_t k = 0; k < ranges; ++k) {
        if (grid.ranges[k].key) t.point.push_back({grid.ranges[k].key, t.values[k]});
      }
      return;
    }
    if (first) {
      t.point = settings;
      for (const SweepPlan& r : grid.ranges) t.point.push_back({r.key, std::string()});
    }
    for (std::size_t k = 0; k < ranges; ++k) {
      std::string& text = t.point[settings.size() + k].text;
      if (text != t.values[k]) text = t.values[k];
    }
  };

  search::VisitChunks(
      begin, end, threads, window,
      [&]() -> search::ChunkVisit {
        auto t = std::make_shared<RowThread>();
        t->write = writerOfThread();
        return [&, t](const search::Chunk& c) {
          std::string& out = rows[c.slot];
          out.clear();
          for (std::size_t i = c.first; i < c.last; ++i) {
            settingsOf(*t, i);
            const Design& d = t->walker.run(t->parts, t->point);
            t->write(out, t->values, d);
            const std::size_t s = c.slot + (i - c.first);
            RowSlot& slot = slots[s];
            slot.end = out.size();
            slot.complete = d.complete();
            slot.problems = d.problems;
            slot.messages = d.messages;
            if (keepDesigns) designs[s] = d;
          }
        };
      },
      [&](const search::Chunk& c) {
        const std::string_view out = rows[c.slot];
        std::size_t from = 0;
        for (std::size_t i = c.first; i < c.last; ++i) {
          const std::size_t s = c.slot + (i - c.first);
          const RowSlot& slot = slots[s];
          sink(i, PointRow{out.substr(from, slot.end - from), slot.complete, slot.problems, slot.messages,
                           keepDesigns ? &designs[s] : nullptr});
          from = slot.end;
        }
      },
      search::Delivery::OnAnyThread);
}

void RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads,
              const SweepSink& sink) {
  if (plan.count == 0) return;
  const std::size_t window = WindowFor(threads);
  std::vector<Design> designs(window);
  std::vector<std::string> values(window);
  RunPoints(
      0, plan.count, threads, window,
      [&](std::size_t i, std::vector<Setting>& point) {
        if (point.empty()) {
          point = settings;
          point.push_back({plan.key, std::string()});
        }
        point.back().text = plan.valueText(i);
      },
      [&](std::size_t slot, std::size_t i, const Design& d) {
        values[slot] = plan.valueText(i);
        designs[slot] = d;
      },
      [&](std::size_t slot, std::size_t i) { sink(i, values[slot], designs[slot]); });
}

std::vector<Design> RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads) {
  std::vector<Design> all;
  all.reserve(plan.count);
  RunSweep(plan, settings, threads,
           [&](std::size_t, const std::string&, const Design& d) { all.push_back(d); });
  return all;
}

}  // namespace corvane::cli
