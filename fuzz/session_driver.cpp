/*
 * Plays a designer at the wizard's windows: a step turns a few choices into one action, notes it
 * in a short log, applies it to the window that takes input and then looks for a broken rule. A
 * rule that fails comes back as a sentence, and an empty string means that none did. The judging
 * rests on memory kept between steps: what was typed into a box, what a box held when first seen,
 * and how many messages have been checked. The free functions say what counts as a number, a known
 * message or a finite record, and put windows and texts into words for the reports.
 */
#include "fuzz/session_driver.h"

#include <cmath>

namespace corvane::session {

// ByteChoices::text maps a selector byte below 128 onto this list by remainder. With 79 entries
// each can be reached, and the first 49 by two selectors; entries past the 128th never would be.
// Used-up input selects the first entry, the empty text. Moving an entry changes what a stored
// input does.
const std::vector<std::string>& EdgeTexts() {
  static const std::vector<std::string> texts = {"",          " ",
                                                 "-",         "+",
                                                 ".",         "-.",
                                                 "0.",        "1e",
                                                 "1e-",       "E5",
                                                 "e",         "0",
                                                 "-0",        "1",
                                                 "-1",        "0.5",
                                                 "5",         "1.01",
                                                 "10",        "100",
                                                 "150",       "151",
                                                 "1e5",       "1e-6",
                                                 "1E+05",     "3.4028235e38",
                                                 "3.5e38",    "1e39",
                                                 "1e-45",     "1e-46",
                                                 "1e308",     "1.8e308",
                                                 "4.9e-324",  "1e-400",
                                                 "1e400",     "99999999999999999999",
                                                 "0.0000001", " 12 ",
                                                 "1 2",       "7.8\r\n",
                                                 "3.6\r\n",   "63\r\n",
                                                 "1.2.3",     "0.8.5",
                                                 "&H1F",      "2d3",
                                                 "88",        "269",
                                                 "47",        "32",
                                                 "60",        "0.01",
                                                 "0.85",      "3.5",
                                                 "650",       "200",
                                                 "0.6",       "0.7",
                                                 "0.49",      "4",
                                                 "2.77",      "4.69",
                                                 "140",       "90",
                                                 "80",        "0.35",
                                                 "0.71",      "15",
                                                 "EE28",      "30",
                                                 "29",        "26",
                                                 "9",         "41",
                                                 "42",        "3",
                                                 "1.6",       "0.1",
                                                 "880"};
  return texts;
}

// Messages are compared whole, so spelling, spacing and the leading blank of one entry have to
// stay exactly as the windows show them. The transparent comparator lets a string_view be looked
// up without building a string.
const std::set<std::string, std::less<>>& KnownMessages() {
  static const std::set<std::string, std::less<>> texts = {
      // Page 1: the three bounds and the gate of Next.
      "This value should be smaller than 1",
      "This value should be smaller than 5",
      "pls type value between 0-150",
      "pls input parameter again or click calculate button",
      // Page 2: the checks on leaving a box and the label hints.
      "Pls Type The Correct Vds Value",
      "Pls Type The Correct K1 Value between (0-1)",
      "Pls Type Correct Vdo Value",
      "Pls Type The Correct K2 Value between (0-1)",
      "Pls Type The Correct Dm Value between (0.5-1)",
      "Can't Work At This Mode, Pls Retype This Value",
      " This Value Is Too Big",
      "The maximum Vds value of Mosfet which you choosen",
      "this value is limited by IC ,will be reached at surge load",
      "boundary of DCM and CCM, if you only want one mode,pls type this value smaller or bigger than your "
      "input voltage",
      // Page 3: the gauge test and the three fit tests of Next.
      "Pls Retype AWG Value",
      "Pls Retype Pri Value, Make sure Wp<Width",
      "Pls Retype Sec Value ,Make sure Wp<Width",
      "Pls Retype Pri or Sec Value ,Make sure Ap<Depth",
      // Page 4: an AC input that gives no operating point.
      "Retype Vac Value",
  };
  return texts;
}

// Accepts an optional "-", digits, an optional "." with digits, and an optional "E" with a sign
// and at least two digits. "1E+05" and "-0.5" pass; "1e5", ".5", "5." and the empty text do not.
// It is narrower than what a user may type, because it describes numbers the program writes
// itself.
bool IsNumberText(std::string_view t) {
  std::size_t i = 0;
  // Advances the shared index over a run of digits and returns the run's length, so that 0 tells
  // the caller that a required digit is absent.
  auto digits = [&] {
    const std::size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i - start;
  };
  if (i < t.size() && t[i] == '-') ++i;
  if (digits() == 0) return false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (digits() == 0) return false;
  }
  if (i < t.size() && t[i] == 'E') {
    ++i;
    if (i == t.size() || (t[i] != '+' && t[i] != '-')) return false;
    ++i;
    if (digits() < 2) return false;
  }
  // Anything left over refuses the text: "7.8\r\n" stops at the carriage return, and "1.2.3" at
  // its second point.
  return i == t.size();
}

// Takes the message apart around its two bounds. "Type The Correct Value between  0.5to  3" leaves
// "0.5to  3" after the head, which splits into "0.5" and "3". The upper bound may be empty, but
// the lower one may not, since IsNumberText refuses an empty text.
bool IsRangeMessage(std::string_view t) {
  constexpr std::string_view head = "Type The Correct Value between  ";
  constexpr std::string_view middle = "to  ";
  if (t.substr(0, head.size()) != head) return false;
  t.remove_prefix(head.size());
  // The first match is the right one: a number text holds no "t", so the separator cannot begin
  // inside a valid lower bound.
  const std::size_t at = t.find(middle);
  if (at == std::string_view::npos) return false;
  const std::string_view nMax = t.substr(at + middle.size());
  return IsNumberText(t.substr(0, at)) && (nMax.empty() || IsNumberText(nMax));
}

bool IsKnownMessage(std::string_view t) { return KnownMessages().count(t) > 0 || IsRangeMessage(t); }

// Finds "inf" or "nan" in any letter case and at any position, so "-INF" and "1.#inf" both match,
// and so would a word that merely contains the letters. Writing the bound as i + 3 <= size keeps
// texts under three bytes from wrapping the unsigned arithmetic.
bool NamesNonFinite(std::string_view t) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i + 3 <= t.size(); ++i) {
    const char a = lower(t[i]), b = lower(t[i + 1]), c = lower(t[i + 2]);
    if ((a == 'i' && b == 'n' && c == 'f') || (a == 'n' && b == 'a' && c == 'n')) return true;
  }
  return false;
}

// Returns the name of the first listed field that holds an infinity or a NaN, or an empty string.
// The list is kept by hand: a numeric field added to DesignState goes unchecked until it is added
// here, with the macro that fits its type.
std::string NonFiniteField(const DesignState& s) {
  auto mixed = [](const MixedValue& v) {
    switch (v.kind()) {
      case MixedValue::Kind::Single:
        return std::isfinite(v.single());
      case MixedValue::Kind::Double:
        return std::isfinite(v.dbl());
      default:
        return true;  // empty, an integer, a text or a boolean
    }
  };
// Expands to a return from the enclosing function, with the field's own name as the text, so a
// report cannot drift from the member it tests.
#define CORVANE_FINITE(field) \
  if (!std::isfinite(s.field)) return #field;
// The same for a MixedValue, whose kind decides at run time whether there is a floating-point
// number to test.
#define CORVANE_FINITE_MIXED(field) \
  if (!mixed(s.field)) return #field;
  CORVANE_FINITE(VacMin)
  CORVANE_FINITE(VacMax)
  CORVANE_FINITE(FLine)
  CORVANE_FINITE(VoRated)
  CORVANE_FINITE(PoRated)
  CORVANE_FINITE(PoSurge)
  CORVANE_FINITE(TSurge)
  CORVANE_FINITE(TSurgePeriod)
  CORVANE_FINITE(Fsw)
  CORVANE_FINITE(Efficiency)
  CORVANE_FINITE(TBridge)
  CORVANE_FINITE(CBulk)
  CORVANE_FINITE(Ts)
  CORVANE_FINITE(VsMax)
  CORVANE_FINITE_MIXED(VsMinRatedText)
  CORVANE_FINITE(VsMinSurge)
  CORVANE_FINITE(IoRated)
  CORVANE_FINITE(IoSurge)
  CORVANE_FINITE(Dm)
  CORVANE_FINITE(N1)
  CORVANE_FINITE(N2)
  CORVANE_FINITE(N3)
  CORVANE_FINITE(NMin)
  CORVANE_FINITE_MIXED(NMax)
  CORVANE_FINITE(N)
  CORVANE_FINITE(VacCritical)
  CORVANE_FINITE(Ae)
  CORVANE_FINITE(Bmax)
  CORVANE_FINITE(VsCritical)
  CORVANE_FINITE_MIXED(DcText)
  CORVANE_FINITE(Lpri)
  CORVANE_FINITE(KFactor)
  CORVANE_FINITE_MIXED(DSurge)
  CORVANE_FINITE(IinSurge)
  CORVANE_FINITE_MIXED(ILAve)
  CORVANE_FINITE_MIXED(NpriText)
  CORVANE_FINITE(DeltaB)
  CORVANE_FINITE(Nsec)
  CORVANE_FINITE_MIXED(AwgPriText)
  CORVANE_FINITE(AwgSec)
  CORVANE_FINITE_MIXED(RpriText)
  CORVANE_FINITE(Rsec)
  CORVANE_FINITE(VsMin)
  CORVANE_FINITE_MIXED(DpriText)
  CORVANE_FINITE_MIXED(DsecText)
#undef CORVANE_FINITE
#undef CORVANE_FINITE_MIXED
  return "";
}

const char* Describe(WindowId id) {
  switch (id) {
    case WindowId::Main:
      return "main window";
    case WindowId::About:
      return "About box";
    case WindowId::Electrical:
      return "page 1";
    case WindowId::Transformer:
      return "page 2";
    case WindowId::Winding:
      return "page 3";
    case WindowId::Loss:
      return "page 4";
  }
  return "?";
}

// Writes a text as a C++ string literal that can be pasted into a test. The byte 0x0B followed by
// "1" becomes \x0B""1; without the split, the compiler would take the 1 as a further digit of the
// escape.
std::string Literal(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7f) {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
      out += "\"\"";  // ends the escape before a following hex digit
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The host is attached before the start so that it sees the windows the start shows;
// checkVisibility compares its record with the flow's from the first step on.
Session::Session() : flow_(messages_, [](WindowId) {}) {
  flow_.setHost(&host_);
  flow_.start();
}

// Holds the last kLogLength actions at most, so for a long session it shows the end of the story
// and not the whole way there.
std::string Session::log() const {
  std::string out;
  for (const std::string& line : log_) out += "  " + line + "\n";
  return out;
}

// Reports the first broken rule only. Visibility comes first, and the later checks run only if the
// earlier ones found nothing.
std::string Session::check() {
  std::string problem = checkVisibility();
  if (problem.empty()) problem = checkBoxes();
  if (problem.empty()) problem = checkMessages();
  if (problem.empty()) {
    const std::string field = NonFiniteField(flow_.state());
    if (!field.empty()) problem = "the record's field " + field + " is not finite";
  }
  return problem;
}

std::string Session::step(Choices& choices) {
  // An ended session consumes no choices, so the caller has to begin a new one to make progress
  // through the input.
  if (ended()) return "";
  WindowModel& w = active();
  if (flow_.aboutOpen()) {
    // The About box is modal: it alone takes input.
    if (choices.pick(2) == 0) {
      click(w, "cmdOK");
    } else {
      note("close the About box");
      flow_.close(WindowId::About);
    }
    return check();
  }

  // The number falls into bands: 0-29 type a text, 30-44 type it key by key, 45-49 backspace,
  // 50-59 focus, 60-64 click into a box, 65-74 Tab, 75-77 Shift+Tab, 78-92 buttons, 93-97 labels.
  // A band with nothing to act on falls through to the next test that holds: 10 in a window
  // without enabled boxes or tab stops, but with a read-only box, becomes a click into that box.
  std::size_t action = choices.pick(100);
  // The main window has only its menus: every action is a menu entry, a
  // label or its close box.
  if (w.boxes().empty() && w.tabOrder().empty()) action = 78 + action % 22;
  // The names are copies, so the references taken from this list below stay valid whatever typing
  // does to the boxes.
  const std::vector<std::string> enabled = enabledBoxes(w);
  if (action < 30 && !enabled.empty()) {
    const std::string& name = enabled[choices.pick(enabled.size())];
    return type(w, name, chooseText(w, name, choices));
  }
  if (action < 45 && !enabled.empty()) {
    // Keystroke by keystroke: every prefix of the text in turn.
    const std::string& name = enabled[choices.pick(enabled.size())];
    const std::string text = chooseText(w, name, choices);
    // For "1e5" the box holds "1", "1e" and "1e5" in turn, with a check after each. An empty text
    // types nothing.
    for (std::size_t n = 1; n <= text.size(); ++n) {
      std::string problem = type(w, name, text.substr(0, n));
      // A keystroke may open another window or end the program; the remaining ones would then go
      // to a window that no longer takes input. ended() is asked first because active() needs a
      // visible window.
      if (!problem.empty() || ended() || &active() != &w) return problem;
    }
    return "";
  }
  if (action < 50 && !enabled.empty()) {
    // Backspace at the end of a box's text.
    const std::string& name = enabled[choices.pick(enabled.size())];
    std::string text = w.box(name).text();
    if (!text.empty()) text.pop_back();
    return type(w, name, text);
  }
  if (action < 60 && !w.tabOrder().empty()) {
    const std::string& control = w.tabOrder()[choices.pick(w.tabOrder().size())];
    note(std::string(Describe(w.id())) + ": focus " + control);
    w.focus(control);
    return check();
  }
  if (action < 65 && !w.boxes().empty()) {
    // A click into any box, a read-only one too (which takes no focus).
    const std::string& control = w.boxes()[choices.pick(w.boxes().size())]->name();
    note(std::string(Describe(w.id())) + ": click into " + control);
    w.focus(control);
    return check();
  }
  if (action < 75) {
    note(std::string(Describe(w.id())) + ": Tab");
    w.tab();
    return check();
  }
  if (action < 78) {
    note(std::string(Describe(w.id())) + ": Shift+Tab");
    w.backTab();
    return check();
  }
  const std::vector<std::string> buttons = w.buttons();
  if (action < 93 && !buttons.empty()) {
    // A copy, because the rare-Quit rule may replace the name. The extra choice is drawn only for
    // "FGX2" on the main window, and keeps it one time in eight; the other times "FB" is clicked
    // instead.
    std::string button = buttons[choices.pick(buttons.size())];
    // Quit ends the session; keep it rare, so that sessions go deep.
    if (w.id() == WindowId::Main && button == "FGX2" && choices.pick(8) != 0) button = "FB";
    click(w, button);
    return check();
  }
  const std::vector<std::string> labels = w.clickableLabels();
  if (action < 98 && !labels.empty()) {
    const std::string& label = labels[choices.pick(labels.size())];
    note(std::string(Describe(w.id())) + ": click label " + label);
    w.clickLabel(label);
    return check();
  }
  // One in sixteen of the 99s closes the window, which keeps sessions long. The other 99s, the 98s
  // and whatever found no button or label end in the Tab below.
  if (action == 99 && choices.pick(16) == 0) {
    note(std::string(Describe(w.id())) + ": close box");
    flow_.close(w.id());
    return check();
  }
  note(std::string(Describe(w.id())) + ": Tab");
  w.tab();
  return check();
}

// An open About box hides the page beneath it from input, so it is asked for before the visible
// window.
WindowModel& Session::active() {
  return flow_.aboutOpen() ? flow_.created(WindowId::About) : flow_.created(flow_.visible());
}

std::vector<std::string> Session::enabledBoxes(const WindowModel& w) {
  std::vector<std::string> names;
  for (const auto& b : w.boxes()) {
    if (b->enabled()) names.push_back(b->name());
  }
  return names;
}

// One time in eight the box gets its own default back, so that sessions also return to values the
// pages started with.
std::string Session::chooseText(const WindowModel& w, const std::string& name, Choices& choices) {
  if (choices.pick(8) == 0) return defaultText(w.id(), name);
  return choices.text();
}

// The text is remembered before the window sees it, because the check that follows excuses a box
// only while it shows exactly what was typed. It is also copied there before the move empties it.
std::string Session::type(WindowModel& w, const std::string& name, std::string text) {
  note(std::string(Describe(w.id())) + ": type " + name + " " + Literal(text));
  typed_[&w.box(name)] = text;
  w.type(name, std::move(text));
  return check();
}

void Session::click(WindowModel& w, const std::string& button) {
  note(std::string(Describe(w.id())) + ": click " + button);
  w.click(button);
}

// Called before the action is carried out, so a crash inside the action still leaves its line in
// the trace. The numbering goes on when old lines are dropped, and so gives the true position in
// the session.
void Session::note(std::string line) {
  ++actions_;
  log_.push_back(std::to_string(actions_) + ". " + line);
  if (trace) trace(log_.back());
  if (log_.size() > kLogLength) log_.pop_front();
}

// Reads the defaults from a window built aside, on a page flow of its own that is never started,
// so the session under test is not disturbed. The texts are kept for each window id; a window
// without boxes leaves its entry empty and is built again on each call.
const std::string& Session::defaultText(WindowId id, const std::string& name) {
  auto& texts = defaults_[id];
  if (texts.empty()) {
    ui::RecordedMessages scratchMessages;
    ui::PageFlow scratch(scratchMessages, nullptr);
    std::unique_ptr<WindowModel> fresh;
    switch (id) {
      case WindowId::Main:
        fresh = std::make_unique<ui::MainWindow>(scratch, scratchMessages);
        break;
      case WindowId::About:
        fresh = std::make_unique<ui::AboutBox>(scratch, scratchMessages);
        break;
      case WindowId::Electrical:
        fresh = std::make_unique<ui::ElectricalPage>(scratch, scratchMessages);
        break;
      case WindowId::Transformer:
        fresh = std::make_unique<ui::TransformerPage>(scratch, scratchMessages);
        break;
      case WindowId::Winding:
        fresh = std::make_unique<ui::WindingPage>(scratch, scratchMessages);
        break;
      case WindowId::Loss:
        fresh = std::make_unique<ui::LossPage>(scratch, scratchMessages);
        break;
    }
    for (const auto& b : fresh->boxes()) texts[b->name()] = b->text();
  }
  // A name without a box returns a reference to this string, which has to outlive the call.
  static const std::string none;
  auto it = texts.find(name);
  return it == texts.end() ? none : it->second;
}

// Compares what the host was told to show with what the flow believes. Exactly one of the main
// window and the pages may be shown; the About box is left out of that count because it lies on
// top of one of them. Once the program has ended, only the host's end flag matters.
std::string Session::checkVisibility() {
  if (ended()) return host_.ended ? "" : "the program ended without ending the display";
  int pages = 0;
  for (WindowId id :
       {WindowId::Main, WindowId::Electrical, WindowId::Transformer, WindowId::Winding, WindowId::Loss}) {
    if (host_.shown.count(id)) ++pages;
  }
  if (pages != 1) return std::to_string(pages) + " of the main window and the four pages are shown";
  if (!host_.shown.count(flow_.visible())) {
    return std::string("the ") + Describe(flow_.visible()) + " is visible to the page flow but not shown";
  }
  if (flow_.aboutOpen() != (host_.shown.count(WindowId::About) > 0)) {
    return flow_.aboutOpen() ? "the About box is open but not shown" : "the About box is shown but not open";
  }
  return "";
}

std::string Session::checkBoxes() {
  for (WindowId id : {WindowId::Main, WindowId::About, WindowId::Electrical, WindowId::Transformer,
                      WindowId::Winding, WindowId::Loss}) {
    WindowModel* w = flow_.window(id);
    if (!w) continue;
    for (const auto& b : w->boxes()) {
      // A box is first met at the check after its window was created, and its text at that moment
      // is kept as the loaded one. Later checks must not refresh it, or any text would pass as
      // loaded.
      auto facts = facts_.find(b.get());
      if (facts == facts_.end()) {
        // What a window's load step leaves in its boxes is what the rules
        // made of the record as the window arrived (page 3 copies the
        // record's turns text, empty while page 2 could not compute it).
        facts = facts_.emplace(b.get(), Facts{defaultText(id, b->name()), b->text()}).first;
      }
      const std::string& text = b->text();
      auto typed = typed_.find(b.get());
      // Typed text is excused before the other tests, since a user may type "nan" or raw bytes. As
      // soon as the program rewrites the box the texts differ, and the new one is judged as the
      // program's own.
      const bool isTyped = typed != typed_.end() && typed->second == text;
      if (isTyped) continue;
      auto where = [&] {
        return std::string(Describe(id)) + " box " + b->name() + " shows " + Literal(text);
      };
      // Has to come before the comparison with the loaded text, which would otherwise accept an
      // infinity that was there when the window arrived.
      if (NamesNonFinite(text)) return where() + ", a number that is not finite";
      if (IsNumberText(text)) continue;
      // Read-only boxes are held to the stricter rule: even a default or loaded text, the empty
      // one included, has to be a number.
      if (!b->enabled()) return where() + " in a read-only box, not the text of a number";
      if (text != facts->second.defaultText && text != facts->second.loaded) {
        return where() + ", neither typed, nor its default or loaded text, nor the text of a number";
      }
    }
  }
  return "";
}

// The position is kept between calls, so each message that passes is judged once. An unknown one
// does not advance it and is reported again by a further call.
std::string Session::checkMessages() {
  for (; checkedMessages_ < messages_.texts.size(); ++checkedMessages_) {
    const std::string& text = messages_.texts[checkedMessages_];
    if (!IsKnownMessage(text)) return "unknown message " + Literal(text);
  }
  return "";
}

}  // namespace corvane::session
