// The display-free side of every window: its boxes and their texts, its
// focus and tab order, and the handlers for change, focus loss and click.
// A Qt window only shows a WindowModel and forwards what the designer does;
// the batch calculator and the tests drive the same model directly.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "wizard/message_boxes.h"

namespace corvane::ui {

enum class WindowId { Main, About, Electrical, Transformer, Winding, Loss };

// The control name of a window (frmMAIN, frmFB …).
const char* WindowName(WindowId id);

// Whether two texts are the same; inline, without a library call, for the
// short texts of boxes and control names that the pages compare all the time.
inline bool SameText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n > 16) return std::memcmp(p, q, n) == 0;
  if (n >= 8) {
    // The first and the last eight characters, overlapping when fewer than 16.
    std::uint64_t p0, q0, p1, q1;
    std::memcpy(&p0, p, 8);
    std::memcpy(&q0, q, 8);
    std::memcpy(&p1, p + n - 8, 8);
    std::memcpy(&q1, q + n - 8, 8);
    return ((p0 ^ q0) | (p1 ^ q1)) == 0;
  }
  if (n >= 4) {
    std::uint32_t p0, q0, p1, q1;
    std::memcpy(&p0, p, 4);
    std::memcpy(&q0, q, 4);
    std::memcpy(&p1, p + n - 4, 4);
    std::memcpy(&q1, q + n - 4, 4);
    return ((p0 ^ q0) | (p1 ^ q1)) == 0;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return false;
  }
  return true;
}

// A single-line text box. A write that changes the text runs the change
// handler at once, nested inside the write; a write of the same text runs
// none. Handlers read the box's current text, never a copy taken earlier.
class TextBox {
 public:
  TextBox(std::string name, std::string text, bool enabled);

  const std::string& name() const { return name_; }
  const std::string& text() const { return text_; }
  bool enabled() const { return enabled_; }

  // A text the box already shows changes nothing and runs no handler.
  void setText(std::string_view text) {
    if (SameText(text, text_)) return;
    text_.assign(text);
    if (mirror_) *mirror_ = text_;
    if (onShown) onShown();
    if (onChange) onChange();
  }
  // Back to the text the box was created with, running no handler; no
  // longer typed into.
  void restore() {
    text_ = first_;
    if (mirror_) *mirror_ = text_;
    typed_ = false;
    typedText_.clear();
  }
  // Keeps `view` on the box's text from now on, whatever it becomes.
  void mirrorInto(std::string_view& view) {
    mirror_ = &view;
    view = text_;
  }

  // Whether the designer has typed into the box since it was created or
  // restored, and the text the box held right after the last typing: the
  // text a page may then have refused and replaced, or reformatted. A text
  // typed over the same text counts, so a typed default can be told from an
  // untouched box.
  bool typed() const { return typed_; }
  const std::string& typedText() const { return typedText_; }
  void noteTyped(std::string_view text) {
    typed_ = true;
    typedText_.assign(text);
  }

  std::function<void()> onChange;     // the page's change handler
  std::function<void()> onLostFocus;  // the page's focus-loss handler
  std::function<void()> onShown;      // the view's refresh, after each change

 private:
  std::string name_;
  std::string text_;
  std::string first_;
  std::string typedText_;
  bool enabled_;
  std::string_view* mirror_ = nullptr;
  bool typed_ = false;
};

// A label whose caption the page changes while it runs.
class Caption {
 public:
  explicit Caption(std::string text) : text_(text), first_(std::move(text)) {}
  const std::string& text() const { return text_; }
  void setText(std::string_view text);
  void restore() { text_ = first_; }
  std::function<void()> onShown;

 private:
  std::string text_;
  std::string first_;
};

class WindowModel {
 public:
  WindowModel(WindowId id, Messages& messages);
  virtual ~WindowModel();
  WindowModel(const WindowModel&) = delete;
  WindowModel& operator=(const WindowModel&) = delete;

  WindowId id() const { return id_; }

  TextBox& box(std::string_view name);
  const TextBox& box(std::string_view name) const;
  bool hasBox(std::string_view name) const;
  // Every box, in the order the window declares them.
  const std::vector<std::unique_ptr<TextBox>>& boxes() const { return boxes_; }

  Caption& caption(std::string_view name);
  const Caption& caption(std::string_view name) const;
  bool hasCaption(std::string_view name) const;

  // The controls that take the focus, in tab order.
  const std::vector<std::string>& tabOrder() const { return tabOrder_; }
  const std::string& focused() const;
  std::vector<std::string> buttons() const;
  std::vector<std::string> clickableLabels() const;

  // What the designer does. Typing replaces the whole text of an enabled box
  // (one keystroke or one paste) and notes the box as typed into. Moving the focus to another control runs
  // the focus-loss handler of the box that had it. A click on a button first
  // moves the focus to it, then runs its click handler.
  bool type(std::string_view box, std::string text);
  // Types each text into its box as the designer would: the boxes in tab
  // order, each focused and typed over (leaving the one before), then the
  // focus back on the control that had it, which leaves the last box.
  void typeInTabOrder(const std::vector<std::pair<std::string, std::string>>& boxTexts);
  void focus(std::string_view control);
  void tab();
  void backTab();
  void click(std::string_view button);
  void clickLabel(std::string_view label);

  // The window's load step, run once at its first showing.
  virtual void load() {}
  // Back to the window as it was created, before its load step: the texts
  // and captions it started with, the focus on the first control of the tab
  // order. No handler runs. A page resets what it holds besides.
  virtual void reset();

  // The view's refresh after each move of the focus, before the focus-loss
  // handler of the box that had it runs.
  std::function<void()> onFocusShown;

 protected:
  TextBox& addBox(std::string name, std::string text, bool enabled);
  void addCaption(std::string name, std::string text);
  void addButton(std::string name, std::function<void()> onClick);
  void addLabelClick(std::string name, std::function<void()> onClick);
  void setTabOrder(std::vector<std::string> order);

  void message(std::string_view text) { messages_.show(text); }

 private:
  WindowId id_;
  Messages& messages_;
  std::vector<std::unique_ptr<TextBox>> boxes_;
  std::map<std::string, std::unique_ptr<Caption>, std::less<>> captions_;
  std::vector<std::pair<std::string, std::function<void()>>> buttons_;
  std::map<std::string, std::function<void()>, std::less<>> labelClicks_;
  // Moves the focus to the control at `index` of the tab order, the first
  // place of its name.
  void focusAt(std::size_t index);
  std::size_t place(std::string_view control) const;

  std::vector<std::string> tabOrder_;
  // Per place of the tab order: the first place of the same name, and the
  // first box of that name (nullptr for a button).
  std::vector<std::size_t> firstPlace_;
  std::vector<TextBox*> tabBoxes_;
  std::size_t focused_ = 0;  // the first place of the focused control's name
};

}  // namespace corvane::ui
