// The windows under a real window manager (openbox, started on the test's X
// display): the manager activates and re-activates windows on its own, late,
// also a page that the program has just hidden. The focus a page gives back
// when it is shown again must be the control that left it.
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "tests/qt/widget_harness.h"

namespace corvane::ui {

class WindowManagerTest : public QObject {
  Q_OBJECT

 private:
  QProcess manager_;

  // Waits until the window the flow shows is active, as the manager makes
  // it, and the manager's late events have come in.
  static bool settled(WidgetHarness& h) {
    QWidget* w = h.shell().view(h.flow().visible());
    if (!w || !QTest::qWaitForWindowActive(w, 5000)) return false;
    QTest::qWait(400);
    return w->isActiveWindow();
  }

  // A click with the mouse, as the designer gives it, then the manager's turn.
  static bool click(WidgetHarness& h, WindowId id, const char* button) {
    QPushButton* b = h.button(id, button);
    if (!b) return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return settled(h);
  }

 private slots:
  void initTestCase() {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) QFAIL("openbox is not installed (scripts/install-deps.sh installs it)");
    manager_.setProgram(openbox);
    manager_.setArguments({"--sm-disable"});
    manager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager_.setStandardOutputFile(QProcess::nullDevice());
    manager_.start();
    QVERIFY2(manager_.waitForStarted(5000), qPrintable(manager_.errorString()));
    // The manager runs once it activates a new window by itself.
    for (int attempt = 0; attempt < 50; ++attempt) {
      QWidget probe;
      probe.resize(50, 50);
      probe.show();
      if (QTest::qWaitForWindowActive(&probe, 200) && probe.frameGeometry() != probe.geometry()) return;
      QVERIFY2(manager_.state() == QProcess::Running, "openbox ended");
    }
    QFAIL("openbox manages no window");
  }

  void cleanupTestCase() {
    manager_.terminate();
    if (!manager_.waitForFinished(5000)) {
      manager_.kill();
      manager_.waitForFinished(5000);
    }
  }

  void focusComesBackToTheButtonThatLeft_data() {
    QTest::addColumn<int>("box");  // a page-2 input refused on leaving, with a message
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("leave");  // the button that leaves page 2
    QTest::newRow("NThenNext") << int(T::TurnsRatio) << "6"
                               << "Command3";
    QTest::newRow("K1ThenPrev") << int(T::K1) << "1.01"
                                << "Command2";
  }

  // A message shown during the click that leaves page 2: when page 2 comes
  // back its focus is on that button, not one further along the tab order,
  // in the model and in Qt.
  void focusComesBackToTheButtonThatLeft() {
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, leave);
    WidgetHarness h;
    h.answerOnlyActiveBoxes();
    QVERIFY(h.walkTo(2));
    QVERIFY(settled(h));
    h.replaceText(h.box(WindowId::Transformer, C(T(box))), text);
    const QByteArray button = leave.toUtf8();
    QVERIFY(click(h, WindowId::Transformer, button.constData()));
    QCOMPARE(h.messages().size(), 1);
    const bool next = leave == "Command3";
    QCOMPARE(h.flow().visible(), next ? WindowId::Winding : WindowId::Electrical);
    // Back to page 2.
    QVERIFY(click(h, next ? WindowId::Winding : WindowId::Electrical, next ? "Command1" : "Command2"));
    QCOMPARE(h.flow().visible(), WindowId::Transformer);
    QCOMPARE(QString::fromStdString(h.flow().window(WindowId::Transformer)->focused()), leave);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), leave);
    QCOMPARE(focus->window(), h.shell().view(WindowId::Transformer));
    // Enter presses that button again, not the next one ("Designed by Tamo").
    QTest::keyClick(focus, Qt::Key_Return);
    QVERIFY(settled(h));
    QCOMPARE(h.flow().visible(), next ? WindowId::Winding : WindowId::Electrical);
    QVERIFY(h.makerPageRequests().empty());
  }
};

}  // namespace corvane::ui

QTEST_MAIN(corvane::ui::WindowManagerTest)
#include "window_manager_test.moc"
