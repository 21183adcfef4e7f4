// Where a design that was never saved waits for the next start: one file in
// the user's state folder ($XDG_STATE_HOME/corvane, else
// ~/.local/state/corvane), written when the windows of such a design close
// and reopened by `corvane --last` or from the open dialog.
#pragma once

#include <string>

#include "core/atomic_file.h"

namespace corvane::ui {

// The recovery file's path, or an empty text when neither XDG_STATE_HOME
// nor HOME names an absolute folder.
std::string RecoveryFilePath();

// Creates the folders up to the recovery file's folder (0700, as state of
// the user's own), then the design file's bytes written in one step.
FileResult WriteRecoveryFile(const std::string& path, const std::string& bytes);

}  // namespace corvane::ui
