// What a search keeps of the candidates it has seen, in memory that does not
// grow with their number: the best few in ranking order, the Pareto front of
// two figures, the rejected candidates that came closest, and the reasons
// of the rejections counted. Each part merges with the same part of another
// block of candidates into exactly what one search over both would keep, so
// that threads and shards give one result.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "search/space.h"

namespace corvane::search {

// A ranked candidate: its ranking value (the objective, negated when it is
// maximised, so that the lower ranks first) and the two figures of the
// front.
struct Scored {
  Candidate candidate = 0;
  double key = 0;
  double loss = 0;
  double size = 0;
  bool onFrontAxes = false;  // both front figures are known
};

// The ranking's order: the lower key first; of equal keys the lower
// candidate number, so that ties always fall the same way.
inline bool RanksBefore(const Scored& a, const Scored& b) {
  return a.key < b.key || (a.key == b.key && a.candidate < b.candidate);
}

// A rejected candidate with a ranking value, and why it was rejected.
struct NearMiss {
  Scored scored;
  std::string reason;
};

inline const Scored& ScoreOf(const Scored& s) { return s; }
inline const Scored& ScoreOf(const NearMiss& m) { return m.scored; }

// The best `size` items offered, by RanksBefore of their score.
template <class T>
class Best {
 public:
  explicit Best(std::size_t size = 0) : size_(size) {}

  std::size_t capacity() const { return size_; }
  // Whether an item of this score would be kept now.
  bool wants(const Scored& s) const {
    return size_ > 0 && (heap_.size() < size_ || RanksBefore(s, ScoreOf(heap_.front())));
  }
  void offer(const T& item) {
    if (!wants(ScoreOf(item))) return;
    if (heap_.size() == size_) {
      std::pop_heap(heap_.begin(), heap_.end(), Worse);
      heap_.back() = item;
    } else {
      heap_.push_back(item);
    }
    std::push_heap(heap_.begin(), heap_.end(), Worse);
  }
  void merge(const Best& other) {
    for (const T& item : other.heap_) offer(item);
  }
  // The items kept, best first.
  std::vector<T> ranked() const {
    std::vector<T> out = heap_;
    std::sort(out.begin(), out.end(),
              [](const T& a, const T& b) { return RanksBefore(ScoreOf(a), ScoreOf(b)); });
    return out;
  }

 private:
  // The heap keeps the worst kept item on top.
  static bool Worse(const T& a, const T& b) { return RanksBefore(ScoreOf(a), ScoreOf(b)); }
  std::size_t size_;
  std::vector<T> heap_;
};

// A point of the Pareto front of two figures, both the lower the better:
// no candidate seen has one figure lower and the other not higher. Of the
// candidates with exactly these two figures, the lowest number stands for
// them all.
struct FrontPoint {
  double loss = 0;
  double size = 0;
  Candidate candidate = 0;
};

// The front as a staircase: sizes rising, losses falling, no two points
// with the same figures. It holds at most one point per distinct size.
class Front {
 public:
  void offer(double loss, double size, Candidate c);
  void merge(const Front& other);
  // Whether a candidate of these figures is on the front (every candidate
  // with a point's figures is).
  bool holds(double loss, double size) const;
  const std::vector<FrontPoint>& points() const { return points_; }

 private:
  std::vector<FrontPoint> points_;
};

// How many candidates one reason rejected, and the lowest of them.
struct Tally {
  std::uint64_t count = 0;
  Candidate first = 0;
};

// What a search found in a block of candidates.
struct Findings {
  Findings(std::size_t top = 0, std::size_t nearMisses = 0) : best(top), near(nearMisses) {}

  std::uint64_t candidates = 0;  // seen, walked or skipped
  std::uint64_t feasible = 0;
  Best<Scored> best;
  Front front;
  Best<NearMiss> near;
  std::map<std::string, Tally> rejections;

  void reject(const std::string& reason, Candidate c, std::uint64_t count = 1);
  void merge(const Findings& other);
  // The reasons by count, the most first; equal counts by the reason's text.
  std::vector<std::pair<std::string, Tally>> reasonsByCount() const;
};

}  // namespace corvane::search
