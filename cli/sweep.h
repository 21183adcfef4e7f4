// Sweeps and grids: one independent walk per point, on threads that live
// for the whole run, the results handed on in the order of the points.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/keys.h"
#include "cli/sweep_plan.h"

namespace corvane::cli {

// The CPUs this process may run on (its affinity), at most as many as the
// limits on tasks (ulimit -u, a cgroup's pids.max) let start, at least one.
unsigned AllThreads();

// Runs the points [begin, end) on `threads` threads that live for the whole
// run, the calling thread one of them, each walking its designs on pages of
// its own (ui::Walker); one thread runs them all on the calling thread. `work(slot, i, design)` runs on the
// point's thread right after its walk; `deliver(slot, i)` runs on the
// calling thread, in order of i. A slot (below `window`, at least 1) holds
// one point between the two: at most `window` points are in flight, so the
// caller's slots bound the memory of any number of points.
using PointWork = std::function<void(std::size_t slot, std::size_t i, const Design& design)>;
using PointDelivery = std::function<void(std::size_t slot, std::size_t i)>;
void RunPoints(std::size_t begin, std::size_t end, unsigned threads, std::size_t window,
               const std::function<void(std::size_t i, std::vector<Setting>& settings)>& settingsOf,
               const PointWork& work, const PointDelivery& deliver);
namespace testing {
// For tests only: when set, runs on a worker thread (never the calling one)
// each time it has taken a chunk of points and is about to walk it. What it
// throws is that worker failing there, holding a chunk no other thread
// will walk: RunPoints must still end, with that failure.
extern std::function<void(std::size_t chunk)> WorkerTookChunk;
}  // namespace testing

// The number of slots RunPoints uses for `threads` threads.
std::size_t WindowFor(unsigned threads);

// What one point of a grid leaves for the calling thread.
struct PointRow {
  std::vector<std::string> values;    // the varied keys' texts
  std::string row;                    // what `writeRow` wrote
  bool complete = false;              // the design's complete()
  std::vector<std::string> problems;  // the design's problems
  std::vector<std::string> messages;  // the design's messages
  Design design;                      // the whole design, when kept
};
using RowWriter =
    std::function<void(std::ostream& out, const std::vector<std::string>& values, const Design&)>;
using RowSink = std::function<void(std::size_t i, const PointRow& point)>;

// Runs the points [begin, end) of a grid (RunPoints): each point's thread
// writes its row with `writeRow`, and `sink` gets the points in order on the
// calling thread. `settings` apply to every point, the varied keys last;
// `keepDesigns` hands on the whole design too.
void RunGridRows(const GridPlan& grid, std::size_t begin, std::size_t end,
                 const std::vector<Setting>& settings, unsigned threads, bool keepDesigns,
                 const RowWriter& writeRow, const RowSink& sink);

// Receives each point of a sweep, in order of i, on the calling thread.
using SweepSink = std::function<void(std::size_t i, const std::string& value, const Design& design)>;

// Runs one independent walk per point on `threads` threads and hands the
// results to `sink` in order. `settings` apply to every point; the swept key
// is set last.
void RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads,
              const SweepSink& sink);
std::vector<Design> RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads);

}  // namespace corvane::cli
