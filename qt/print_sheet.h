// Ctrl+P on a wizard page: the system print dialog with the build sheet of
// the wizard as it stands, painted on the chosen printer (or PDF file).
#pragma once

#include "wizard/page_flow.h"

class QPrinter;
class QShortcut;
class QWidget;

namespace corvane::ui {

// The sheet of the wizard's current state painted on the printer, without
// any dialog, portrait with the sheet's margins on the printer's paper.
// False when the printer cannot be painted on.
bool PrintSheet(PageFlow& flow, QPrinter& printer);

// The shortcut Ctrl+P of a page window: the print dialog, modal over the
// window, then PrintSheet on the printer the designer chose.
QShortcut* AddPrintShortcut(QWidget* window, PageFlow& flow);
inline constexpr const char* kPrintShortcutName = "printSheet";

}  // namespace corvane::ui
