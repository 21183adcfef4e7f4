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
#include "search/point_runner.h"

namespace corvane::cli {

// The threads of a run (search/point_runner.h), as the sweeps use them.
using search::AllThreads;
using search::PointDelivery;
using search::PointWork;
using search::RunPoints;
using search::WindowFor;
namespace testing {
using search::testing::WorkerTookChunk;
}  // namespace testing

// What one point of a grid leaves for the calling thread, valid while the
// sink has it.
struct PointRow {
  std::string_view row;                      // what the row writer wrote
  bool complete = false;                     // the design's complete()
  const std::vector<std::string>& problems;  // the design's problems
  const std::vector<std::string>& messages;  // the design's messages
  const Design* design = nullptr;            // the whole design, when kept
};
// Appends a point's row to `out`; `values` are the varied keys' texts, in
// the order of the grid's ranges. One is made for each thread of a run, so
// that it may keep what it made of the points before on that thread.
using RowWriter =
    std::function<void(std::string& out, const std::vector<std::string>& values, const Design&)>;
using RowSink = std::function<void(std::size_t i, const PointRow& point)>;

// The points a run of rows on `threads` threads may hold between their
// threads and the sink: 1,024 points a thread, never more than 16,384, so
// that a thread that is not running for a while (the machine's other work)
// holds up none of the others for long.
std::size_t RowWindowFor(unsigned threads);

// Runs the points [begin, end) of a grid (search::VisitChunks): each
// point's thread writes its row with its own writer (`writerOfThread()`),
// into a buffer of the point's chunk, and `sink` gets the points in order,
// one at a time, on whichever thread of the run finds the next one ready
// (search::Delivery::OnAnyThread). `settings` apply to every point, the varied keys last;
// `keepDesigns` hands on the whole design too.
void RunGridRows(const GridPlan& grid, std::size_t begin, std::size_t end,
                 const std::vector<Setting>& settings, unsigned threads, bool keepDesigns,
                 const std::function<RowWriter()>& writerOfThread, const RowSink& sink);

// Receives each point of a sweep, in order of i, on the calling thread.
using SweepSink = std::function<void(std::size_t i, const std::string& value, const Design& design)>;

// Runs one independent walk per point on `threads` threads and hands the
// results to `sink` in order. `settings` apply to every point; the swept key
// is set last.
void RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads,
              const SweepSink& sink);
std::vector<Design> RunSweep(const SweepPlan& plan, const std::vector<Setting>& settings, unsigned threads);

}  // namespace corvane::cli
