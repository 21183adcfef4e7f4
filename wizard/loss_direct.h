// Page 4 as the batch walk runs it without its window: the calculations of
// the load step, of each pasted text and of the last leaving of the Vac box,
// in the order the page's handlers run them, on the page's texts by field
// id and the flow's record, with the same messages and logged outcomes.
//
// The page's handlers are few and fixed: the Vac box's change shows the
// mode, its focus loss runs the operating point and the losses, the
// resistor boxes have none, and no calculation writes a box with a handler.
// A walk pastes the texts in tab order (Vac, Rsen, RdsOn) and leaves each
// box for the next control, so only the Vac box's leaving runs anything,
// once after its own text and once more as the walk settles the page.
// LossPage stays the page the windows show and the oracle of this one
// (tests/wizard/walk_differential_test.cpp).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/design_state.h"
#include "flyback/loss_fields.h"
#include "wizard/message_boxes.h"
#include "wizard/page_flow.h"
#include "wizard/walk.h"
#include "wizard/walk_problems.h"

namespace corvane::ui {

class DirectLossPage {
 public:
  using Field = flyback::loss::Field;

  // Whether the page covers these settings of page 4: each names one of its
  // three inputs.
  static bool Covers(const std::vector<const Setting*>& settings);

  // The page as its load step leaves it on the flow's record, which takes
  // its writes; the messages and the log hear what the page's would.
  void load(PageFlow& flow, Messages& messages, LastOutcomes& log);
  // The texts given (Covers), pasted in tab order, then the settling
  // leaving of the Vac box.
  void walk(PageFlow& flow, Messages& messages, LastOutcomes& log,
            const std::vector<const Setting*>& settings);

  // The box texts by field id (the mode's place empty) and the mode label.
  const std::array<std::string, flyback::kFieldCount<Field>>& texts() const { return texts_; }
  const std::string& mode() const { return mode_; }

  // The page right after its load step, to go back to for the next design
  // on the same record: the record, the texts, the mode, the messages
  // shown and the log.
  struct Loaded {
    DesignState state;
    std::array<std::string, flyback::kFieldCount<Field>> texts;
    std::string mode;
    std::vector<std::string> messages;
    LastOutcomes log;
  };
  Loaded loaded(const PageFlow& flow, const LastOutcomes& log, std::vector<std::string> messages) const;
  void restore(const Loaded& l, PageFlow& flow, RecordedMessages& messages, LastOutcomes& log);

 private:
  void setText(Field f, std::string_view text, PageFlow& flow);
  void showMode(const PageFlow& flow);
  bool operatingPoint(PageFlow& flow, Messages& messages, LastOutcomes& log);
  void losses(PageFlow& flow, LastOutcomes& log);
  void leaveVac(PageFlow& flow, Messages& messages, LastOutcomes& log);
  void record(CalcOutcome outcome, LastOutcomes& log) const;
  void view(Field f) { view_.texts[flyback::Index(f)] = texts_[flyback::Index(f)]; }

  std::array<std::string, flyback::kFieldCount<Field>> texts_;
  flyback::TextView<Field> view_;
  std::string mode_;
};

}  // namespace corvane::ui
