// The windows as a screen reader and the clipboard see them: every window
// announced with its caption, every box and button named apart from the
// others of its window, result boxes read-only, the schematic described,
// and a page copied as tab-separated lines.
#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "tests/qt/widget_harness.h"

namespace corvane::ui {

// Walks the real windows to a page and checks what Qt's accessibility layer and the clipboard
// report about them. Each test builds its own WidgetHarness, so a value typed in one doesn't reach
// the next, while the clipboard is shared by the whole process and is cleared before a copy is
// checked. Slots ending in _data supply the rows that the slot of the same name fetches with
// QFETCH. Copies are triggered by key events rather than by a direct call, so keyboard focus and
// shortcut handling are tested along with the text.
class AccessWindowTest : public QObject {
  Q_OBJECT

 private:
  // The window's own interface, and those of its boxes and buttons.
  static void expectAccessible(QWidget* window, QAccessible::Role role, const QString& caption) {
    // Qt owns and caches the interface, so it must not be deleted here.
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(window);
    QVERIFY(self);
    QCOMPARE(self->role(), role);
    QCOMPARE(self->text(QAccessible::Name), caption);
    // Holds only while the window is the active one, so call this before another window takes
    // over.
    QVERIFY(self->state().active);
    // One set serves boxes and buttons alike: a button may not repeat the name of a box either.
    QSet<QString> names;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
      QVERIFY(edit->isVisible());
      QAccessibleInterface* box = QAccessible::queryAccessibleInterface(edit);
      QVERIFY(box);
      const QString name = box->text(QAccessible::Name);
      QVERIFY2(!name.isEmpty(), qPrintable(edit->objectName()));
      QVERIFY2(!names.contains(name), qPrintable(name));
      names.insert(name);
      QVERIFY2(!box->text(QAccessible::Description).isEmpty(), qPrintable(edit->objectName()));
      // The role is the same for input and result boxes; only the state flags below tell them
      // apart.
      QCOMPARE(box->role(), QAccessible::EditableText);
      // Result boxes read as read-only text, input boxes as editable.
      QCOMPARE(box->state().readOnly, !edit->isEnabled());
      QCOMPARE(box->state().editable, edit->isEnabled());
      QAccessibleTextInterface* text = box->textInterface();
      QVERIFY(text);
      // The whole range is read through the text interface, which must agree with what the box
      // shows.
      QCOMPARE(text->text(0, text->characterCount()), edit->text());
    }
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
      const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
      QCOMPARE(name, button->text());
      QVERIFY2(!names.contains(name), qPrintable(name));
      names.insert(name);
    }
  }

  static QString accessibleName(WidgetHarness& h, WindowId id, const char* box) {
    return QAccessible::queryAccessibleInterface(h.box(id, box))->text(QAccessible::Name);
  }
  static QString accessibleDescription(WidgetHarness& h, WindowId id, const char* box) {
    return QAccessible::queryAccessibleInterface(h.box(id, box))->text(QAccessible::Description);
  }

  // Copies the page by keyboard and returns its lines, or an empty list if the window isn't
  // active. Clearing first means that a shortcut that does nothing gives no lines instead of those
  // of an earlier copy.
  static QStringList copiedPage(WidgetHarness& h, WindowId id) {
    QApplication::clipboard()->clear();
    QWidget* window = h.activeWindow(id);
    if (!window) return {};
    // The key goes to the focused widget, as when a user is in a box, and to the window only if
    // nothing has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QStringList lines = QApplication::clipboard()->text().split('\n');
    // Splitting after a final line end leaves one empty string, and so does splitting an empty
    // clipboard. Just that one is removed, so a blank line elsewhere still shows up in the checks.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }

 private slots:
  void everyPageIsAWindowNamedByItsCaption_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Page1") << 1 << "Tamo-Flyback_Step1";
    QTest::newRow("Page2") << 2 << "Tamo-Flyback_Step2";
    QTest::newRow("Page3") << 3 << "Tamo-Flyback_Step3";
    QTest::newRow("Page4") << 4 << "Tamo-Flyback_Step4";
  }

  void everyPageIsAWindowNamedByItsCaption() {
    QFETCH(int, page);
    QFETCH(QString, caption);
    WidgetHarness h;
    QVERIFY(h.walkTo(page));
    expectAccessible(h.activeWindow(h.flow().visible()), QAccessible::Window, caption);
  }

  void mainWindowAndAboutBox() {
    WidgetHarness h;
    QWidget* main = h.activeWindow(WindowId::Main);
    expectAccessible(main, QAccessible::Window, "Tamo-Corvane");
    bool checked = false;
    // Set before the menu is triggered, because the box is modal and the check has to run from
    // inside its event loop. If no dialog is up when the timer fires, checked stays false and the
    // test fails.
    QTimer::singleShot(200, [&] {
      auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!about) return;
      expectAccessible(about, QAccessible::Dialog, "About");
      // A failed QVERIFY or QCOMPARE in the helper returns from the helper alone, so the result is
      // asked for here.
      checked = !QTest::currentTestFailed();
      // Clicked even after a failed check, since the modal box has to close for the test to go on.
      about->findChild<QPushButton*>("cmdOK")->click();
    });
    h.triggerMenu("ABOUT");
    QVERIFY(checked);
  }

  // Twin boxes name their winding or side; descriptions carry the unit.
  void namesAndDescriptions_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("InputWithItsUnit") << 1 << C(E::VacMin) << "Vac(Min)"
                                      << "Min input AC voltage (V)";
    QTest::newRow("ResultWithItsUnit") << 1 << C(E::VsMax) << "Vs(max)"
                                       << "Max bulk cap. Voltage (V)";
    QTest::newRow("Ratio") << 1 << C(E::Efficiency) << "η"
                           << "Esimated efficiency";
    QTest::newRow("QuantityWithoutLabel") << 2 << C(T::FluxSwing) << "ΔB(T)"
                                          << "Flux swing (T)";
    QTest::newRow("PrimaryGauge") << 3 << C(W::PriGauge) << "AWG, primary winding"
                                  << "Primary wire gauge (AWG)";
    QTest::newRow("SecondaryGauge") << 3 << C(W::SecGauge) << "AWG, secondary winding"
                                    << "Secondary wire gauge (AWG)";
    QTest::newRow("SecondaryLayers") << 3 << C(W::SecLayers) << "layer, secondary winding"
                                     << "No. of layer";
    QTest::newRow("PrimaryRipple") << 4 << C(L::PriRipple) << "ΔIL, primary side"
                                   << "Primary current ripple (A)";
    QTest::newRow("SecondaryPeak") << 4 << C(L::SecPeak) << "Ilmax, secondary side"
                                   << "Secondary peak current (A)";
    QTest::newRow("TotalWithoutSymbol") << 4 << C(L::TotalLoss) << "Total loss"
                                        << "Total loss (W)";
  }

  void namesAndDescriptions() {
    QFETCH(int, page);
    QFETCH(QString, box);
    QFETCH(QString, name);
    QFETCH(QString, description);
    WidgetHarness h;
    QVERIFY(h.walkTo(page));
    const WindowId id = h.flow().visible();
    // The temporary from toUtf8() lives until the end of the full expression, so the pointer is
    // valid throughout the call.
    QCOMPARE(accessibleName(h, id, box.toUtf8().constData()), name);
    QCOMPARE(accessibleDescription(h, id, box.toUtf8().constData()), description);
  }

  void schematicHasATextAlternative() {
    WidgetHarness h;
    QVERIFY(h.walkTo(1));
    QAccessibleInterface* image =
        QAccessible::queryAccessibleInterface(h.find<QLabel>(WindowId::Electrical, "Image1"));
    QVERIFY(image->text(QAccessible::Name).contains("Schematic"));
    QVERIFY(image->text(QAccessible::Description).contains("bulk capacitor"));
  }

  // Ctrl+Shift+C: one line per box, name, value, unit and description.
  void copyingAPage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("line");
    QTest::newRow("Page1Result") << 1 << "Vs(max)\t380.42\tV\tMax bulk cap. Voltage (V)";
    QTest::newRow("Page1Input") << 1 << "Vac(Min)\t88\tV\tMin input AC voltage(V)";
    // A quantity without a unit keeps its empty cell, hence the two tabs in a row.
    QTest::newRow("Page2Ratio") << 2 << "N\t4\t\tType Your Turn Ratio";
    QTest::newRow("Page3LineEndDropped") << 3 << "bw\t7.8\tmm\tBobbin width (mm)";
    QTest::newRow("Page3Twin") << 3 << "Ohm, secondary winding\t0.07\tOhm\tWinding resistance";
    QTest::newRow("Page4Mode") << 4 << "Mode\tCCM\t\tConduction mode";
    QTest::newRow("Page4Total") << 4 << "Total loss\t7.56\tW\tTotal loss";
  }

  void copyingAPage() {
    QFETCH(int, page);
    QFETCH(QString, line);
    WidgetHarness h;
    QVERIFY(h.walkTo(page));
    const WindowId id = h.flow().visible();
    const QStringList lines = copiedPage(h, id);
    // Matches a complete line, so name, value, unit and description must all agree.
    QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
    // Every box of the page once, with the text it shows.
    QWidget* window = h.shell().view(id);
    const QList<QLineEdit*> boxes = window->findChildren<QLineEdit*>();
    // The Loss page copies one line more than it has QLineEdits.
    QCOMPARE(lines.size(), boxes.size() + (id == WindowId::Loss ? 1 : 0));
    for (QLineEdit* edit : boxes) {
      QString text = edit->text();
      while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
      // The tab after the text closes the value: a box showing 88 is not matched by a line with
      // 880.
      const QString start = edit->accessibleName() + '\t' + text + '\t';
      // Names such as Vac(Min) contain pattern characters, so the start is escaped. A count of 1
      // rules out both a missing box and a repeated one.
      QCOMPARE(lines.filter(QRegularExpression('^' + QRegularExpression::escape(start))).size(), 1);
    }
    // Three tabs make four cells, also where the unit is empty.
    for (const QString& l : lines) QCOMPARE(l.count('\t'), 3);
  }

  void copiedTextsStayOneCellEach() {
    WidgetHarness h;
    QVERIFY(h.walkTo(3));
    // The tab, the carriage return and the line feed each become one space, giving one space after
    // EE and two before B. Left in, they would split the line into further cells or rows.
    h.flow().window(WindowId::Winding)->type(C(W::BobbinName), "EE\t28\r\nB");
    const QStringList lines = copiedPage(h, WindowId::Winding);
    QVERIFY2(lines.contains("Bobbin\tEE 28  B\t\tBobbin name"), qPrintable(lines.join('\n')));
  }

  void ctrlCInAnInputBoxCopiesItsSelection() {
    WidgetHarness h;
    QVERIFY(h.walkTo(1));
    QLineEdit* vacMin = h.box(WindowId::Electrical, C(E::VacMin));
    QVERIFY(vacMin->hasFocus());
    vacMin->selectAll();
    QApplication::clipboard()->clear();
    QTest::keyClick(vacMin, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("88"));
    // The whole page, from the same box.
    QTest::keyClick(vacMin, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QApplication::clipboard()->text().startsWith("Vac(Min)\t88\tV\t"));
    // The text is still selected when the keys arrive, so a character typed by either shortcut
    // would have replaced it.
    QCOMPARE(vacMin->text(), QString("88"));
  }

  // A Greek letter in a symbol is narrower than a full-width character: no
  // gap after it from a full-width fallback glyph.
  void greekSymbolsHaveNoGap_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("Page1") << 1;
    QTest::newRow("Page2") << 2;
    QTest::newRow("Page3") << 3;
    QTest::newRow("Page4") << 4;
  }

  void greekSymbolsHaveNoGap() {
    QFETCH(int, page);
    WidgetHarness h;
    QVERIFY(h.walkTo(page));
    for (QLabel* label : h.shell().view(h.flow().visible())->findChildren<QLabel*>()) {
      const QFontMetrics metrics(label->font());
      for (QChar c : label->text()) {
        // Only characters of the Unicode block Greek and Coptic are measured, such as Δ (U+0394)
        // and η (U+03B7).
        if (c.unicode() < 0x0370 || c.unicode() > 0x03ff) continue;
        // Requires less than 80% of the width of a full-width ideograph in the label's own font,
        // in whole numbers to avoid rounding. With an ideograph 15 pixels wide, a letter of 11
        // passes (55 < 60) and one of 12 fails (60 < 60).
        QVERIFY2(metrics.horizontalAdvance(c) * 5 < metrics.horizontalAdvance(QChar(0x4e2d)) * 4,
                 qPrintable(label->objectName() + ": " + label->text()));
      }
    }
  }
};

}  // namespace corvane::ui

// The class is declared in a .cpp file with Q_OBJECT, so its generated moc code has to be included
// after it.
QTEST_MAIN(corvane::ui::AccessWindowTest)
#include "access_window_test.moc"
