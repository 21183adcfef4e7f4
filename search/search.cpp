#include "search/search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flyback/messages.h"
#include "search/point_runner.h"
#include "search/verdict.h"

namespace corvane::search {

namespace {

// What a thread leaves of one candidate for the calling thread.
struct Slot {
  Candidate candidate = 0;
  bool walked = false;
  bool feasible = false;
  bool ranked = false;  // has a value of the objective
  bool onFront = false;
  bool near = false;
  Scored scored;
  std::string reason;
};

// A thread's walker and what it remembers of the last candidate it walked.
struct Thread {
  ui::Walker walker;
  std::vector<ui::Setting> settings;
  ui::PartChoice parts;
  std::vector<std::size_t> at;
  std::vector<std::size_t> last;
  ui::AnalysisChoice choice;  // the analysis's settings of the candidate, when an axis varies one
  // Whether the rejection of the last candidate walked decides those that
  // give the same texts to what decided it, the axes that give those texts,
  // and the reason.
  bool decided = false;
  std::vector<char> decisive;
  std::string reason;
};

// The slots a search keeps between its threads and the delivery: 4,096 a
// thread, at most 65,536 (some 10 MB). Many more than a sweep's, so that
// on a machine busy with other work a thread that is not running for a
// while, or the delivering one, holds the others up only after all of
// them have walked far ahead of it.
std::size_t SearchWindowFor(unsigned threads) {
  return std::min<std::size_t>(std::size_t{std::max(1u, threads)} * 4096, 65'536);
}

std::optional<double> Finite(std::optional<double> v) {
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

}  // namespace

SearchOutcome Search(const SearchJob& job, const SearchControl& control) {
  const auto started = std::chrono::steady_clock::now();
  const Space& space = job.space;
  const WalkOrder order(space);
  const std::uint64_t total = space.count();
  const std::uint64_t begin = std::min(job.begin, total), end = std::min(job.end, total);

  SearchOutcome out;
  out.findings = Findings(job.top, job.nearMisses);
  Findings& f = out.findings;
  if (begin >= end) return out;

  // Each axis's first page, and whether it reaches page 3's test of the
  // primary winding's width.
  std::vector<int> pages;
  std::vector<char> primaryAxes;
  for (const Axis& a : space.axes) {
    pages.push_back(a.page());
    primaryAxes.push_back(std::any_of(a.fields.begin(), a.fields.end(),
                                      [](const flyback::FieldDesc* f) { return ReachesPrimaryWidth(*f); }));
  }
  const bool fronted = job.frontLoss && job.frontSize;
  const bool analysed = job.objective.needsAnalysis();
  const bool settingAxes = space.variesAnalysis();

  const unsigned threads = std::max(1u, control.threads);
  std::vector<Slot> slots(std::min<std::uint64_t>(SearchWindowFor(threads), end - begin));
  std::atomic<std::uint64_t> walked{0};
  auto cancelled = [&] { return control.cancel && control.cancel->load(std::memory_order_relaxed); };

  auto visit = [&](Thread& t, Slot& slot, std::uint64_t position) {
    if (cancelled()) throw Cancelled();
    order.indices(position, t.at);
    slot.candidate = space.candidate(t.at);
    slot.walked = slot.feasible = slot.ranked = slot.onFront = slot.near = false;
    if (job.prune && t.decided) {
      bool same = true;
      for (std::size_t k = 0; k < t.at.size() && same; ++k) same = !t.decisive[k] || t.at[k] == t.last[k];
      if (same) {
        slot.reason = t.reason;
        return;
      }
    }
    space.fill(t.at, t.settings, t.parts);
    const ui::Design& d = t.walker.run(t.parts, t.settings);
    walked.fetch_add(1, std::memory_order_relaxed);
    slot.walked = true;
    t.last = t.at;
    t.decided = false;
    t.decisive.resize(t.at.size());
    // The analysis of a design the pages passed, and of one they refused
    // after page 2 when the objective is the analysis's (a near miss).
    const bool pagesPass = PagesPass(d);
    std::optional<flyback::analysis::Analysis> analysis;
    if (pagesPass || (analysed && d.reached[flyback::kPageCount - 1])) {
      if (settingAxes) {
        t.choice.settings = space.analysisOf(t.at, job.analysis.settings);
        analysis.emplace(AnalysisOf(d, t.choice));
      } else {
        analysis.emplace(AnalysisOf(d, job.analysis));
      }
    }
    const flyback::analysis::Analysis* a = analysis ? &*analysis : nullptr;
    const std::optional<double> objective = Finite(job.objective.of(d, a));
    if (objective) {
      slot.scored.candidate = slot.candidate;
      slot.scored.key = job.maximise ? -*objective : *objective;
    }
    if (pagesPass && a->failedChecks() > 0) {
      slot.reason = CheckReason(*a);
      slot.near = objective.has_value();
      return;
    }
    if (pagesPass) {
      slot.feasible = true;
      slot.ranked = objective.has_value();
      if (fronted) {
        const auto loss = Finite(job.frontLoss->of(d, a)), size = Finite(job.frontSize->of(d, a));
        if (loss && size) {
          slot.onFront = true;
          slot.scored.loss = *loss;
          slot.scored.size = *size;
          slot.scored.onFrontAxes = true;
        }
      }
      return;
    }
    Fault fault = FirstFault(d, t.walker);
    // What decides the rejection of the candidates after it that give the
    // same texts to what decided it: a fault of page 1 or 2 (those pages'
    // texts), a gate of page 3 that refused (the texts of pages 1 to 3), or
    // page 3's primary winding wider than the bobbin (the texts of pages 1
    // and 2 and those of page 3 its width depends on).
    const bool marked = fault.page >= 0 && t.walker.atNext(static_cast<std::size_t>(fault.page)).has_value();
    const bool stoppedHere = marked && fault.page + 1 < kAfterPages && !d.reached[fault.page + 1];
    if (marked && (fault.page <= 1 || (fault.page == 2 && stoppedHere))) {
      const bool primaryWidth = fault.page == 2 && fault.gateMessage == flyback::messages::kPrimaryTooWide;
      for (std::size_t k = 0; k < pages.size(); ++k) {
        t.decisive[k] =
            pages[k] < fault.page || (pages[k] == fault.page && (!primaryWidth || primaryAxes[k]));
      }
      t.decided = true;
      t.reason = fault.reason;
    }
    slot.reason = std::move(fault.reason);
    slot.near = objective && fault.page >= 2;
  };

  auto lastProgress = started;
  std::map<std::string, Tally>::iterator lastReason = f.rejections.end();
  auto deliver = [&](std::size_t s, std::size_t) {
    Slot& slot = slots[s];
    ++f.candidates;
    if (!slot.feasible) {
      if (lastReason != f.rejections.end() && lastReason->first == slot.reason) {
        ++lastReason->second.count;
        lastReason->second.first = std::min(lastReason->second.first, slot.candidate);
      } else {
        lastReason = f.rejections.try_emplace(slot.reason, Tally{0, slot.candidate}).first;
        ++lastReason->second.count;
        lastReason->second.first = std::min(lastReason->second.first, slot.candidate);
      }
      if (slot.near && f.near.wants(slot.scored)) f.near.offer(NearMiss{slot.scored, slot.reason});
    } else {
      ++f.feasible;
      if (slot.ranked) {
        f.best.offer(slot.scored);
      } else {
        ++out.unranked;
      }
      if (slot.onFront) f.front.offer(slot.scored.loss, slot.scored.size, slot.candidate);
    }
    if (control.progress && (f.candidates & 1023) == 0) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastProgress >= std::chrono::milliseconds(200)) {
        lastProgress = now;
        control.progress(
            {f.candidates, end - begin, f.feasible, std::chrono::duration<double>(now - started).count()});
      }
    }
  };

  VisitPoints(
      begin, end, threads, slots.size(),
      [&]() -> PointVisit {
        auto t = std::make_shared<Thread>();
        t->choice = job.analysis;
        return [&, t](std::size_t s, std::size_t position) { visit(*t, slots[s], position); };
      },
      deliver);
  out.walked = walked.load();
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (control.progress) control.progress({f.candidates, end - begin, f.feasible, out.seconds});
  return out;
}

}  // namespace corvane::search
