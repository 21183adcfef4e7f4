// What the windowed program sets up in its process before Qt starts.
#pragma once

namespace corvane::ui {

// A file-size limit then fails a save with "File too large", which the
// message box shows, instead of killing the program with the design unsaved
// (SIGXFSZ is ignored, as the command line does). Qt's own settings file
// (~/.config/QtProject.conf, where the file dialogs would keep their
// history) is never read or written: the dialogs remember the last folder
// for the run only.
void PrepareWindowsProcess();

}  // namespace corvane::ui
