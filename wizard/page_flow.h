// The moves between the main window and the four wizard pages, the About
// box, the maker's web page and the end of the program.
//
// One window is visible at a time. A page is created and runs its load step
// at its first showing; moving away only hides it, and showing it again
// recomputes nothing. Pages exchange data only through the design record.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/design_state.h"
#include "wizard/calc_runs.h"
#include "wizard/message_boxes.h"
#include "wizard/part_choice.h"
#include "wizard/window_model.h"

namespace corvane::ui {

// What a display does with the windows: the Qt shell shows and hides real
// windows; without a display nothing needs to happen.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual void showWindow(WindowId) {}
  virtual void hideWindow(WindowId) {}
  // The About box, modal over the main window; returns when it is closed.
  virtual void showModal(WindowId) {}
  // Asked before a close ends the program; false keeps it running (the
  // windows ask about unsaved changes).
  virtual bool mayEnd() { return true; }
  virtual void endProgram() {}
};

// Opens the maker's web page. The program makes one request to the desktop
// and does not wait; tests replace it so that no browser starts.
using MakerPageOpener = std::function<void(WindowId owner)>;

struct CalcOutcome;

// Hears every calculation of the pages as it runs. The windows have none;
// the batch walk records them.
class CalcLog {
 public:
  virtual ~CalcLog() = default;
  virtual void record(WindowId page, const CalcOutcome& outcome) = 0;
};

class PageFlow {
 public:
  PageFlow(Messages& messages, MakerPageOpener opener);
  ~PageFlow();

  void setHost(WindowHost* host) { host_ = host; }
  // The log the pages tell each calculation's outcome; nullptr for none.
  void setCalcLog(CalcLog* log) { log_ = log; }
  CalcLog* calcLog() const { return log_; }
  // Whether the flow keeps the last runs of each calculation and hands one
  // over again for a run that would give the same (the batch walk); the
  // windows keep none.
  void setKeepsRuns(bool keep) { kept_ = keep ? std::make_unique<KeptRuns>() : nullptr; }
  bool keepsRuns() const { return kept_ != nullptr; }
  KeptRuns* keptRuns() { return kept_.get(); }

  // A run of the calculation `Row` (a row of flyback/calculations.h) on a
  // page's texts and the flow's record: run now, or a kept run handed over.
  // The record is the page's to change with the run's writes.
  template <const auto& Row>
  auto run(const flyback::TextView<typename std::remove_cvref_t<decltype(Row)>::Field>& texts) {
    using Result = typename std::remove_cvref_t<decltype(Row)>::Result;
    if (kept_) return kept_->run<Row>(texts, state_);
    constexpr std::size_t id = flyback::calc::IndexOf(Row);
    return CalcRun<Result>(id, Row.run, texts, state_);
  }

  DesignState& state() { return state_; }
  const DesignState& state() const { return state_; }
  // The catalogue parts the design names (the windows' catalogue dialog
  // chooses them); a reset keeps them, as they are no window's.
  PartChoice& parts() { return parts_; }
  const PartChoice& parts() const { return parts_; }

  // The program's start: the main window, and nothing else.
  void start();
  // Back to the state before start(), the windows kept for their next
  // showing: each is then reset to its first texts instead of created
  // again. A flow that is reset and started walks as a new one does.
  void reset();

  // Back to a moment of an earlier walk from the start: `page` visible with
  // the record `state`, as it was then. The windows in `later` are not
  // shown since the start any more, so that each is reset and loaded at its
  // next showing; every other window stays as it is. Only a walk that knows
  // the windows it keeps are those of that moment may go back (ui::Walker).
  void resume(WindowId page, const DesignState& state, std::span<const WindowId> later);

  WindowId visible() const { return visible_; }
  bool aboutOpen() const { return aboutOpen_; }
  bool ended() const { return ended_; }

  // The window's model, or nullptr when it has not been created yet.
  WindowModel* window(WindowId id);
  // The window's model, created (with its load step) when it is not yet.
  WindowModel& created(WindowId id);
  // Texts the designer chose for a window not shown yet (a catalogue
  // core's): typed into its boxes, in tab order, at its next showing right
  // after its load step. A later call for the same window replaces them.
  void typeAtFirstShowing(WindowId id, std::vector<std::pair<std::string, std::string>> boxTexts);

  // Hide `from`, then show `to`.
  void move(WindowId from, WindowId to);
  void openAbout();
  void closeAbout();
  void openMakerPage(WindowId owner);
  // The close box of any window; also Quit on the main window's menu. The
  // program ends unless the host keeps it running.
  void close(WindowId id);

 private:
  std::unique_ptr<WindowModel> create(WindowId id);

  Messages& messages_;
  MakerPageOpener opener_;
  WindowHost* host_ = nullptr;
  WindowHost noHost_;
  CalcLog* log_ = nullptr;
  DesignState state_;
  PartChoice parts_;
  std::array<std::unique_ptr<WindowModel>, 6> windows_;
  std::array<bool, 6> shown_{};  // created or reset, and loaded, since the start
  std::array<std::vector<std::pair<std::string, std::string>>, 6> typedAtShowing_;
  std::unique_ptr<KeptRuns> kept_;
  WindowId visible_ = WindowId::Main;
  bool aboutOpen_ = false;
  bool ended_ = false;
};

}  // namespace corvane::ui
