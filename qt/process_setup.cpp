#include "qt/process_setup.h"

#include <QSettings>
#include <QString>
#include <csignal>

namespace corvane::ui {

void PrepareWindowsProcess() {
  std::signal(SIGXFSZ, SIG_IGN);
  // Qt's file dialogs keep their state in the user's "QtProject" settings,
  // a file nobody asked for. A folder below a device can be neither read
  // nor made, so those settings stay in memory.
  const QString nowhere = QStringLiteral("/dev/null");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

}  // namespace corvane::ui
