#include "search/point_runner.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace corvane::search {

namespace testing {
std::function<void(std::size_t chunk)> WorkerTookChunk;
}  // namespace testing

namespace {

// A whole number in a file of the kernel's, such as a cgroup's pids.max; none
// for "max", a missing file or anything else.
std::optional<std::uint64_t> NumberIn(const std::string& path) {
  std::ifstream in(path);
  std::uint64_t n = 0;
  if (in >> n) return n;
  return std::nullopt;
}

// How many more tasks this process's cgroup takes (its pids.max less its
// pids.current), when it is limited.
std::optional<std::uint64_t> CgroupTasksLeft() {
  std::ifstream in("/proc/self/cgroup");
  for (std::string line; std::getline(in, line);) {
    // The unified hierarchy ("0::/path") or the pids controller's own
    // ("N:pids:/path").
    std::string folder;
    if (line.starts_with("0::")) {
      folder = "/sys/fs/cgroup" + line.substr(3);
    } else if (const std::size_t at = line.find(":pids:"); at != std::string::npos) {
      folder = "/sys/fs/cgroup/pids" + line.substr(at + 6);
    } else {
      continue;
    }
    const auto most = NumberIn(folder + "/pids.max");
    const auto now = NumberIn(folder + "/pids.current");
    if (most && now) return *most > *now ? *most - *now : 0;
  }
  return std::nullopt;
}

// How many threads in all the address-space limit (ulimit -v) leaves room
// for: each new thread takes its stack and the 64 MiB that the C library
// sets aside for the memory of a thread of its own (its arena), and half of
// what is left is kept for the walks themselves. Without a limit, any number.
unsigned ThreadsThatFit() {
  rlimit space{};
  if (::getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY) {
    return std::numeric_limits<unsigned>::max();
  }
  std::uint64_t pages = 0;
  if (std::ifstream statm("/proc/self/statm"); !(statm >> pages)) return std::numeric_limits<unsigned>::max();
  const std::uint64_t used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  rlimit stack{};
  std::uint64_t stackSize = std::uint64_t{8} << 20;
  if (::getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY) {
    stackSize = std::max<std::uint64_t>(stack.rlim_cur, std::uint64_t{1} << 20);
  }
  const std::uint64_t perThread = stackSize + (std::uint64_t{64} << 20);
  const std::uint64_t left = space.rlim_cur > used ? space.rlim_cur - used : 0;
  return static_cast<unsigned>(std::min<std::uint64_t>(1 + left / 2 / perThread, 4096));
}

}  // namespace

unsigned AllThreads() {
  unsigned n = std::max(1u, std::thread::hardware_concurrency());
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    n = static_cast<unsigned>(CPU_COUNT(&set));
  }
  // No more than the limits on tasks let start: the user's (ulimit -u), which
  // counts every process and thread of the user, and the cgroup's (a
  // container's pids limit). A thread that cannot start all the same only
  // leaves its share to the others.
  std::uint64_t allowed = n;
  rlimit tasks{};
  if (::getrlimit(RLIMIT_NPROC, &tasks) == 0 && tasks.rlim_cur != RLIM_INFINITY) {
    allowed = std::min<std::uint64_t>(allowed, tasks.rlim_cur);
  }
  if (const auto left = CgroupTasksLeft()) allowed = std::min<std::uint64_t>(allowed, *left + 1);
  return static_cast<unsigned>(std::max<std::uint64_t>(1, allowed));
}

// A few MB of rows whatever the number of threads.
std::size_t WindowFor(unsigned threads) {
  return std::min<std::size_t>(std::size_t{std::max(1u, threads)} * 256, 16'384);
}

void VisitChunks(std::size_t begin, std::size_t end, unsigned threads, std::size_t window,
                 const std::function<ChunkVisit()>& visitorOfThread, const ChunkDelivery& deliver,
                 Delivery by) {
  if (begin >= end) return;
  const std::size_t points = end - begin;
  threads = static_cast<unsigned>(std::clamp<std::size_t>(std::min(threads, ThreadsThatFit()), 1, points));
  window = std::max<std::size_t>(window, 1);

  // The points go in chunks of consecutive points, a chunk to a thread at a
  // time, so that the threads meet rarely. Chunk c holds the points from
  // begin + c × chunk; it uses the slots of its place among the `chunks`
  // chunks the window holds. ready[c % chunks] is 1 + the chunk whose work
  // it holds; delivered is the first chunk not yet delivered. A thread takes
  // the next chunk and waits until its place has been delivered.
  const std::size_t chunk =
      std::clamp<std::size_t>(points / (std::size_t{threads} * 16), 1,
                              std::max<std::size_t>(1, std::min<std::size_t>(64, window / 4)));
  const std::size_t chunks = std::max<std::size_t>(1, window / chunk);
  const std::size_t chunkCount = (points + chunk - 1) / chunk;
  auto chunkOf = [&](std::size_t c) {
    return Chunk{begin + c * chunk, std::min(end, begin + (c + 1) * chunk), (c % chunks) * chunk};
  };
  if (threads == 1) {
    const ChunkVisit visit = visitorOfThread();
    for (std::size_t c = 0; c < chunkCount; ++c) {
      visit(chunkOf(c));
      deliver(chunkOf(c));
    }
    return;
  }

  std::vector<std::atomic<std::size_t>> ready(chunks);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> delivered{0};
  std::atomic<bool> abort{false};
  std::exception_ptr failure;
  std::atomic_flag failureTaken;

  // Ends the run for every thread, keeping the first failure: each place
  // and the count of delivered chunks take a value no thread waits for, so
  // that a thread waiting for a chunk another one will never walk wakes,
  // sees the abort and leaves.
  constexpr std::size_t kStopped = std::numeric_limits<std::size_t>::max();
  auto stop = [&](std::exception_ptr why) {
    if (why && !failureTaken.test_and_set()) failure = why;
    abort.store(true);
    for (auto& place : ready) {
      place.store(kStopped);
      place.notify_all();
    }
    delivered.store(kStopped / 2);
    delivered.notify_all();
  };

  // Delivers the chunks that are ready, in order from the first one not
  // delivered, on the thread that finds no other one doing so. Its place
  // marked ready before it looks, a chunk is delivered by this thread or by
  // the one that delivers now, which looks once more after it stopped.
  std::atomic_flag delivering;
  auto deliverReady = [&] {
    while (!abort.load()) {
      if (delivering.test_and_set()) return;
      std::size_t d = delivered.load();
      try {
        while (d < chunkCount && !abort.load() && ready[d % chunks].load() == d + 1) {
          deliver(chunkOf(d));
          delivered.store(++d);
          delivered.notify_all();
        }
      } catch (...) {
        delivering.clear();
        stop(std::current_exception());
        return;
      }
      delivering.clear();
      if (d >= chunkCount || ready[d % chunks].load() != d + 1) return;
    }
  };

  // Visits chunk c on the thread that took it, then marks its place ready.
  auto walkChunk = [&](std::size_t c, const ChunkVisit& visit) {
    try {
      visit(chunkOf(c));
    } catch (...) {
      stop(std::current_exception());
      return;
    }
    ready[c % chunks].store(c + 1);
    ready[c % chunks].notify_one();
    if (by == Delivery::OnAnyThread) deliverReady();
  };
  // Whatever a worker meets, a visit's failure or one of its own (its
  // visitor, with its walker, cannot be made), ends the run with that reason.
  auto worker = [&](bool calling) {
    try {
      const ChunkVisit visit = visitorOfThread();
      while (!abort.load(std::memory_order_relaxed)) {
        const std::size_t c = next.fetch_add(1);
        if (c >= chunkCount) break;
        for (std::size_t d = delivered.load(std::memory_order_acquire); c >= d + chunks && !abort.load();
             d = delivered.load(std::memory_order_acquire)) {
          delivered.wait(d);
        }
        if (abort.load()) break;
        if (testing::WorkerTookChunk && !calling) testing::WorkerTookChunk(c);
        walkChunk(c, visit);
      }
    } catch (...) {
      stop(std::current_exception());
    }
  };
  // The calling thread is one of the threads: it delivers the chunks in
  // order, and walks a chunk itself while the next one to deliver is not
  // ready, so that `threads` threads in all share the CPUs. A thread that
  // cannot be started (a limit on tasks or on memory) leaves the work to
  // those that could, the calling thread at least.
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (unsigned t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(worker, false);
    } catch (...) {
      break;
    }
  }

  if (by == Delivery::OnAnyThread) {
    // The calling thread walks chunks as every other thread does, then
    // waits for the last of them to be delivered.
    worker(true);
    for (std::size_t d = delivered.load(); d < chunkCount && !abort.load(); d = delivered.load()) {
      delivered.wait(d);
    }
  } else {
    try {
      const ChunkVisit visit = visitorOfThread();
      constexpr std::size_t kNoChunk = std::numeric_limits<std::size_t>::max();
      std::size_t taken = kNoChunk;  // a chunk this thread took and has not walked yet
      bool left = true;              // whether chunks may be left to take
      for (std::size_t c = 0; c < chunkCount && !abort.load(); ++c) {
        auto& place = ready[c % chunks];
        while (place.load(std::memory_order_acquire) != c + 1 && !abort.load()) {
          if (taken == kNoChunk && left) {
            taken = next.fetch_add(1);
            if (taken >= chunkCount) {
              taken = kNoChunk;
              left = false;
            }
          }
          // Its place is free while it lies within the window from chunk c,
          // the first one not delivered.
          if (taken != kNoChunk && taken < c + chunks) {
            walkChunk(taken, visit);
            taken = kNoChunk;
            continue;
          }
          // Chunk c is a worker's: every chunk before the one taken was taken,
          // and this thread walks its own at once. A stop changes the place,
          // and the abort is seen before the place's new value.
          const std::size_t v = place.load(std::memory_order_acquire);
          if (v != c + 1 && !abort.load()) place.wait(v);
        }
        if (abort.load()) break;
        deliver(chunkOf(c));
        delivered.store(c + 1, std::memory_order_release);
        delivered.notify_all();
      }
    } catch (...) {
      stop(std::current_exception());
    }
  }
  // Free every thread that still waits; each then sees the abort or the end.
  if (abort.load()) stop(nullptr);
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

void VisitPoints(std::size_t begin, std::size_t end, unsigned threads, std::size_t window,
                 const std::function<PointVisit()>& visitorOfThread, const PointDelivery& deliver) {
  VisitChunks(
      begin, end, threads, window,
      [&]() -> ChunkVisit {
        return [visit = visitorOfThread()](const Chunk& c) {
          for (std::size_t i = c.first; i < c.last; ++i) visit(c.slot + (i - c.first), i);
        };
      },
      [&](const Chunk& c) {
        for (std::size_t i = c.first; i < c.last; ++i) deliver(c.slot + (i - c.first), i);
      });
}

void RunPoints(std::size_t begin, std::size_t end, unsigned threads, std::size_t window,
               const std::function<void(std::size_t i, std::vector<ui::Setting>& settings)>& settingsOf,
               const PointWork& work, const PointDelivery& deliver) {
  struct Thread {
    ui::Walker walker;
    std::vector<ui::Setting> settings;
  };
  VisitPoints(
      begin, end, threads, window,
      [&]() -> PointVisit {
        auto own = std::make_shared<Thread>();
        return [&, own](std::size_t slot, std::size_t i) {
          settingsOf(i, own->settings);
          work(slot, i, own->walker.run(own->settings));
        };
      },
      deliver);
}

}  // namespace corvane::search
