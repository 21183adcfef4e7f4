// Corvane's windowed program: the main window, and nothing else, at start,
// or with a design file the wizard on the last page that design reaches.
// `--help` and `--version` answer on standard output before Qt starts, so
// they need no display; without a display the program says so in one line.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qt/design_session.h"
#include "qt/process_setup.h"
#include "qt/qt_shell.h"
#include "wizard/page_flow.h"

namespace {

constexpr const char* kHelp =
    "usage: corvane [Qt options]\n"
    "       corvane [Qt options] FILE.corvane\n"
    "       corvane [Qt options] --last\n"
    "       corvane --help | --version\n"
    "\n"
    "Corvane designs the transformer of an offline flyback converter. It opens\n"
    "its main window; Transformer Design, Flyback starts the four-page wizard.\n"
    "With a design file it opens the wizard on that design instead. On every\n"
    "page Ctrl+S saves the design, Ctrl+Shift+S saves it under a new name and\n"
    "Ctrl+O opens another; F1 on every window lists the shortcuts. A design\n"
    "never saved is kept when the program ends, and --last opens it again.\n"
    "corvane-cli walks the same pages without a display.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "      --last     open the last session's design that was never saved\n"
    "\n"
    "Other arguments are Qt's, such as -platform NAME or -display DISPLAY.\n"
    "The manual: man corvane.\n";

// The exit status when an argument asks for an answer instead of the
// windows: 0, or 1 when the answer could not be written.
std::optional<int> AnswerWithoutWindows(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
    } else if (a == "--version" || a == "-V") {
      std::fputs("corvane " CORVANE_VERSION "\n", stdout);
    } else {
      continue;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fputs("corvane: cannot write to standard output\n", stderr);
      return 1;
    }
    return 0;
  }
  return std::nullopt;
}

// The design file among the arguments Qt left, or an empty text; after
// "--" every argument is a file name.
std::string DesignFileArgument(int argc, char* argv[]) {
  if (argc < 2) return {};
  if (std::string_view(argv[1]) == "--") return argc > 2 ? argv[2] : std::string();
  return argv[1];
}

constexpr const char* kNoDisplay = "corvane: cannot open a display: set DISPLAY or use corvane-cli\n";

// Whether Qt is told which platform to use, by an argument or QT_QPA_PLATFORM.
bool PlatformChosen(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") break;
    if (a == "-platform" || a == "--platform" || a.starts_with("-platform=") || a.starts_with("--platform="))
      return true;
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform && *platform;
}

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// What Qt says while it starts, held back: when no platform can be started
// Qt's lines and its abort give way to the program's one line and exit 1.
struct StartMessages {
  static inline bool starting = false;
  static inline std::vector<std::pair<QtMsgType, QString>> held;
  static inline QtMessageHandler previous = nullptr;

  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!starting) {
      if (previous) previous(type, context, text);
      return;
    }
    if (type == QtFatalMsg) {
      std::fputs(kNoDisplay, stderr);
      std::fflush(stderr);
      std::_Exit(1);
    }
    held.emplace_back(type, text);
  }
  // Qt has started: its held lines as it would have printed them.
  static void Release() {
    starting = false;
    qInstallMessageHandler(previous);
    for (const auto& [type, text] : held) qt_message_output(type, QMessageLogContext(), text);
    held.clear();
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  if (const std::optional<int> status = AnswerWithoutWindows(argc, argv)) return *status;
  // Nothing to show the windows on: say so before Qt tries.
  if (!PlatformChosen(argc, argv) && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }

  corvane::ui::PrepareWindowsProcess();
  StartMessages::starting = true;
  StartMessages::previous = qInstallMessageHandler(StartMessages::Handle);
  QApplication app(argc, argv);
  StartMessages::Release();
  QApplication::setApplicationName("Corvane");
  QApplication::setQuitOnLastWindowClosed(false);
  corvane::ui::RegisterFontSubstitutions();
  QApplication::setFont(corvane::ui::SimSun(9));

  corvane::ui::QtMessages messages;
  corvane::ui::QtFileDialogs dialogs;
  corvane::ui::DesignSession session(messages, corvane::ui::OpenMakerPageOnDesktop, dialogs);
  if (argc > 1 && std::string_view(argv[1]) == "--last") {
    session.startWithLast();
  } else if (const std::string path = DesignFileArgument(argc, argv); !path.empty()) {
    session.start(path);
  } else {
    session.start();
  }
  return QApplication::exec();
}
