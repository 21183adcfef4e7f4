// Runs the program's real windows for a test: the page flow on a Qt shell
// whose end of program is recorded, and message boxes that are answered with
// OK as they appear and recorded.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "qt/qt_shell.h"
#include "tests/wizard/field_names.h"
#include "wizard/page_flow.h"

namespace corvane::ui {

class WidgetHarness {
 public:
  WidgetHarness();
  ~WidgetHarness();

  PageFlow& flow() { return flow_; }
  QtShell& shell() { return *shell_; }
  bool ended() const { return ended_; }
  // The texts of the message boxes shown so far, each answered with OK.
  const QStringList& messages() const { return messages_; }
  void clearMessages() { messages_.clear(); }
  // Under a window manager: each message box is answered only once the
  // manager has made it the active window and a moment has passed, as a
  // person reads it before pressing OK, so that the manager's own
  // activations around it happen as they do for the designer.
  void answerOnlyActiveBoxes() { readingBox_ = true; }
  // The windows whose "Designed by Tamo" button asked for the maker's page.
  const std::vector<WindowId>& makerPageRequests() const { return opened_; }

  // The window of `id`, shown and active.
  QWidget* activeWindow(WindowId id);
  // Main window, Flyback(&N), then Next page by page up to `page` (1 to 4),
  // each page active when it shows.
  bool walkTo(int page);
  template <typename T>
  T* find(WindowId id, const char* name) {
    QWidget* w = shell_->view(id);
    return w ? w->findChild<T*>(QString::fromUtf8(name)) : nullptr;
  }
  QLineEdit* box(WindowId id, const char* name) { return find<QLineEdit>(id, name); }
  QPushButton* button(WindowId id, const char* name) { return find<QPushButton>(id, name); }

  // Designer's actions through real events.
  void replaceText(QLineEdit* edit, const QString& text);  // select all, then type
  void focusByClick(QWidget* widget);
  void triggerMenu(const char* entry);
  // A button click, then the window it leads to made active as a window
  // manager would; false when that window does not become active.
  bool clickAndActivate(QPushButton* button);

 private:
  void answerMessageBoxes();

  QtMessages messages_box_;
  std::vector<WindowId> opened_;
  PageFlow flow_;
  std::unique_ptr<QtShell> shell_;
  bool ended_ = false;
  QStringList messages_;
  QTimer answerer_;
  bool readingBox_ = false;
  int readTicks_ = 0;  // answerer ticks the box has been active
};

}  // namespace corvane::ui
