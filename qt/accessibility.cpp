// What a screen reader learns of the windows beyond Qt's own: a wizard page
// is a window named by its caption, and a result box is read-only text.
#include <QAccessibleWidget>
#include <QLineEdit>

#include "qt/views.h"

namespace corvane::ui {
namespace {

// A box the program writes and the designer only reads: its text, read-only
// and not editable.
class ResultBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ResultBoxAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
    s.selectableText = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return edit()->text();
    return QAccessibleWidget::text(t);
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The text, with nothing to select or change.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(edit()->text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* WindowsAccessible(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // A wizard page is announced as a window with its caption.
  if (dynamic_cast<PageWindow*>(widget)) return new QAccessibleWidget(widget, QAccessible::Window);
  if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && edit->isReadOnly()) {
    return new ResultBoxAccessible(edit);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(WindowsAccessible);
    return true;
  }();
  (void)installed;
}

}  // namespace corvane::ui
