// The PDF writer of corvane-cli as a module of its own, loaded only when a
// PDF is asked for: the batch calculator itself links no GUI library. The
// module brings Qt Gui and paints on its display-free platform.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sheet/pdf/sheet_pdf.h"

namespace {

QtMessageHandler passOn = nullptr;

// Without a desktop session Qt notes that it has no runtime folder; the PDF
// needs none, so that one note is not passed on.
void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (passOn) {
    passOn(type, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  }
}

}  // namespace

// The sheet as the bytes of an A4 PDF. Returns 0 and fills `pdf`, or returns
// 1 and says why in `error`.
extern "C" __attribute__((visibility("default"))) int corvane_sheet_pdf(const corvane::ui::BuildSheet* sheet,
                                                                        std::string* pdf,
                                                                        std::string* error) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    *pdf = corvane::ui::BuildSheetPdf(*sheet);
  } else if (QCoreApplication::instance()) {
    *error = "the PDF needs a GUI application object";
    return 1;
  } else {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "corvane-cli";
    static char* argv[] = {name, nullptr};
    passOn = qInstallMessageHandler(Filter);
    {
      QGuiApplication app(argc, argv);
      *pdf = corvane::ui::BuildSheetPdf(*sheet);
    }
    qInstallMessageHandler(passOn);
  }
  if (pdf->empty()) {
    *error = "the PDF could not be drawn";
    return 1;
  }
  return 0;
}
