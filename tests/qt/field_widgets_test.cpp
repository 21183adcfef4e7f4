// Every field a page's descriptor table declares has exactly one widget in
// its window, at the table's geometry, with the labels beside it; and every
// box widget of a window belongs to a box of the page model.
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "flyback/fields.h"
#include "qt/window_view.h"
#include "tests/qt/widget_harness.h"
#include "wizard/electrical_page.h"
#include "wizard/transformer_page.h"
#include "wizard/walk.h"
#include "wizard/winding_page.h"

namespace corvane::ui {

class FieldWidgetsTest : public QObject {
  Q_OBJECT

 private:
  static QRect Pixels(const QWidget* content, const flyback::Twips& t) {
    return QRect(TwipsToPixelsX(content, t.left), TwipsToPixelsY(content, t.top),
                 TwipsToPixelsX(content, t.width), TwipsToPixelsY(content, t.height));
  }

  // The one widget of type T named `name` in the window, or nullptr with a
  // failure when there is none or more than one.
  template <typename T>
  static T* only(QWidget* window, const char* name) {
    const auto found = window->findChildren<T*>(QString::fromUtf8(name));
    if (found.size() != 1) {
      qWarning("%s: %d widgets named %s", window->windowTitle().toUtf8().constData(),
               static_cast<int>(found.size()), name);
      return nullptr;
    }
    return found.front();
  }

  static void checkLabel(QWidget* window, const flyback::Label& l) {
    if (!l.shown()) return;
    QLabel* label = only<QLabel>(window, l.control);
    QVERIFY2(label, l.control);
    QCOMPARE(label->geometry(), Pixels(label->parentWidget(), l.at));
    QCOMPARE(label->text(), ShownCaption(l.caption));
  }

  static void checkPage(WidgetHarness& h, flyback::Page page) {
    const WindowId id = WindowOf(page);
    QWidget* window = h.activeWindow(id);
    QVERIFY(window);
    const WindowModel& model = *h.flow().window(id);

    for (const flyback::FieldDesc& f : flyback::FieldsOf(page)) {
      const QByteArray where = QByteArray(WindowName(id)) + " " + f.control;
      if (f.role == flyback::Role::Caption) {
        QVERIFY2(model.hasCaption(f.control), where);
        QLabel* caption = only<QLabel>(window, f.control);
        QVERIFY2(caption, where);
        QCOMPARE(caption->geometry(), Pixels(caption->parentWidget(), f.at));
      } else {
        QVERIFY2(model.hasBox(f.control), where);
        QCOMPARE(model.box(f.control).enabled(), f.role == flyback::Role::Input);
        QLineEdit* edit = only<QLineEdit>(window, f.control);
        QVERIFY2(edit, where);
        QCOMPARE(edit->geometry(), Pixels(edit->parentWidget(), f.at));
        QCOMPARE(edit->isEnabled(), f.role == flyback::Role::Input);
      }
      checkLabel(window, f.symbol);
      checkLabel(window, f.description);
    }

    // No box of the model without its field, no box widget without its box.
    QCOMPARE(model.boxes().size(), static_cast<std::size_t>(std::count_if(
                                       flyback::FieldsOf(page).begin(), flyback::FieldsOf(page).end(),
                                       [](const auto& f) { return f.role != flyback::Role::Caption; })));
    for (const auto& b : model.boxes()) {
      QVERIFY2(flyback::FindByControl(page, b->name()), b->name().c_str());
    }
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
      const std::string name = edit->objectName().toStdString();
      QVERIFY2(model.hasBox(name), name.c_str());
    }
  }

 private slots:
  void everyFieldHasOneWidgetAtItsPlace() {
    WidgetHarness h;
    h.triggerMenu("FB");
    checkPage(h, flyback::Page::Electrical);
    QTest::mouseClick(h.button(WindowId::Electrical, ElectricalPage::kNextButton), Qt::LeftButton);
    checkPage(h, flyback::Page::Transformer);
    QTest::mouseClick(h.button(WindowId::Transformer, TransformerPage::kNextButton), Qt::LeftButton);
    checkPage(h, flyback::Page::Winding);
    QTest::mouseClick(h.button(WindowId::Winding, WindingPage::kNextButton), Qt::LeftButton);
    checkPage(h, flyback::Page::Loss);
  }
};

}  // namespace corvane::ui

QTEST_MAIN(corvane::ui::FieldWidgetsTest)
#include "field_widgets_test.moc"
