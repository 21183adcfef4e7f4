// Design files through the real windows: the program started with a file,
// Ctrl+S, Ctrl+Shift+S, Ctrl+O and Ctrl+E on the pages, refused files and
// failed saves and exports. The file dialogs answer from a list, so no modal dialog opens;
// messages are recorded.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>

#include "designfile/design_io.h"
#include "flyback/fields.h"
#include "interchange/design_export.h"
#include "qt/analysis_window.h"
#include "qt/design_properties.h"
#include "qt/design_session.h"
#include "qt/print_sheet.h"
#include "qt/process_setup.h"
#include "tests/designfile/design_schema.h"
#include "tests/sheet/sheet_checks.h"
#include "tests/wizard/page_boxes.h"
#include "wizard/electrical_page.h"
#include "wizard/parts.h"
#include "wizard/transformer_page.h"
#include "wizard/winding_page.h"

namespace corvane::ui {
namespace {

namespace fb = flyback;

class ListedDialogs : public FileDialogs {
 public:
  std::string openPath(QWidget*, const std::string&, const std::vector<std::string>& offered) override {
    recent.push_back(offered);
    return next(opens);
  }
  std::string savePath(QWidget*, const std::string& current) override {
    savesFrom.push_back(current);
    return next(saves);
  }
  // Answers from the list; Cancel when it is empty.
  UnsavedAnswer askUnsaved(QWidget*, const std::string& file) override {
    askedFor.push_back(file);
    if (answers.empty()) return UnsavedAnswer::Cancel;
    const UnsavedAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::string exportPath(QWidget*, const std::string& suggested) override {
    exportsFrom.push_back(suggested);
    return next(exports);
  }
  std::deque<std::string> opens, saves, exports;
  std::deque<UnsavedAnswer> answers;
  std::vector<std::string> savesFrom;            // what each save dialog started from
  std::vector<std::vector<std::string>> recent;  // what each open dialog offered
  std::vector<std::string> askedFor;             // the file of each question about changes
  std::vector<std::string> exportsFrom;          // what each export dialog started from

 private:
  static std::string next(std::deque<std::string>& list) {
    if (list.empty()) return {};
    std::string path = list.front();
    list.pop_front();
    return path;
  }
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spill(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string InputOf(const DesignFile& file, std::string_view key) {
  for (const KeyText& kt : file.inputs)
    if (kt.key == key) return kt.text;
  return "(none)";
}

std::vector<std::string> Texts(const std::vector<Setting>& settings) {
  std::vector<std::string> texts;
  for (const Setting& s : settings) texts.push_back(s.text);
  return texts;
}

}  // namespace

class DesignSessionTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<RecordedMessages> messages_;
  std::unique_ptr<ListedDialogs> dialogs_;
  std::unique_ptr<DesignSession> session_;
  bool ended_ = false;

  std::string at(const char* name) const { return (dir_->path() + "/" + name).toStdString(); }
  std::string recovery() const { return at("state/corvane/last-session.corvane"); }

  // The text of an input box as the wizard shows it, by key.
  std::string input(const char* key) {
    const fb::FieldDesc* f = fb::FindByKey(key);
    const WindowModel* w = session().flow().window(WindowOf(f->page));
    return w ? w->box(f->control).text() : "(no page)";
  }
  // The designer types into a box of the page shown, and leaves it.
  void typeInto(const char* key, const char* text) {
    QWidget* page = activePage();
    QVERIFY(page);
    auto* edit = page->findChild<QLineEdit*>(fb::FindByKey(key)->control);
    QVERIFY2(edit, key);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  // The window's close box, or Quit from the main window's menu.
  void closeWindow(bool quit) {
    if (quit) {
      session().flow().move(session().flow().visible(), WindowId::Main);
      QWidget* main = activePage();
      QVERIFY(main);
      auto* entry = main->findChild<QAction*>("FGX2");
      QVERIFY(entry);
      entry->trigger();
      QTest::qWait(20);
      return;
    }
    QWidget* page = activePage();
    QVERIFY(page);
    page->close();
    QTest::qWait(10);
  }

  DesignSession& session() {
    if (!session_) {
      session_ = std::make_unique<DesignSession>(
          *messages_, [](WindowId) {}, *dialogs_);
      session_->setOnEnd([this] { ended_ = true; });
    }
    return *session_;
  }

  // The page the flow shows, active as a window manager would make it.
  QWidget* activePage() {
    QWidget* w = session().shell().view(session().flow().visible());
    if (!w) return nullptr;
    w->activateWindow();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w) ? w : nullptr;
  }

  // A shortcut pressed on the page that is shown, then the event loop run
  // so that a replaced wizard is gone.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* page = activePage();
    QVERIFY(page);
    QTest::keyClick(page, key, modifiers);
    QTest::qWait(20);
  }

  // A design whose walk meets a message (K2 refused), with a text with a
  // line end, saved by the batch walk.
  std::string savedDesign(const char* name) {
    const std::vector<Setting> settings = {{fb::FindByKey("k2"), "1.7"},
                                           {fb::FindByKey("bw"), "9.75\r\n"},
                                           {fb::FindByKey("sec_awg"), "29.5"},
                                           {fb::FindByKey("vac"), "110"}};
    const std::string path = at(name);
    const FileResult saved =
        SaveDesignFile(path, DesignFileOf(RunDesign(settings), settings, "65 W adapter"));
    if (!saved) qFatal("%s", saved.reason().c_str());
    return path;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    // The recovery file goes into the test's own folder.
    qputenv("XDG_STATE_HOME", (dir_->path() + "/state").toUtf8());
    messages_ = std::make_unique<RecordedMessages>();
    dialogs_ = std::make_unique<ListedDialogs>();
    ended_ = false;
  }
  void cleanup() {
    session_.reset();
    QTest::qWait(10);
    // Every file the program wrote follows the published schema.
    const std::string faults = testing::WrittenDesignSchemaFaults(dir_->path().toStdString());
    QVERIFY2(faults.empty(), faults.c_str());
  }

  // First of all, before anything in the process reads Qt's settings: the
  // file dialogs as the program sets them up leave no settings file of
  // Qt's in the user's configuration folder.
  void fileDialogsLeaveNoSettingsFile() {
    const QByteArray config = QFile::encodeName(dir_->path() + "/config");
    qputenv("XDG_CONFIG_HOME", config);
    PrepareWindowsProcess();
    QtFileDialogs dialogs;
    for (int i = 0; i < 3; ++i) {
      int tries = 0;
      QTimer closer;
      QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        if (++tries > 500) closer.stop();
      });
      closer.start(10);
      const std::string chosen = i == 0   ? dialogs.openPath(nullptr, "", {})
                                 : i == 1 ? dialogs.savePath(nullptr, at("a.corvane"))
                                          : dialogs.exportPath(nullptr, at("a.mas.json"));
      QCOMPARE(chosen, std::string());
    }
    QVERIFY2(!QFileInfo::exists(QFile::decodeName(config)), config.constData());
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    qunsetenv("XDG_CONFIG_HOME");
  }

  // A file-size limit fails the save with its reason in the message box;
  // the program, as it sets itself up, is not killed by the signal.
  void fileSizeLimitFailsTheSaveAndTheProgramGoesOn() {
    std::signal(SIGXFSZ, SIG_DFL);
    PrepareWindowsProcess();
    session().start();
    session().flow().created(WindowId::Main).click("FB");
    const std::string path = at("new.corvane");
    dialogs_->saves = {path};
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    small.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    press(Qt::Key_S, Qt::ControlModifier);
    setrlimit(RLIMIT_FSIZE, &limit);
    QCOMPARE(messages_->texts.size(), std::size_t{1});
    QCOMPARE(messages_->texts.front(), "cannot write " + path + ": " + std::strerror(EFBIG));
    QVERIFY(!QFileInfo::exists(QString::fromStdString(path)));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
  }

  // A file named by an open descriptor (/dev/fd/N, /dev/stdout) is written
  // through it: what the descriptor's file held stays.
  void saveToADescriptorWritesThroughIt() {
    session().start();
    session().flow().created(WindowId::Main).click("FB");
    const std::string log = at("log.txt");
    Spill(log, "old line\n");
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const std::string path = "/dev/fd/" + std::to_string(fd);
    QVERIFY(session().saveTo(path));
    ::close(fd);
    QVERIFY(messages_->texts.empty());
    const std::string saved = Slurp(log);
    QCOMPARE(saved.substr(0, 9), std::string("old line\n"));
    QCOMPARE(saved.substr(9), FormatDesignFile(session().designFile()).bytes);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"log.txt"});
  }

  void closingWithUnsavedChangesAsks_data() {
    QTest::addColumn<bool>("quit");  // Quit on the main window, else a page's close box
    QTest::addColumn<int>("answer");
    for (bool quit : {false, true}) {
      const char* how = quit ? "Quit" : "CloseBox";
      QTest::addRow("%s/Save", how) << quit << int(UnsavedAnswer::Save);
      QTest::addRow("%s/Discard", how) << quit << int(UnsavedAnswer::Discard);
      QTest::addRow("%s/Cancel", how) << quit << int(UnsavedAnswer::Cancel);
    }
  }

  // A design with a file and a box changed since it was opened: closing
  // asks. Save writes the file and ends, Discard ends and leaves it, Cancel
  // keeps every window as it was.
  void closingWithUnsavedChangesAsks() {
    QFETCH(bool, quit);
    QFETCH(int, answer);
    const std::string path = savedDesign("adapter.corvane");
    const std::string old = Slurp(path);
    session().start(path);
    typeInto("vac", "132");
    QVERIFY(session().hasUnsavedChanges());
    dialogs_->answers = {UnsavedAnswer(answer)};
    closeWindow(quit);
    QCOMPARE(dialogs_->askedFor, std::vector<std::string>{path});
    QVERIFY(messages_->texts.empty());
    switch (UnsavedAnswer(answer)) {
      case UnsavedAnswer::Save: {
        QVERIFY(ended_);
        const DesignFileReading saved = OpenDesignFile(path, DesignInputs());
        QVERIFY(saved.ok());
        QCOMPARE(InputOf(saved.design, "vac"), std::string("132"));
        break;
      }
      case UnsavedAnswer::Discard:
        QVERIFY(ended_);
        QCOMPARE(Slurp(path), old);
        break;
      case UnsavedAnswer::Cancel: {
        QVERIFY(!ended_);
        QVERIFY(!session().flow().ended());
        QCOMPARE(Slurp(path), old);
        QVERIFY(session().shell().view(session().flow().visible())->isVisible());
        QCOMPARE(input("vac"), std::string("132"));
        // Asked again at the next close.
        dialogs_->answers = {UnsavedAnswer::Discard};
        closeWindow(false);
        QCOMPARE(dialogs_->askedFor.size(), std::size_t{2});
        QVERIFY(ended_);
        break;
      }
    }
    // A design with a file never goes to the recovery file.
    QVERIFY(!QFileInfo::exists(QString::fromStdString(recovery())));
  }

  // No question when nothing differs from the file: pages visited, shown
  // for the first time (page 3 fills in its turns), a box typed and typed
  // back, or everything saved.
  void closingWithoutChangesEndsAtOnce_data() {
    QTest::addColumn<int>("step");
    QTest::newRow("PagesVisited") << 0;
    QTest::newRow("TypedBack") << 1;
    QTest::newRow("Saved") << 2;
  }
  void closingWithoutChangesEndsAtOnce() {
    QFETCH(int, step);
    // A file that stops on page 1, so that the later pages are created later.
    const std::vector<Setting> settings = {{fb::FindByKey("vac_min"), "90"}};
    const std::string path = at("page1.corvane");
    QVERIFY(SaveDesignFile(path, DesignFileOf(RunDesign(settings), settings)));
    session().start(path);
    PageFlow& flow = session().flow();
    if (step == 0) {
      flow.created(flow.visible());
      flow.move(WindowId::Main, WindowId::Electrical);
      flow.window(WindowId::Electrical)->click("Command2");
      flow.window(WindowId::Transformer)->click("Command3");
      QCOMPARE(flow.visible(), WindowId::Winding);
    }
    if (step == 1) {
      flow.move(flow.visible(), WindowId::Electrical);
      typeInto("vac_min", "100");
      QVERIFY(session().hasUnsavedChanges());
      typeInto("vac_min", "90");
    }
    if (step == 2) {
      flow.move(flow.visible(), WindowId::Electrical);
      typeInto("vac_min", "100");
      press(Qt::Key_S, Qt::ControlModifier);
    }
    QVERIFY(!session().hasUnsavedChanges());
    closeWindow(false);
    QVERIFY(dialogs_->askedFor.empty());
    QVERIFY(ended_);
  }

  // Ctrl+O with unsaved changes asks first: Cancel opens nothing, Save
  // saves (asking for a file for a new design) and then opens.
  void openWithUnsavedChangesAsks() {
    const std::string other = savedDesign("other.corvane");
    session().start();
    session().flow().created(WindowId::Main).click("FB");
    typeInto("vac_min", "100");
    PageFlow* flow = &session().flow();
    dialogs_->opens = {other};
    press(Qt::Key_O, Qt::ControlModifier);  // the question cancelled
    QCOMPARE(dialogs_->askedFor, std::vector<std::string>{""});
    QVERIFY(dialogs_->recent.empty());  // no open dialog
    QCOMPARE(&session().flow(), flow);

    const std::string mine = at("mine.corvane");
    dialogs_->answers = {UnsavedAnswer::Save};
    dialogs_->saves = {mine};
    press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs_->askedFor.size(), std::size_t{2});
    QCOMPARE(InputOf(OpenDesignFile(mine, DesignInputs()).design, "vac_min"), std::string("100"));
    QCOMPARE(session().path(), other);
    QVERIFY(&session().flow() != flow);
    QVERIFY(!session().hasUnsavedChanges());
  }

  // A design that never had a file: closing ends at once, as without any
  // file, and the design waits in the recovery file (written in one step,
  // nothing else beside it), which --last and the open dialog offer again
  // as a new design. A session without changes leaves it alone.
  void designWithoutAFileGoesToTheRecoveryFile() {
    session().start();
    QCOMPARE(session().recoveryPath(), recovery());
    session().flow().created(WindowId::Main).click("FB");
    typeInto("vac_min", "100");
    typeInto("po_rated", "45");
    closeWindow(false);
    QVERIFY(ended_);
    QVERIFY(dialogs_->askedFor.empty());
    const DesignFileReading kept = OpenDesignFile(recovery(), DesignInputs());
    QVERIFY2(kept.ok(), kept.reason.c_str());
    QCOMPARE(QDir(QString::fromStdString(at("state/corvane")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"last-session.corvane"});
    QCOMPARE(QFileInfo(QString::fromStdString(at("state/corvane"))).permissions() & 0x0077,
             QFileDevice::Permissions());

    // The next program: --last.
    session_.reset();
    ended_ = false;
    session().startWithLast();
    QVERIFY(messages_->texts.empty());
    QVERIFY(session().path().empty());
    QCOMPARE(input("vac_min"), std::string("100"));
    QCOMPARE(input("po_rated"), std::string("45"));
    QVERIFY(!session().hasUnsavedChanges());
    // Ctrl+S asks for a file of the designer's: the recovery file is not one.
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs_->savesFrom, std::vector<std::string>{""});
    // The open dialog offers it.
    press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs_->recent, std::vector<std::vector<std::string>>{{recovery()}});
    // Closed without changes: the recovery file stays as it was.
    const std::string bytes = Slurp(recovery());
    closeWindow(false);
    QVERIFY(ended_);
    QCOMPARE(Slurp(recovery()), bytes);

    // Opened from the dialog, changed and closed: kept again, not asked.
    session_.reset();
    ended_ = false;
    session().start();
    dialogs_->opens = {recovery()};
    session().flow().created(WindowId::Main).click("FB");
    press(Qt::Key_O, Qt::ControlModifier);
    QVERIFY(session().path().empty());
    session().flow().move(session().flow().visible(), WindowId::Electrical);
    typeInto("vac_min", "110");
    closeWindow(false);
    QVERIFY(ended_);
    QVERIFY(dialogs_->askedFor.empty());
    QCOMPARE(InputOf(OpenDesignFile(recovery(), DesignInputs()).design, "vac_min"), std::string("110"));
  }

  void lastWithoutARecoveryFileStartsAsUsual() {
    session().startWithLast();
    QCOMPARE(messages_->texts.size(), std::size_t{1});
    QVERIFY2(messages_->texts.front().find("no earlier session to reopen") == 0,
             messages_->texts.front().c_str());
    QCOMPARE(session().flow().visible(), WindowId::Main);
    QVERIFY(session().shell().view(WindowId::Main)->isVisible());
  }

  // The open dialog lists the recovery file's folder among its places; for
  // a new design it starts there with the file selected, for a design with
  // a file in that file's folder.
  void openDialogOffersTheRecentFile() {
    const std::string file = savedDesign("recent.corvane");
    QDir(dir_->path()).mkdir("mine");
    const std::string mine = at("mine/adapter.corvane");
    std::unique_ptr<QFileDialog> dialog = QtFileDialogs::openDialog(nullptr, "", {file});
    QVERIFY(dialog->sidebarUrls().contains(QUrl::fromLocalFile(dir_->path())));
    QCOMPARE(dialog->directory().absolutePath(), QDir(dir_->path()).absolutePath());
    QCOMPARE(dialog->selectedFiles(), QStringList{QString::fromStdString(file)});
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    dialog = QtFileDialogs::openDialog(nullptr, mine, {file});
    QVERIFY(dialog->sidebarUrls().contains(QUrl::fromLocalFile(dir_->path())));
    QCOMPARE(dialog->directory().absolutePath(), QDir(dir_->path() + "/mine").absolutePath());
  }

  // A save says so for a moment in a tooltip; no control moves or changes
  // its text, and the caption stays.
  void saveConfirmsItselfWithoutTouchingTheWindow() {
    session().start(savedDesign("adapter.corvane"));
    typeInto("vac", "132");
    QWidget* page = activePage();
    QVERIFY(page);
    const QString title = page->windowTitle();
    const QList<QWidget*> controls = page->findChildren<QWidget*>();
    QList<QPair<QString, QRect>> before;
    for (QWidget* w : controls) before.append({w->objectName(), w->geometry()});
    const auto shownTexts = [&controls] {
      QStringList texts;
      for (QWidget* w : controls) {
        if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
        if (auto* b = qobject_cast<QPushButton*>(w)) texts << b->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) texts << e->text();
      }
      return texts;
    };
    const QStringList texts = shownTexts();

    press(Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("Saved to adapter.corvane"));
    QCOMPARE(page->windowTitle(), title);
    QList<QPair<QString, QRect>> after;
    for (QWidget* w : controls) after.append({w->objectName(), w->geometry()});
    QCOMPARE(after, before);
    QCOMPARE(shownTexts(), texts);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    // A failed save confirms nothing.
    dialogs_->saves = {at("missing/x.corvane")};
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(messages_->texts.size(), std::size_t{1});
    QTest::qWait(50);
    QVERIFY(!QToolTip::isVisible());
    QVERIFY(session().hasUnsavedChanges() == false);
  }

  // Ctrl+P's sheet is titled by the design the session has open: the file's
  // name of the design and the file's own name.
  void printedSheetNamesTheOpenDesign() {
    session().start(savedDesign("adapter.corvane"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(QString::fromStdString(at("sheet.pdf")));
    QVERIFY(PrintSheet(session().flow(), printer));
    const std::string text = testing::PdfText(at("sheet.pdf"));
    QVERIFY2(text.find("Build sheet: 65 W adapter") != std::string::npos, text.c_str());
    QVERIFY2(text.find("Design file adapter.corvane") != std::string::npos, text.c_str());
  }

  void everyPageHasTheThreeShortcuts() {
    session().start(savedDesign("a.corvane"));
    for (WindowId id : kWizardPages) {
      session().flow().move(session().flow().visible(), id);
      QWidget* page = session().shell().view(id);
      QVERIFY(page);
      const struct {
        const char* name;
        QKeySequence keys;
      } expected[] = {{kSaveShortcutName, QKeySequence(Qt::CTRL | Qt::Key_S)},
                      {kSaveAsShortcutName, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                      {kOpenShortcutName, QKeySequence(Qt::CTRL | Qt::Key_O)},
                      {kPropertiesShortcutName, QKeySequence(Qt::CTRL | Qt::Key_I)},
                      {kSearchShortcutName, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}};
      for (const auto& e : expected) {
        auto* shortcut = page->findChild<QShortcut*>(e.name);
        QVERIFY2(shortcut, e.name);
        QCOMPARE(shortcut->key(), e.keys);
        QCOMPARE(shortcut->context(), Qt::WindowShortcut);
      }
    }
  }

  // Ctrl+E on every page. A design that names no catalogue core cannot be
  // a MAS document: the reason is shown before any file is asked for, and
  // nothing is written; an incomplete one says what stopped its walk.
  void exportSaysWhyADesignCannotBeExported() {
    session().start(savedDesign("adapter.corvane"));
    for (WindowId id : kWizardPages) {
      session().flow().move(session().flow().visible(), id);
      auto* shortcut = session().shell().view(id)->findChild<QShortcut*>(kExportShortcutName);
      QVERIFY(shortcut);
      QCOMPARE(shortcut->key(), QKeySequence(Qt::CTRL | Qt::Key_E));
      QCOMPARE(shortcut->context(), Qt::WindowShortcut);
    }
    dialogs_->exports = {at("adapter.mas.json")};
    press(Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(messages_->texts.size(), std::size_t{1});
    QCOMPARE(
        messages_->texts.front(),
        std::string("cannot export: the design names no catalogue core (key core); Ctrl+K on page 2 or 3 "
                    "chooses the core and its material"));
    QVERIFY(dialogs_->exportsFrom.empty());
    QVERIFY(!session().exportTo(at("adapter.mas.json")));
    QCOMPARE(messages_->texts.size(), std::size_t{2});
    QVERIFY(!QFileInfo::exists(QString::fromStdString(at("adapter.mas.json"))));

    // A design whose bobbin is too narrow: page 3's Next refuses.
    const std::vector<Setting> narrow = {{fb::FindByKey("bw"), "2"}};
    const std::string path = at("narrow.corvane");
    QVERIFY(SaveDesignFile(path, DesignFileOf(RunDesign(narrow), narrow)));
    session().open(path);
    QCOMPARE(session().flow().visible(), WindowId::Winding);
    messages_->texts.clear();
    press(Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(messages_->texts.size(), std::size_t{1});
    QVERIFY2(messages_->texts.front().rfind(
                 "cannot export: the design is incomplete: FrmFB3 Command2 (Next) refused", 0) == 0,
             messages_->texts.front().c_str());
    QVERIFY(dialogs_->exportsFrom.empty());
  }

  // Ctrl+E on a design whose parts are a catalogue core and material (as
  // the windows' catalogue choice leaves them): the dialog starts beside
  // the design's file, and the document written is that of the windows'
  // inputs on those parts; a cancelled dialog writes nothing.
  void exportWritesTheDocumentOfTheDesignOnItsParts() {
    const std::vector<Setting> settings = {{fb::FindByKey("vac"), "110"}};
    const std::string path = at("etd.corvane");
    QVERIFY(SaveDesignFile(path, DesignFileOf(RunDesign(settings), settings, "ETD adapter")));
    session().start(path);
    QVERIFY(messages_->texts.empty());
    const PartChoice parts{"ETD 29/16/10", "N87"};
    session().flow().parts() = parts;
    const std::string target = at("etd.mas.json");
    dialogs_->exports = {target};
    press(Qt::Key_E, Qt::ControlModifier);
    QVERIFY2(messages_->texts.empty(), messages_->texts.empty() ? "" : messages_->texts.front().c_str());
    QCOMPARE(dialogs_->exportsFrom, std::vector<std::string>{target});
    Design expected = RunDesign(settings);
    expected.parts = parts;
    const interchange::MasExport e = interchange::ExportMas(expected);
    QVERIFY2(e.ok(), e.refusal.c_str());
    QCOMPARE(Slurp(target), interchange::MasText(e.document));
    QVERIFY(Slurp(target).find("\"shape\": \"ETD 29/16/10\"") != std::string::npos);

    QVERIFY(QFile::remove(QString::fromStdString(target)));
    press(Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(dialogs_->exportsFrom.size(), std::size_t{2});
    QVERIFY(!QFileInfo::exists(QString::fromStdString(target)));
    QVERIFY(messages_->texts.empty());

    // The settings of the Analysis window, the flow's: an ambient of 25 °C.
    QWidget* page = activePage();
    QVERIFY(page);
    AnalysisWindow* analysis = ShowAnalysisWindow(session().flow(), page);
    QVERIFY(analysis);
    auto* ambient = analysis->findChild<QLineEdit*>("analysisSetting_t_ambient");
    QVERIFY(ambient);
    ambient->setFocus();
    ambient->selectAll();
    QTest::keyClicks(ambient, "25");
    QCOMPARE(std::string(session().flow().analysis().text(
                 static_cast<std::size_t>(flyback::analysis::Setting::Ambient))),
             std::string("25"));
    dialogs_->exports = {target};
    press(Qt::Key_E, Qt::ControlModifier);
    QVERIFY(messages_->texts.empty());
    const nlohmann::json cool = nlohmann::json::parse(Slurp(target));
    QCOMPARE(cool["inputs"]["operatingPoints"][0]["conditions"]["ambientTemperature"].get<double>(), 25.0);
    analysis->close();
  }

  // The program's start with a file: the last page the walk reaches, every
  // box as the batch walk of the file leaves it, no message shown again.
  // A box changed, Ctrl+S, Ctrl+O of the same file: the same texts.
  void startWithAFileChangeSaveAndReopen() {
    const std::string path = savedDesign("adapter.corvane");
    const DesignFileReading file = OpenDesignFile(path, DesignInputs());
    QVERIFY(file.ok());
    const std::vector<Setting> settings = SettingsOf(file.design);
    RecordedMessages heard;
    PageFlow batch(heard, nullptr);
    const Design walk = RunDesign(batch, heard, settings);
    QVERIFY(!walk.messages.empty());

    session().start(path);
    QVERIFY(messages_->texts.empty());
    QCOMPARE(session().flow().visible(), WindowId::Loss);
    QCOMPARE(session().path(), path);
    QCOMPARE(session().name(), std::string("65 W adapter"));
    QVERIFY(Boxes(session().flow()) == Boxes(batch));
    QWidget* page = activePage();
    QVERIFY(page);
    QVERIFY(page->isVisible());
    QVERIFY(!page->windowTitle().contains("adapter"));
    QVERIFY(!session().shell().view(WindowId::Main));
    // The window shows the model's texts.
    for (const auto& box : session().flow().window(WindowId::Loss)->boxes()) {
      auto* edit = page->findChild<QLineEdit*>(QString::fromStdString(box->name()));
      QVERIFY2(edit, box->name().c_str());
      QCOMPARE(edit->text().toStdString(), box->text());
    }

    // The designer types a new AC input and leaves the box.
    const char* vac = fb::FindByKey("vac")->control;
    auto* vacBox = page->findChild<QLineEdit*>(vac);
    QVERIFY(vacBox);
    vacBox->setFocus();
    vacBox->selectAll();
    QTest::keyClicks(vacBox, "132");
    QTest::keyClick(vacBox, Qt::Key_Tab);
    QCOMPARE(session().flow().window(WindowId::Loss)->box(vac).text(), std::string("132"));
    const std::vector<Setting> before = DesignerInputs(session().flow(), settings);

    press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(dialogs_->savesFrom.empty());  // the session's file, without asking
    QVERIFY(messages_->texts.empty());
    const DesignFileReading saved = OpenDesignFile(path, DesignInputs());
    QVERIFY2(saved.ok(), saved.reason.c_str());
    QCOMPARE(saved.design.name, std::string("65 W adapter"));
    std::vector<std::string> savedTexts;
    for (const KeyText& kt : saved.design.inputs) savedTexts.push_back(kt.text);
    QVERIFY(savedTexts == Texts(before));
    // Its results and messages are those of the walk that opening it gives.
    const Design again = RunDesign(SettingsOf(saved.design));
    const std::string bytes = Slurp(path);
    const std::string* total = again.text(*fb::FindByKey("total_loss"));
    QVERIFY(total);
    QVERIFY(bytes.find("\"total_loss\": \"" + *total + "\"") != std::string::npos);
    // K2 is kept as the designer gave it, so the file meets its message again.
    QVERIFY(!again.messages.empty());
    QVERIFY(bytes.find("\"messages\": [\n    \"" + again.messages.front() + "\"") != std::string::npos);

    PageFlow* old = &session().flow();
    dialogs_->opens.push_back(path);
    press(Qt::Key_O, Qt::ControlModifier);
    QVERIFY(&session().flow() != old);
    QVERIFY(messages_->texts.empty());
    QCOMPARE(session().flow().visible(), WindowId::Loss);
    QVERIFY(Texts(DesignerInputs(session().flow(), {})) == Texts(before));
    RecordedMessages heardAgain;
    PageFlow batchAgain(heardAgain, nullptr);
    RunDesign(batchAgain, heardAgain, SettingsOf(saved.design));
    QVERIFY(Boxes(session().flow()) == Boxes(batchAgain));
    page = activePage();
    QVERIFY(page);
    QCOMPARE(page->findChild<QLineEdit*>(vac)->text(), QString("132"));
    // The old wizard's windows are gone.
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) shown += w->isVisible() ? 1 : 0;
    QCOMPARE(shown, 1);
    QVERIFY(!ended_);
  }

  // The analysis's settings are the design's: a change is an unsaved one,
  // Ctrl+S writes them, opening the file gives them back.
  void analysisSettingsAreSavedAndOpened() {
    const std::string path = savedDesign("analysed.corvane");
    session().start(path);
    QVERIFY(!session().hasUnsavedChanges());
    session().flow().analysis().set("t_ambient", "25");
    session().flow().analysis().set("winding_order", "P/2-S-P/2");
    QVERIFY(session().hasUnsavedChanges());
    press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!session().hasUnsavedChanges());
    const DesignFileReading saved = OpenDesignFile(path, DesignInputs());
    QVERIFY2(saved.ok(), saved.reason.c_str());
    QCOMPARE(InputOf(saved.design, "t_ambient"), std::string("25"));
    QCOMPARE(InputOf(saved.design, "winding_order"), std::string("P/2-S-P/2"));
    QCOMPARE(InputOf(saved.design, "j_limit"), std::string("(none)"));

    dialogs_->opens.push_back(path);
    PageFlow* old = &session().flow();
    session().flow().analysis() = {};
    dialogs_->answers.push_back(UnsavedAnswer::Discard);
    press(Qt::Key_O, Qt::ControlModifier);
    QVERIFY(&session().flow() != old);
    QCOMPARE(session().flow().analysis(), AnalysisSettingsOfFile(saved.design));
    QVERIFY(!session().hasUnsavedChanges());
  }

  // Ctrl+I on a page: the design-properties dialog, its fields from the
  // design's name and notes. Typed into and OK: the session keeps them (an
  // unsaved change), Ctrl+S writes them, Ctrl+P prints them. Cancel keeps
  // what there was.
  void designPropertiesDialogSetsNameAndNotes() {
    const std::string path = savedDesign("adapter.corvane");
    session().start(path);
    QVERIFY(!session().hasUnsavedChanges());
    auto inDialog = [&](bool accept, std::function<void(QDialog&)> edit) {
      // The dialog is modal: it is answered from a timer once it is up.
      bool seen = false;
      QTimer poll;
      int ticks = 0;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != DesignPropertiesDialog::kObjectName) {
          if (++ticks > 500 && dialog) dialog->reject();
          return;
        }
        poll.stop();
        seen = true;
        edit(*dialog);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
      });
      QWidget* page = activePage();
      if (!page) return false;
      poll.start(10);
      QTest::keyClick(page, Qt::Key_I, Qt::ControlModifier);
      poll.stop();
      QTest::qWait(20);
      return seen;
    };
    QString shownName;
    QVERIFY(inDialog(true, [&](QDialog& d) {
      auto* name = d.findChild<QLineEdit*>("property_name");
      auto* notes = d.findChild<QPlainTextEdit*>("property_notes");
      if (!name || !notes) return;
      shownName = name->text();
      QCOMPARE(name->accessibleName(), QString("Name"));
      name->setFocus();
      name->selectAll();
      QTest::keyClicks(name, "70 W adapter");
      notes->setFocus();
      QTest::keyClicks(notes, "EE25, primary first");
      QTest::keyClick(notes, Qt::Key_Return);
      QTest::keyClicks(notes, "hi-pot 3 kV");
    }));
    QCOMPARE(shownName, QString("65 W adapter"));
    QCOMPARE(session().name(), std::string("70 W adapter"));
    QCOMPARE(session().notes(), std::string("EE25, primary first\nhi-pot 3 kV"));
    QVERIFY(session().hasUnsavedChanges());

    press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!session().hasUnsavedChanges());
    const DesignFileReading saved = OpenDesignFile(path, DesignInputs());
    QVERIFY(saved.ok());
    QCOMPARE(saved.design.name, std::string("70 W adapter"));
    QCOMPARE(saved.design.notes, std::string("EE25, primary first\nhi-pot 3 kV"));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(QString::fromStdString(at("sheet.pdf")));
    QVERIFY(PrintSheet(session().flow(), printer));
    const std::string text = testing::PdfText(at("sheet.pdf"));
    QVERIFY2(text.find("Build sheet: 70 W adapter") != std::string::npos, text.c_str());
    QVERIFY2(text.find("Notes: EE25, primary first\nhi-pot 3 kV") != std::string::npos, text.c_str());

    QVERIFY(inDialog(false, [&](QDialog& d) {
      if (auto* name = d.findChild<QLineEdit*>("property_name")) QTest::keyClicks(name, " draft");
    }));
    QCOMPARE(session().name(), std::string("70 W adapter"));
    QVERIFY(!session().hasUnsavedChanges());
  }

  // The transformer construction sheet's inputs on the dialog's tabs: a text
  // that will not do keeps the dialog open on its tab, the field focused and
  // the reason shown; OK with good texts sets those changed (an unsaved
  // change), Ctrl+S writes them among the file's inputs, Ctrl+P's sheet
  // shows them, and the file opens to them again.
  void designPropertiesDialogSetsTheConstructionSheetsInputs() {
    const std::string path = savedDesign("properties.corvane");
    session().start(path);
    QVERIFY(!session().hasUnsavedChanges());
    bool seen = false, refused = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog->objectName() != DesignPropertiesDialog::kObjectName) return;
      poll.stop();
      seen = true;
      auto* tolerance = dialog->findChild<QLineEdit*>("property_lp_tolerance");
      auto* author = dialog->findChild<QLineEdit*>("property_author");
      auto* tabs = dialog->findChild<QTabWidget*>();
      auto* problem = dialog->findChild<QLabel*>(DesignPropertiesDialog::kProblemName);
      auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      if (!tolerance || !author || !tabs || !problem) {
        dialog->reject();
        return;
      }
      const bool named = tolerance->accessibleName() == "Tolerance of the primary inductance (%)" &&
                         tolerance->text() == "10" && author->placeholderText() == "not given";
      tolerance->setText("abc");
      tabs->setCurrentIndex(0);
      QTest::mouseClick(ok, Qt::LeftButton);
      refused = named && dialog->isVisible() && problem->text() == "lp_tolerance \"abc\" is not a number" &&
                tabs->currentWidget()->isAncestorOf(tolerance) && dialog->focusWidget() == tolerance;
      tolerance->setText("7");
      author->setText("Q. Tester");
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    QWidget* page = activePage();
    QVERIFY(page);
    poll.start(10);
    QTest::keyClick(page, Qt::Key_I, Qt::ControlModifier);
    poll.stop();
    QTest::qWait(20);
    QVERIFY(seen);
    QVERIFY(refused);
    namespace fv = flyback::vendor;
    QCOMPARE(std::string(session().vendorTexts().text(fv::Input::LpTolerance)), std::string("7"));
    QCOMPARE(std::string(session().vendorTexts().text(fv::Input::Author)), std::string("Q. Tester"));
    QVERIFY(!session().vendorTexts().isSet(fv::Input::HipotVoltage));  // left as it was
    QVERIFY(session().hasUnsavedChanges());

    press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!session().hasUnsavedChanges());
    const DesignFileReading saved = OpenDesignFile(path, DesignInputs());
    QVERIFY(saved.ok());
    fv::Texts expected;
    expected.set(fv::Input::LpTolerance, "7");
    expected.set(fv::Input::Author, "Q. Tester");
    QVERIFY(VendorTextsOf(saved.design) == expected);
    QCOMPARE(saved.design.name, std::string("65 W adapter"));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(QString::fromStdString(at("properties.pdf")));
    QVERIFY(PrintSheet(session().flow(), printer));
    const std::string text = testing::PdfText(at("properties.pdf"));
    QVERIFY2(text.find("Q. Tester") != std::string::npos, text.c_str());
    QVERIFY2(text.find("mH \u00b17 %") != std::string::npos, text.c_str());

    QVERIFY(session().open(path));
    QVERIFY(session().vendorTexts() == expected);
    QVERIFY(!session().hasUnsavedChanges());
  }

  // The designer types into boxes of the real widgets: page 3's Ns retyped
  // as "10", its box's first text, which keeps 10 turns where the page took
  // page 2's 14; and N, which page 2 refuses and replaces. Ctrl+S writes the
  // file the batch calculator writes for the same inputs (only those two,
  // N as typed), and the file opens again to the same figures.
  void typedBoxesAreSavedAsTheCommandLineSavesThem() {
    session().start();
    PageFlow& flow = session().flow();
    flow.created(WindowId::Main).click("FB");
    auto typeInto = [&](const char* key, const char* text) {
      QWidget* page = activePage();
      QVERIFY(page);
      auto* edit = page->findChild<QLineEdit*>(fb::FindByKey(key)->control);
      QVERIFY2(edit, key);
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, text);
      QTest::keyClick(edit, Qt::Key_Tab);
    };
    flow.window(WindowId::Electrical)->click(ElectricalPage::kNextButton);
    typeInto("n", "10");
    QCOMPARE(messages_->texts.size(), std::size_t{1});
    QVERIFY(flow.window(WindowId::Transformer)->box(fb::FindByKey("n")->control).text() != "10");
    flow.window(WindowId::Transformer)->click(TransformerPage::kNextButton);
    const char* ns = fb::FindByKey("ns")->control;
    QVERIFY(flow.window(WindowId::Winding)->box(ns).text() != "10");
    typeInto("ns", "10");
    QCOMPARE(flow.window(WindowId::Winding)->box(ns).text(), std::string("10"));

    const std::string path = at("typed.corvane");
    dialogs_->saves = {path};
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(session().path(), path);
    const std::vector<Setting> given = {{fb::FindByKey("n"), "10"}, {fb::FindByKey("ns"), "10"}};
    const Design walk = RunDesign(given);
    const DesignFileText batch = FormatDesignFile(DesignFileOf(walk, given));
    QVERIFY(batch.ok());
    QCOMPARE(Slurp(path), batch.bytes);
    QVERIFY(Slurp(path).find("\"np\"") == std::string::npos);

    dialogs_->opens.push_back(path);
    press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(session().flow().visible(), WindowId::Loss);
    const char* total = fb::FindByKey("total_loss")->control;
    QCOMPARE(session().flow().window(WindowId::Loss)->box(total).text(),
             *walk.text(*fb::FindByKey("total_loss")));
    QCOMPARE(session().flow().window(WindowId::Winding)->box(ns).text(), std::string("10"));
    // Saved again, unchanged: the same file.
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Slurp(path), batch.bytes);
  }

  // The first Ctrl+S asks for a file, later ones save to it; Ctrl+Shift+S
  // always asks. A cancelled dialog changes nothing.
  void saveAsksOnceAndSaveAsAlways() {
    session().start();
    session().flow().created(WindowId::Main).click("FB");
    QCOMPARE(session().flow().visible(), WindowId::Electrical);

    press(Qt::Key_S, Qt::ControlModifier);  // cancelled
    QCOMPARE(dialogs_->savesFrom.size(), std::size_t{1});
    QVERIFY(session().path().empty());

    const std::string first = at("first.corvane"), second = at("second.corvane");
    dialogs_->saves = {first};
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(session().path(), first);
    QVERIFY(OpenDesignFile(first, DesignInputs()).ok());
    session().flow().window(WindowId::Electrical)->type(fb::FindByKey("vac_min")->control, "90");
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs_->savesFrom.size(), std::size_t{2});
    QCOMPARE(OpenDesignFile(first, DesignInputs()).design.inputs.front().text, std::string("90"));

    dialogs_->saves = {second};
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dialogs_->savesFrom.size(), std::size_t{3});
    QCOMPARE(dialogs_->savesFrom.back(), first);
    QCOMPARE(session().path(), second);
    QCOMPARE(Slurp(second), Slurp(first));
    QVERIFY(messages_->texts.empty());

    // Ctrl+O cancelled: the same wizard.
    PageFlow* flow = &session().flow();
    press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(&session().flow(), flow);
  }

  void refusedFileChangesNothing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");  // empty: the file is not written
    QTest::addColumn<QString>("reason");
    const QByteArray head = "{\"format\": \"corvane-design\", \"version\": 1, ";
    QTest::newRow("not JSON") << "a.corvane" << QByteArray("{\"format\": \"corvane-design\",\n  oops}")
                              << "a.corvane:2:3: not JSON";
    QTest::newRow("not UTF-8") << "b.corvane" << head + "\"name\": \"\xff\"}"
                               << "not UTF-8 text (byte 0xFF)";
    QTest::newRow("unknown key") << "c.corvane" << head + "\"inputs\": {\"vac_mn\": \"88\"}}"
                                 << "unknown input key \"vac_mn\"";
    QTest::newRow("a number, not a text") << "d.corvane" << head + "\"inputs\": {\"vac_min\": 88}}"
                                          << "input \"vac_min\" is a number, not a text";
    QTest::newRow("a result as input") << "e.corvane" << head + "\"inputs\": {\"vs_max\": \"1\"}}"
                                       << "unknown input key \"vs_max\"";
    QTest::newRow("no format") << "f.corvane" << QByteArray("{\"version\": 1}") << "it has no \"format\"";
    QTest::newRow("another format") << "g.corvane" << QByteArray("{\"format\": \"csv\", \"version\": 1}")
                                    << "\"format\" is \"csv\"";
    QTest::newRow("newer version") << "h.corvane"
                                   << QByteArray("{\"format\": \"corvane-design\", \"version\": 3}")
                                   << "version 3 of the design format is newer";
    QTest::newRow("over 1 MiB") << "i.corvane" << head + "\"notes\": \"" + QByteArray(1 << 20, 'x') + "\"}"
                                << "1 MiB";
    QTest::newRow("missing") << "none.corvane" << QByteArray() << "none.corvane: No such file or directory";
    QTest::newRow("a folder") << "." << QByteArray() << "Is a directory";
  }

  // Refused at Ctrl+O: its reason in a message, the same wizard and file.
  void refusedFileChangesNothing() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const std::string path = (dir_->path() + "/" + file).toStdString();
    if (!bytes.isEmpty()) Spill(path, bytes.toStdString());

    const std::string good = savedDesign("good.corvane");
    session().start(good);
    session().flow().window(WindowId::Loss)->type(fb::FindByKey("rds_on")->control, "2.4");
    PageFlow* flow = &session().flow();
    const auto boxes = Boxes(*flow);
    const DesignState state = flow->state();

    dialogs_->opens.push_back(path);
    dialogs_->answers = {UnsavedAnswer::Discard};
    press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs_->askedFor, std::vector<std::string>{good});
    QCOMPARE(messages_->texts.size(), std::size_t{1});
    const QString shown = QString::fromStdString(messages_->texts.front());
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    QVERIFY2(!shown.contains('\n'), qPrintable(shown));
    QCOMPARE(&session().flow(), flow);
    QVERIFY(Boxes(*flow) == boxes);
    QVERIFY(flow->state() == state);
    QCOMPARE(flow->visible(), WindowId::Loss);
    QCOMPARE(session().path(), good);
    QVERIFY(session().shell().view(WindowId::Loss)->isVisible());
  }

  // A refused file on the command line: its reason, then the main window.
  void refusedFileAtTheStartShowsTheMainWindow() {
    Spill(at("bad.corvane"), "[]");
    session().start(at("bad.corvane"));
    QCOMPARE(messages_->texts.size(), std::size_t{1});
    QVERIFY(messages_->texts.front().find("not a Corvane design") != std::string::npos);
    QCOMPARE(session().flow().visible(), WindowId::Main);
    QVERIFY(session().shell().view(WindowId::Main)->isVisible());
    QVERIFY(session().path().empty());
  }

  // A save that cannot be done says so and keeps the old file and the
  // session's file: here a file-size limit below the design's size, which
  // stops root too.
  void failedSaveKeepsTheOldFile() {
    const std::string path = savedDesign("good.corvane");
    session().start(path);
    QCOMPARE(session().path(), path);
    const std::string old = Slurp(path);
    QVERIFY(old.size() > 1024);
    session().flow().window(WindowId::Loss)->type(fb::FindByKey("vac")->control, "200");

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    small.rlim_cur = 512;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    press(Qt::Key_S, Qt::ControlModifier);
    setrlimit(RLIMIT_FSIZE, &limit);
    QCOMPARE(messages_->texts.size(), std::size_t{1});
    QVERIFY2(messages_->texts.front().rfind("cannot write ", 0) == 0, messages_->texts.front().c_str());
    QCOMPARE(Slurp(path), old);
    QCOMPARE(session().path(), path);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);

    // Save As into a folder that does not exist: the same.
    dialogs_->saves = {at("missing/x.corvane")};
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(messages_->texts.size(), std::size_t{2});
    QCOMPARE(session().path(), path);
  }
};

}  // namespace corvane::ui

QTEST_MAIN(corvane::ui::DesignSessionTest)
#include "design_session_test.moc"
