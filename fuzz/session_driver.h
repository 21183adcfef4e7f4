// A designer's session on the wizard without a display, driven by a source
// of choices: the page-flow fuzz target takes its choices from the fuzzer's
// bytes, the randomized sessions test from a seeded generator. After every
// single action (every keystroke of a typed text) the session checks what
// must hold whatever the designer does:
//
//  - while the program runs, exactly one of the main window and the four
//    pages is shown, the one the page flow calls visible, and the About box
//    is shown exactly when it is open;
//  - every box shows a text the rules can produce: what the designer last
//    typed into it, its default text, the text its window's load step left
//    there, or the text of a number (ShortText or PatternText); a read-only
//    box only the text of a number; no box
//    shows an infinity or a not-a-number that the designer did not type;
//  - every message is one of the program's own texts;
//  - every number in the design record is finite.
//
// An exception that escapes an action is left to the caller: in the real
// program it would leave the event loop and end the process.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/design_state.h"
#include "wizard/about_box.h"
#include "wizard/electrical_page.h"
#include "wizard/loss_page.h"
#include "wizard/main_window.h"
#include "wizard/message_boxes.h"
#include "wizard/page_flow.h"
#include "wizard/transformer_page.h"
#include "wizard/winding_page.h"
#include "wizard/window_model.h"

namespace corvane::session {

using ui::WindowId;
using ui::WindowModel;

// Where a session's choices come from.
class Choices {
 public:
  virtual ~Choices() = default;
  // A number in [0, count); count is at least 1.
  virtual std::size_t pick(std::size_t count) = 0;
  // A text to type or paste into a box.
  virtual std::string text() = 0;
};

// Texts a designer halfway through an edit leaves, and numbers at the edges
// of the single and double ranges.
const std::vector<std::string>& EdgeTexts();

// The messages the windows show, as the pages and the calculations word
// them. The range message of the turns ratio is composed (see below).
const std::set<std::string, std::less<>>& KnownMessages();

// The text of a number as ShortText or PatternText write it:
// -?[0-9]+(\.[0-9]+)?(E[+-][0-9]{2,})?
bool IsNumberText(std::string_view t);

// "Type The Correct Value between  " NMin "to  " NMax: NMin as the text of a
// number, NMax as the text of a number or, while it has never been
// computed, empty.
bool IsRangeMessage(std::string_view t);

bool IsKnownMessage(std::string_view t);

// Whether a text holds "inf" or "nan" in any case, as the C library writes
// the numbers that are not finite.
bool NamesNonFinite(std::string_view t);

// The first field of the record that holds a number that is not finite, or
// an empty text.
std::string NonFiniteField(const DesignState& s);

const char* Describe(WindowId id);

// A text in C++ literal form, so that a logged action can be typed again.
std::string Literal(std::string_view text);

// The windows as a display would show them, for the visibility checks.
class VisibilityHost : public ui::WindowHost {
 public:
  void showWindow(WindowId id) override { shown.insert(id); }
  void hideWindow(WindowId id) override { shown.erase(id); }
  void showModal(WindowId id) override { shown.insert(id); }
  void endProgram() override { ended = true; }

  std::set<WindowId> shown;
  bool ended = false;
};

class Session {
 public:
  // How many actions the log keeps, the latest ones.
  static constexpr std::size_t kLogLength = 60;

  Session();

  // Told every action as it starts, when set.
  std::function<void(const std::string&)> trace;

  ui::PageFlow& flow() { return flow_; }
  bool ended() const { return flow_.ended(); }
  std::size_t actions() const { return actions_; }
  const std::vector<std::string>& messages() const { return messages_.texts; }

  // The latest actions of this session, one a line, the last one last.
  std::string log() const;

  // The first invariant that does not hold now, or the empty text.
  std::string check();

  // One action of the designer on the window that takes input, chosen by
  // `choices`, checked after each of its steps. Gives the first broken
  // invariant, or the empty text.
  std::string step(Choices& choices);

 private:
  WindowModel& active();

  static std::vector<std::string> enabledBoxes(const WindowModel& w);

  // Mostly the source's own text; now and then the box's default text, so
  // that a session can bring a page back to a working design.
  std::string chooseText(const WindowModel& w, const std::string& name, Choices& choices);

  std::string type(WindowModel& w, const std::string& name, std::string text);

  void click(WindowModel& w, const std::string& button);

  void note(std::string line);

  // The box texts of a window as it is built, before its load step.
  const std::string& defaultText(WindowId id, const std::string& name);

  std::string checkVisibility();

  std::string checkBoxes();

  std::string checkMessages();

  ui::RecordedMessages messages_;
  VisibilityHost host_;
  ui::PageFlow flow_;
  // The texts a box may show besides the designer's and a number's.
  struct Facts {
    std::string defaultText;
    std::string loaded;
  };
  std::unordered_map<const ui::TextBox*, Facts> facts_;
  std::unordered_map<const ui::TextBox*, std::string> typed_;
  std::map<WindowId, std::map<std::string, std::string>> defaults_;
  std::size_t checkedMessages_ = 0;
  std::size_t actions_ = 0;
  std::deque<std::string> log_;
};

}  // namespace corvane::session
