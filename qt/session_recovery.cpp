/*
 * Works out a per-user file path from the environment and writes bytes there, making the missing
 * folders first. The path is read afresh on each call, and the first step that fails ends the
 * write with its own message.
 */
#include "qt/session_recovery.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace corvane::ui {
namespace {

// A relative, empty or unset value gives an empty text; "/srv/u//" becomes "/srv/u", while "/"
// stays.
std::string AbsoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || value[0] != '/') return {};
  std::string folder = value;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Every folder of `folder` that is missing, made from the root down.
FileResult MakeFolders(const std::string& folder) {
  // Starting at 1 skips the root's slash: "/a/b" makes "/a", then "/a/b" when no slash is left.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return FileResult::Failure("cannot make the folder " + PrintablePath(part) + ": " +
                                 std::strerror(errno));
    if (slash == std::string::npos) break;
  }
  // EEXIST also comes from a plain file of that name, so the result is checked here.
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return FileResult::Failure("cannot use the folder " + PrintablePath(folder) + ": it is not a folder");
  return {};
}

}  // namespace

std::string RecoveryFilePath() {
  std::string state = AbsoluteFolder("XDG_STATE_HOME");
  if (state.empty()) {
    const std::string home = AbsoluteFolder("HOME");
    if (home.empty()) return {};
    state = (home == "/" ? std::string() : home) + "/.local/state";
  }
  return state + "/corvane/last-session.corvane";
}

FileResult WriteRecoveryFile(const std::string& path, const std::string& bytes) {
  const std::size_t slash = path.rfind('/');
  // An empty path, as RecoveryFilePath may return, is refused here.
  if (slash == std::string::npos || slash == 0) return FileResult::Failure("no folder for the recovery file");
  if (FileResult made = MakeFolders(path.substr(0, slash)); !made) return made;
  return WriteFileAtomically(path, bytes);
}

}  // namespace corvane::ui
