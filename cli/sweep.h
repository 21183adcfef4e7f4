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
