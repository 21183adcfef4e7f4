#include "qt/design_session.h"

#include <QFileDialog>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace corvane::ui {

namespace {

DesignSession*& Current() {
  static DesignSession* session = nullptr;
  return session;
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

std::string Chosen(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return Utf8(dialog.selectedFiles().front());
}

void AddShortcut(QWidget* window, QKeySequence keys, const char* name, DesignAction action) {
  auto* shortcut = new QShortcut(keys, window);
  shortcut->setObjectName(name);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, [window, action] {
    if (DesignSession* session = Current()) session->act(action, window);
  });
}

}  // namespace

std::string QtFileDialogs::openPath(QWidget* over) {
  QFileDialog dialog(over, QStringLiteral("Open a design"), QString(), QString::fromUtf8(kFilter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return Chosen(dialog);
}

std::string QtFileDialogs::savePath(QWidget* over, const std::string& current) {
  QFileDialog dialog(over, QStringLiteral("Save the design"), QString::fromStdString(current),
                     QString::fromUtf8(kFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(
      QString::fromUtf8(kDesignExtension.substr(1).data(), static_cast<int>(kDesignExtension.size() - 1)));
  return Chosen(dialog);
}

void AddDesignShortcuts(QWidget* window) {
  AddShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_S), kSaveShortcutName, DesignAction::Save);
  AddShortcut(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), kSaveAsShortcutName,
              DesignAction::SaveAs);
  AddShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_O), kOpenShortcutName, DesignAction::Open);
}

const DesignSession* CurrentDesignSession() { return Current(); }

DesignSession::DesignSession(Messages& shown, MakerPageOpener opener, FileDialogs& dialogs)
    : messages_(shown), opener_(std::move(opener)), dialogs_(dialogs) {
  current_ = newWizard();
  Current() = this;
}

DesignSession::~DesignSession() {
  if (Current() == this) Current() = nullptr;
}

std::unique_ptr<DesignSession::Wizard> DesignSession::newWizard() {
  auto wizard = std::make_unique<Wizard>();
  wizard->flow = std::make_unique<PageFlow>(messages_, opener_);
  wizard->shell = std::make_unique<QtShell>(*wizard->flow);
  if (onEnd_) wizard->shell->onEnd = onEnd_;
  return wizard;
}

void DesignSession::setOnEnd(std::function<void()> onEnd) {
  onEnd_ = std::move(onEnd);
  current_->shell->onEnd = onEnd_;
}

void DesignSession::start() {
  current_->flow->setHost(current_->shell.get());
  current_->flow->start();
}

void DesignSession::start(const std::string& path) {
  if (!open(path)) start();
}

bool DesignSession::open(const std::string& path) {
  DesignFileReading reading = OpenDesignFile(path, DesignInputs());
  if (!reading.ok()) {
    messages_.show(reading.reason);
    return false;
  }
  std::vector<Setting> settings = SettingsOf(reading.design);
  // The new wizard walks on its own, with no window shown, then takes the
  // place of the old one on its last page.
  std::unique_ptr<Wizard> next = newWizard();
  ReplayDesign(*next->flow, messages_, settings);
  next->flow->setHost(next->shell.get());
  retire(std::move(current_));
  current_ = std::move(next);
  path_ = path;
  name_ = std::move(reading.design.name);
  notes_ = std::move(reading.design.notes);
  pending_ = std::move(settings);
  current_->shell->showWindow(current_->flow->visible());
  return true;
}

void DesignSession::retire(std::unique_ptr<Wizard> wizard) {
  if (!wizard) return;
  for (WindowId id :
       {WindowId::Main, WindowId::Electrical, WindowId::Transformer, WindowId::Winding, WindowId::Loss}) {
    if (QWidget* w = wizard->shell->view(id)) w->hide();
  }
  retired_.push_back(std::move(wizard));
  QTimer::singleShot(0, &retirement_, [this] { retired_.clear(); });
}

DesignFile DesignSession::designFile() {
  // The inputs the designer set, and the results and messages of the walk
  // that opening the file again gives: the batch calculator's file of the
  // same inputs.
  const std::vector<Setting> inputs = DesignerInputs(*current_->flow, pending_);
  return DesignFileOf(RunDesign(inputs), inputs, name_, notes_);
}

bool DesignSession::saveTo(const std::string& path) {
  const FileResult saved = SaveDesignFile(path, designFile());
  if (!saved) {
    messages_.show(saved.reason());
    return false;
  }
  path_ = path;
  return true;
}

void DesignSession::act(DesignAction action, QWidget* window) {
  switch (action) {
    case DesignAction::Save:
      if (!path_.empty()) {
        saveTo(path_);
        return;
      }
      [[fallthrough]];
    case DesignAction::SaveAs:
      if (const std::string path = dialogs_.savePath(window, path_); !path.empty()) saveTo(path);
      return;
    case DesignAction::Open:
      if (const std::string path = dialogs_.openPath(window); !path.empty()) open(path);
      return;
  }
}

}  // namespace corvane::ui
