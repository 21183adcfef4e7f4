/*
 * Keeps a window's boxes, captions, buttons and tab order in memory and plays a user's actions on
 * them. Typing, tabbing and clicking move the focus through focusAt, which runs the lost-focus
 * handler of the box being left before the action goes on. The tab order is held as names, with
 * two arrays of the same length beside it: the first place of each name, and the box it stands for
 * or null. setTabOrder builds both and addBox fills in boxes that come later, so either may be
 * called first.
 */
#include "wizard/window_model.h"

#include <algorithm>
#include <stdexcept>

namespace corvane::ui {

const char* WindowName(WindowId id) {
  switch (id) {
    case WindowId::Main:
      return "frmMAIN";
    case WindowId::About:
      return "frmAbout";
    case WindowId::Electrical:
      return "frmFB";
    case WindowId::Transformer:
      return "frmFB2";
    case WindowId::Winding:
      return "FrmFB3";
    case WindowId::Loss:
      return "frmFB4";
  }
  return "";
}

// Members are initialized in the order the class declares them, so text_ has to be declared before
// first_: its copy must be taken before the parameter is moved from.
TextBox::TextBox(std::string name, std::string text, bool enabled)
    : name_(std::move(name)), text_(text), first_(std::move(text)), enabled_(enabled) {}

// Setting the text already shown does not call onShown; otherwise the new text is stored first, so
// the callback can read it.
void Caption::setText(std::string_view text) {
  if (SameText(text, text_)) return;
  text_.assign(text);
  if (onShown) onShown();
}

WindowModel::WindowModel(WindowId id, Messages& messages) : id_(id), messages_(messages) {}

WindowModel::~WindowModel() = default;

// The focus is set directly rather than through focusAt, so no lost-focus handler runs on the
// restored texts. Handlers, buttons and the tab order stay.
void WindowModel::reset() {
  for (auto& b : boxes_) b->restore();
  for (auto& [name, c] : captions_) c->restore();
  focused_ = 0;
}

const std::string& WindowModel::focused() const {
  // Static because a reference is returned, which must outlive the call.
  static const std::string none;
  return tabOrder_.empty() ? none : tabOrder_[focused_];
}

TextBox& WindowModel::box(std::string_view name) {
  return const_cast<TextBox&>(static_cast<const WindowModel&>(*this).box(name));
}

const TextBox& WindowModel::box(std::string_view name) const {
  for (const auto& b : boxes_) {
    if (SameText(b->name(), name)) return *b;
  }
  throw std::out_of_range("no box named " + std::string(name) + " on " + WindowName(id_));
}

bool WindowModel::hasBox(std::string_view name) const {
  return std::any_of(boxes_.begin(), boxes_.end(), [&](const auto& b) { return SameText(b->name(), name); });
}

Caption& WindowModel::caption(std::string_view name) {
  return const_cast<Caption&>(static_cast<const WindowModel&>(*this).caption(name));
}

const Caption& WindowModel::caption(std::string_view name) const {
  auto it = captions_.find(name);
  if (it == captions_.end()) throw std::out_of_range("no caption named " + std::string(name));
  return *it->second;
}

bool WindowModel::hasCaption(std::string_view name) const { return captions_.find(name) != captions_.end(); }

std::vector<std::string> WindowModel::buttons() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : buttons_) names.push_back(name);
  return names;
}

std::vector<std::string> WindowModel::clickableLabels() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : labelClicks_) names.push_back(name);
  return names;
}

// A disabled box refuses the text and leaves the focus where it was. Otherwise the focus moves
// first, so the box being left finishes its handling before this text arrives and sets off its
// own.
bool WindowModel::type(std::string_view name, std::string text) {
  TextBox& b = box(name);
  if (!b.enabled()) return false;
  focus(name);
  b.noteTyped(text);
  b.setText(text);
  return true;
}

void WindowModel::typeInTabOrder(const std::vector<std::pair<std::string, std::string>>& boxTexts) {
  std::vector<const std::pair<std::string, std::string>*> ordered;
  for (const auto& t : boxTexts) ordered.push_back(&t);
  // Controls outside the tab order share the place tabOrder_.size() and so come last. The stable
  // sort keeps them in the order given, and of two texts for one box the later is typed later and
  // stands.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&](const auto* a, const auto* b) { return place(a->first) < place(b->first); });
  const std::string before = focused();
  for (const auto* t : ordered) type(t->first, t->second);
  // Going back also leaves the last box typed into, so its lost-focus handler runs too, unless the
  // focus started on that box.
  focus(before);
}

// The size of the tab order means "not found". A repeated name gives its first place.
std::size_t WindowModel::place(std::string_view control) const {
  for (std::size_t i = 0; i < tabOrder_.size(); ++i) {
    if (SameText(tabOrder_[i], control)) return i;
  }
  return tabOrder_.size();
}

void WindowModel::focus(std::string_view control) {
  if (tabOrder_.empty() || SameText(control, tabOrder_[focused_])) return;
  const std::size_t i = place(control);
  if (i == tabOrder_.size()) return;
  focusAt(i);
}

void WindowModel::focusAt(std::size_t index) {
  // A name listed twice counts as one control at its first place: in the order A, B, A the places
  // are 0, 1, 0, so tabbing on from B lands on 0.
  const std::size_t to = firstPlace_[index];
  if (to == focused_) return;
  // Null when the control left is not a box, such as a button; then no handler runs.
  TextBox* left = tabBoxes_[focused_];
  focused_ = to;
  if (onFocusShown) onFocusShown();
  // The handler sees the focus already on the new control, as it is once
  // the designer has left the box.
  if (left && left->onLostFocus) left->onLostFocus();
}

void WindowModel::tab() {
  if (tabOrder_.empty()) return;
  focusAt(focused_ + 1 == tabOrder_.size() ? 0 : focused_ + 1);
}

void WindowModel::backTab() {
  if (tabOrder_.empty()) return;
  focusAt(focused_ == 0 ? tabOrder_.size() - 1 : focused_ - 1);
}

void WindowModel::click(std::string_view button) {
  auto it = std::find_if(buttons_.begin(), buttons_.end(),
                         [&](const auto& b) { return SameText(b.first, button); });
  if (it == buttons_.end()) throw std::out_of_range("no button named " + std::string(button));
  // Leaving the current box first lets a text that takes effect on focus loss, such as the winding
  // page's bobbin depth, be worked in before the button's handler reads the results.
  focus(button);
  // Copy the handler: a move may hide this window but never destroys it.
  auto handler = it->second;
  handler();
}

// Unlike click, this ignores an unknown name and does not move the focus.
void WindowModel::clickLabel(std::string_view label) {
  auto it = labelClicks_.find(label);
  if (it != labelClicks_.end()) it->second();
}

TextBox& WindowModel::addBox(std::string name, std::string text, bool enabled) {
  // Each box is held by its own pointer, so references and the entries of tabBoxes_ stay valid
  // when the vector grows.
  boxes_.push_back(std::make_unique<TextBox>(std::move(name), std::move(text), enabled));
  TextBox& added = *boxes_.back();
  for (std::size_t i = 0; i < tabOrder_.size(); ++i) {
    // A place that already has a box keeps it, so the first box added under a name wins, as in
    // setTabOrder.
    if (!tabBoxes_[i] && tabOrder_[i] == added.name()) tabBoxes_[i] = &added;
  }
  return added;
}

void WindowModel::addCaption(std::string name, std::string text) {
  // Adding a name again destroys the earlier caption, and references to it end with it.
  captions_[name] = std::make_unique<Caption>(std::move(text));
}

void WindowModel::addButton(std::string name, std::function<void()> onClick) {
  buttons_.emplace_back(std::move(name), std::move(onClick));
}

void WindowModel::addLabelClick(std::string name, std::function<void()> onClick) {
  labelClicks_[std::move(name)] = std::move(onClick);
}

void WindowModel::setTabOrder(std::vector<std::string> order) {
  // The order must be stored before the loop below, because place() searches tabOrder_.
  tabOrder_ = std::move(order);
  firstPlace_.assign(tabOrder_.size(), 0);
  tabBoxes_.assign(tabOrder_.size(), nullptr);
  for (std::size_t i = 0; i < tabOrder_.size(); ++i) {
    firstPlace_[i] = place(tabOrder_[i]);
    for (const auto& b : boxes_) {
      if (b->name() == tabOrder_[i]) {
        tabBoxes_[i] = b.get();
        break;
      }
    }
  }
  focused_ = 0;
}

}  // namespace corvane::ui
