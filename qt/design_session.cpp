/*
 * Keeps one design at a time in a wizard of page flow and shell, and carries it to and from design
 * files. A page shortcut finds the newest session through a static pointer and calls act(), which
 * asks through FileDialogs, then saves, exports, edits or replaces the design. Unsaved changes are
 * found by comparing what markSaved() noted with the state of now. Opening replays the texts in a
 * second wizard before the old one is hidden and put aside. What is written comes from a fresh
 * RunDesign of the designer's inputs, with the flow's parts and analysis settings put in.
 */
#include "qt/design_session.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWidget>

#include "core/atomic_file.h"
#include "interchange/design_export.h"
#include "qt/analysis_window.h"
#include "qt/catalogue_dialog.h"
#include "qt/design_properties.h"
#include "qt/session_recovery.h"
#include "wizard/parts.h"

namespace corvane::ui {

namespace {

// Returned by reference, so that the session's constructor and destructor can set it; null until
// the first session is made.
DesignSession*& Current() {
  static DesignSession* session = nullptr;
  return session;
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Runs the dialog modally. An empty text stands for cancelled or nothing selected, and the callers
// test for just that.
std::string Chosen(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return Utf8(dialog.selectedFiles().front());
}

// The inputs the designer set, each by its key, as the file holds them. A
// box set to the text it starts with counts as one not set, so that typing
// a text back is no change.
std::vector<std::pair<std::string_view, std::string>> Texts(const std::vector<Setting>& inputs) {
  // The keys are views of text that the key descriptions name, not of `inputs`, which is a
  // temporary at the callers. saved_ holds these views, so the descriptions must outlive the
  // session.
  std::vector<std::pair<std::string_view, std::string>> texts;
  for (const Setting& s : inputs) {
    if (s.text != s.key->defaultText) texts.emplace_back(s.key->key, s.text);
  }
  return texts;
}

// The texts of the design's properties, in the order of kDesignProperties,
// then the transformer construction sheet's inputs the designer set.
std::vector<std::string> PropertyTexts(const DesignFile& properties) {
  // Compared by position: the rows of kDesignProperties come first, empty ones too, then two texts
  // for an input, its key and its text. The same inputs in another order would count as a change.
  std::vector<std::string> texts;
  for (const DesignProperty& p : kDesignProperties) texts.push_back(properties.*p.text);
  for (const KeyText& kt : properties.inputs) {
    texts.push_back(kt.key);
    texts.push_back(kt.text);
  }
  return texts;
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A short note over the window that the design was saved: a tooltip, which
// moves and renames no control and goes by itself.
void ConfirmSaved(QWidget* window, const std::string& path) {
  // Without a visible window there is no place for the note, and lastConfirmation keeps its
  // earlier value.
  if (!window || !window->isVisible()) return;
  const QString text = QStringLiteral("Saved to %1").arg(QFileInfo(FromUtf8(path)).fileName());
  window->setProperty("lastConfirmation", text);
  // showText takes global coordinates. The note starts at the middle of the width and a third
  // down: in a window of 900 by 600 at (450, 200). It stays for 2500 ms at most.
  QToolTip::showText(window->mapToGlobal(QPoint(window->width() / 2, window->height() / 3)), text, window,
                     QRect(), 2500);
}

void AddShortcut(QWidget* window, QKeySequence keys, const char* name, DesignAction action) {
  auto* shortcut = new QShortcut(keys, window);
  shortcut->setObjectName(name);
  // Several page windows carry the same keys; the window context lets only those of the active
  // window fire.
  shortcut->setContext(Qt::WindowShortcut);
  // The session is looked up when the keys are pressed, not captured here, so the window may be
  // made before its session is the current one, and a session that has gone is not called.
  QObject::connect(shortcut, &QShortcut::activated, window, [window, action] {
    if (DesignSession* session = Current()) session->act(action, window);
  });
}

}  // namespace

std::unique_ptr<QFileDialog> QtFileDialogs::openDialog(QWidget* over, const std::string& current,
                                                       const std::vector<std::string>& recent) {
  auto dialog = std::make_unique<QFileDialog>(over, QStringLiteral("Open a design"), QString(),
                                              QString::fromUtf8(kFilter));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // One existing file at most, which is why Chosen() can take the first of the selection.
  dialog->setFileMode(QFileDialog::ExistingFile);
  // The places list shows folders only: the recent files' folders join it.
  QList<QUrl> places = dialog->sidebarUrls();
  for (const std::string& file : recent) {
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(FromUtf8(file)).absolutePath());
    // Two recent files of one folder, or a folder already among the places, add no second entry.
    if (!places.contains(folder)) places.append(folder);
  }
  dialog->setSidebarUrls(places);
  if (!current.empty()) {
    dialog->setDirectory(QFileInfo(FromUtf8(current)).absolutePath());
  } else if (!recent.empty()) {
    dialog->setDirectory(QFileInfo(FromUtf8(recent.front())).absolutePath());
    dialog->selectFile(FromUtf8(recent.front()));
  }
  return dialog;
}

std::string QtFileDialogs::openPath(QWidget* over, const std::string& current,
                                    const std::vector<std::string>& recent) {
  // The dialog is a temporary that lives to the end of this expression, so it is still there while
  // Chosen() runs it and reads its selection.
  return Chosen(*openDialog(over, current, recent));
}

UnsavedAnswer QtFileDialogs::askUnsaved(QWidget* over, const std::string& file) {
  const QString text = file.empty() ? QStringLiteral("This design has changes that are not saved in a file.")
                                    : QStringLiteral("This design has changes that are not saved in %1.")
                                          .arg(QFileInfo(FromUtf8(file)).fileName());
  QMessageBox box(QMessageBox::Warning, QtMessages::kTitle, text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, over);
  box.setObjectName("unsavedChanges");
  box.setInformativeText(QStringLiteral("Save them before going on?"));
  box.setDefaultButton(QMessageBox::Save);
  // Escape and closing the box count as Cancel, so that neither drops the changes.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return UnsavedAnswer::Save;
    case QMessageBox::Discard:
      return UnsavedAnswer::Discard;
    default:
      return UnsavedAnswer::Cancel;
  }
}

std::string QtFileDialogs::savePath(QWidget* over, const std::string& current) {
  QFileDialog dialog(over, QStringLiteral("Save the design"), QString::fromStdString(current),
                     QString::fromUtf8(kFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The suffix is given without its dot: ".corvane" has 8 characters, and the 7 after the dot are
  // passed with their length, since a string view need not end in a null.
  dialog.setDefaultSuffix(
      QString::fromUtf8(kDesignExtension.substr(1).data(), static_cast<int>(kDesignExtension.size() - 1)));
  return Chosen(dialog);
}

bool FileDialogs::editProperties(QWidget* over, DesignFile& properties) {
  DesignPropertiesDialog dialog(over, properties);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The dialog starts from the old properties and replaces what its fields hold, so members
  // without a field pass through. A cancelled dialog leaves `properties` untouched.
  properties = dialog.values(properties);
  return true;
}

bool FileDialogs::chooseParts(QWidget* over, PartChoice& parts) {
  CatalogueDialog dialog(over, parts);
  if (dialog.exec() != QDialog::Accepted) return false;
  parts = dialog.chosen();
  return true;
}

bool FileDialogs::searchDesign(QWidget* over, const SearchStart& start, SearchChoice& chosen) {
  SearchDialog dialog(over, start);
  if (dialog.exec() != QDialog::Accepted) return false;
  const std::optional<SearchChoice> choice = dialog.chosen();
  // Accepted without a candidate counts as cancelled, and `chosen` stays as it was.
  if (!choice) return false;
  chosen = *choice;
  return true;
}

std::string QtFileDialogs::exportPath(QWidget* over, const std::string& suggested) {
  QFileDialog dialog(over, QStringLiteral("Export the design"), QString::fromStdString(suggested),
                     QString::fromUtf8(kExportFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Added to a name typed without an extension: "adapter" becomes "adapter.mas.json".
  dialog.setDefaultSuffix(QStringLiteral("mas.json"));
  return Chosen(dialog);
}

void AddDesignShortcuts(QWidget* window) {
  AddShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_I), kPropertiesShortcutName, DesignAction::Properties);
  AddShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_S), kSaveShortcutName, DesignAction::Save);
  AddShortcut(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), kSaveAsShortcutName,
              DesignAction::SaveAs);
  AddShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_O), kOpenShortcutName, DesignAction::Open);
  AddShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_E), kExportShortcutName, DesignAction::Export);
  AddShortcut(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), kSearchShortcutName,
              DesignAction::Search);
}

void AddCatalogueShortcut(QWidget* window) {
  AddShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_K), kCatalogueShortcutName, DesignAction::Catalogue);
}

const DesignSession* CurrentDesignSession() { return Current(); }

DesignSession::DesignSession(Messages& shown, MakerPageOpener opener, FileDialogs& dialogs)
    : messages_(shown), opener_(std::move(opener)), dialogs_(dialogs), recoveryPath_(RecoveryFilePath()) {
  // The wizard comes first, since markSaved() reads its flow. What a new wizard holds is thereby
  // the saved state, and an untouched design has no changes.
  current_ = newWizard();
  markSaved();
  Current() = this;
}

DesignSession::~DesignSession() {
  // A newer session may have taken the place; it must stay the current one.
  if (Current() == this) Current() = nullptr;
}

// The callbacks hold `this`, so a wizard must not outlive the session. The flow has no host yet
// and is not started: start() or replaceWith() sees to that.
std::unique_ptr<DesignSession::Wizard> DesignSession::newWizard() {
  auto wizard = std::make_unique<Wizard>();
  wizard->flow = std::make_unique<PageFlow>(messages_, opener_);
  wizard->shell = std::make_unique<QtShell>(*wizard->flow);
  wizard->shell->onEnd = [this] { ended(); };
  wizard->shell->confirmEnd = [this] { return mayEnd(); };
  return wizard;
}

void DesignSession::setOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }

// Notes the same four things that hasUnsavedChanges() compares. A new kind of design state needs
// its line in both, or changes to it are lost without a question.
void DesignSession::markSaved() {
  saved_ = Texts(DesignerInputs(*current_->flow, pending_));
  savedProperties_ = PropertyTexts(properties_);
  savedAnalysis_ = current_->flow->analysis();
  savedParts_ = current_->flow->parts();
}

// Compares values and keeps no flag of edits: a box saved as 12, changed to 15 and typed back to
// 12 is no change.
bool DesignSession::hasUnsavedChanges() {
  return Texts(DesignerInputs(*current_->flow, pending_)) != saved_ ||
         PropertyTexts(properties_) != savedProperties_ || current_->flow->parts() != savedParts_ ||
         current_->flow->analysis() != savedAnalysis_;
}

void DesignSession::setProperties(const DesignFile& properties) {
  for (const DesignProperty& p : kDesignProperties) properties_.*p.text = properties.*p.text;
  // Only the construction sheet's inputs are taken over; the wizard's own inputs live in the flow
  // and in pending_.
  SetVendorTexts(properties_, VendorTextsOf(properties));
}

bool DesignSession::settleUnsaved(QWidget* over) {
  if (!hasUnsavedChanges()) return true;
  switch (dialogs_.askUnsaved(over, path_)) {
    case UnsavedAnswer::Save:
      // A cancelled file dialog or a failed save gives false, so the caller stops and the changes
      // stay in the wizard.
      return save(over, path_.empty());
    case UnsavedAnswer::Discard:
      // Nothing is dropped here: the changes go only when the caller replaces the wizard or ends
      // the program.
      return true;
    case UnsavedAnswer::Cancel:
      return false;
  }
  return false;
}

bool DesignSession::mayEnd() {
  // A design without a file ends at once; ended() keeps it.
  if (path_.empty()) return true;
  return settleUnsaved(current_->shell->view(current_->flow->visible()));
}

void DesignSession::ended() {
  // A design with a file was settled in mayEnd(), so changes the designer discarded there do not
  // reach the recovery file.
  if (path_.empty() && !recoveryPath_.empty() && hasUnsavedChanges()) {
    // Nothing to ask at the end: a design that cannot be kept is lost as
    // the program ends without it.
    const DesignFileText text = FormatDesignFile(designFile());
    if (text.ok()) (void)WriteRecoveryFile(recoveryPath_, text.bytes);
  }
  if (onEnd_) {
    onEnd_();
  } else {
    QCoreApplication::exit(0);
  }
}

void DesignSession::start() {
  current_->flow->setHost(current_->shell.get());
  current_->flow->start();
}

void DesignSession::start(const std::string& path) {
  // A refused file leaves the wizard of the constructor in place, not started yet, so the usual
  // start still works on it.
  if (!open(path)) start();
}

void DesignSession::startWithLast() {
  if (recoveryPath_.empty()) {
    messages_.show("no earlier session to reopen: neither XDG_STATE_HOME nor HOME is set");
    start();
    return;
  }
  if (!QFileInfo::exists(FromUtf8(recoveryPath_))) {
    messages_.show("no earlier session to reopen: " + PrintablePath(recoveryPath_) + " does not exist");
    start();
    return;
  }
  if (!openAs(recoveryPath_, true)) start();
}

// The recovery file can also be picked in the open dialog. Taken as an ordinary file it would
// become the session's own, and Ctrl+S would write over it without asking for a name.
bool DesignSession::open(const std::string& path) { return openAs(path, path == recoveryPath_); }

bool DesignSession::openAs(const std::string& path, bool recovered) {
  DesignFileReading reading = OpenDesignFile(path, DesignInputs());
  if (!reading.ok()) {
    messages_.show(reading.reason);
    return false;
  }
  // The recovery file is not the designer's: its design is a new one.
  replaceWith(reading.design, recovered ? std::string() : path, true);
  return true;
}

void DesignSession::openCandidate(const SearchChoice& chosen) {
  Design walked = RunDesign(chosen.parts, chosen.settings);
  // Read before replaceWith() retires the flow that holds these settings; the search candidate
  // brings none that are used.
  walked.analysis = current_->flow->analysis();
  const std::string notes = "Chosen by a design search: " + chosen.description;
  // Never saved: ending the program keeps it in the recovery file, and
  // opening another design first asks what to do with it.
  replaceWith(DesignFileOf(walked, chosen.settings, {}, notes, vendorTexts()), {}, false);
}

void DesignSession::replaceWith(const DesignFile& design, const std::string& path, bool saved) {
  // The texts the file's parts type come first, as on the command line.
  const PartChoice parts = PartsOfFile(design);
  std::vector<Setting> settings = WithParts(parts, SettingsOf(design));
  // The new wizard walks on its own, with no window shown, then takes the
  // place of the old one on its last page.
  std::unique_ptr<Wizard> next = newWizard();
  next->flow->analysis() = AnalysisSettingsOfFile(design);
  ReplayDesign(*next->flow, messages_, settings);
  next->flow->parts() = parts;
  // Set after the replay, so that the walk had no shell to show its pages on.
  next->flow->setHost(next->shell.get());
  // Assigning to current_ straight away would destroy the old wizard here, with the window whose
  // shortcut may still be running.
  retire(std::move(current_));
  current_ = std::move(next);
  path_ = path;
  // Cleared before `design` is read again on the next line, so `design` must never be properties_
  // itself.
  properties_ = {};
  setProperties(design);
  pending_ = std::move(settings);
  // Needs the new flow, properties_ and pending_ in place; run any earlier it would note texts of
  // the old design.
  markSaved();
  if (!saved) saved_.clear();
  current_->shell->showWindow(current_->flow->visible());
}

void DesignSession::retire(std::unique_ptr<Wizard> wizard) {
  if (!wizard) return;
  for (WindowId id :
       {WindowId::Main, WindowId::Electrical, WindowId::Transformer, WindowId::Winding, WindowId::Loss}) {
    // A page that was never created has no window.
    if (QWidget* w = wizard->shell->view(id)) w->hide();
  }
  retired_.push_back(std::move(wizard));
  // Runs once control is back in the event loop. With retirement_ as its context the call is
  // dropped if the session is destroyed first.
  QTimer::singleShot(0, &retirement_, [this] { retired_.clear(); });
}

DesignFile DesignSession::designFile() {
  // The inputs the designer set, and the results and messages of the walk
  // that opening the file again gives: the batch calculator's file of the
  // same inputs.
  const std::vector<Setting> inputs = DesignerInputs(*current_->flow, pending_);
  Design walked = RunDesign(inputs);
  // The walk was given the inputs alone; the parts and analysis settings are those the flow holds
  // now.
  walked.parts = current_->flow->parts();
  walked.analysis = current_->flow->analysis();
  DesignFile file = DesignFileOf(walked, inputs, properties_.name, properties_.notes, vendorTexts());
  return file;
}

bool DesignSession::saveTo(const std::string& path) {
  const FileResult saved = SaveDesignFile(path, designFile());
  if (!saved) {
    messages_.show(saved.reason());
    return false;
  }
  // Reached only after a successful write, so after a failed one the changes still count as
  // unsaved.
  path_ = path;
  markSaved();
  return true;
}

bool DesignSession::save(QWidget* window, bool askForPath) {
  std::string path = path_;
  if (askForPath || path.empty()) path = dialogs_.savePath(window, path_);
  if (path.empty() || !saveTo(path)) return false;
  ConfirmSaved(window, path);
  return true;
}

namespace {

// The wizard's design as a MAS document, or why there is none: analysed
// with the flow's settings (its Analysis window's, the opened file's), as
// the printed sheet is.
interchange::MasExport ExportOf(PageFlow& flow, const std::vector<Setting>& pending,
                                const flyback::vendor::Texts& vendor) {
  // The same steps as designFile(), so that the document and the saved file describe the same
  // walk; a change to one belongs in the other.
  const std::vector<Setting> inputs = DesignerInputs(flow, pending);
  Design d = RunDesign(inputs);
  d.parts = flow.parts();
  d.analysis = flow.analysis();
  return interchange::ExportMas(d, {}, vendor);
}

// Why the windows export nothing, in one line: the export's reason, and for
// parts the catalogue does not name, the shortcut that chooses them.
std::string ExportRefusal(const interchange::MasExport& e, const PartChoice& parts) {
  std::string text = "cannot export: " + e.refusal;
  // Tests whether the refusal starts with these words. It hangs on the exporter's wording:
  // reworded there, the hint about Ctrl+K silently disappears.
  if (e.refusal.rfind("the design names no catalogue core", 0) == 0) {
    text += parts.core.empty() ? "; Ctrl+K on page 2 or 3 chooses the core and its material"
                               : "; Ctrl+K on page 2 or 3 chooses its material";
  }
  return text;
}

// The document's name beside the design's file: "adapter.corvane" gives
// "adapter.mas.json".
std::string SuggestedExport(const std::string& designPath) {
  if (designPath.empty()) return "design.mas.json";
  std::string base = designPath;
  // Only an ending extension is cut: "adapter.corvane" shrinks from 15 to 7 characters, while
  // "adapter.v2" keeps its name and gives "adapter.v2.mas.json". The folder stays in front.
  if (base.ends_with(kDesignExtension)) base.resize(base.size() - kDesignExtension.size());
  return base + ".mas.json";
}

}  // namespace

// An export is no save: path_ and the noted texts stay as they are, and unsaved changes remain
// unsaved.
bool DesignSession::exportTo(const std::string& path) {
  const interchange::MasExport e = ExportOf(*current_->flow, pending_, vendorTexts());
  if (!e.ok()) {
    messages_.show(ExportRefusal(e, current_->flow->parts()));
    return false;
  }
  if (const FileResult written = WriteFileAtomically(path, interchange::MasText(e.document)); !written) {
    messages_.show(written.reason());
    return false;
  }
  return true;
}

void DesignSession::act(DesignAction action, QWidget* window) {
  switch (action) {
    case DesignAction::Save:
      save(window, false);
      return;
    case DesignAction::SaveAs:
      save(window, true);
      return;
    case DesignAction::Catalogue: {
      // A copy, so that a cancelled dialog leaves the flow's parts alone.
      PartChoice parts = current_->flow->parts();
      if (dialogs_.chooseParts(window, parts)) ChooseParts(*current_->flow, parts);
      return;
    }
    case DesignAction::Search: {
      SearchStart start{DesignerInputs(*current_->flow, pending_), current_->flow->parts(),
                        current_->flow->analysis()};
      SearchChoice chosen;
      if (!dialogs_.searchDesign(window, start, chosen)) return;
      // Asked only after a candidate was chosen, since just looking at the search changes nothing.
      // Cancelling here gives up the candidate too.
      if (!settleUnsaved(window)) return;
      openCandidate(chosen);
      return;
    }
    case DesignAction::Properties: {
      DesignFile edited = properties_;
      if (dialogs_.editProperties(window, edited)) setProperties(edited);
      return;
    }
    case DesignAction::Open: {
      if (!settleUnsaved(window)) return;
      std::vector<std::string> recent;
      if (!recoveryPath_.empty() && QFileInfo::exists(FromUtf8(recoveryPath_)))
        recent.push_back(recoveryPath_);
      // Cancelling this dialog keeps the wizard as it stands, even after the designer answered
      // Discard.
      if (const std::string path = dialogs_.openPath(window, path_, recent); !path.empty()) open(path);
      return;
    }
    case DesignAction::Export:
      // Why a design cannot be exported is said before any file is asked for.
      if (const interchange::MasExport e = ExportOf(*current_->flow, pending_, vendorTexts()); !e.ok()) {
        messages_.show(ExportRefusal(e, current_->flow->parts()));
        return;
      }
      // exportTo() builds the document again; the check above only spares the designer a file
      // dialog that leads nowhere.
      if (const std::string path = dialogs_.exportPath(window, SuggestedExport(path_)); !path.empty())
        exportTo(path);
      return;
  }
}

}  // namespace corvane::ui
