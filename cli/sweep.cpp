#include "cli/sweep.h"

#include <algorithm>
#include <ostream>
#include <streambuf>

namespace corvane::cli {

namespace {

// An output stream that appends to a string it is pointed at.
class AppendingBuffer : public std::streambuf {
 public:
  void target(std::string* s) { s_ = s; }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) s_->push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* p, std::streamsize n) override {
    s_->append(p, static_cast<std::size_t>(n));
    return n;
  }

 private:
  std::string* s_ = nullptr;
};

struct RowSlot {
  PointRow point;
  AppendingBuffer buffer;
  std::ostream out{&buffer};
};

}  // namespace

void RunGridRows(const GridPlan& grid, std::size_t begin, std::size_t end,
                 const std::vector<Setting>& settings, unsigned threads, bool keepDesigns,
                 const RowWriter& writeRow, const RowSink& sink) {
  const std::size_t window = WindowFor(threads);
  std::vector<RowSlot> slots(std::min(window, end > begin ? end - begin : 0));
  if (slots.empty()) return;
  const bool parts =
      std::any_of(grid.ranges.begin(), grid.ranges.end(), [](const SweepPlan& r) { return !r.part.empty(); });
  RunPoints(
      begin, end, threads, slots.size(),
      [&](std::size_t i, std::vector<Setting>& point) {
        const std::vector<std::size_t> at = grid.indices(i);
        if (parts) {
          // A point of a part's range: the texts its core types, the
          // settings, then the keys' values.
          point.clear();
          for (std::size_t k = 0; k < at.size(); ++k) {
            if (!grid.ranges[k].typed.empty()) {
              const std::vector<Setting>& typed = grid.ranges[k].typed[at[k]];
              point.insert(point.end(), typed.begin(), typed.end());
            }
          }
          point.insert(point.end(), settings.begin(), settings.end());
          for (std::size_t k = 0; k < at.size(); ++k) {
            if (grid.ranges[k].key) point.push_back({grid.ranges[k].key, grid.ranges[k].valueText(at[k])});
          }
          return;
        }
        if (point.empty()) {
          point = settings;
          for (const SweepPlan& r : grid.ranges) point.push_back({r.key, std::string()});
        }
        for (std::size_t k = 0; k < at.size(); ++k) {
          point[settings.size() + k].text = grid.ranges[k].valueText(at[k]);
        }
      },
      [&](std::size_t s, std::size_t i, const Design& d) {
        RowSlot& slot = slots[s];
        PointRow& p = slot.point;
        const std::vector<std::size_t> at = grid.indices(i);
        p.values.resize(at.size());
        for (std::size_t k = 0; k < at.size(); ++k) p.values[k] = grid.ranges[k].valueText(at[k]);
        p.row.clear();
        slot.buffer.target(&p.row);
        writeRow(slot.out, p.values, d);
        p.complete = d.complete();
        p.problems = d.problems;
        p.messages = d.messages;
        if (keepDesigns) p.design = d;
      },
      [&](std::size_t s, std::size_t i) { sink(i, slots[s].point); });
}

void RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads,
              const SweepSink& sink) {
  if (plan.count == 0) return;
  const std::size_t window = WindowFor(threads);
  std::vector<Design> designs(threads > 1 ? window : 0);
  std::vector<std::string> values(window);
  const Design* single = nullptr;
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
        if (designs.empty()) {
          single = &d;  // on the calling thread, delivered before the next walk
        } else {
          designs[slot] = d;
        }
      },
      [&](std::size_t slot, std::size_t i) {
        sink(i, values[slot], designs.empty() ? *single : designs[slot]);
      });
}

std::vector<Design> RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads) {
  std::vector<Design> all;
  all.reserve(plan.count);
  RunSweep(plan, settings, threads,
           [&](std::size_t, const std::string&, const Design& d) { all.push_back(d); });
  return all;
}

}  // namespace corvane::cli
