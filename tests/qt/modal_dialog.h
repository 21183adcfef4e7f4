// A modal dialog of the windows answered by a test: `open` starts it (a key
// press, a menu), and `answer` runs on it once it is the active modal
// widget; the dialog is rejected after unless `answer` closed it.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace corvane::ui::testing {

// Whether a dialog of type D (known by its kObjectName) came up within
// about five seconds.
template <class D>
bool WithModalDialog(const std::function<void()>& open, const std::function<void(D&)>& answer) {
  bool seen = false;
  int ticks = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = modal && modal->objectName() == D::kObjectName ? static_cast<D*>(modal) : nullptr;
    if (!dialog) {
      if (++ticks > 500) poll.stop();
      return;
    }
    poll.stop();
    seen = true;
    answer(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  poll.start(10);
  open();
  poll.stop();
  QTest::qWait(20);
  return seen;
}

}  // namespace corvane::ui::testing
