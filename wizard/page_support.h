// What every wizard page shares: its boxes indexed by the field ids of its
// descriptor table, the runs of its calculations and the application of
// their results, and the log that hears each calculation's outcome as it
// runs.
//
// Only this layer turns field ids into control names: a page adds each of
// its fields with `add`, and from then on speaks field ids.
#pragma once

#include <array>
#include <string>

#include "core/design_state.h"
#include "core/record_view.h"
#include "flyback/calculation.h"
#include "flyback/calculations.h"
#include "flyback/field.h"
#include "wizard/page_flow.h"
#include "wizard/window_model.h"

namespace corvane::ui {

// What one run of a calculation came to.
struct CalcOutcome {
  enum class Status {
    Done,     // its results are in the boxes
    Failed,   // `failure` says why; the boxes keep their earlier texts
    Skipped,  // not run because a box was left empty; the boxes keep their earlier texts
  };
  std::size_t calc;  // its row: the place in flyback::calc::kAll
  Status status = Status::Done;
  flyback::CalcFailure failure;
  std::string text{};  // the text of the failure's field at the time of the run

  const flyback::CalcInfo& info() const { return *flyback::calc::kAll[calc]; }
};

// The outcome of the calculation `Row` (a row of flyback/calculations.h).
template <const auto& Row>
CalcOutcome OutcomeOf(CalcOutcome::Status status, flyback::CalcFailure failure = {}) {
  constexpr std::size_t id = flyback::calc::IndexOf(Row);
  static_assert(id < flyback::calc::kCount, "a calculation missing from flyback::calc::kRows");
  return CalcOutcome{id, status, failure};
}

// What the batch walk asks of a wizard page besides its boxes.
class WizardPage : public WindowModel {
 public:
  using WindowModel::WindowModel;

  // The button that moves on to the next page; nullptr on the last page.
  virtual const char* nextButton() const = 0;
  // The control the walk enters and leaves once more after the page's texts
  // (the last page, whose results follow the leaving of a box); nullptr for
  // none.
  virtual const char* settlingBox() const { return nullptr; }
  // Why a click on the Next button left the page on screen, after "… Next
  // refused, the walk stopped on page N": ": …" or " without a message…",
  // or nothing when the page has no more to say.
  virtual std::string nextRefused() const { return ""; }
};

// A wizard page whose boxes are the fields of the enum F.
template <class F>
class FieldPage : public WizardPage {
 public:
  using WindowModel::box;
  using WindowModel::caption;
  using Texts = flyback::TextView<F>;

  TextBox& box(F f) { return *boxes_[flyback::Index(f)]; }
  const TextBox& box(F f) const { return *boxes_[flyback::Index(f)]; }
  bool declares(F f) const { return boxes_[flyback::Index(f)] != nullptr; }

  // The current texts of the page's boxes, by field id: each box keeps its
  // place up to date as its text changes (TextBox::mirrorInto), so that no
  // run gathers them again.
  const Texts& texts() const { return texts_; }

 protected:
  FieldPage(PageFlow& flow, WindowId id, Messages& messages,
            const std::array<flyback::FieldDesc, flyback::kFieldCount<F>>& table)
      : WizardPage(id, messages), flow_(flow), table_(table) {}

  // Declares the field's box, under its control name, with its default text;
  // only inputs are enabled.
  TextBox& add(F f) {
    const flyback::FieldDesc& d = table_[flyback::Index(f)];
    TextBox& b = addBox(d.control, d.defaultText, d.role == flyback::Role::Input);
    boxes_[flyback::Index(f)] = &b;
    b.mirrorInto(texts_.texts[flyback::Index(f)]);
    return b;
  }
  // Declares a caption field (a label the page rewrites).
  void addCaptionField(F f) {
    const flyback::FieldDesc& d = table_[flyback::Index(f)];
    addCaption(d.control, d.defaultText);
  }
  Caption& caption(F f) { return WindowModel::caption(table_[flyback::Index(f)].control); }
  const flyback::FieldDesc& describe(F f) const { return table_[flyback::Index(f)]; }

  // A run of the calculation `Row` on the page's texts (PageFlow::run).
  template <const auto& Row>
  auto run() {
    return flow_.run<Row>(texts());
  }
  // Takes the fields a run wrote into the design record, then writes its
  // texts into their boxes in order; each write that changes a text raises
  // that box's change handling.
  void apply(const RecordWrites& writes, const flyback::CalcResult<F>& result) {
    writes.applyTo(flow_.state());
    for (const auto& write : result.writes) box(write.field).setText(write.text);
  }
  // The same for a run that completed.
  void apply(const CalcRun<flyback::Outcome<flyback::CalcResult<F>>>& run) { apply(run.writes(), **run); }

  // Tells the log how a run came out, and gives whether it has a result to
  // apply. A result with a shortfall is applied (it writes the record, no
  // text) and counts as failed.
  template <class T>
  bool record(const CalcRun<flyback::Outcome<T>>& run) {
    const flyback::Outcome<T>& outcome = *run;
    if (CalcLog* log = flow_.calcLog()) {
      CalcOutcome o{run.calc(), outcome ? CalcOutcome::Status::Done : CalcOutcome::Status::Failed, {}};
      if (!outcome) {
        o.failure = outcome.failure();
      } else if constexpr (requires { outcome->shortfall; }) {
        if (outcome->shortfall) {
          o.status = CalcOutcome::Status::Failed;
          o.failure = *outcome->shortfall;
        }
      }
      record(o);
    }
    return static_cast<bool>(outcome);
  }
  void record(CalcOutcome outcome) {
    CalcLog* log = flow_.calcLog();
    if (!log) return;
    const flyback::FieldDesc* field = outcome.failure.field;
    if (outcome.status == CalcOutcome::Status::Failed && field && field->page == table_[0].page &&
        declares(static_cast<F>(field->id))) {
      outcome.text = box(static_cast<F>(field->id)).text();
    }
    log->record(id(), outcome);
  }

  PageFlow& flow_;

 private:
  const std::array<flyback::FieldDesc, flyback::kFieldCount<F>>& table_;
  std::array<TextBox*, flyback::kFieldCount<F>> boxes_{};
  Texts texts_;
};

}  // namespace corvane::ui
