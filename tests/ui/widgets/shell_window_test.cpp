// The main window, the About box, the page flow and the electrical
// parameters page through their real widgets.
#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include "tests/ui/widgets/widget_harness.h"
#include "ui/pages/electrical_page.h"

namespace corvane::ui {

// Each slot builds its own harness, so windows, messages and the design record start afresh and
// the slots do not depend on their order. Qt Test runs the private slots; the helper above them
// stays an ordinary method.
class ShellWindowTest : public QObject {
  Q_OBJECT

 private:
  // Main window, Flyback(&N): page 1, active.
  QWidget* openPage1(WidgetHarness& h) {
    h.triggerMenu("FB");
    return h.activeWindow(WindowId::Electrical);
  }

 private slots:
  void startsOnTheMainWindow() {
    WidgetHarness h;
    QWidget* main = h.activeWindow(WindowId::Main);
    QVERIFY(main);
    QCOMPARE(main->objectName(), QString("frmMAIN"));
    QCOMPARE(main->windowTitle(), QString("Tamo-Corvane"));
    // The view of a page does not exist at the start, so a null pointer is the expected answer
    // until the menu opens it.
    QCOMPARE(h.shell().view(WindowId::Electrical), nullptr);
    auto* title = main->findChild<QLabel*>("Label1(0)");
    QVERIFY(title);
    QCOMPARE(title->text(), QString("Corvane"));
    // Positions follow the logical resolution: 600 twips down.
    QCOMPARE(title->y(), TwipsToPixelsY(title, 600));
  }

  void typingIntoABoxRecalculates() {
    WidgetHarness h;
    QWidget* page = openPage1(h);
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QString("Tamo-Flyback_Step1"));
    QLineEdit* vacMin = h.box(WindowId::Electrical, C(E::VacMin));
    QVERIFY(vacMin->hasFocus());
    QCOMPARE(vacMin->accessibleName(), QString("Vac(Min)"));
    QCOMPARE(h.box(WindowId::Electrical, C(E::VsMinRated))->text(), QString("93.65"));
    // Result boxes are disabled, so the user cannot type over a calculated value.
    QVERIFY(!h.box(WindowId::Electrical, C(E::VsMinRated))->isEnabled());
    h.replaceText(vacMin, "90");
    QCOMPARE(h.flow().state().VacMin, 90.0f);
    QVERIFY(h.box(WindowId::Electrical, C(E::VsMinRated))->text() != QString("93.65"));
  }

  void tabMovesTheFocusInTabOrder() {
    WidgetHarness h;
    QVERIFY(openPage1(h));
    QTest::keyClick(h.box(WindowId::Electrical, C(E::VacMin)), Qt::Key_Tab);
    QVERIFY(h.box(WindowId::Electrical, C(E::TBridge))->hasFocus());
    // The widget focus and the focus kept by the window model are checked separately, because page
    // logic that reacts to leaving a box depends on the two agreeing.
    QCOMPARE(h.flow().window(WindowId::Electrical)->focused(), std::string(C(E::TBridge)));
  }

  // The bound is exclusive, so 1 itself is refused. The page writes 0.85 back, and the result is
  // again the 93.65 of the defaults.
  void boundRefusalThroughAModalMessageBox() {
    WidgetHarness h;
    QVERIFY(openPage1(h));
    QLineEdit* efficiency = h.box(WindowId::Electrical, C(E::Efficiency));
    h.replaceText(efficiency, "1");
    QCOMPARE(h.messages(), QStringList{"This value should be smaller than 1"});
    QCOMPARE(efficiency->text(), QString("0.85"));
    QCOMPARE(h.box(WindowId::Electrical, C(E::VsMinRated))->text(), QString("93.65"));
  }

  void nextGateAndMoves() {
    WidgetHarness h;
    QVERIFY(openPage1(h));
    h.replaceText(h.box(WindowId::Electrical, C(E::VacMax)), "0");
    QTest::mouseClick(h.button(WindowId::Electrical, "Command2"), Qt::LeftButton);
    QCOMPARE(h.messages(), QStringList{ElectricalPage::kGateMessage});
    QVERIFY(h.shell().view(WindowId::Electrical)->isVisible());
    // After the modal message closes, the page must be the active window again, not just visible,
    // or the user could not go on typing.
    QVERIFY(h.activeWindow(WindowId::Electrical));
    h.replaceText(h.box(WindowId::Electrical, C(E::VacMax)), "269");
    QTest::mouseClick(h.button(WindowId::Electrical, "Command2"), Qt::LeftButton);
    QVERIFY(!h.shell().view(WindowId::Electrical)->isVisible());
    QVERIFY(h.shell().view(WindowId::Transformer)->isVisible());
    QCOMPARE(h.flow().visible(), WindowId::Transformer);
  }

  // Going back to the main window hides the page without discarding it, so the typed 90 is still
  // there when the menu shows it again.
  void mainReturnsAndFlybackShowsPageOneAsLeft() {
    WidgetHarness h;
    QVERIFY(openPage1(h));
    h.replaceText(h.box(WindowId::Electrical, C(E::VacMin)), "90");
    QTest::mouseClick(h.button(WindowId::Electrical, "Command3"), Qt::LeftButton);
    QVERIFY(h.shell().view(WindowId::Main)->isVisible());
    QVERIFY(!h.shell().view(WindowId::Electrical)->isVisible());
    QVERIFY(openPage1(h));
    QCOMPARE(h.box(WindowId::Electrical, C(E::VacMin))->text(), QString("90"));
  }

  // Qt Test pairs this with the slot of the same name without the suffix and runs that slot once
  // per row. The numbers select the way of closing in its if chain.
  void aboutBoxReturnsToTheMainWindow_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Sure") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("CloseBox") << 2;
  }

  void aboutBoxReturnsToTheMainWindow() {
    QFETCH(int, how);
    WidgetHarness h;
    QVERIFY(h.activeWindow(WindowId::Main));
    bool sawAbout = false;
    // The timer is set before the menu is triggered because the modal dialog holds up triggerMenu
    // until it closes; the lambda runs from the event loop meanwhile. Capturing by reference works
    // since the locals outlive that call.
    QTimer::singleShot(200, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      sawAbout = dialog && dialog->objectName() == "frmAbout" && dialog->windowTitle() == "About";
      // Without a dialog there is nothing to close; sawAbout stays false and the check after the
      // menu call reports it.
      if (!dialog) return;
      if (how == 0) QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
      if (how == 1) QTest::keyClick(dialog, Qt::Key_Escape);
      if (how == 2) dialog->close();
    });
    h.triggerMenu("ABOUT");
    QVERIFY(sawAbout);
    // Closing the About box leaves the program running, whereas closing a page ends it.
    QVERIFY(!h.ended());
    QVERIFY(!h.flow().aboutOpen());
    QVERIFY(h.shell().view(WindowId::Main)->isVisible());
    QVERIFY(h.activeWindow(WindowId::Main));
  }

  void closingAPageEndsTheProgram() {
    WidgetHarness h;
    QVERIFY(openPage1(h));
    h.shell().view(WindowId::Electrical)->close();
    QVERIFY(h.ended());
  }

  void quitEndsTheProgram() {
    WidgetHarness h;
    QVERIFY(h.activeWindow(WindowId::Main));
    h.triggerMenu("FGX2");
    QVERIFY(h.ended());
  }
};

}  // namespace corvane::ui

// Supplies main() and the application object. The moc include that follows is needed because a
// Q_OBJECT class is defined in a source file instead of a header.
QTEST_MAIN(corvane::ui::ShellWindowTest)
#include "shell_window_test.moc"
