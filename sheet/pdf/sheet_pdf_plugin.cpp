// The PDF writer of corvane-cli as a module of its own, loaded only when a
// PDF is asked for: the batch calculator itself links no GUI library. The
// module brings Qt Gui and paints on its display-free platform, whatever
// platform the environment asks for.
#include <unistd.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "sheet/pdf/sheet_pdf.h"

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "unknown"
#endif

namespace {

QtMessageHandler passOn = nullptr;

// Without a desktop session Qt notes that it has no runtime folder; the PDF
// needs none, so that one note is not passed on.
void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (passOn) {
    passOn(type, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  }
}

// An environment variable set for as long as the object lives, then as it was.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Qt Gui asks for the session's runtime folder while it starts (to look for
// a sandbox's marker in it) and makes /tmp/runtime-USER when the session
// names none. Without one, an empty private folder of the process's own
// stands in while the PDF is drawn and is removed with this object.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (given && *given) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/.corvane-runtime-XXXXXX";
    if (::mkdtemp(pattern.data())) {
      folder_ = pattern;
      variable_.emplace("XDG_RUNTIME_DIR", folder_.c_str());
    }
  }
  ~RuntimeFolder() {
    variable_.reset();
    if (!folder_.empty()) ::rmdir(folder_.c_str());
  }
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

 private:
  std::string folder_;
  std::optional<ScopedVariable> variable_;
};

}  // namespace

// The version of Corvane the module was built with; the program loads only
// a module of its own version, since the sheet crosses between them as it
// is laid out in memory.
extern "C" __attribute__((visibility("default"))) const char* corvane_sheet_pdf_version() {
  return CORVANE_VERSION;
}

// The sheet as the bytes of an A4 PDF. Returns 0 and fills `pdf`, or returns
// 1 and says why in `error`.
extern "C" __attribute__((visibility("default"))) int corvane_sheet_pdf(const corvane::ui::BuildSheet* sheet,
                                                                        std::string* pdf,
                                                                        std::string* error) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    *pdf = corvane::ui::BuildSheetPdf(*sheet);
  } else if (QCoreApplication::instance()) {
    *error = "the PDF needs a GUI application object";
    return 1;
  } else {
    // The display-free platform always: a desktop session's QT_QPA_PLATFORM
    // (wayland, xcb) may name one that cannot start here, and its platform
    // theme may need a desktop too.
    const ScopedVariable platform("QT_QPA_PLATFORM", "offscreen");
    const ScopedVariable theme("QT_QPA_PLATFORMTHEME", nullptr);
    const RuntimeFolder runtime;
    static int argc = 1;
    static char name[] = "corvane-cli";
    static char* argv[] = {name, nullptr};
    passOn = qInstallMessageHandler(Filter);
    {
      QGuiApplication app(argc, argv);
      *pdf = corvane::ui::BuildSheetPdf(*sheet);
    }
    qInstallMessageHandler(passOn);
  }
  if (pdf->empty()) {
    *error = "the PDF could not be drawn";
    return 1;
  }
  return 0;
}
