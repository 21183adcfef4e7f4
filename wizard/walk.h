// A walk through the four wizard pages without a display, as a designer
// pasting values would: each page's texts are pasted into their boxes in the
// page's tab order, each box is left for the next control, and Next is
// clicked. The batch calculator runs its designs this way, and a window can
// replay a design file through the same walk.
//
// Every figure comes from the same page classes the windows drive, so a
// design's texts are the windows' texts to the character. Each walk owns its
// page flow and design record; walks share nothing and run side by side.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flyback/fields.h"
#include "wizard/page_flow.h"
#include "wizard/part_choice.h"
#include "wizard/window_model.h"

namespace corvane::ui {

// The wizard pages in walk order; a page's index in this array is its number
// less one.
inline constexpr std::array<WindowId, flyback::kPageCount> kWizardPages = {
    WindowId::Electrical, WindowId::Transformer, WindowId::Winding, WindowId::Loss};

WindowId WindowOf(flyback::Page page);
// 1 to 4 for the wizard pages.
int PageNumber(WindowId page);

// A text for an input field.
struct Setting {
  const flyback::FieldDesc* key;  // an input field
  std::string text;
};

// The boxes of each page in the order the page declares them: the order of
// the JSON objects and the CSV columns. The same for every walk.
const std::array<std::vector<std::string>, flyback::kPageCount>& PageBoxes();

// What one walk leaves.
struct Design {
  // Per page, whether the walk reached it, and then its box texts in the
  // order of PageBoxes().
  std::array<bool, flyback::kPageCount> reached{};
  std::array<std::vector<std::string>, flyback::kPageCount> texts;
  std::string mode;  // page 4's conduction mode label, when reached
  // Every message a window showed, in order.
  std::vector<std::string> messages;
  // What kept the design from being complete, each naming its page and the
  // field to blame: a Next gate that refused (the walk stopped there), or a
  // calculation whose last run could not complete (the walk went on, the
  // page kept earlier results).
  std::vector<std::string> problems;
  bool stopped = false;  // a gate refused
  // For each page, a number that stands for its texts in this design
  // (whether it was reached, its box texts, page 4's mode): a walker's
  // design keeps a page's number while these stay as they were in that
  // walker's design before, and gives it a number no design had before when
  // they do not; 0 in a design of no walker. What was made of a page's texts
  // may be kept while its number stays.
  std::array<std::uint64_t, flyback::kPageCount> pageStamps{};
  // The design record as the walk left it (the physical analysis reads it
  // beside the texts).
  DesignState state;
  // The parts the design names; the walk was given the texts they type
  // (wizard/parts.h). Empty for a design that names none.
  PartChoice parts;
  // The texts given the physical analysis's settings (none from a walk
  // itself: the caller gives them beside it).
  AnalysisSettings analysis;

  bool complete() const { return problems.empty() && reached[flyback::kPageCount - 1]; }
  // The text of a box (or page 4's mode label) by control name, nullptr when
  // the page was not reached or has no such control.
  const std::string* text(WindowId page, std::string_view control) const;
  const std::string* text(const flyback::FieldDesc& field) const;
};

// "vac_min (frmFB Text1(0))": a field as the designer types its key, with its
// window and box in brackets, as every message of a walk names it.
std::string NamedField(const flyback::FieldDesc& field);

// One first walk through the wizard with the given texts. A later setting
// of the same field replaces an earlier one.
Design RunDesign(const std::vector<Setting>& settings);

// The same walk on a page flow that has not started yet and whose windows
// tell their messages to `messages`: a window replaying a design file walks
// its own flow this way, and the flow stays on the last page reached.
Design RunDesign(PageFlow& flow, RecordedMessages& messages, const std::vector<Setting>& settings);

// The same walk, design after design, on pages created once: each run resets
// the pages to their first texts instead of creating them again, and the
// pages hand over a calculation's last outcome for a run that would give the
// same (the record identical to the bit, every text it reads unchanged). Its
// designs are RunDesign's to the character; one walker serves one thread.
class Walker {
 public:
  Walker();
  ~Walker();
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  // The design of these settings, valid until the next run. When the first
  // pages are given the texts the last run gave them, the run goes back to
  // the last of these pages as its Next was clicked instead of walking them
  // again (nothing after a page's Next changes that page or those before).
  const Design& run(const std::vector<Setting>& settings);
  // The same for a design that names parts: `settings` already hold the
  // texts the parts type (WithParts); the design notes the parts.
  const Design& run(const PartChoice& parts, const std::vector<Setting>& settings);
  // Whether page 4 runs its calculations directly, in the order its
  // handlers would, without its window (the default), or through the
  // page's handlers as the windows do (the oracle of the direct run).
  // Either gives the same designs.
  void setDirect(bool direct);
  // How many pages the last run went back over instead of walking them.
  std::size_t pagesReused() const { return pagesReused_; }
  // Runs each calculation afresh too whenever a kept run is handed over,
  // and tells `differed` of each whose fresh run would have given another
  // outcome (the differential tests).
  void checkHandOvers(std::function<void(const flyback::CalcInfo&)> differed);

  // How many messages and problems the last run had met when it came to
  // click the Next of page `page` (0 for the first page, up to the one
  // before the last), before the gate's own verdict; nothing when its walk
  // did not come to that Next. They depend only on the texts given to that
  // page and to those before it.
  struct AtNext {
    std::size_t messages = 0;
    std::size_t problems = 0;
  };
  std::optional<AtNext> atNext(std::size_t page) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  Design design_;
  std::size_t pagesReused_ = 0;
  std::uint64_t lastStamp_;  // the last of this walker's page numbers
};

}  // namespace corvane::ui
