/*
 * Keeps a search's running results the same whether candidates arrive one at a time or in whole
 * blocks. Merging replays the other block's points and tallies through the offer and reject that
 * single candidates use. The front stays sorted by size with losses strictly falling, which its
 * binary searches rely on.
 */
#include "search/ranking.h"

namespace corvane::search {

void Front::offer(double loss, double size, Candidate c) {
  // The last point whose size is at most this one's has the lowest loss of
  // all such points.
  auto after = std::upper_bound(points_.begin(), points_.end(), size,
                                [](double s, const FrontPoint& p) { return s < p.size; });
  if (after != points_.begin()) {
    FrontPoint& below = *(after - 1);
    if (below.size == size && below.loss == loss) {
      below.candidate = std::min(below.candidate, c);
      return;
    }
    if (below.loss <= loss) return;  // dominated
  }
  // The new point dominates the points from its size on whose loss is not lower.
  auto first = after;
  // A point of the same size but higher loss sits just before `after`, so the walk starts there,
  // or two points would share a size. With (loss, size) points (3, 2) and (1, 4), offering (2, 2)
  // replaces the first only; offering (0.5, 2) replaces the first and erases the second.
  if (first != points_.begin() && (first - 1)->size == size) --first;
  auto last = first;
  while (last != points_.end() && last->loss >= loss) ++last;
  if (first != last) {
    *first = {loss, size, c};
    points_.erase(first + 1, last);
  } else {
    points_.insert(first, {loss, size, c});
  }
}

void Front::merge(const Front& other) {
  for (const FrontPoint& p : other.points_) offer(p.loss, p.size, p.candidate);
}

bool Front::holds(double loss, double size) const {
  auto at = std::lower_bound(points_.begin(), points_.end(), size,
                             [](const FrontPoint& p, double s) { return p.size < s; });
  return at != points_.end() && at->size == size && at->loss == loss;
}

void Findings::reject(const std::string& reason, Candidate c, std::uint64_t count) {
  auto [at, added] = rejections.try_emplace(reason, Tally{0, c});
  at->second.count += count;
  if (!added) at->second.first = std::min(at->second.first, c);
}

void Findings::merge(const Findings& other) {
  candidates += other.candidates;
  feasible += other.feasible;
  best.merge(other.best);
  front.merge(other.front);
  near.merge(other.near);
  for (const auto& [reason, tally] : other.rejections) reject(reason, tally.first, tally.count);
}

std::vector<std::pair<std::string, Tally>> Findings::reasonsByCount() const {
  std::vector<std::pair<std::string, Tally>> out(rejections.begin(), rejections.end());
  // The map iterates in order of the reason's text, and a stable sort keeps that order among equal
  // counts.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.second.count > b.second.count; });
  return out;
}

}  // namespace corvane::search
