// Corvane's windowed program: the main window, and nothing else, at start.
#include <QApplication>

#include "cli/sheet_source.h"
#include "ui/pages/page_flow.h"
#include "ui/widgets/print_sheet.h"
#include "ui/widgets/qt_shell.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Corvane");
  QApplication::setQuitOnLastWindowClosed(false);
  corvane::ui::RegisterFontSubstitutions();
  QApplication::setFont(corvane::ui::SimSun(9));

  corvane::ui::QtMessages messages;
  corvane::ui::PageFlow flow(messages, corvane::ui::OpenMakerPageOnDesktop);
  corvane::ui::QtShell shell(flow);
  // Ctrl+P on a page prints the build sheet of the wizard as it stands.
  corvane::ui::SetSheetSource(corvane::cli::SheetOfWizard);
  flow.setHost(&shell);
  flow.start();
  return QApplication::exec();
}
