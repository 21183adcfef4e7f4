#include "qt/print_sheet.h"

#include <QKeySequence>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QWidget>

#include "qt/analysis_window.h"
#include "qt/design_session.h"
#include "sheet/pdf/sheet_pdf.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_source.h"

namespace corvane::ui {

bool PrintSheet(PageFlow& flow, QPrinter& printer) {
  // Titled by the design file the program's session has open, if any.
  const DesignSession* session = CurrentDesignSession();
  // With the settings of the Analysis window, when it is open on this wizard.
  const AnalysisChoice* analysis = AnalysisChoiceFor(flow);
  const BuildSheet sheet = SheetOfWizardDesign(
      flow, session ? session->path() : std::string(), session ? session->name() : std::string(),
      session ? session->notes() : std::string(), analysis ? *analysis : AnalysisChoice(),
      session ? session->vendorTexts() : flyback::vendor::Texts());
  // The sheet keeps its margins on any paper; it is scaled to fit the page.
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(kSheetMarginMm, kSheetMarginMm, kSheetMarginMm, kSheetMarginMm),
                         QPageLayout::Millimeter);
  return PaintBuildSheet(sheet, printer);
}

QShortcut* AddPrintShortcut(QWidget* window, PageFlow& flow) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), window);
  shortcut->setObjectName(kPrintShortcutName);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, [window, &flow] {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, window);
    dialog.setWindowTitle(QStringLiteral("Print the build sheet"));
    if (dialog.exec() == QDialog::Accepted) PrintSheet(flow, printer);
  });
  return shortcut;
}

}  // namespace corvane::ui
