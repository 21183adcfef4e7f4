// The windows from the keyboard: where the focus is after every move, show
// and activation, Enter on a focused button, and what a box written by the
// program shows of a long text.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>

#include "tests/qt/widget_harness.h"
#include "wizard/loss_page.h"

namespace corvane::ui {

class KeyboardWindowTest : public QObject {
  Q_OBJECT

 private:
  // Qt's focus is in the visible window, on the control the model has it on.
  static void expectFocusAgrees(WidgetHarness& h, const char* step) {
    const WindowId id = h.flow().visible();
    QWidget* window = h.activeWindow(id);
    QVERIFY2(window, step);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus && focus->window() == window, step);
    QCOMPARE(focus->objectName().toStdString(), h.flow().window(id)->focused());
  }

  // Tab until `name` has the focus, as a designer reaches a button.
  static bool tabTo(const char* name) {
    for (int i = 0; i < 20; ++i) {
      QWidget* focus = QApplication::focusWidget();
      if (!focus) return false;
      if (focus->objectName() == name) return true;
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    return false;
  }

 private slots:
  // The class of the fault: Qt's focus and the model's drift apart when a
  // page hides inside a click, is shown again or is activated again.
  void focusAgreesAfterEveryMoveShowAndActivation() {
    WidgetHarness h;
    auto box = [&h](WindowId id, const char* name) { h.focusByClick(h.box(id, name)); };
    auto click = [&h](WindowId id, const char* name) { QVERIFY(h.clickAndActivate(h.button(id, name))); };
    auto tab = [](Qt::KeyboardModifiers modifiers) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    };
    QWidget other;  // another program's window, to take the activation away
    other.resize(100, 100);
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"FirstShowingOfPage1", [&] { QVERIFY(h.walkTo(1)); }},
        {"Tab", [&] { tab(Qt::NoModifier); }},
        {"ClickIntoABox", [&] { box(WindowId::Electrical, C(E::VacMax)); }},
        {"NextFromPage1", [&] { click(WindowId::Electrical, "Command2"); }},
        {"TabOnPage2", [&] { tab(Qt::NoModifier); }},
        {"BackTabOnPage2", [&] { tab(Qt::ShiftModifier); }},
        {"RefusedRatioOnLeavingWithAMessage",
         [&] {
           h.replaceText(h.box(WindowId::Transformer, C(T::TurnsRatio)), "5");
           tab(Qt::NoModifier);
         }},
        {"HintLabelMessage",
         [&] { QTest::mouseClick(h.find<QLabel>(WindowId::Transformer, "Label10(0)"), Qt::LeftButton); }},
        {"ClickIntoAeThenPrev",
         [&] {
           box(WindowId::Transformer, C(T::Ae));
           click(WindowId::Transformer, "Command2");
         }},
        {"Page2ShownAgain", [&] { click(WindowId::Electrical, "Command2"); }},
        {"NextToPage3", [&] { click(WindowId::Transformer, "Command3"); }},
        {"ClickIntoTheGaugeThenPrev",
         [&] {
           box(WindowId::Winding, C(W::PriGauge));
           click(WindowId::Winding, "Command1");
         }},
        {"Page3ShownAgain", [&] { click(WindowId::Transformer, "Command3"); }},
        {"NextToPage4", [&] { click(WindowId::Winding, "Command2"); }},
        {"TabIntoVac", [&] { tab(Qt::NoModifier); }},
        {"ActivatedAgain",
         [&] {
           other.show();
           QVERIFY(QTest::qWaitForWindowExposed(&other));
           other.activateWindow();
           QApplication::setActiveWindow(&other);
           QVERIFY(QTest::qWaitForWindowActive(&other));
           other.hide();
         }},
        {"MainThenFlyback",
         [&] {
           QTest::mouseClick(h.button(WindowId::Loss, "Command2"), Qt::LeftButton);
           QVERIFY(h.activeWindow(WindowId::Main));
           h.triggerMenu("FB");
         }},
    };
    for (const auto& [name, step] : steps) {
      step();
      if (QTest::currentTestFailed()) QFAIL(name);
      expectFocusAgrees(h, name);
      if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(h.messages(), (QStringList{"Type The Correct Value between  2.77to  4.69",
                                        "The maximum Vds value of Mosfet which you choosen"}));
  }

  // A page shown again has the focus on the button that left it, so that
  // leaving a box there always runs its focus-loss handling.
  void pageShownAgainKeepsTheFocusOnThePressedButton_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("LossPageAfterMoreSecondaryWires") << 4;
    QTest::newRow("WindingPageAfterANewCoreArea") << 3;
  }

  void pageShownAgainKeepsTheFocusOnThePressedButton() {
    QFETCH(int, page);
    WidgetHarness h;
    QVERIFY(h.walkTo(page));
    // The designer was in a box with a focus-loss check, and went back.
    const WindowId id = page == 4 ? WindowId::Loss : WindowId::Winding;
    const char* boxName = page == 4 ? C(L::Vac) : C(W::PriGauge);
    const char* resultName = page == 4 ? C(L::SecWindingLoss) : C(W::PriTurnsPerLayer);
    h.focusByClick(h.box(id, boxName));
    QPushButton* prev = h.button(id, "Command1");
    QVERIFY(h.clickAndActivate(prev));
    if (page == 4) {
      h.replaceText(h.box(WindowId::Winding, C(W::SecParallel)), "2");
      QVERIFY(h.clickAndActivate(h.button(WindowId::Winding, "Command2")));
    } else {
      h.replaceText(h.box(WindowId::Transformer, C(T::Ae)), "60");
      QVERIFY(h.clickAndActivate(h.button(WindowId::Transformer, "Command3")));
    }
    QCOMPARE(h.flow().visible(), id);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(prev));
    QCOMPARE(h.flow().window(id)->focused(), std::string("Command1"));
    QCOMPARE(h.box(id, resultName)->text(), QString(page == 4 ? "0.73" : "18.00"));
    // Into the box and out again: its handling runs with the new design.
    QLineEdit* box = h.box(id, boxName);
    h.focusByClick(box);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(h.box(id, resultName)->text(), QString(page == 4 ? "0.42" : "24.00"));
  }

  // Qt moves the focus of an inactive window without telling anyone, and
  // hands it over only when the window is activated again: the model must
  // follow that hand-over, so that leaving the box runs its handling.
  void focusMovedWhileInactiveReachesTheModelOnActivation() {
    WidgetHarness h;
    QVERIFY(h.walkTo(4));
    QVERIFY(tabTo(LossPage::kPrevButton));
    QCOMPARE(h.flow().window(WindowId::Loss)->focused(), std::string(LossPage::kPrevButton));
    QWidget other;  // another program's window takes the activation
    other.resize(100, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QLineEdit* vac = h.box(WindowId::Loss, C(L::Vac));
    vac->setFocus(Qt::OtherFocusReason);  // no focus event while the window is inactive
    QCOMPARE(h.flow().window(WindowId::Loss)->focused(), std::string(LossPage::kPrevButton));
    other.hide();
    QVERIFY(h.activeWindow(WindowId::Loss));
    QVERIFY(vac->hasFocus());
    QCOMPARE(h.flow().window(WindowId::Loss)->focused(), std::string(C(L::Vac)));
    QLineEdit* dsec = h.box(WindowId::Loss, C(L::Dsec));
    QCOMPARE(dsec->text(), QString("0.42"));
    h.replaceText(vac, "880");
    QTest::keyClick(vac, Qt::Key_Tab);
    QCOMPARE(dsec->text(), QString("0.679114875793457"));
    expectFocusAgrees(h, "AfterLeavingTheBox");
  }

  void enterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shows");
    QTest::newRow("Page1Next") << 1 << "Command2" << int(Qt::Key_Return) << int(WindowId::Transformer);
    QTest::newRow("Page1Main") << 1 << "Command3" << int(Qt::Key_Enter) << int(WindowId::Main);
    QTest::newRow("Page2Prev") << 2 << "Command2" << int(Qt::Key_Return) << int(WindowId::Electrical);
    QTest::newRow("Page2Next") << 2 << "Command3" << int(Qt::Key_Enter) << int(WindowId::Winding);
    QTest::newRow("Page3Next") << 3 << "Command2" << int(Qt::Key_Return) << int(WindowId::Loss);
    QTest::newRow("Page3Prev") << 3 << "Command1" << int(Qt::Key_Return) << int(WindowId::Transformer);
    QTest::newRow("Page4Prev") << 4 << "Command1" << int(Qt::Key_Return) << int(WindowId::Winding);
    QTest::newRow("Page4Main") << 4 << "Command2" << int(Qt::Key_Enter) << int(WindowId::Main);
  }

  void enterPressesTheFocusedButton() {
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, shows);
    WidgetHarness h;
    QVERIFY(h.walkTo(page));
    QVERIFY(tabTo(button.toUtf8().constData()));
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCOMPARE(h.flow().visible(), WindowId(shows));
    QVERIFY(h.messages().isEmpty());
  }

  void enterPressesTheMakerPageButton() {
    WidgetHarness h;
    QVERIFY(h.walkTo(1));
    QVERIFY(tabTo("Command4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(h.makerPageRequests(), std::vector<WindowId>{WindowId::Electrical});
    QCOMPARE(h.flow().visible(), WindowId::Electrical);
  }

  void enterOnTheMainWindowsMenuOpensTheWizard() {
    WidgetHarness h;
    QWidget* main = h.activeWindow(WindowId::Main);
    QVERIFY(main);
    QTest::keyClick(main, Qt::Key_Y, Qt::AltModifier);
    auto* menu = main->findChild<QMenu*>("YKCL");
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QTRY_VERIFY(menu->activeAction());
    QCOMPARE(menu->activeAction()->objectName(), QString("FB"));
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_COMPARE(h.flow().visible(), WindowId::Electrical);
  }

  // A text wider than its box shows its beginning when the program writes
  // it; typing leaves the cursor where it types.
  void programWritesShowTheBeginning_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("Page4DutyAt880V") << 4 << C(L::Vac) << "880" << C(L::Dsec) << "0.679114875793457";
    QTest::newRow("Page1HugeMaximumInput")
        << 1 << C(E::VacMax) << "100000000" << C(E::VsMax) << "141421356.24";
  }

  void programWritesShowTheBeginning() {
    QFETCH(int, page);
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(QString, text);
    WidgetHarness h;
    QVERIFY(h.walkTo(page));
    const WindowId id = h.flow().visible();
    QLineEdit* edit = h.box(id, input.toUtf8().constData());
    h.replaceText(edit, typed);
    QCOMPARE(edit->cursorPosition(), typed.size());
    QTest::keyClick(edit, Qt::Key_Tab);
    QLineEdit* shown = h.box(id, result.toUtf8().constData());
    QCOMPARE(shown->text(), text);
    QVERIFY(shown->fontMetrics().horizontalAdvance(text) > shown->width());
    QCOMPARE(shown->cursorPosition(), 0);
  }
};

}  // namespace corvane::ui

QTEST_MAIN(corvane::ui::KeyboardWindowTest)
#include "keyboard_window_test.moc"
