// Ctrl+L on every wizard page: the Analysis window, through real widgets.
// It shows the physical analysis of the wizard as it stands and follows it,
// its settings change the figures, and it is used by keyboard and named for
// screen readers.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

#include "flyback/loss_fields.h"
#include "qt/analysis_window.h"
#include "qt/help_window.h"
#include "tests/qt/widget_harness.h"

namespace corvane::ui {
namespace {

namespace fa = flyback::analysis;
using Q = fa::Quantity;

AnalysisWindow* Shown() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == kAnalysisWindowName && w->isVisible()) return static_cast<AnalysisWindow*>(w);
  }
  return nullptr;
}

// The text of a figure's cell in the window's table: 1 its value, 4 why not.
QString Cell(AnalysisWindow* window, Q q, int column) {
  auto* table = window->findChild<QTableWidget*>(kAnalysisFiguresName);
  const int row = window->rowOf(q);
  return table && row >= 0 ? table->item(row, column)->text() : QString("no row");
}

QString CheckVerdict(AnalysisWindow* window, fa::Check c) {
  auto* table = window->findChild<QTableWidget*>(kAnalysisChecksName);
  return table ? table->item(static_cast<int>(c), 1)->text() : QString("no table");
}

// Ctrl+L on the window of the page shown.
AnalysisWindow* Open(WidgetHarness& h) {
  QWidget* page = h.activeWindow(h.flow().visible());
  if (!page) return nullptr;
  QTest::keyClick(page, Qt::Key_L, Qt::ControlModifier);
  AnalysisWindow* window = Shown();
  if (!window) return nullptr;
  window->activateWindow();
  QApplication::setActiveWindow(window);
  (void)QTest::qWaitForWindowActive(window);
  return window;
}

// Waits for the window's timer to show the wizard as it stands.
bool Follows(AnalysisWindow* window, Q q, const QString& expected, int column = 1) {
  for (int i = 0; i < 40 && Cell(window, q, column) != expected; ++i) QTest::qWait(25);
  return Cell(window, q, column) == expected;
}

}  // namespace

class AnalysisWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    if (QWidget* w = Shown()) w->close();
    QTest::qWait(10);
  }

  // Closed and opened again, the window keeps its settings.
  void keepsItsSettingsWhileItsWizardLives() {
    WidgetHarness h;
    QVERIFY(h.walkTo(4));
    AnalysisWindow* window = Open(h);
    QVERIFY(window);
    h.replaceText(window->findChild<QLineEdit*>("analysisSetting_t_ambient"), "25");
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::qWait(10);
    QVERIFY(!Shown());
    AnalysisWindow* again = Open(h);
    QCOMPARE(again, window);
    QCOMPARE(again->findChild<QLineEdit*>("analysisSetting_t_ambient")->text(), QString("25"));
    QCOMPARE(again->choice().text(fa::Setting::Ambient), "25");
    QCOMPARE(AnalysisChoiceFor(h.flow()), &again->choice());
  }

  // Ctrl+L on every page: one window of its own, the page staying shown;
  // closing it leaves the wizard as it was. The help lists the shortcut.
  void ctrlLOnEveryPageOpensTheAnalysis() {
    WidgetHarness h;
    QVERIFY(h.walkTo(1));
    AnalysisWindow* first = nullptr;
    for (WindowId id : {WindowId::Electrical, WindowId::Transformer, WindowId::Winding, WindowId::Loss}) {
      if (h.flow().visible() != id) h.flow().move(h.flow().visible(), id);
      QWidget* page = h.activeWindow(id);
      QVERIFY(page);
      auto* shortcut = page->findChild<QShortcut*>(kAnalysisShortcutName);
      QVERIFY2(shortcut, WindowName(id));
      QCOMPARE(shortcut->key(), QKeySequence(Qt::CTRL | Qt::Key_L));
      AnalysisWindow* window = Open(h);
      QVERIFY2(window, WindowName(id));
      QCOMPARE(window->windowTitle(), QString("Corvane analysis"));
      QVERIFY(window != page && window->isWindow());
      if (!first) first = window;
      QCOMPARE(window, first);
      QVERIFY(page->isVisible());
      QCOMPARE(h.flow().visible(), id);
    }
    QTest::keyClick(first, Qt::Key_Escape);
    QTest::qWait(10);
    QVERIFY(!Shown());
    QVERIFY(!h.ended());
    bool listed = false;
    for (const ShortcutHelp& row : kShortcutHelp) listed |= QString(row.keys) == "Ctrl+L";
    QVERIFY(listed);
  }

  // Page 4's Vac changed and left: the window shows the new operating point
  // by itself, the mode decided by the physics.
  void followsTheWizardLive() {
    WidgetHarness h;
    QVERIFY(h.walkTo(4));
    AnalysisWindow* window = Open(h);
    QVERIFY(window);
    QCOMPARE(Cell(window, Q::PhysMode, 1), QString("CCM"));
    QCOMPARE(Cell(window, Q::PhysVdc, 1), QString("93.65"));
    QCOMPARE(Cell(window, Q::PCore, 1), QString());
    QVERIFY(Cell(window, Q::PCore, 4).contains("no core"));
    QVERIFY(window->findChild<QLabel*>(kAnalysisSummaryName)->text().startsWith("3 of 10 checks failed"));
    QLineEdit* vac = h.box(WindowId::Loss, flyback::loss::Describe(flyback::loss::Field::Vac).control);
    QVERIFY(h.activeWindow(WindowId::Loss));
    h.replaceText(vac, "265");
    QTest::keyClick(vac, Qt::Key_Tab);
    QVERIFY(Follows(window, Q::PhysMode, "DCM"));
    QCOMPARE(Cell(window, Q::PhysVdc, 1), QString("365.7"));
    // The plot follows too, and says so in words.
    auto* plot = window->findChild<WaveformPlot*>(kAnalysisPlotName);
    QVERIFY(plot);
    QVERIFY2(plot->accessibleDescription().startsWith("DCM at page 4's Vac. Primary: from 0 A"),
             qPrintable(plot->accessibleDescription()));
    QVERIFY(plot->accessibleDescription().contains("then no current"));
  }

  // The settings: a lower clamp passes the drain check, an interleaved
  // winding lowers the leakage, a text that is no number says why.
  void settingsChangeTheFigures() {
    WidgetHarness h;
    QVERIFY(h.walkTo(4));
    AnalysisWindow* window = Open(h);
    QVERIFY(window);
    QCOMPARE(CheckVerdict(window, fa::Check::DrainVoltage), QString("FAILED"));
    auto* clamp = window->findChild<QLineEdit*>("analysisSetting_clamp_ratio");
    QVERIFY(clamp);
    h.replaceText(clamp, "1.2");
    QCOMPARE(CheckVerdict(window, fa::Check::DrainVoltage), QString("passed"));
    QCOMPARE(window->choice().text(fa::Setting::ClampRatio), "1.2");
    h.replaceText(clamp, "0.9");
    QVERIFY(Cell(window, Q::VClamp, 4).startsWith("clamp_ratio must be above 1"));
    QCOMPARE(Cell(window, Q::VClamp, 1), QString());

    const double before = window->analysis().value(Q::LLeak);
    auto* order = window->findChild<QComboBox*>("analysisSetting_winding_order");
    QVERIFY(order);
    order->setFocus();
    QTest::keyClick(order, Qt::Key_Down);
    QCOMPARE(order->currentText(), QString(fa::kOrderInterleaved));
    QVERIFY(window->analysis().value(Q::LLeak) < before / 2);

    auto* limit = window->findChild<QLineEdit*>("analysisSetting_j_limit");
    h.replaceText(limit, "60");
    QCOMPARE(CheckVerdict(window, fa::Check::CurrentDensitySecondary), QString("passed"));
    QVERIFY(window->findChild<QLabel*>(kAnalysisSummaryName)->text().startsWith("0 of 10 checks failed"));
  }

  // Every control is reached with Tab and named for a screen reader; the
  // tables and the notes hold their texts as cells and lines.
  void keyboardAndScreenReader() {
    WidgetHarness h;
    QVERIFY(h.walkTo(4));
    AnalysisWindow* window = Open(h);
    QVERIFY(window);
    QList<QWidget*> chain;
    QWidget* start = window->findChild<QLabel*>(kAnalysisSummaryName);
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    for (int i = 0; i < 20; ++i) {
      QWidget* f = QApplication::focusWidget();
      if (chain.contains(f)) break;
      chain << f;
      QTest::keyClick(f, Qt::Key_Tab);
    }
    const QStringList expected = {kAnalysisSummaryName,
                                  "analysisSetting_t_ambient",
                                  "analysisSetting_winding_order",
                                  "analysisSetting_insulation",
                                  "analysisSetting_clamp_ratio",
                                  "analysisSetting_j_limit",
                                  kAnalysisPlotName,
                                  "analysisClose"};
    QStringList names;
    for (QWidget* w : chain) {
      names << w->objectName();
      QVERIFY2(!w->accessibleName().isEmpty() || qobject_cast<QPushButton*>(w), qPrintable(w->objectName()));
    }
    for (const QString& name : expected) QVERIFY2(names.contains(name), qPrintable(names.join(", ")));
    QVERIFY2(names.contains(kAnalysisFiguresName) || names.contains("qt_tabwidget_tabbar"),
             qPrintable(names.join(", ")));
    // The notes say where the classic figures differ.
    auto* notes = window->findChild<QTextBrowser*>(kAnalysisNotesName);
    QVERIFY(notes->toPlainText().contains("r_sec: page 3 gives 0.07 Ohm"));
    // Alt+H shows the checks.
    auto* tabs = window->findChild<QTabWidget*>("analysisTabs");
    QTest::keyClick(window, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(tabs->currentWidget()->objectName(), QString(kAnalysisChecksName));
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::qWait(10);
    QVERIFY(!Shown());
  }

  // The window goes with the wizard whose page opened it.
  void closesWithItsWizard() {
    {
      WidgetHarness h;
      QVERIFY(h.walkTo(2));
      QVERIFY(Open(h));
    }
    QTest::qWait(20);
    QVERIFY(!Shown());
  }
};

}  // namespace corvane::ui

QTEST_MAIN(corvane::ui::AnalysisWindowTest)
#include "analysis_window_test.moc"
