#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QShortcut>
#include <QVBoxLayout>

#include "qt/analysis_window.h"
#include "qt/box_descriptions.h"
#include "qt/design_session.h"
#include "qt/help_window.h"
#include "qt/print_sheet.h"
#include "qt/views.h"

namespace corvane::ui {

PageWindow::PageWindow(PageFlow& flow, WindowModel& model, const char* caption, int clientWidth,
                       int clientHeight)
    : flow_(flow), model_(model), content_(new ContentWidget(this)), builder_(content_, model) {
  setObjectName(WindowName(model.id()));
  setWindowTitle(QString::fromUtf8(caption));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content_);
  content_->setLines(&builder_);
  resize(TwipsToPixelsX(this, clientWidth), TwipsToPixelsY(this, clientHeight));
  // The whole page onto the clipboard, ready for a spreadsheet; Ctrl+C in an
  // input box still copies its selection.
  auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
  copy->setContext(Qt::WindowShortcut);
  QObject::connect(copy, &QShortcut::activated, this,
                   [&model] { QGuiApplication::clipboard()->setText(PageAsTsv(model)); });
  AddPrintShortcut(this, flow_);
  // Ctrl+L: the physical analysis of the wizard as it stands, in a window
  // of its own that follows it.
  AddAnalysisShortcut(this, flow_);
  // Ctrl+S, Ctrl+Shift+S and Ctrl+O: the design saved to and opened from its
  // file; Ctrl+E: exported for other magnetics tools.
  AddDesignShortcuts(this);
  // Ctrl+K: the catalogue, on the pages whose boxes a core's figures go into.
  if (model.id() == WindowId::Transformer || model.id() == WindowId::Winding) AddCatalogueShortcut(this);
  AddHelpShortcut(this);
}

void PageWindow::closeEvent(QCloseEvent* event) {
  // Cancelled when the designer keeps the program running.
  flow_.close(model_.id());
  event->setAccepted(flow_.ended());
}

}  // namespace corvane::ui
