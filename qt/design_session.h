// The windows of one design, and its file: the page flow on a Qt shell, the
// design file it was opened from or saved to, and the shortcuts of every
// wizard page that save and open designs (Ctrl+S, Ctrl+Shift+S, Ctrl+O) and
// export the design for other magnetics tools (Ctrl+E, a MAS document).
//
// Opening a design replaces the whole wizard: a new page flow replays the
// file's texts as the batch calculator walks them, without showing the
// messages that walk meets, and the last page it reached is shown in place of
// the old windows. A refused file changes nothing. The windows' captions
// never show the file.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designfile/design_io.h"
#include "qt/qt_shell.h"
#include "qt/search_dialog.h"
#include "wizard/page_flow.h"

class QFileDialog;
class QShortcut;
class QWidget;

namespace corvane::ui {

// What to do with changes that are not saved.
enum class UnsavedAnswer { Save, Discard, Cancel };

// Asks the designer for a design file, and what to do with unsaved changes.
// The windows use Qt's dialogs; tests answer without a modal dialog.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The file to open, or an empty text when the designer cancelled.
  // `current` is the design's own file (empty for a new design); `recent`
  // lists files offered for a quick reopening (the last session's recovery
  // file when there is one).
  virtual std::string openPath(QWidget* over, const std::string& current,
                               const std::vector<std::string>& recent) = 0;
  // The file to save to, starting from `current` (empty for a new design),
  // or an empty text when the designer cancelled.
  virtual std::string savePath(QWidget* over, const std::string& current) = 0;
  // Save, Discard or Cancel for the changes since the design in `file`
  // (empty for a new design) was opened or last saved.
  virtual UnsavedAnswer askUnsaved(QWidget* over, const std::string& file) = 0;
  // The file to export the design to, starting from `suggested`, or an
  // empty text when the designer cancelled.
  virtual std::string exportPath(QWidget* over, const std::string& suggested) = 0;
  // The design's properties (name, notes, the transformer construction sheet's
  // inputs) as the designer edits them in the design-properties dialog,
  // modal over the page; false when cancelled.
  virtual bool editProperties(QWidget* over, DesignFile& properties);
  // The catalogue parts as the designer chooses them in the catalogue
  // dialog (Ctrl+K), modal over the page, starting from `parts`; false when
  // cancelled.
  virtual bool chooseParts(QWidget* over, PartChoice& parts);
  // The candidate the designer chooses in the design search's dialog
  // (Ctrl+Shift+F), modal over the page, for the wizard as it stands; false
  // when the dialog was closed without one.
  virtual bool searchDesign(QWidget* over, const SearchStart& start, SearchChoice& chosen);
};

// Qt's file dialogs, modal over the page, showing design files only; a name
// saved without an extension gets ".corvane". The open dialog lists the
// folders of the recent files beside its places; it starts in the folder of
// the design's own file, or, for a new design, on the first recent file,
// selected.
class QtFileDialogs : public FileDialogs {
 public:
  std::string openPath(QWidget* over, const std::string& current,
                       const std::vector<std::string>& recent) override;
  std::string savePath(QWidget* over, const std::string& current) override;
  UnsavedAnswer askUnsaved(QWidget* over, const std::string& file) override;
  std::string exportPath(QWidget* over, const std::string& suggested) override;
  // The open dialog as openPath shows it, not shown yet.
  static std::unique_ptr<QFileDialog> openDialog(QWidget* over, const std::string& current,
                                                 const std::vector<std::string>& recent);
  static constexpr const char* kFilter = "Corvane designs (*.corvane)";
  static constexpr const char* kExportFilter = "MAS documents (*.mas.json *.json)";
};

enum class DesignAction { Save, SaveAs, Open, Export, Properties, Catalogue, Search };

// The six shortcuts of a page window (Ctrl+S, Ctrl+Shift+S, Ctrl+O, Ctrl+E,
// Ctrl+I and Ctrl+Shift+F). They act on the program's design session;
// without one they do nothing.
void AddDesignShortcuts(QWidget* window);
inline constexpr const char* kSaveShortcutName = "saveDesign";
inline constexpr const char* kSaveAsShortcutName = "saveDesignAs";
inline constexpr const char* kOpenShortcutName = "openDesign";
inline constexpr const char* kExportShortcutName = "exportDesign";
inline constexpr const char* kPropertiesShortcutName = "designProperties";
inline constexpr const char* kSearchShortcutName = "searchDesigns";

// Ctrl+K on pages 2 and 3: the catalogue dialog, whose choice types the
// core's figures into the pages' boxes (ChooseParts) and names the design's
// core and material.
void AddCatalogueShortcut(QWidget* window);
inline constexpr const char* kCatalogueShortcutName = "chooseParts";

class DesignSession {
 public:
  // Messages are shown through `shown`; `dialogs` must outlive the session.
  // The shortcuts of every page window act on the newest session.
  DesignSession(Messages& shown, MakerPageOpener opener, FileDialogs& dialogs);
  ~DesignSession();
  DesignSession(const DesignSession&) = delete;
  DesignSession& operator=(const DesignSession&) = delete;

  // The program's start: the main window, and nothing else.
  void start();
  // The program's start with a design file: the design open on the last
  // page its walk reaches; a refused file shows its reason and the program
  // starts as usual.
  void start(const std::string& path);

  // The program's start on the design of the last session that was never
  // saved (`corvane --last`): the recovery file opened as a new design,
  // which Ctrl+S saves under a name of the designer's. Without one, a
  // message says so and the program starts as usual.
  void startWithLast();

  // Opens a design in place of the wizard as it stands. A refused file
  // shows its reason and changes nothing; false then.
  bool open(const std::string& path);
  // Opens a candidate of a design search in place of the wizard as opening
  // its design file would (a new design, without a file), keeping the
  // transformer construction sheet's inputs of the design it replaces; its notes
  // name the candidate.
  void openCandidate(const SearchChoice& chosen);
  // Saves the wizard as it stands to `path`, which becomes the session's
  // file. A failed save shows why, keeps the old file and the session's.
  bool saveTo(const std::string& path);
  // Writes the design as a MAS document to `path`: the walk of the wizard's
  // inputs, as opening its saved file gives it. A design the document cannot
  // describe (an incomplete walk, no catalogue core) or a failed write shows
  // why and leaves the file as it was; false then.
  bool exportTo(const std::string& path);
  // What the shortcuts do over `window`: Save to the session's file (asking
  // for one the first time), Save As asking for a new one, Open asking for a
  // file, Export asking for a file once the design can be exported (else
  // only saying why not), Properties the design-properties dialog. A
  // cancelled dialog does nothing. A save confirms itself for a moment in a
  // tooltip over the window; Open first asks what to do with unsaved
  // changes, and so does Search once a candidate was chosen.
  void act(DesignAction action, QWidget* window);

  // Whether the inputs the designer set (those a save writes) or the
  // design's properties differ from the design as it was opened or last
  // saved.
  bool hasUnsavedChanges();
  // Where the design of a session without a file goes when the program
  // ends; empty for nowhere. The user's state folder unless changed.
  const std::string& recoveryPath() const { return recoveryPath_; }
  void setRecoveryPath(std::string path) { recoveryPath_ = std::move(path); }

  // The design file the session was opened from or last saved to; empty for
  // a new design. Its properties (name and notes) are kept across saves,
  // and changed with the design-properties dialog.
  const std::string& path() const { return path_; }
  const std::string& name() const { return properties_.name; }
  const std::string& notes() const { return properties_.notes; }
  const DesignFile& properties() const { return properties_; }
  // The transformer construction sheet's inputs the designer set (a property of
  // the dialog too), the others at their defaults.
  flyback::vendor::Texts vendorTexts() const { return VendorTextsOf(properties_); }
  void setProperties(const DesignFile& properties);

  PageFlow& flow() { return *current_->flow; }
  QtShell& shell() { return *current_->shell; }
  // What ending the program does (the Qt shell's onEnd).
  void setOnEnd(std::function<void()> onEnd);

  // The design file the wizard as it stands would be saved as.
  DesignFile designFile();

 private:
  struct Wizard {
    std::unique_ptr<PageFlow> flow;
    std::unique_ptr<QtShell> shell;  // destroyed first: its windows show the flow's models
  };
  std::unique_ptr<Wizard> newWizard();
  void retire(std::unique_ptr<Wizard> wizard);
  bool openAs(const std::string& path, bool recovered);
  // The wizard replaced by one that walks `design`'s texts; `path` becomes
  // the session's file. A design not `saved` has every input it sets as a
  // change not saved.
  void replaceWith(const DesignFile& design, const std::string& path, bool saved);
  // The inputs of now as the saved ones.
  void markSaved();
  // Before the program ends: with a file, Save / Discard / Cancel for
  // unsaved changes (false to stay); without one, true.
  bool mayEnd();
  // The program's end: a design without a file and with changes goes to the
  // recovery file.
  void ended();
  // Unsaved changes kept or dropped as the designer answers; false when the
  // designer cancelled or the save failed.
  bool settleUnsaved(QWidget* over);
  bool save(QWidget* window, bool askForPath);

  MutableMessages messages_;
  MakerPageOpener opener_;
  FileDialogs& dialogs_;
  std::function<void()> onEnd_;
  std::unique_ptr<Wizard> current_;
  // Wizards replaced while one of their windows' shortcuts ran, destroyed
  // once the event loop is back.
  std::vector<std::unique_ptr<Wizard>> retired_;
  QObject retirement_;
  std::string path_;
  std::string recoveryPath_;
  // The inputs the designer had set, by key, when the design was opened or
  // last saved; a text that is its box's default is left out.
  std::vector<std::pair<std::string_view, std::string>> saved_;
  AnalysisSettings savedAnalysis_;  // the analysis's settings as last opened or saved
  // The design's properties (kDesignProperties' members, and in `inputs`
  // the transformer construction sheet's inputs only), and their texts when the
  // design was opened or last saved.
  DesignFile properties_;
  std::vector<std::string> savedProperties_;
  PartChoice savedParts_;
  // The opened file's texts for the pages not created yet.
  std::vector<Setting> pending_;
};

// The program's newest design session; nullptr when there is none.
const DesignSession* CurrentDesignSession();

}  // namespace corvane::ui
