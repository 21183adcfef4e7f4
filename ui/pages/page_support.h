// What every wizard page shares: its boxes indexed by the field ids of its
// descriptor table, the application of a calculation's result, and the log
// that hears each calculation's outcome as it runs.
//
// Only this layer turns field ids into control names: a page adds each of
// its fields with `add`, and from then on speaks field ids.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/design_state.h"
#include "flyback/field.h"
#include "ui/pages/page_flow.h"
#include "ui/pages/window_model.h"

namespace corvane::ui {

// The calculations of the four pages.
enum class Calculation {
  BulkVoltages,       // page 1
  RatioLimits,        // page 2
  TransformerDesign,  // page 2
  PrimaryWinding,     // page 3
  SecondaryWinding,   // page 3
  OperatingPoint,     // page 4
  Losses,             // page 4
};

// What one run of a calculation came to.
struct CalcOutcome {
  enum class Status {
    Done,     // its results are in the boxes
    Failed,   // `failure` says why; the boxes keep their earlier texts
    Skipped,  // not run because a box was left empty; the boxes keep their earlier texts
  };
  Calculation calc;
  Status status = Status::Done;
  flyback::CalcFailure failure;
  std::string text{};  // the text of the failure's field at the time of the run
};

// A wizard page whose boxes are the fields of the enum F.
template <class F>
class FieldPage : public WindowModel {
 public:
  using WindowModel::box;
  using WindowModel::caption;
  using Texts = flyback::TextView<F>;

  TextBox& box(F f) { return *boxes_[flyback::Index(f)]; }
  const TextBox& box(F f) const { return *boxes_[flyback::Index(f)]; }
  bool declares(F f) const { return boxes_[flyback::Index(f)] != nullptr; }

  // The current texts of the page's boxes, by field id.
  Texts texts() const {
    Texts t;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      if (boxes_[i]) t.texts[i] = boxes_[i]->text();
    }
    return t;
  }

 protected:
  FieldPage(PageFlow& flow, WindowId id, Messages& messages,
            const std::array<flyback::FieldDesc, flyback::kFieldCount<F>>& table)
      : WindowModel(id, messages), flow_(flow), table_(table) {}

  // Declares the field's box, under its control name, with its default text;
  // only inputs are enabled.
  TextBox& add(F f) {
    const flyback::FieldDesc& d = table_[flyback::Index(f)];
    TextBox& b = addBox(d.control, d.defaultText, d.role == flyback::Role::Input);
    boxes_[flyback::Index(f)] = &b;
    return b;
  }
  // Declares a caption field (a label the page rewrites).
  void addCaptionField(F f) {
    const flyback::FieldDesc& d = table_[flyback::Index(f)];
    addCaption(d.control, d.defaultText);
  }
  Caption& caption(F f) { return WindowModel::caption(table_[flyback::Index(f)].control); }
  const flyback::FieldDesc& describe(F f) const { return table_[flyback::Index(f)]; }

  // Takes the result's record, then writes its texts into their boxes in
  // order; each write that changes a text raises that box's change handling.
  void apply(const flyback::CalcResult<F>& result, DesignState& state) {
    state = result.state;
    for (const auto& write : result.writes) box(write.field).setText(write.text);
  }

  // Tells the log how a run came out, and gives whether it completed.
  template <class T>
  bool record(Calculation calc, const flyback::Outcome<T>& outcome) {
    if (CalcLog* log = flow_.calcLog()) {
      CalcOutcome o{calc, outcome ? CalcOutcome::Status::Done : CalcOutcome::Status::Failed, {}};
      if (!outcome) o.failure = outcome.failure();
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
};

}  // namespace corvane::ui
