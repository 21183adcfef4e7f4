#include "wizard/walk.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <span>

#include "core/numeric_text.h"
#include "core/utf8.h"
#include "flyback/electrical_fields.h"
#include "flyback/loss_fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"
#include "wizard/electrical_page.h"
#include "wizard/loss_direct.h"
#include "wizard/loss_page.h"
#include "wizard/page_flow.h"
#include "wizard/page_support.h"
#include "wizard/transformer_page.h"
#include "wizard/walk_problems.h"
#include "wizard/winding_page.h"

namespace corvane::ui {

namespace fb = flyback;

namespace {

std::size_t PageIndex(WindowId page) {
  for (std::size_t i = 0; i < kWizardPages.size(); ++i) {
    if (kWizardPages[i] == page) return i;
  }
  return kWizardPages.size();
}

}  // namespace

WindowId WindowOf(fb::Page page) { return kWizardPages[static_cast<std::size_t>(page)]; }

int PageNumber(WindowId page) { return static_cast<int>(PageIndex(page)) + 1; }

const std::array<std::vector<std::string>, fb::kPageCount>& PageBoxes() {
  // The pages declare the same boxes whatever they compute, so a page flow
  // that only creates them gives the layout of every walk.
  static const auto boxes = [] {
    std::array<std::vector<std::string>, fb::kPageCount> names;
    RecordedMessages messages;
    PageFlow flow(messages, nullptr);
    flow.start();
    for (std::size_t p = 0; p < kWizardPages.size(); ++p) {
      for (const auto& b : flow.created(kWizardPages[p]).boxes()) names[p].push_back(b->name());
    }
    return names;
  }();
  return boxes;
}

const std::string* Design::text(WindowId page, std::string_view control) const {
  const std::size_t p = PageIndex(page);
  if (p >= kWizardPages.size() || !reached[p]) return nullptr;
  if (page == WindowId::Loss && control == fb::loss::Describe(fb::loss::Field::Mode).control) return &mode;
  const auto& names = PageBoxes()[p];
  for (std::size_t i = 0; i < names.size() && i < texts[p].size(); ++i) {
    if (names[i] == control) return &texts[p][i];
  }
  return nullptr;
}

const std::string* Design::text(const fb::FieldDesc& field) const {
  return text(WindowOf(field.page), field.control);
}

namespace {

// Each page's texts, the last of each field, in the order the fields are
// first given.
using PageSettings = std::array<std::vector<const Setting*>, fb::kPageCount>;

PageSettings ByPage(const std::vector<Setting>& settings) {
  PageSettings own;
  for (const Setting& s : settings) {
    auto& page = own[static_cast<std::size_t>(s.key->page)];
    auto same = std::find_if(page.begin(), page.end(), [&](const Setting* o) { return o->key == s.key; });
    if (same != page.end()) {
      *same = &s;
    } else {
      page.push_back(&s);
    }
  }
  return own;
}

}  // namespace

// The moment of the last walk at which each page but the last had its Next
// button clicked: the texts given to the page and to those before it, the
// record then, and how many messages and problems there were. The windows
// up to that page are as they were at that moment, for nothing after a
// page's Next touches them: a later page changes only its own boxes and the
// record, and a Next that moves on only reads its page.
struct WalkMarks {
  struct Mark {
    bool valid = false;
    std::vector<Setting> given;  // this page's, in the order of PageSettings
    DesignState state;
    std::size_t messages = 0;
    std::size_t problems = 0;

    bool gives(const std::vector<const Setting*>& own) const {
      return given.size() == own.size() &&
             std::equal(given.begin(), given.end(), own.begin(), [](const Setting& a, const Setting* b) {
               return a.key == b->key && a.text == b->text;
             });
    }
  };
  std::array<Mark, fb::kPageCount - 1> marks;
  // Page 4 as its load step left it after the Next of the mark of page 3,
  // while that mark stands: the same record loads it alike.
  std::optional<DirectLossPage::Loaded> lossLoaded;

  static constexpr std::size_t kNone = fb::kPageCount;
  // The last page whose Next this walk may click again, as the last walk
  // did: every page up to it is given the texts it was given then. kNone
  // when there is none.
  std::size_t resumable(const PageSettings& own) const {
    std::size_t last = kNone;
    for (std::size_t p = 0; p < marks.size() && marks[p].valid && marks[p].gives(own[p]); ++p) last = p;
    return last;
  }
};

namespace {

// Page 4's boxes in the order of PageBoxes(), as field ids.
const std::vector<std::size_t>& LossBoxFields() {
  static const std::vector<std::size_t> fields = [] {
    std::vector<std::size_t> ids;
    for (const std::string& name : PageBoxes()[static_cast<std::size_t>(fb::Page::Loss)]) {
      std::size_t i = 0;
      while (i < fb::loss::kFields.size() && name != fb::loss::kFields[i].control) ++i;
      ids.push_back(i);
    }
    return ids;
  }();
  return fields;
}

// The walk of one design through a flow whose record and windows are as a
// new flow has them; `d` is filled afresh. With `marks`, the walk is one of
// several on the same flow: it resets the flow first, unless its first
// pages are given the texts of the last walk, when it goes back to the last
// of them as its Next was clicked instead of walking them again; they, and
// their texts in `d`, are then as that walk left them.
// Gives the number of pages it went back over.
std::size_t Walk(PageFlow& flow, RecordedMessages& messages, LastOutcomes& log,
                 const std::vector<Setting>& settings, Design& d, WalkMarks* marks,
                 std::uint64_t* lastStamp = nullptr, DirectLossPage* direct = nullptr) {
  const PageSettings own = ByPage(settings);
  const std::array<bool, fb::kPageCount> reachedBefore = d.reached;
  const std::size_t resumed = marks ? marks->resumable(own) : WalkMarks::kNone;
  const bool resuming = resumed != WalkMarks::kNone;
  // The pages this walk walks, and whose texts it takes.
  const std::size_t first = resuming ? resumed : 0;
  const std::size_t firstTaken = resuming ? resumed + 1 : 0;
  d.stopped = false;
  if (marks) {
    for (std::size_t p = firstTaken; p < marks->marks.size(); ++p) marks->marks[p].valid = false;
    if (firstTaken < marks->marks.size()) marks->lossLoaded.reset();
  }
  if (resuming) {
    const WalkMarks::Mark& m = marks->marks[resumed];
    for (std::size_t p = 0; p < kWizardPages.size(); ++p) d.reached[p] = p <= resumed;
    messages.texts.resize(m.messages);
    d.problems.resize(m.problems);
    log.clear();
    flow.resume(kWizardPages[resumed], m.state, std::span(kWizardPages).subspan(firstTaken));
  } else {
    if (marks) {
      // Each walk on the same flow starts as a new flow does.
      flow.reset();
      log.clear();
      messages.texts.clear();
    }
    d.reached = {};
    d.problems.clear();
  }
  WindowId current = WindowId::Main;
  bool brokeOff = false;
  // Whether page 4 was walked without its window (DirectLossPage).
  bool lossDirect = false;
  try {
    if (!resuming) {
      flow.start();
      flow.created(WindowId::Main).click("FB");
    }
    for (std::size_t p = first; p < kWizardPages.size(); ++p) {
      const WindowId page = kWizardPages[p];
      current = page;
      auto* w = static_cast<WizardPage*>(flow.window(page));
      if (p != resumed) {
        if (!w || flow.visible() != page) break;
        d.reached[p] = true;

        // This page's texts in the page's tab order.
        std::vector<const Setting*> ordered = own[p];
        const auto& order = w->tabOrder();
        auto place = [&](const Setting* s) {
          return std::find(order.begin(), order.end(), s->key->control) - order.begin();
        };
        std::stable_sort(ordered.begin(), ordered.end(),
                         [&](const Setting* a, const Setting* b) { return place(a) < place(b); });

        // Paste each text over the whole box, then leave it for the next control.
        for (const Setting* s : ordered) {
          w->type(s->key->control, s->text);
          w->tab();
        }

        if (const char* settling = w->settlingBox()) {
          // Enter and leave that box once more, so that the results that
          // follow its leaving follow every text given for this page.
          w->focus(settling);
          w->tab();
        }
        const char* next = w->nextButton();
        if (!next) {
          AddProblems(page, *w, log, d.problems);
          break;
        }
        // Moving to Next leaves the box that has the focus before the gate.
        w->focus(next);
        AddProblems(page, *w, log, d.problems);
        log.clear();
        if (marks) {
          WalkMarks::Mark& m = marks->marks[p];
          m.given.clear();
          for (const Setting* s : own[p]) m.given.push_back(*s);
          m.state = flow.state();
          m.messages = messages.texts.size();
          m.problems = d.problems.size();
          m.valid = true;
        }
      }
      constexpr std::size_t kWinding = static_cast<std::size_t>(fb::Page::Winding);
      constexpr std::size_t kLoss = static_cast<std::size_t>(fb::Page::Loss);
      // Page 4 as the last load step left it on the same record: that
      // walk's page 3 passed the same fit test.
      const bool loaded = direct && resumed == kWinding && marks && marks->lossLoaded;
      if (direct && p == kWinding && DirectLossPage::Covers(own[kLoss]) &&
          (loaded || fb::winding::FitTest(static_cast<WindingPage*>(w)->texts()).fits)) {
        // Page 3's Next moves on (its gate only reads the page's texts);
        // page 4 runs without its window.
        current = WindowId::Loss;
        d.reached[kLoss] = true;
        lossDirect = true;
        if (loaded) {
          direct->restore(*marks->lossLoaded, flow, messages, log);
        } else {
          const std::size_t before = messages.texts.size();
          direct->load(flow, messages, log);
          if (resumed == kWinding && marks) {
            marks->lossLoaded = direct->loaded(
                flow, log, std::vector<std::string>(messages.texts.begin() + before, messages.texts.end()));
          }
        }
        direct->walk(flow, messages, log, own[kLoss]);
        AddProblems(WindowId::Loss, nullptr, log, d.problems);
        break;
      }
      w->click(w->nextButton());
      if (flow.visible() == page) {
        d.stopped = true;
        d.problems.push_back(GateProblem(*w));
        break;
      }
    }
  } catch (const std::exception& e) {
    brokeOff = true;
    d.problems.push_back(std::string(WindowName(current)) + ": the walk broke off: " + e.what());
  } catch (...) {
    brokeOff = true;
    d.problems.push_back(std::string(WindowName(current)) + ": the walk broke off");
  }
  if (brokeOff) {
    d.stopped = true;
    // A walk that broke off left its windows as nobody can tell.
    if (marks) {
      for (auto& m : marks->marks) m.valid = false;
      marks->lossLoaded.reset();
    }
  }

  // The texts of the pages the walk went back over are those of the last
  // walk. A walker's page whose texts are not those it had in the design
  // before gets a new number.
  for (std::size_t p = firstTaken; p < kWizardPages.size(); ++p) {
    auto& texts = d.texts[p];
    bool changed = d.reached[p] != reachedBefore[p];
    auto take = [&](std::string& kept, const std::string& now) {
      if (!SameText(kept, now)) {
        kept.assign(now);
        changed = true;
      }
    };
    if (!d.reached[p]) {
      texts.clear();
      if (kWizardPages[p] == WindowId::Loss) d.mode.clear();
    } else if (lossDirect && kWizardPages[p] == WindowId::Loss) {
      const auto& names = PageBoxes()[p];
      const auto& fields = LossBoxFields();
      if (texts.size() != names.size()) {
        texts.resize(names.size());
        changed = true;
      }
      for (std::size_t i = 0; i < names.size(); ++i) take(texts[i], direct->texts()[fields[i]]);
      take(d.mode, direct->mode());
    } else {
      WindowModel& w = *flow.window(kWizardPages[p]);
      const auto& names = PageBoxes()[p];
      if (texts.size() != names.size()) {
        texts.resize(names.size());
        changed = true;
      }
      const auto& boxes = w.boxes();
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i < boxes.size() && boxes[i]->name() == names[i]) {
          take(texts[i], boxes[i]->text());
        } else {
          take(texts[i], w.hasBox(names[i]) ? w.box(names[i]).text() : std::string());
        }
      }
      if (kWizardPages[p] == WindowId::Loss) {
        take(d.mode, w.caption(fb::loss::Describe(fb::loss::Field::Mode).control).text());
      }
    }
    if (lastStamp && (changed || d.pageStamps[p] == 0)) d.pageStamps[p] = ++*lastStamp;
  }
  d.messages.assign(messages.texts.begin(), messages.texts.end());
  d.state = flow.state();
  return firstTaken;
}

}  // namespace

Design RunDesign(const std::vector<Setting>& settings) {
  RecordedMessages messages;
  PageFlow flow(messages, nullptr);
  return RunDesign(flow, messages, settings);
}

Design RunDesign(PageFlow& flow, RecordedMessages& messages, const std::vector<Setting>& settings) {
  Design d;
  LastOutcomes log;
  flow.setCalcLog(&log);
  Walk(flow, messages, log, settings, d, nullptr);
  // The flow may live on, without this walk's log.
  flow.setCalcLog(nullptr);
  return d;
}

struct Walker::Parts {
  RecordedMessages messages;
  PageFlow flow{messages, nullptr};
  LastOutcomes log;
  WalkMarks marks;
  DirectLossPage loss;
  bool direct = true;
};

namespace {

// The page numbers of each walker lie in a block of their own, 2^44 long
// (a walker would walk for years before it reached the next block), and a
// million walkers have a block each.
std::uint64_t FirstStampOfAWalker() {
  static std::atomic<std::uint64_t> walkers{0};
  return (walkers.fetch_add(1, std::memory_order_relaxed) + 1) << 44;
}

}  // namespace

Walker::Walker() : parts_(std::make_unique<Parts>()), lastStamp_(FirstStampOfAWalker()) {
  parts_->flow.setCalcLog(&parts_->log);
  parts_->flow.setKeepsRuns(true);
}

Walker::~Walker() = default;

void Walker::setDirect(bool direct) {
  parts_->direct = direct;
  // The next design walks from the start.
  for (auto& m : parts_->marks.marks) m.valid = false;
  parts_->marks.lossLoaded.reset();
}

void Walker::checkHandOvers(std::function<void(const flyback::CalcInfo&)> differed) {
  parts_->flow.keptRuns()->checkHandOvers(std::move(differed));
}

const Design& Walker::run(const std::vector<Setting>& settings) {
  Parts& p = *parts_;
  pagesReused_ =
      Walk(p.flow, p.messages, p.log, settings, design_, &p.marks, &lastStamp_, p.direct ? &p.loss : nullptr);
  if (!design_.parts.empty()) design_.parts = {};
  return design_;
}

const Design& Walker::run(const PartChoice& parts, const std::vector<Setting>& settings) {
  run(settings);
  design_.parts = parts;
  return design_;
}

std::optional<Walker::AtNext> Walker::atNext(std::size_t page) const {
  const auto& marks = parts_->marks.marks;
  if (page >= marks.size() || !marks[page].valid) return std::nullopt;
  return AtNext{marks[page].messages, marks[page].problems};
}

}  // namespace corvane::ui
