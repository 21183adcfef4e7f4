// The runs of the calculations behind a page flow. A page hands its flow a
// row of the calculations' table and its texts (PageFlow::run) and gets a
// CalcRun: what the calculation gave and the record fields it wrote. The
// windows' flow calls the function every time. The batch walk's flow keeps
// the last runs of each calculation (KeptRuns) and hands one over instead
// of running again when the record fields the run read are identical to
// the bit and every text it read is unchanged: a calculation is a pure
// function of what it reads, and its RecordView and TextView note exactly
// that, on the path the run took. The page then takes the fields the kept
// run wrote, as it takes those of a fresh one.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/design_state.h"
#include "core/record_view.h"
#include "flyback/calculations.h"
#include "flyback/field.h"
#include "wizard/window_model.h"

namespace corvane::ui {

// What one run left: its outcome and the record fields it wrote.
template <class R>
struct RunResult {
  RecordWrites writes;
  std::optional<R> outcome;
};

// One run of a calculation, as a page's handler holds it. A kept run is
// held in its place until the handler is done with it, also while the
// handler's writes run the calculation again, nested.
template <class R>
class CalcRun {
 public:
  // Runs `calc`, the row `id` of the calculations' table, on `texts` and
  // `record` now.
  template <class F>
  CalcRun(std::size_t id, R (*calc)(const flyback::TextView<F>&, RecordView&),
          const flyback::TextView<F>& texts, const DesignState& record)
      : own_(std::in_place), calc_(id) {
    RecordView view(record, own_->writes);
    own_->outcome.emplace(calc(texts, view));
    result_ = &*own_;
  }
  // A run kept elsewhere, held while this lives.
  CalcRun(std::size_t id, const RunResult<R>& kept, int& holders)
      : result_(&kept), holders_(&holders), calc_(id) {
    ++holders;
  }
  // A run that no one keeps.
  CalcRun(std::size_t id, std::unique_ptr<RunResult<R>> run)
      : alone_(std::move(run)), result_(alone_.get()), calc_(id) {}

  CalcRun(const CalcRun&) = delete;
  CalcRun& operator=(const CalcRun&) = delete;
  ~CalcRun() {
    if (holders_) --*holders_;
  }

  const R& operator*() const { return *result_->outcome; }
  const R* operator->() const { return &*result_->outcome; }
  // The fields the run wrote into its record, with their values.
  const RecordWrites& writes() const { return result_->writes; }
  // The calculation's row: its place in flyback::calc::kAll.
  std::size_t calc() const { return calc_; }

 private:
  std::optional<RunResult<R>> own_;
  std::unique_ptr<RunResult<R>> alone_;
  const RunResult<R>* result_ = nullptr;
  int* holders_ = nullptr;
  std::size_t calc_;
};

// The last runs of one calculation, each with what it read: the texts by
// field id and the record fields, with their values then.
template <class F, class R>
class CalcMemo {
 public:
  using Calc = R (*)(const flyback::TextView<F>&, RecordView&);

  // `differed`, when given, hears of a kept run handed over that a fresh
  // run would not have given.
  CalcRun<R> run(std::size_t id, Calc calc, const flyback::TextView<F>& texts, const DesignState& record,
                 const std::function<void()>* differed = nullptr) {
    for (Entry& e : entries_) {
      if (!e.valid || !e.same(texts, record)) continue;
      if (differed) {
        RunResult<R> fresh;
        RecordView view(record, fresh.writes);
        fresh.outcome.emplace(calc(texts, view));
        if (!(fresh.writes == e.result->writes && *fresh.outcome == *e.result->outcome)) (*differed)();
      }
      return CalcRun<R>(id, *e.result, e.holders);
    }
    return runAfresh(id, calc, texts, record);
  }

 private:
  // A run that no kept one can stand for: run, and kept in the next free place.
  [[gnu::noinline]] CalcRun<R> runAfresh(std::size_t id, Calc calc, const flyback::TextView<F>& texts,
                                         const DesignState& record) {
    flyback::TextView<F> noted = texts;
    std::uint64_t textReads = 0;
    noted.reads = &textReads;
    // On the heap from the start: keeping it moves no record.
    auto result = std::make_unique<RunResult<R>>();
    RecordView view(record, result->writes);
    result->outcome.emplace(calc(noted, view));
    // The next free place; one that a handler still holds stays as it is.
    Entry* free = nullptr;
    for (std::size_t k = 0; k < entries_.size() && !free; ++k) {
      Entry& e = entries_[(next_ + k) % entries_.size()];
      if (e.holders == 0) free = &e;
    }
    if (!free) return CalcRun<R>(id, std::move(result));
    next_ = (static_cast<std::size_t>(free - entries_.data()) + 1) % entries_.size();
    free->keep(texts, textReads, record, view.reads(), std::move(result));
    return CalcRun<R>(id, *free->result, free->holders);
  }

  struct Entry {
    bool valid = false;
    int holders = 0;  // handlers holding `result` now, nested
    std::uint64_t textReads = 0;
    std::array<std::string, flyback::kFieldCount<F>> texts{};
    RecordFields recordReads = 0;
    DesignState record;  // the fields of recordReads as they were read
    std::unique_ptr<RunResult<R>> result;

    bool same(const flyback::TextView<F>& t, const DesignState& s) const {
      // The record's fields first: fewer, and what a new design changes.
      if (!Identical(s, record, recordReads)) return false;
      for (std::uint64_t left = textReads; left != 0; left &= left - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(left));
        if (!SameText(t.texts[i], texts[i])) return false;
      }
      return true;
    }
    void keep(const flyback::TextView<F>& t, std::uint64_t noted, const DesignState& s, RecordFields read,
              std::unique_ptr<RunResult<R>> r) {
      valid = false;
      textReads = noted;
      for (std::size_t i = 0; i < t.texts.size(); ++i) {
        if (noted >> i & 1) texts[i].assign(t.texts[i]);
      }
      recordReads = read;
      CopyFields(record, s, read);
      result = std::move(r);
      valid = true;
    }
  };

  // A run applies its writes while the writes' own handling runs the
  // calculation again, nested: a few places keep the outer runs too.
  std::array<Entry, 3> entries_;
  std::size_t next_ = 0;
};

// The kept runs of every calculation of one page flow, one CalcMemo per row
// of the calculations' table.
class KeptRuns {
 public:
  template <const auto& Row>
  auto run(const flyback::TextView<typename std::remove_cvref_t<decltype(Row)>::Field>& texts,
           const DesignState& record) {
    constexpr std::size_t id = flyback::calc::IndexOf(Row);
    static_assert(id < flyback::calc::kCount, "a calculation missing from flyback::calc::kRows");
    auto& memo = std::get<id>(memos_);
    if (!differed_) return memo.run(id, Row.run, texts, record);
    const std::function<void()> differed = [this] { differed_(Row); };
    return memo.run(id, Row.run, texts, record, &differed);
  }

  // Runs each calculation afresh too whenever a kept run is handed over,
  // and tells `differed` of each whose fresh run would have given another
  // outcome or other writes (the differential tests).
  void checkHandOvers(std::function<void(const flyback::CalcInfo&)> differed) {
    differed_ = std::move(differed);
  }

 private:
  // One memo per row, of the row's types, in the order of kRows.
  template <class Rows>
  struct MemosOf;
  template <class... Row>
  struct MemosOf<std::tuple<const Row*...>> {
    using type = std::tuple<CalcMemo<typename Row::Field, typename Row::Result>...>;
  };
  typename MemosOf<std::remove_cv_t<decltype(flyback::calc::kRows)>>::type memos_;
  std::function<void(const flyback::CalcInfo&)> differed_;
};

}  // namespace corvane::ui
