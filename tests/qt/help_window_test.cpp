// F1 on every window and Help, 使用说明: the help window with every shortcut
// of the windows, what a design file holds and where the manual is.
#include <QAction>
#include <QDialog>
#include <QShortcut>
#include <QTest>
#include <QTextBrowser>
#include <set>

#include "qt/help_window.h"
#include "tests/qt/widget_harness.h"

namespace corvane::ui {
namespace {

QWidget* HelpWindowShown() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == kHelpWindowName && w->isVisible()) return w;
  }
  return nullptr;
}

QString HelpPlainText(QWidget* help) {
  auto* text = help->findChild<QTextBrowser*>();
  return text ? text->toPlainText() : QString();
}

// Closes the help window the way a designer does, with Esc.
bool CloseHelp() {
  QWidget* help = HelpWindowShown();
  if (!help) return false;
  // Xvfb has no window manager: activate the window ourselves.
  help->activateWindow();
  QApplication::setActiveWindow(help);
  if (!QTest::qWaitForWindowActive(help)) return false;
  QTest::keyClick(help, Qt::Key_Escape);
  QTest::qWait(10);
  return !HelpWindowShown();
}

std::set<QString> Listed() {
  std::set<QString> keys;
  for (const ShortcutHelp& row : kShortcutHelp) keys.insert(QString::fromUtf8(row.keys));
  return keys;
}

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    if (QWidget* help = HelpWindowShown()) help->close();
    QTest::qWait(10);
  }

  // F1 on the main window and every page: the help window, a window of its
  // own above the one that stays shown; closing it leaves everything as it
  // was and the program running.
  void f1OnEveryWindowOpensTheHelp() {
    WidgetHarness h;
    const WindowId windows[] = {WindowId::Main, WindowId::Electrical, WindowId::Transformer,
                                WindowId::Winding, WindowId::Loss};
    for (WindowId id : windows) {
      if (id != WindowId::Main) h.flow().move(h.flow().visible(), id);
      QWidget* window = h.activeWindow(id);
      QVERIFY(window);
      const std::string focus = h.flow().window(id)->focused();
      QTest::keyClick(window, Qt::Key_F1);
      QWidget* help = HelpWindowShown();
      QVERIFY2(help, WindowName(id));
      QVERIFY(help->isWindow());
      QVERIFY(help != window);
      QCOMPARE(help->windowTitle(), QString("Corvane help"));
      QVERIFY(QTest::qWaitForWindowActive(help));
      QVERIFY(window->isVisible());
      QVERIFY(CloseHelp());
      QVERIFY(!h.ended());
      QCOMPARE(h.flow().visible(), id);
      QVERIFY(h.activeWindow(id));
      QCOMPARE(h.flow().window(id)->focused(), focus);
    }
  }

  // Over the About box, which is modal, the help is modal too, so that it
  // can be read and closed; the About box stays open behind it.
  void f1InTheAboutBox() {
    WidgetHarness h;
    QVERIFY(h.activeWindow(WindowId::Main));
    bool shown = false, modal = false, closed = false, aboutStayed = false;
    QTimer::singleShot(200, [&] {
      auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!about) return;
      QTest::keyClick(about, Qt::Key_F1);
      QWidget* help = HelpWindowShown();
      shown = help != nullptr;
      modal = help && help->isModal();
      closed = CloseHelp();
      aboutStayed = about->isVisible() && h.flow().aboutOpen();
      QTest::mouseClick(about->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    h.triggerMenu("ABOUT");
    QVERIFY(shown);
    QVERIFY(modal);
    QVERIFY(closed);
    QVERIFY(aboutStayed);
    QVERIFY(!h.ended());
  }

  // Help, 使用说明 opens the same window and changes nothing of the design.
  void instructionsEntryOpensTheHelp() {
    WidgetHarness h;
    QVERIFY(h.activeWindow(WindowId::Main));
    const DesignState before = h.flow().state();
    h.triggerMenu("SYSM");
    QWidget* help = HelpWindowShown();
    QVERIFY(help);
    QCOMPARE(h.flow().visible(), WindowId::Main);
    QVERIFY(h.flow().state() == before);
    QVERIFY(h.shell().view(WindowId::Main)->isVisible());
    // F1 again shows the one window, not a second.
    QTest::keyClick(h.activeWindow(WindowId::Main), Qt::Key_F1);
    int helps = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) helps += w->objectName() == kHelpWindowName ? 1 : 0;
    QCOMPARE(helps, 1);
  }

  // Every shortcut of every window has its row in the help, and every row
  // names a shortcut that a window has.
  void everyShortcutIsListed() {
    WidgetHarness h;
    std::set<QString> found;
    const auto collect = [&found](QWidget* window, const char* name) {
      QVERIFY2(window, name);
      for (QShortcut* s : window->findChildren<QShortcut*>()) {
        if (s->key().isEmpty() || s->parent() != window) continue;
        const QString keys = s->key().toString(QKeySequence::PortableText);
        found.insert(keys);
        QVERIFY2(Listed().count(keys), qPrintable(QString("%1 of %2 is not in the help").arg(keys, name)));
      }
    };
    collect(h.activeWindow(WindowId::Main), "frmMAIN");
    for (WindowId id : {WindowId::Electrical, WindowId::Transformer, WindowId::Winding, WindowId::Loss}) {
      h.flow().move(h.flow().visible(), id);
      collect(h.shell().view(id), WindowName(id));
    }
    QTimer::singleShot(200, [&] {
      auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!about) return;
      collect(about, "frmAbout");
      about->findChild<QPushButton*>("cmdOK")->click();
    });
    h.flow().move(h.flow().visible(), WindowId::Main);
    h.triggerMenu("ABOUT");
    for (const QString& keys : Listed()) QVERIFY2(found.count(keys), qPrintable(keys + " is on no window"));
    QVERIFY(found.count("F1"));
  }

  // What the help says: each shortcut with what it does, what a design file
  // holds and where the manual is.
  void helpTellsTheShortcutsTheFileAndTheManual() {
    QWidget* help = ShowHelpWindow();
    const QString text = HelpPlainText(help);
    for (const ShortcutHelp& row : kShortcutHelp) {
      QVERIFY2(text.contains(QString::fromUtf8(row.keys)), row.keys);
      QVERIFY2(text.contains(QString::fromUtf8(row.what)), row.what);
    }
    for (const char* part : {"design file", ".corvane", "every input box", "corvane --last", "man corvane",
                             "man corvane-cli", "README"})
      QVERIFY2(text.contains(QString::fromUtf8(part)), part);
  }
};

}  // namespace corvane::ui

QTEST_MAIN(corvane::ui::HelpWindowTest)
#include "help_window_test.moc"
