// The threads that walk the points of a run: sweeps, grids and searches.
// Each thread lives for the whole run and walks its points on pages of its
// own; the calling thread is one of them and hands each point on in order.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "wizard/walk.h"

namespace corvane::search {

// The CPUs this process may run on (its affinity), at most as many as the
// limits on tasks (ulimit -u, a cgroup's pids.max) let start, at least one.
unsigned AllThreads();

// The number of slots a run of `threads` threads uses: 256 points a
// thread, never more than 16,384 in all.
std::size_t WindowFor(unsigned threads);

// What one thread does with a point: made once on each thread that walks
// points (`visitorOfThread()`), then called for each point that thread
// walks, in order within its chunks of consecutive points. `slot` (below the
// run's window) holds the point until it is delivered.
using PointVisit = std::function<void(std::size_t slot, std::size_t i)>;
using PointDelivery = std::function<void(std::size_t slot, std::size_t i)>;

// A chunk of consecutive points of a run, [first, last), and the slots
// they use: `slot` for the first, the next one for each next point, all
// below the run's window.
struct Chunk {
  std::size_t first, last, slot;
};
using ChunkVisit = std::function<void(const Chunk& chunk)>;
using ChunkDelivery = std::function<void(const Chunk& chunk)>;

// Visits the points [begin, end) on `threads` threads in chunks, the
// calling thread one of them (one thread visits them all on the calling
// thread): each thread's visitor (`visitorOfThread()`, made once on each
// thread) visits a chunk at a time, and `deliver(chunk)` runs on the
// calling thread in order of the chunks after each was visited. At most
// `window` (at least 1) points are between the two, so the caller's slots
// bound the memory of any number of points; a chunk's slots are free again
// once it was delivered. A failure on any thread (a visit, a visitor that
// cannot be made, the delivery) stops every thread and is thrown once they
// all have.
// With Delivery::OnAnyThread the chunks are delivered in the same order,
// one at a time, by whichever thread finds the next one ready (the calling
// thread among them), so that a thread that is not running for a while
// (the machine's other work) holds up only the chunk it walks.
enum class Delivery { OnCallingThread, OnAnyThread };
void VisitChunks(std::size_t begin, std::size_t end, unsigned threads, std::size_t window,
                 const std::function<ChunkVisit()>& visitorOfThread, const ChunkDelivery& deliver,
                 Delivery by = Delivery::OnCallingThread);

// The same a point at a time: `deliver(slot, i)` runs on the calling thread
// in order of i once point i was visited.
void VisitPoints(std::size_t begin, std::size_t end, unsigned threads, std::size_t window,
                 const std::function<PointVisit()>& visitorOfThread, const PointDelivery& deliver);

// VisitPoints with a walker on each thread: `settingsOf(i, settings)` gives
// point i's texts (`settings` is the thread's own, kept from its last
// point), the thread walks them, and `work(slot, i, design)` runs right after
// on the same thread.
using PointWork = std::function<void(std::size_t slot, std::size_t i, const ui::Design& design)>;
void RunPoints(std::size_t begin, std::size_t end, unsigned threads, std::size_t window,
               const std::function<void(std::size_t i, std::vector<ui::Setting>& settings)>& settingsOf,
               const PointWork& work, const PointDelivery& deliver);

namespace testing {
// For tests only: when set, runs on a worker thread (never the calling one)
// each time it has taken a chunk of points and is about to walk it. What it
// throws is that worker failing there, holding a chunk no other thread
// will walk: the run must still end, with that failure.
extern std::function<void(std::size_t chunk)> WorkerTookChunk;
}  // namespace testing

}  // namespace corvane::search
