// Design files through the real windows: the program started with a file,
// Ctrl+S, Ctrl+Shift+S and Ctrl+O on the pages, refused files and failed
// saves. The file dialogs answer from a list, so no modal dialog opens;
// messages are recorded.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>

#include "designfile/design_io.h"
#include "flyback/fields.h"
#include "qt/design_session.h"
#include "qt/print_sheet.h"
#include "qt/process_setup.h"
#include "tests/sheet/sheet_checks.h"
#include "tests/wizard/page_boxes.h"

namespace corvane::ui {
namespace {

namespace fb = flyback;

class ListedDialogs : public FileDialogs {
 public:
  std::string openPath(QWidget*) override { return next(opens); }
  std::string savePath(QWidget*, const std::string& current) override {
    savesFrom.push_back(current);
    return next(saves);
  }
  std::deque<std::string> opens, saves;
  std::vector<std::string> savesFrom;  // what each save dialog started from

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
    messages_ = std::make_unique<RecordedMessages>();
    dialogs_ = std::make_unique<ListedDialogs>();
    ended_ = false;
  }
  void cleanup() {
    session_.reset();
    QTest::qWait(10);
  }

  // First of all, before anything in the process reads Qt's settings: the
  // file dialogs as the program sets them up leave no settings file of
  // Qt's in the user's configuration folder.
  void fileDialogsLeaveNoSettingsFile() {
    const QByteArray config = QFile::encodeName(dir_->path() + "/config");
    qputenv("XDG_CONFIG_HOME", config);
    PrepareWindowsProcess();
    QtFileDialogs dialogs;
    for (int i = 0; i < 2; ++i) {
      int tries = 0;
      QTimer closer;
      QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        if (++tries > 500) closer.stop();
      });
      closer.start(10);
      const std::string chosen =
          i == 0 ? dialogs.openPath(nullptr) : dialogs.savePath(nullptr, at("a.corvane"));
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
                      {kOpenShortcutName, QKeySequence(Qt::CTRL | Qt::Key_O)}};
      for (const auto& e : expected) {
        auto* shortcut = page->findChild<QShortcut*>(e.name);
        QVERIFY2(shortcut, e.name);
        QCOMPARE(shortcut->key(), e.keys);
        QCOMPARE(shortcut->context(), Qt::WindowShortcut);
      }
    }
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
    const std::vector<Setting> before = WizardInputs(session().flow(), settings);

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
    QVERIFY(bytes.find("\"messages\": []") != std::string::npos);
    QVERIFY(again.messages.empty());

    PageFlow* old = &session().flow();
    dialogs_->opens.push_back(path);
    press(Qt::Key_O, Qt::ControlModifier);
    QVERIFY(&session().flow() != old);
    QVERIFY(messages_->texts.empty());
    QCOMPARE(session().flow().visible(), WindowId::Loss);
    QVERIFY(Texts(WizardInputs(session().flow(), {})) == Texts(before));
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
                                   << QByteArray("{\"format\": \"corvane-design\", \"version\": 2}")
                                   << "version 2 of the design format is newer";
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
    press(Qt::Key_O, Qt::ControlModifier);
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
    QVERIFY(old.size() > 2048);
    session().flow().window(WindowId::Loss)->type(fb::FindByKey("vac")->control, "200");

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    small.rlim_cur = 1024;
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
