// A calculation run as the tests run it: on texts and a record, giving its
// outcome, the record as the run leaves it, and what its views noted.
#pragma once

#include <cstdint>
#include <utility>

#include "core/design_state.h"
#include "core/record_view.h"
#include "flyback/field.h"
#include "flyback/losses.h"
#include "flyback/operating_point.h"
#include "flyback/winding.h"

namespace corvane::flyback::testing {

// Whether a run completed, so that its writes go into the record.
template <class T>
bool Completed(const Outcome<T>& outcome) {
  return outcome.has_value();
}
inline bool Completed(const loss::OperatingPoint& point) {
  return point.status == loss::OperatingPoint::Status::Ok;
}

// The texts a run writes, whatever else its outcome holds.
template <class F>
const CalcResult<F>& WritesOf(const Outcome<CalcResult<F>>& outcome) {
  return *outcome;
}
inline const CalcResult<winding::Field>& WritesOf(const Outcome<winding::SecondaryWindingResult>& outcome) {
  return outcome->calc;
}
inline const CalcResult<loss::Field>& WritesOf(const loss::OperatingPoint& point) { return point.calc; }
inline const CalcResult<loss::Field>& WritesOf(const Outcome<loss::LossResult>& outcome) {
  return outcome->calc;
}

template <class R>
struct Ran {
  R outcome;
  // The record after the run: the one given with the run's writes when it
  // completed, the one given when it did not.
  DesignState state;
  RecordFields reads = 0;    // the record fields read before the run wrote them
  RecordFields written = 0;  // the record fields it wrote, also when it failed
  std::uint64_t textReads = 0;

  explicit operator bool() const { return Completed(outcome); }
  bool has_value() const { return Completed(outcome); }
  const CalcFailure& failure() const { return outcome.failure(); }
  decltype(auto) operator*() const { return *outcome; }
  auto operator->() const { return &*outcome; }
};

// Runs `calc` on `texts` and a copy of `state`.
template <class F, class R>
Ran<R> RunOn(R (*calc)(const TextView<F>&, RecordView&), const TextView<F>& texts, const DesignState& state) {
  TextView<F> noted = texts;
  std::uint64_t textReads = 0;
  noted.reads = &textReads;
  RecordView view(state);
  R outcome = calc(noted, view);
  DesignState after = Completed(outcome) ? view.record() : state;
  return Ran<R>{std::move(outcome), std::move(after), view.reads(), view.written(), textReads};
}
template <class F, class R>
Ran<R> RunOn(R (*calc)(const TextView<F>&, RecordView&), const OwnedTexts<F>& texts,
             const DesignState& state) {
  return RunOn(calc, texts.view(), state);
}

}  // namespace corvane::flyback::testing
