/*
 * Keeps one model per window and decides which is on screen. created() does the work of a first
 * showing: it builds or resets the model, runs its load step and types any waiting texts, while
 * later calls return the model unchanged. shown_ tells the two cases apart, so a model can exist
 * in windows_ and still count as not shown. Display work goes to the host.
 */
#include "wizard/page_flow.h"

#include "wizard/about_box.h"
#include "wizard/electrical_page.h"
#include "wizard/loss_page.h"
#include "wizard/main_window.h"
#include "wizard/transformer_page.h"
#include "wizard/winding_page.h"

namespace corvane::ui {

PageFlow::PageFlow(Messages& messages, MakerPageOpener opener)
    : messages_(messages), opener_(std::move(opener)) {
  // Pointing at the flow's own do-nothing host lets calls go through host_ without a null test.
  host_ = &noHost_;
}

PageFlow::~PageFlow() = default;

void PageFlow::start() {
  created(WindowId::Main);
  visible_ = WindowId::Main;
  host_->showWindow(WindowId::Main);
}

void PageFlow::reset() {
  shown_ = {};
  for (auto& texts : typedAtShowing_) texts.clear();
  state_ = DesignState{};
  visible_ = WindowId::Main;
  aboutOpen_ = false;
  ended_ = false;
}

void PageFlow::resume(WindowId page, const DesignState& state, std::span<const WindowId> later) {
  for (WindowId id : later) shown_[static_cast<std::size_t>(id)] = false;
  state_ = state;
  visible_ = page;
}

WindowModel* PageFlow::window(WindowId id) {
  const auto i = static_cast<std::size_t>(id);
  return shown_[i] ? windows_[i].get() : nullptr;
}

WindowModel& PageFlow::created(WindowId id) {
  const auto i = static_cast<std::size_t>(id);
  auto& slot = windows_[i];
  if (!shown_[i]) {
    if (slot) {
      slot->reset();
    } else {
      slot = create(id);
    }
    shown_[i] = true;
    slot->load();
    if (!typedAtShowing_[i].empty()) {
      // Taken out before typing, so that they are typed once and not again at a later showing.
      const auto texts = std::move(typedAtShowing_[i]);
      typedAtShowing_[i].clear();
      slot->typeInTabOrder(texts);
    }
  }
  return *slot;
}

void PageFlow::typeAtFirstShowing(WindowId id, std::vector<std::pair<std::string, std::string>> boxTexts) {
  typedAtShowing_[static_cast<std::size_t>(id)] = std::move(boxTexts);
}

std::unique_ptr<WindowModel> PageFlow::create(WindowId id) {
  switch (id) {
    case WindowId::Main:
      return std::make_unique<MainWindow>(*this, messages_);
    case WindowId::About:
      return std::make_unique<AboutBox>(*this, messages_);
    case WindowId::Electrical:
      return std::make_unique<ElectricalPage>(*this, messages_);
    case WindowId::Transformer:
      return std::make_unique<TransformerPage>(*this, messages_);
    case WindowId::Winding:
      return std::make_unique<WindingPage>(*this, messages_);
    case WindowId::Loss:
      return std::make_unique<LossPage>(*this, messages_);
  }
  return nullptr;
}

void PageFlow::move(WindowId from, WindowId to) {
  if (ended_) return;
  host_->hideWindow(from);
  created(to);
  visible_ = to;
  host_->showWindow(to);
}

void PageFlow::openAbout() {
  if (ended_ || aboutOpen_) return;
  // The About box is created afresh each time it is shown.
  windows_[static_cast<std::size_t>(WindowId::About)].reset();
  shown_[static_cast<std::size_t>(WindowId::About)] = false;
  created(WindowId::About);
  // Set before showModal(), which returns only once the box is closed; set afterwards, it would
  // stay true and block the next opening.
  aboutOpen_ = true;
  host_->showModal(WindowId::About);
}

void PageFlow::closeAbout() {
  // Dismissing the About box returns to the main window; the design, which
  // lives only in memory, stays.
  if (!aboutOpen_) return;
  // Cleared before the host is told, so that a close raised by the hiding ends at the test above.
  aboutOpen_ = false;
  host_->hideWindow(WindowId::About);
}

void PageFlow::openMakerPage(WindowId owner) {
  if (opener_) opener_(owner);
}

void PageFlow::close(WindowId id) {
  if (id == WindowId::About) {
    closeAbout();
    return;
  }
  if (ended_ || !host_->mayEnd()) return;
  // Set before endProgram(), so that a close arriving while the program ends does not ask the host
  // again.
  ended_ = true;
  host_->endProgram();
}

}  // namespace corvane::ui
