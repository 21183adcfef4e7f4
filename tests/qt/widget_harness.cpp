/*
 * Drives the page flow on real Qt windows and plays the user's part. The constructor joins flow
 * and shell, then starts a 30 ms timer that presses OK on message boxes from inside their modal
 * event loops, so a test call that raises one returns by itself. Tests reach a page through
 * triggerMenu or walkTo and then act with mouse and key events. A window has to be active before
 * its widgets can report the focus, hence the activation after each move.
 */
#include "tests/qt/widget_harness.h"

#include <QAction>
#include <QMessageBox>
#include <QTest>

namespace corvane::ui {

WidgetHarness::WidgetHarness() : flow_(messages_box_, [this](WindowId owner) { opened_.push_back(owner); }) {
  // The fonts as the program sets them up.
  static const bool fonts = [] {
    RegisterFontSubstitutions();
    QApplication::setFont(SimSun(9));
    return true;
  }();
  (void)fonts;
  shell_ = std::make_unique<QtShell>(flow_);
  shell_->onEnd = [this] { ended_ = true; };
  flow_.setHost(shell_.get());
  QObject::connect(&answerer_, &QTimer::timeout, [this] { answerMessageBoxes(); });
  answerer_.start(30);
  flow_.start();
}

WidgetHarness::~WidgetHarness() {
  answerer_.stop();
  // The shell is declared after the flow and so is destroyed first; the flow must let go of it
  // before that.
  flow_.setHost(nullptr);
}

void WidgetHarness::answerMessageBoxes() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  if (readingBox_) {
    if (!box->isActiveWindow()) return;
    if (++readTicks_ < 10) return;  // some 300 ms on screen
    readTicks_ = 0;
  }
  messages_ << box->text();
  box->button(QMessageBox::Ok)->click();
}

QWidget* WidgetHarness::activeWindow(WindowId id) {
  QWidget* w = shell_->view(id);
  if (!w) return nullptr;
  // Xvfb has no window manager: activate the window ourselves.
  w->activateWindow();
  QApplication::setActiveWindow(w);
  if (!QTest::qWaitForWindowActive(w)) return nullptr;
  return w;
}

bool WidgetHarness::walkTo(int page) {
  triggerMenu("FB");
  if (!activeWindow(WindowId::Electrical)) return false;
  const struct {
    WindowId window;
    const char* next;
  } pages[] = {{WindowId::Electrical, "Command2"},
               {WindowId::Transformer, "Command3"},
               {WindowId::Winding, "Command2"}};
  // Page 1 needs no click. For page 3 the loop clicks Command2 on Electrical and Command3 on
  // Transformer.
  for (int i = 0; i < page - 1; ++i) {
    if (!clickAndActivate(button(pages[i].window, pages[i].next))) return false;
  }
  return flow_.visible() == (page == 4 ? WindowId::Loss : pages[page - 1].window);
}

bool WidgetHarness::clickAndActivate(QPushButton* button) {
  if (!button) return false;
  QTest::mouseClick(button, Qt::LeftButton);
  return activeWindow(flow_.visible()) != nullptr;
}

void WidgetHarness::replaceText(QLineEdit* edit, const QString& text) {
  if (!edit->hasFocus()) focusByClick(edit);
  // The first key replaces the selection, so typing 269 takes the box through 2 and 26 on the way.
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

void WidgetHarness::focusByClick(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, widget->height() / 2));
  // A message box shown by a focus loss takes the activation; give it back.
  if (QWidget* w = widget->window(); w && !w->isActiveWindow()) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w);
  }
}

void WidgetHarness::triggerMenu(const char* entry) {
  auto* action = shell_->view(WindowId::Main)->findChild<QAction*>(QString::fromUtf8(entry));
  Q_ASSERT(action);
  action->trigger();
  // Entries act once their menu has closed: let the queued action run.
  QTest::qWait(20);
}

}  // namespace corvane::ui
