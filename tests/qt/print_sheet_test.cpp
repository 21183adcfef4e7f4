// Ctrl+P on the wizard's pages: every page has the shortcut, and the build
// sheet of the windows as they stand, painted on a printer that writes a PDF
// file, holds every box the windows show. The print dialog itself is modal
// and is not opened here.
#include <QDialog>
#include <QKeySequence>
#include <QPrinter>
#include <QRegularExpression>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "qt/print_sheet.h"
#include "sheet/sheet_source.h"
#include "tests/qt/widget_harness.h"
#include "tests/sheet/sheet_checks.h"

namespace corvane::ui {

class PrintSheetTest : public QObject {
  Q_OBJECT

 private:
  // The sheet of the wizard printed to a PDF file, as text.
  static QString printedText(WidgetHarness& h, const QTemporaryDir& dir, const char* name) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString path = dir.filePath(name);
    printer.setOutputFileName(path);
    if (!PrintSheet(h.flow(), printer)) return {};
    return QString::fromStdString(ui::testing::PdfText(path.toStdString()));
  }

 private slots:
  void everyPageHasCtrlP() {
    WidgetHarness h;
    QVERIFY(h.walkTo(4));
    for (WindowId id : {WindowId::Electrical, WindowId::Transformer, WindowId::Winding, WindowId::Loss}) {
      QWidget* window = h.shell().view(id);
      auto* shortcut = window->findChild<QShortcut*>(kPrintShortcutName);
      QVERIFY2(shortcut, WindowName(id));
      QCOMPARE(shortcut->key(), QKeySequence(Qt::CTRL | Qt::Key_P));
      QCOMPARE(shortcut->context(), Qt::WindowShortcut);
      QCOMPARE(shortcut->parent(), window);
    }
    QVERIFY(!h.shell().view(WindowId::Main)->findChild<QShortcut*>(kPrintShortcutName));
  }

  void sheetOfTheTypicalRunHasEveryBox() {
    WidgetHarness h;
    QVERIFY(h.walkTo(4));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString text = printedText(h, dir, "typical.pdf");
    QVERIFY2(!text.isEmpty(), "no PDF, or pdftotext (poppler-utils) is missing");
    const Design shown = DesignOfWizard(h.flow());
    QCOMPARE(
        QString::fromStdString(ui::testing::Joined(ui::testing::MissingValues(text.toStdString(), shown))),
        QString());
    // Two pages of the classic figures, then the physical analysis and the
    // transformer construction sheet.
    QCOMPARE(QString::fromStdString(ui::testing::SheetPagesFault(dir.filePath("typical.pdf").toStdString())),
             QString());
    // Printed on A4, no text below 8 pt but the schematic's subscripts.
    QCOMPARE(QString::fromStdString(
                 ui::testing::Joined(ui::testing::SmallWords(dir.filePath("typical.pdf").toStdString()))),
             QString());
    for (const char* part :
         {"Complete: all four pages reached", "380.42", "0.61 mm", "AWG 29 triple-insulated",
          "physical checks FAILED", "Physical analysis", "How each figure is computed"}) {
      QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    }
  }

  void sheetFollowsTheWindowsAsTheyStand() {
    WidgetHarness h;
    QVERIFY(h.walkTo(2));
    h.replaceText(h.box(WindowId::Transformer, C(T::TurnsRatio)), "3.5");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString text = printedText(h, dir, "page2.pdf");
    QVERIFY(text.contains("INCOMPLETE: the walk stopped on page 2; pages 1 to 2 reached"));
    const QString secondary = h.box(WindowId::Transformer, C(T::SecondaryTurns))->text();
    QVERIFY(secondary != "14");  // 54 / 3.5 turns
    QVERIFY(text.contains(QRegularExpression("Nsec\\s+Secondary turns\\s+" + secondary + "\\s+turns")));
    QCOMPARE(QString::fromStdString(ui::testing::Joined(
                 ui::testing::MissingValues(text.toStdString(), DesignOfWizard(h.flow())))),
             QString());
  }

  // Page 3 shown, then back to page 2 and N changed through the real boxes:
  // page 3 keeps its turns, as the windows always did, and the printed sheet
  // says which figures are out of date and how to refresh them, in place of
  // "Complete".
  void sheetNamesFiguresLeftFromAnEarlierN() {
    WidgetHarness h;
    QVERIFY(h.walkTo(4));
    QVERIFY(h.clickAndActivate(h.button(WindowId::Loss, "Command1")));
    QVERIFY(h.clickAndActivate(h.button(WindowId::Winding, "Command1")));
    QCOMPARE(h.flow().visible(), WindowId::Transformer);
    h.replaceText(h.box(WindowId::Transformer, C(T::TurnsRatio)), "4.5");
    const QString npri = h.box(WindowId::Transformer, C(T::PrimaryTurns))->text();
    QVERIFY(npri != "54");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString text = printedText(h, dir, "stale.pdf").simplified();
    QVERIFY2(!text.contains("Complete: all four pages reached"), qPrintable(text));
    QVERIFY2(text.contains("OUT OF DATE: page 3's Np (np) 54 turns are not page 2's Npri (npri) " + npri +
                           " turns"),
             qPrintable(text));
    QVERIFY2(text.contains("type " + npri + " into page 3's Np (np)"), qPrintable(text));
  }

  // Ctrl+P opens the print dialog over the page; cancelled, it prints
  // nothing and the page stays as it was.
  void ctrlPOpensThePrintDialogAndCancelPrintsNothing() {
    WidgetHarness h;
    QVERIFY(h.walkTo(1));
    QWidget* page = h.activeWindow(WindowId::Electrical);
    QVERIFY(page);
    QString title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        title = dialog->windowTitle();
        dialog->reject();
      }
    });
    poll.start(50);
    QTest::keyClick(page, Qt::Key_P, Qt::ControlModifier);
    poll.stop();
    QCOMPARE(title, QString("Print the build sheet"));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(page->isVisible());
    QCOMPARE(h.flow().visible(), WindowId::Electrical);
  }
};

}  // namespace corvane::ui

QTEST_MAIN(corvane::ui::PrintSheetTest)
#include "print_sheet_test.moc"
