// Renders Corvane's six windows, as they look in the typical run with the
// default texts, into PNG files: the main window, the About box, page 1
// after its load step, and pages 2, 3 and 4 each reached with Next.
//
//   corvane-screenshots OUTPUT_FOLDER
//
// The windows are the program's own Qt views driven through their buttons
// and menu entries. A message box during the run, a move that does not
// happen or a missing control ends the tool with an error, so a picture never
// shows a run that went wrong. Run it with a display or with
// QT_QPA_PLATFORM=offscreen; page 1 reads 1.bmp from the tool's folder.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "qt/qt_shell.h"
#include "qt/window_view.h"
#include "wizard/electrical_page.h"
#include "wizard/page_flow.h"
#include "wizard/transformer_page.h"
#include "wizard/winding_page.h"

namespace corvane::ui {
namespace {

// The typical run shows no message; one that does is reported, not shown.
class RecordedMessages : public Messages {
 public:
  void show(std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class Run {
 public:
  explicit Run(QString folder) : folder_(std::move(folder)) {}

  // Main window; page 1 after its load; Next to pages 2, 3 and 4.
  bool wizard() {
    RecordedMessages messages;
    PageFlow flow(messages, [](WindowId) {});
    QtShell shell(flow);
    shell.onEnd = [] {};
    flow.setHost(&shell);
    flow.start();
    Settle();
    if (!save(shell.view(WindowId::Main), "1-main-window.png")) return false;

    if (!trigger(shell.view(WindowId::Main), "FB") || !expect(flow, messages, WindowId::Electrical))
      return false;
    if (!save(shell.view(WindowId::Electrical), "3-page1-electrical.png")) return false;

    const struct {
      WindowId from;
      const char* next;
      WindowId to;
      const char* file;
    } steps[] = {
        {WindowId::Electrical, ElectricalPage::kNextButton, WindowId::Transformer, "4-page2-transformer.png"},
        {WindowId::Transformer, TransformerPage::kNextButton, WindowId::Winding, "5-page3-winding.png"},
        {WindowId::Winding, WindingPage::kNextButton, WindowId::Loss, "6-page4-loss.png"},
    };
    for (const auto& step : steps) {
      if (!click(shell.view(step.from), step.next) || !expect(flow, messages, step.to)) return false;
      if (!save(shell.view(step.to), step.file)) return false;
    }
    flow.setHost(nullptr);
    return true;
  }

  // The About box, modal over the main window, captured while it is open and
  // then dismissed with Sure.
  bool about() {
    RecordedMessages messages;
    PageFlow flow(messages, [](WindowId) {});
    QtShell shell(flow);
    shell.onEnd = [] {};
    flow.setHost(&shell);
    flow.start();
    Settle();

    bool saved = false;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* dialog = shell.view(WindowId::About);
      if (!dialog || !dialog->isVisible()) {
        if (waited.elapsed() > 10000) {
          fail("the About box did not open");
          poll.stop();
        }
        return;
      }
      poll.stop();
      Settle();
      saved = save(dialog, "2-about-box.png");
      if (auto* ok = dialog->findChild<QPushButton*>("cmdOK")) {
        ok->click();
      } else {
        fail("the About box has no Sure button");
        static_cast<QDialog*>(dialog)->reject();
      }
    });
    poll.start(50);
    if (!trigger(shell.view(WindowId::Main), "ABOUT")) return false;
    // The entry acts once its menu has closed; the modal box runs its own
    // loop until Sure is pressed.
    while (poll.isActive() && waited.elapsed() < 15000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Settle();
    flow.setHost(nullptr);
    if (!messages.texts.empty()) return fail("message during the About box: " + messages.texts.front());
    return saved;
  }

 private:
  static bool fail(const std::string& why) {
    std::fprintf(stderr, "corvane-screenshots: %s\n", why.c_str());
    return false;
  }

  bool trigger(QWidget* window, const char* entry) {
    auto* action = window ? window->findChild<QAction*>(entry) : nullptr;
    if (!action) return fail(std::string("no menu entry ") + entry);
    action->trigger();
    Settle();
    return true;
  }

  bool click(QWidget* window, const char* button) {
    auto* b = window ? window->findChild<QPushButton*>(button) : nullptr;
    if (!b) return fail(std::string("no button ") + button);
    b->click();
    Settle();
    return true;
  }

  bool expect(const PageFlow& flow, const RecordedMessages& messages, WindowId shown) {
    if (!messages.texts.empty()) return fail("unexpected message: " + messages.texts.front());
    if (flow.visible() != shown) return fail(std::string("expected ") + WindowName(shown) + " to be shown");
    return true;
  }

  bool save(QWidget* window, const char* file) {
    if (!window || !window->isVisible()) return fail(std::string("nothing to capture for ") + file);
    const QString path = QDir(folder_).filePath(file);
    if (!window->grab().save(path, "PNG")) return fail("cannot write " + path.toStdString());
    std::printf("%s\n", path.toLocal8Bit().constData());
    return true;
  }

  QString folder_;
};

}  // namespace
}  // namespace corvane::ui

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: corvane-screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  QApplication::setApplicationName("Corvane");
  QApplication::setQuitOnLastWindowClosed(false);
  // A steady text cursor, so that the same run gives the same pictures.
  QApplication::setCursorFlashTime(0);
  corvane::ui::RegisterFontSubstitutions();
  QApplication::setFont(corvane::ui::SimSun(9));

  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "corvane-screenshots: cannot create %s\n", argv[1]);
    return 1;
  }
  corvane::ui::Run run(folder);
  if (!run.wizard() || !run.about()) return 1;
  return 0;
}
