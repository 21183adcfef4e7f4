// The design search: every candidate of a space walked exactly as a design
// (so its figures are the windows' figures), judged, and kept in bounded
// memory as the best few by one figure, the Pareto front of two, the
// closest rejected candidates and the rejections counted by reason.
//
//   SearchJob job;
//   job.space = ...;                       // settings and axes
//   job.objective = *FindFigure("total_loss");
//   const SearchOutcome found = Search(job, {.threads = AllThreads()});
//   for (const Scored& s : found.findings.best.ranked()) ...
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

#include "search/figures.h"
#include "search/ranking.h"
#include "search/space.h"
#include "wizard/design_analysis.h"

namespace corvane::search {

struct SearchJob {
  Space space;
  Figure objective;
  bool maximise = false;  // the higher the better
  // The front's two figures, both the lower the better.
  std::optional<Figure> frontLoss;
  std::optional<Figure> frontSize;
  // The settings of the physical analysis (its core and material are the
  // candidate's own).
  ui::AnalysisChoice analysis;
  std::size_t top = 20;
  std::size_t nearMisses = 0;
  // Skip the walks whose outcome a walk before them decided: see Search.
  bool prune = true;
  // The positions of the walk order (WalkOrder) this search covers: a
  // shard's block.
  std::uint64_t begin = 0;
  std::uint64_t end = std::numeric_limits<std::uint64_t>::max();
};

struct SearchProgress {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  std::uint64_t feasible = 0;
  double seconds = 0;
};

struct SearchControl {
  unsigned threads = 1;
  // On the calling thread, about five times a second.
  std::function<void(const SearchProgress&)> progress;
  // Set from any thread, it ends the search with Cancelled.
  const std::atomic<bool>* cancel = nullptr;
};

class Cancelled : public std::runtime_error {
 public:
  Cancelled() : std::runtime_error("the search was cancelled") {}
};

struct SearchOutcome {
  Findings findings;
  std::uint64_t unranked = 0;  // feasible, but without a value of the objective
  std::uint64_t walked = 0;    // the rest were skipped
  double seconds = 0;
};

// Walks the candidates of `job`'s block in the walk order on
// `control.threads` threads, and analyses those the pages passed (and,
// for an objective of the analysis, those that reached page 4). A feasible
// candidate (Feasible) with a value of the objective is ranked by it; with
// both front figures it is offered to the front. A rejected candidate is
// counted under the reason of its first fault (FirstFault), or of its
// first failed check; one whose pages 1 and 2 passed and that has a value
// of the objective is a near miss.
//
// With `prune`, a thread does not walk a candidate whose outcome the last
// candidate it walked decided, when that one was rejected
//   - by a fault of page 1 or 2 (a message, a problem, a gate), and this one
//     gives pages 1 and 2 the same texts: a page's messages, problems and
//     gate depend only on the texts given to it and to the pages before it;
//   - by page 3's gate, and this one gives pages 1 to 3 the same texts;
//   - by page 3's gate finding the primary winding wider than the bobbin
//     (the first of its fit tests), and this one gives pages 1 and 2 and the
//     inputs of page 3 that width depends on the same texts
//     (ReachesPrimaryWidth): the same test refuses it.
// The skipped candidate has the same first fault (FirstFault: a gate that
// refused decides its page); it is counted under the same reason, and it
// could be neither ranked nor a near miss (a near miss passed pages 1 and 2
// and reached page 4). The findings are the same as without pruning (a
// differential test holds them so); only `walked` differs.
SearchOutcome Search(const SearchJob& job, const SearchControl& control);

}  // namespace corvane::search
