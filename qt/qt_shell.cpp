#include "qt/qt_shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include "wizard/main_window.h"

namespace corvane::ui {
namespace {

void CentreOnScreen(QWidget* w) {
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = w->frameGeometry().size().expandedTo(w->size());
  w->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace

void QtMessages::show(std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, kTitle, QString::fromUtf8(text.data(), static_cast<int>(text.size())),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.setObjectName("message");
  box.exec();
}

void OpenMakerPageOnDesktop(WindowId) { QDesktopServices::openUrl(QUrl(QString::fromUtf8(MakerAddress()))); }

QtShell::QtShell(PageFlow& flow) : flow_(flow) {
  onEnd = [] { QCoreApplication::exit(0); };
  InstallAccessibility();
}

QtShell::~QtShell() = default;

QWidget* QtShell::view(WindowId id) {
  if (id == WindowId::About) return about_.data();
  auto& v = views_[static_cast<std::size_t>(id)];
  return v ? v->widget() : nullptr;
}

void QtShell::showWindow(WindowId id) {
  auto& v = views_[static_cast<std::size_t>(id)];
  bool first = false;
  if (!v) {
    WindowModel& model = flow_.created(id);
    switch (id) {
      case WindowId::Main:
        v = MakeMainWindowView(flow_, model);
        break;
      case WindowId::Electrical:
        v = MakeElectricalPageView(flow_, model);
        break;
      case WindowId::Transformer:
        v = MakeTransformerPageView(flow_, model);
        break;
      case WindowId::Winding:
        v = MakeWindingPageView(flow_, model);
        break;
      case WindowId::Loss:
        v = MakeLossPageView(flow_, model);
        break;
      case WindowId::About:
        return;
    }
    first = true;
  }
  QWidget* w = v->widget();
  if (first) CentreOnScreen(w);
  // The focus goes where the model has it: on the first control in tab
  // order at the first showing, afterwards where the window left it.
  ShowFocus(w, flow_.created(id));
  w->show();
  w->raise();
  w->activateWindow();
}

void QtShell::hideWindow(WindowId id) {
  if (id == WindowId::About) {
    if (about_) about_->done(QDialog::Accepted);
    return;
  }
  if (QWidget* w = view(id)) w->hide();
}

void QtShell::showModal(WindowId id) {
  if (id != WindowId::About) return;
  // Transient for the main window, so that the box has no task-bar entry of
  // its own; it is modal for the whole application.
  std::unique_ptr<QDialog> dialog =
      MakeAboutView(flow_, flow_.created(WindowId::About), view(WindowId::Main));
  dialog->setWindowModality(Qt::ApplicationModal);
  about_ = dialog.get();
  dialog->adjustSize();
  CentreOnScreen(dialog.get());
  dialog->exec();
  about_ = nullptr;
  flow_.closeAbout();
  // Give the main window back its activation.
  if (QWidget* w = view(flow_.visible())) w->activateWindow();
}

void QtShell::endProgram() {
  for (auto& v : views_) {
    if (v) v->widget()->hide();
  }
  if (about_) about_->done(QDialog::Rejected);
  if (onEnd) onEnd();
}

}  // namespace corvane::ui
