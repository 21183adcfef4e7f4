// Corvane's windowed program: the main window, and nothing else, at start,
// or with a design file the wizard on the last page that design reaches.
// `--help` and `--version` answer on standard output before Qt starts, so
// they need no display.
#include <QApplication>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "qt/design_session.h"
#include "qt/process_setup.h"
#include "qt/qt_shell.h"
#include "wizard/page_flow.h"

namespace {

constexpr const char* kHelp =
    "usage: corvane [Qt options]\n"
    "       corvane [Qt options] FILE.corvane\n"
    "       corvane --help | --version\n"
    "\n"
    "Corvane designs the transformer of an offline flyback converter. It opens\n"
    "its main window; Transformer Design, Flyback starts the four-page wizard.\n"
    "With a design file it opens the wizard on that design instead. On every\n"
    "page Ctrl+S saves the design, Ctrl+Shift+S saves it under a new name and\n"
    "Ctrl+O opens another. corvane-cli walks the same pages without a display.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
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

}  // namespace

int main(int argc, char* argv[]) {
  if (const std::optional<int> status = AnswerWithoutWindows(argc, argv)) return *status;

  corvane::ui::PrepareWindowsProcess();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Corvane");
  QApplication::setQuitOnLastWindowClosed(false);
  corvane::ui::RegisterFontSubstitutions();
  QApplication::setFont(corvane::ui::SimSun(9));

  corvane::ui::QtMessages messages;
  corvane::ui::QtFileDialogs dialogs;
  corvane::ui::DesignSession session(messages, corvane::ui::OpenMakerPageOnDesktop, dialogs);
  if (const std::string path = DesignFileArgument(argc, argv); !path.empty()) {
    session.start(path);
  } else {
    session.start();
  }
  return QApplication::exec();
}
