// Files written so that a user never loses the old one, and files read
// without surprises.
//
// A file is replaced in one step: the new bytes go into a temporary file in
// the same folder (".<name>.corvane-tmp-XXXXXX", so a killed run's leftover
// is easy to recognise), which is flushed to the disk and renamed over the
// target only when it is complete. Whatever goes wrong before that (no
// permission, a full disk, a file-size limit, a folder in the way) the
// temporary is removed and the old file keeps its exact bytes. A target that
// already exists keeps its permission bits; a new one gets 0666 less the
// umask, as any newly created file does.
//
// A target that exists and is neither a regular file nor a folder (a device
// such as /dev/null, a pipe, the /dev/fd/N of a process substitution) cannot
// be replaced; it is written straight into instead. So is a path that names
// one of the process's open descriptors (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N, or a link to one): it is written through that
// descriptor, at its offset and with its flags, so that `--out /dev/stdout
// >> log.csv` appends to log.csv as the program's own output would instead
// of replacing it.
//
// Nothing here raises: every failure is a value with a one-line reason that
// names the file and the cause ("cannot write out.csv: No space left on
// device").
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace corvane {

// Success, or why an operation on a file failed.
class FileResult {
 public:
  FileResult() = default;  // success
  static FileResult Failure(std::string reason);

  bool ok() const { return reason_.empty(); }
  explicit operator bool() const { return ok(); }
  // One line naming the file and the cause; empty on success.
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// A temporary hands each kWriteBackBytes to the disk as soon as they are
// written, and has what it handed over made durable every kDurableBytes,
// both on a thread of its own that only waits for the disk: commit's fsync
// then waits for the file's tail alone, not for the whole of a long file.
inline constexpr std::size_t kWriteBackBytes = std::size_t{8} << 20;
inline constexpr std::size_t kDurableBytes = std::size_t{32} << 20;

// A new version of one file, written piece by piece and put in place by
// commit(). Destroyed without a successful commit, it removes its temporary
// and leaves the target as it was.
class AtomicFileWriter {
 public:
  // Creates the temporary beside `path`; status() tells whether that worked.
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  const std::string& path() const { return path_; }
  // The temporary's path; empty when none was made (a failure, or a target
  // written straight into).
  const std::string& temporaryPath() const { return temporary_; }

  // The first failure so far, or success.
  const FileResult& status() const { return status_; }
  bool ok() const { return status_.ok(); }

  // Appends bytes. After a failure further writes do nothing.
  void write(std::string_view bytes);
  // A stream into the file for the writers of the formats. A failure sets
  // the stream's badbit and is kept in status().
  std::ostream& stream();

  // Flushes everything to the disk and renames the temporary over the
  // target. On failure the temporary is removed and the target untouched.
  // A second call gives the first call's result.
  FileResult commit();
  // Removes the temporary now; the target stays as it was.
  void abandon();

 private:
  class Buffer;
  class WriteBack;
  void fail(std::string_view action, int error);
  bool writeAll(const char* data, std::size_t size);
  // Ends the write-back thread, keeping the failure it met.
  void endWriteBack();
  void closeAndRemove();

  std::string path_;       // as the user named it, for the messages
  std::string target_;     // what is replaced: path_, or the file a link names
  std::string temporary_;  // empty when writing straight into the target
  int fd_ = -1;
  int slot_ = -1;  // where a signal handler finds the temporary
  bool direct_ = false;
  bool finished_ = false;
  FileResult status_;
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
  std::uint64_t written_ = 0;  // the bytes handed to the file
  std::unique_ptr<WriteBack> writeBack_;
  bool noWriteBack_ = false;  // its thread could not be started
};

// From now on SIGINT, SIGTERM and SIGHUP (unless ignored) remove the
// temporaries of the writers alive and then end the process of the signal,
// as it would have without this: the old files keep their bytes and no
// hidden ".NAME.corvane-tmp-XXXXXX" is left. SIGKILL cannot be caught and
// may still leave one.
void RemoveTemporariesOnSignals();

// Replaces the file at `path` with `bytes` in one step.
FileResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// Whether a file could be written at `path` now, without touching anything:
// its folder exists, is a folder and may be written in, and `path` is not a
// folder itself. For the usage checks that come before any work is done.
FileResult CheckWritable(const std::string& path);

// The descriptor of this process that `path` names (/dev/stdout,
// /dev/stderr, /dev/stdin, /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N of
// its own PID, or a link to one of these), open or not, or -1.
int DescriptorOf(const std::string& path);

// Whether writing to `path` writes to standard output: it names descriptor
// 1, or another descriptor of the same pipe or file.
bool NamesStandardOutput(const std::string& path);

// Whether two paths name the same file: by device and inode when both exist,
// else by the folder's device and inode and the final name, so "x.csv" and
// "./x.csv" are the same file even before either exists. Links are followed.
bool SameFile(const std::string& a, const std::string& b);

// The largest file ReadRegularFile reads unless told otherwise: 1 MiB.
inline constexpr std::size_t kDefaultReadLimit = std::size_t{1} << 20;

// A whole regular file, or why not. Never blocks: a pipe, a device or a
// folder is refused without being read, and a file over `limit` bytes is
// refused before it is read.
struct FileContents {
  std::string bytes;
  FileResult status;
  bool ok() const { return status.ok(); }
};
FileContents ReadRegularFile(const std::string& path, std::size_t limit = kDefaultReadLimit);

// The longest path a message shows whole, in characters, and what it keeps
// of a longer one: its start and, where the file's name is, its end.
inline constexpr std::size_t kShownPathCharacters = 160;
inline constexpr std::size_t kShownPathHead = 40;
inline constexpr std::size_t kShownPathTail = 80;

// The path as it may stand in a one-line message: control characters and
// bytes that are not UTF-8 written as \n, \r, \t and \xNN, and a path over
// kShownPathCharacters cut to its ends and its length
// ("/home/…/sweep.csv (131000 characters)").
std::string PrintablePath(std::string_view path);

}  // namespace corvane
