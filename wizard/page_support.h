// What every wizard page shares: its boxes indexed by the field ids of its
// descriptor table, the application of a calculation's result, and the log
// that hears each calculation's outcome as it runs.
//
// Only this layer turns field ids into control names: a page adds each of
// its fields with `add`, and from then on speaks field ids.
#pragma once

#include <array>
#include <bit>
#include <memory>
#include <string>

#include "core/design_state.h"
#include "flyback/field.h"
#include "wizard/page_flow.h"
#include "wizard/window_model.h"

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

// The last run of one calculation: the record fields it read, the texts it
// read and what it gave. A calculation is a pure function of the record
// fields it reads (its RecordUse) and of the texts it reads, so a run from a
// record identical in those fields whose texts read the same gives the same
// texts and the same fields written: `run` then hands over the outcome kept
// here instead of running again. The fields its record does not write are
// those of the record the kept run started from, so a handler takes only
// the written fields (FieldPage::takeRecord), into the record the run
// started from. The windows keep nothing (PageFlow::keepsRuns).
template <class F, class R>
class CalcMemo {
 public:
  // Hands `use` the outcome of calc(texts, state), run or kept.
  template <class Calc, class Use>
  void run(bool keep, const flyback::RecordUse& fields, const flyback::TextView<F>& texts,
           const DesignState& state, Calc&& calc, Use&& use) {
    if (!keep) {
      use(calc(texts, state));
      return;
    }
    for (Entry& e : entries_) {
      if (e.valid && e.same(texts, state, fields.reads)) return useKept(e, use);
    }
    flyback::TextView<F> noted = texts;
    std::uint64_t reads = 0;
    noted.reads = &reads;
    // On the heap from the start: keeping it moves no record.
    auto outcome = std::make_unique<R>(calc(noted, state));
    // The next free place; one that an outer handler is still applying
    // stays as it is.
    Entry* free = nullptr;
    for (std::size_t k = 0; k < entries_.size() && !free; ++k) {
      Entry& e = entries_[(next_ + k) % entries_.size()];
      if (e.inUse == 0) free = &e;
    }
    if (!free) {
      use(*outcome);
      return;
    }
    next_ = (static_cast<std::size_t>(free - entries_.data()) + 1) % entries_.size();
    free->keep(texts, reads, state, fields.reads, std::move(outcome));
    useKept(*free, use);
  }

 private:
  struct Entry {
    bool valid = false;
    int inUse = 0;  // handlers applying `outcome` now, nested
    std::uint64_t reads = 0;
    std::array<std::string, flyback::kFieldCount<F>> read{};
    DesignState state;  // the fields the calculation reads
    std::unique_ptr<R> outcome;

    bool same(const flyback::TextView<F>& texts, const DesignState& s, RecordFields fields) const {
      // The record's fields first: fewer, and what a new design changes.
      if (!Identical(s, state, fields)) return false;
      for (std::uint64_t left = reads; left != 0; left &= left - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(left));
        if (!SameText(texts.texts[i], read[i])) return false;
      }
      return true;
    }
    void keep(const flyback::TextView<F>& texts, std::uint64_t noted, const DesignState& s,
              RecordFields fields, std::unique_ptr<R> r) {
      valid = false;
      reads = noted;
      for (std::size_t i = 0; i < texts.texts.size(); ++i) {
        if (noted >> i & 1) read[i].assign(texts.texts[i]);
      }
      CopyFields(state, s, fields);
      outcome = std::move(r);
      valid = true;
    }
  };

  template <class Use>
  static void useKept(Entry& e, Use& use) {
    struct InUse {
      int& n;
      ~InUse() { --n; }
    } inUse{++e.inUse};
    use(*e.outcome);
  }

  // A run applies its writes while the writes' own handling runs the
  // calculation again, nested: a few places keep the outer runs too.
  std::array<Entry, 3> entries_;
  std::size_t next_ = 0;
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
  // Whether the page keeps the last run of its calculations (CalcMemo).
  bool keepsRuns() const { return flow_.keepsRuns(); }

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
  void apply(const flyback::CalcResult<F>& result, const flyback::RecordUse& fields) {
    takeRecord(result.state, fields);
    for (const auto& write : result.writes) box(write.field).setText(write.text);
  }
  // Takes the record a run of a calculation gave. The windows take it whole,
  // as the calculation gave it from the design record. A page that keeps
  // its runs may be handed a kept one, whose record holds the fields the
  // calculation neither reads nor writes as they were when it ran: it takes
  // only the fields the calculation writes, into the design record, which
  // holds the fields read as they were then. So the windows' walk does not
  // rest on the declared fields, and the differential test of the two walks
  // holds the declarations to what the calculations do.
  void takeRecord(const DesignState& record, const flyback::RecordUse& fields) {
    if (keepsRuns()) {
      CopyFields(flow_.state(), record, fields.writes);
    } else {
      flow_.state() = record;
    }
  }

  // Tells the log how a run came out, and gives whether it has a result to
  // apply. A result with a shortfall is applied (it writes the record, no
  // text) and counts as failed.
  template <class T>
  bool record(Calculation calc, const flyback::Outcome<T>& outcome) {
    if (CalcLog* log = flow_.calcLog()) {
      CalcOutcome o{calc, outcome ? CalcOutcome::Status::Done : CalcOutcome::Status::Failed, {}};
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
};

}  // namespace corvane::ui
