#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <span>
#include <streambuf>
#include <thread>
#include <vector>

#include "core/utf8.h"

namespace corvane {

FileResult FileResult::Failure(std::string reason) {
  FileResult r;
  r.reason_ = reason.empty() ? std::string("failed") : std::move(reason);
  return r;
}

std::string PrintablePath(std::string_view path) {
  const std::vector<std::string_view> characters = Utf8Characters(path);
  const std::span<const std::string_view> all(characters);
  if (characters.size() <= kShownPathCharacters) return EscapedForMessage(all, false);
  return EscapedForMessage(all.first(kShownPathHead), false) + "…" +
         EscapedForMessage(all.last(kShownPathTail), false) + " (" + std::to_string(characters.size()) +
         " characters)";
}

namespace {

FileResult Failed(std::string_view verb, std::string_view path, std::string_view cause) {
  std::string reason = "cannot ";
  reason += verb;
  reason += ' ';
  reason += PrintablePath(path);
  reason += ": ";
  reason += cause;
  return FileResult::Failure(std::move(reason));
}

FileResult Failed(std::string_view verb, std::string_view path, int error) {
  return Failed(verb, path, std::strerror(error));
}

// A whole number of decimal digits, or -1.
int DescriptorNumber(std::string_view name) {
  if (name.empty() || name.size() > 9) return -1;
  int n = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Whether `folder` is this process's own folder of descriptors, as the
// kernel names it once links are followed: /proc/PID/fd or
// /proc/PID/task/TID/fd.
bool IsOwnDescriptorFolder(const std::string& folder) {
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return false;
  const std::string resolved = real;
  std::free(real);
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/";
  if (resolved == own + "fd") return true;
  const std::string task = own + "task/";
  if (!resolved.starts_with(task) || !resolved.ends_with("/fd")) return false;
  return DescriptorNumber(
             std::string_view(resolved).substr(task.size(), resolved.size() - task.size() - 3)) >= 0;
}

}  // namespace

int DescriptorOf(const std::string& path) {
  std::string p = path;
  // A link at a time, as the kernel follows them, up to its own limit.
  for (int links = 0; links < 40 && !p.empty(); ++links) {
    const std::size_t slash = p.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    const std::string_view name =
        slash == std::string::npos ? std::string_view(p) : std::string_view(p).substr(slash + 1);
    if (const int n = DescriptorNumber(name); n >= 0 && IsOwnDescriptorFolder(folder)) return n;
    struct stat link {};
    if (::lstat(p.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return -1;
    std::array<char, PATH_MAX> target{};
    const ssize_t size = ::readlink(p.c_str(), target.data(), target.size() - 1);
    if (size <= 0) return -1;
    std::string next(target.data(), static_cast<std::size_t>(size));
    p = next.front() == '/' || slash == std::string::npos ? next : folder + "/" + next;
  }
  return -1;
}

namespace {

// Where a file named by the user really lives: a link to an existing file is
// followed, so replacing the file keeps the link.
struct Target {
  std::string path;
  std::string folder;  // "." when the path names none
  std::string name;    // the final component; empty for "dir/"
  bool exists = false;
  struct stat info {};
  int error = 0;        // errno of stat, when it failed other than by absence
  int descriptor = -1;  // the open descriptor the path names, written through
};

void SplitFolder(Target& t) {
  const std::size_t slash = t.path.rfind('/');
  if (slash == std::string::npos) {
    t.folder = ".";
    t.name = t.path;
  } else {
    t.folder = slash == 0 ? std::string("/") : t.path.substr(0, slash);
    t.name = t.path.substr(slash + 1);
  }
}

Target Resolve(const std::string& path) {
  Target t;
  t.path = path;
  t.descriptor = DescriptorOf(path);
  if (t.descriptor >= 0) return t;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      t.path = real;
      std::free(real);
    }
  }
  SplitFolder(t);
  if (::stat(t.path.c_str(), &t.info) == 0) {
    t.exists = true;
  } else if (errno != ENOENT) {
    t.error = errno;
  }
  return t;
}

// Whether the folder can take a new file: it exists, is a folder, and may be
// written in and searched.
int FolderError(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}

// Why writing to the target at `path` (as the user named it) would fail
// before any byte is written, or success. A folder that refuses a new file
// is named, so that a file that may be written is not blamed for it.
FileResult TargetFailure(const Target& t, const std::string& path) {
  auto error = [&]() -> int {
    if (t.descriptor >= 0) {
      const int flags = ::fcntl(t.descriptor, F_GETFL);
      if (flags < 0) return errno;
      return (flags & O_ACCMODE) == O_RDONLY ? EBADF : 0;
    }
    if (t.path.empty()) return ENOENT;
    if (t.error != 0) return t.error;
    if (t.exists) {
      if (S_ISDIR(t.info.st_mode)) return EISDIR;
      if (::access(t.path.c_str(), W_OK) != 0) return errno;
      if (!S_ISREG(t.info.st_mode)) return 0;  // written straight into
    } else if (t.name.empty()) {
      return EISDIR;
    }
    return -1;
  }();
  if (error > 0) return Failed("write", path, error);
  if (error == 0) return {};
  error = FolderError(t.folder);
  if (error == EACCES || error == EPERM) {
    const std::string folder =
        t.folder == "." ? "the current folder" : "the folder " + PrintablePath(t.folder);
    return Failed("write", path, std::string(std::strerror(error)) + " (" + folder + " takes no new file)");
  }
  if (error != 0) return Failed("write", path, error);
  return {};
}

std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 engine{std::random_device{}() ^ static_cast<unsigned long long>(::getpid())};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string s(6, 'X');
  for (char& c : s) c = kLetters[pick(engine)];
  return s;
}

// Flushing the folder makes the rename itself durable. Some file systems
// cannot, and the file is in place either way, so a failure is not one.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

namespace {

// The temporaries of the writers alive now, for a signal handler to remove:
// fixed slots of whole paths, since a handler may neither allocate nor take
// a lock. A slot's path is written before it is marked in use, and the mark
// is taken away once the temporary is removed or renamed (a handler that
// removes the name then finds nothing under it).
struct TemporarySlot {
  std::atomic<bool> used{false};
  std::atomic<bool> claimed{false};
  char path[PATH_MAX] = {};
};
constexpr std::size_t kTemporarySlots = 16;
TemporarySlot temporarySlots[kTemporarySlots];

// The slot that now holds `path`, or -1 when every slot is taken or the path
// is too long; the temporary is then only not removed on a signal.
int RememberTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < kTemporarySlots; ++i) {
    TemporarySlot& slot = temporarySlots[i];
    if (slot.claimed.exchange(true)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used.store(true);
    return static_cast<int>(i);
  }
  return -1;
}

void ForgetTemporary(int index) {
  if (index < 0) return;
  TemporarySlot& slot = temporarySlots[index];
  slot.used.store(false);
  slot.claimed.store(false);
}

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTemporariesAndEnd(int signal) {
  for (TemporarySlot& slot : temporarySlots) {
    if (slot.used.load()) ::unlink(slot.path);
  }
  // Ended by the signal itself, as the caller expects of it (128 + n).
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

// A fixed buffer in front of the file descriptor.
class AtomicFileWriter::Buffer : public std::streambuf {
 public:
  explicit Buffer(AtomicFileWriter& owner) : owner_(owner) {
    setp(data_.data(), data_.data() + data_.size());
  }

  // Hands what is buffered to the file; false after a failure.
  bool drain() {
    const bool written = owner_.ok() && owner_.writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(data_.data(), data_.data() + data_.size());
    return written;
  }

 protected:
  int_type overflow(int_type ch) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n > epptr() - pptr()) {
      if (!drain()) return 0;
      if (n >= static_cast<std::streamsize>(data_.size())) {
        return owner_.writeAll(s, static_cast<std::size_t>(n)) ? n : 0;
      }
    }
    traits_type::copy(pptr(), s, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  AtomicFileWriter& owner_;
  std::array<char, 64 * 1024> data_{};
};

// The write-back of a temporary, on a thread that only waits for the disk:
// each whole kWriteBackBytes written is handed to the disk
// (sync_file_range, which starts the writing), and every kDurableBytes
// handed over are made durable (fdatasync), which also empties the
// device's own cache of them. The writer tells it how far the file goes
// and never waits for it but in finish(). The thread takes no signals:
// those stay with the program's own threads.
class AtomicFileWriter::WriteBack {
 public:
  explicit WriteBack(int fd) : fd_(fd), thread_([this] { run(); }) {}
  ~WriteBack() { finish(); }
  WriteBack(const WriteBack&) = delete;
  WriteBack& operator=(const WriteBack&) = delete;

  void wrote(std::uint64_t bytes) {
    {
      std::lock_guard lock(mutex_);
      written_ = bytes;
    }
    wake_.notify_one();
  }

  // Ends the thread once its present call on the disk returns: the errno of
  // a flush that failed, or 0.
  int finish() {
    if (thread_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        stop_ = true;
      }
      wake_.notify_one();
      thread_.join();
    }
    return error_;
  }

 private:
  void run() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::uint64_t started = 0, durable = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || written_ - started >= kWriteBackBytes; });
      if (stop_) return;
      const std::uint64_t upTo = written_ / kWriteBackBytes * kWriteBackBytes;
      lock.unlock();
      // Only a request: what it does not start, the next call or commit's
      // fsync does.
      (void)::sync_file_range(fd_, static_cast<off_t>(started), static_cast<off_t>(upTo - started),
                              SYNC_FILE_RANGE_WRITE);
      started = upTo;
      int error = 0;
      if (started - durable >= kDurableBytes) {
        // A failure here is the file's, as commit's fsync would have met it
        // (and would no longer be told of it).
        if (::fdatasync(fd_) != 0) error = errno;
        durable = started;
      }
      lock.lock();
      if (error != 0 && error_ == 0) error_ = error;
    }
  }

  int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t written_ = 0;
  bool stop_ = false;
  int error_ = 0;
  std::thread thread_;  // started last, once the members above are made
};

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
  buffer_ = std::make_unique<Buffer>(*this);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
  const Target t = Resolve(path_);
  target_ = t.path;
  if (FileResult refused = TargetFailure(t, path_); !refused) {
    status_ = std::move(refused);
    stream_->setstate(std::ios::badbit);
    return;
  }
  if (t.descriptor >= 0) {
    // Written through the descriptor itself, at its offset and with its
    // flags: what was there before stays, as it would for the program's own
    // output.
    direct_ = true;
    fd_ = ::fcntl(t.descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) fail("write", errno);
    return;
  }
  if (t.exists && !S_ISREG(t.info.st_mode)) {
    direct_ = true;
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) fail("write", errno);
    return;
  }
  // The final name is cut so that the temporary's name stays within the
  // longest name a folder takes.
  const std::string stem = "." + t.name.substr(0, 200) + ".corvane-tmp-";
  const std::string prefix = t.folder == "/" ? "/" : t.folder + "/";
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = prefix + stem + RandomSuffix();
    // 0666 less the umask (and a folder's default access list) for a new
    // file, as any program creating one gets.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int error = errno;
    temporary_.clear();
    fail("write", error);
    return;
  }
  slot_ = RememberTemporary(temporary_);
  if (t.exists) {
    // The new version keeps the old one's owner where it may, and its
    // permission bits.
    if (t.info.st_uid != ::geteuid() || t.info.st_gid != ::getegid()) {
      (void)::fchown(fd_, t.info.st_uid, t.info.st_gid);
    }
    if (::fchmod(fd_, t.info.st_mode & 07777) != 0) fail("write", errno);
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!finished_) abandon();
}

void AtomicFileWriter::fail(std::string_view action, int error) {
  if (status_.ok()) status_ = Failed(action, path_, error);
  if (stream_) stream_->setstate(std::ios::badbit);
}

bool AtomicFileWriter::writeAll(const char* data, std::size_t size) {
  while (size > 0 && ok()) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("write", errno);
    } else if (n == 0) {
      fail("write", ENOSPC);
    } else {
      data += n;
      const std::uint64_t before = written_;
      written_ += static_cast<std::uint64_t>(n);
      size -= static_cast<std::size_t>(n);
      if (!direct_ && written_ / kWriteBackBytes != before / kWriteBackBytes) {
        // A thread that cannot be started (a limit on tasks or memory)
        // leaves the whole file to commit's fsync, as before.
        if (!writeBack_ && !noWriteBack_) {
          try {
            writeBack_ = std::make_unique<WriteBack>(fd_);
          } catch (...) {
            noWriteBack_ = true;
          }
        }
        if (writeBack_) writeBack_->wrote(written_);
      }
    }
  }
  return ok();
}

void AtomicFileWriter::endWriteBack() {
  if (!writeBack_) return;
  const int error = writeBack_->finish();
  writeBack_.reset();
  if (error != 0) fail("write", error);
}

void AtomicFileWriter::write(std::string_view bytes) {
  if (ok() && !finished_) stream_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::ostream& AtomicFileWriter::stream() { return *stream_; }

void AtomicFileWriter::closeAndRemove() {
  endWriteBack();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  ForgetTemporary(slot_);
  slot_ = -1;
}

FileResult AtomicFileWriter::commit() {
  if (finished_) return status_;
  finished_ = true;
  if (ok()) buffer_->drain();
  endWriteBack();
  // A device or a pipe may not take an fsync; what was written is there.
  if (ok() && ::fsync(fd_) != 0 && !(direct_ && (errno == EINVAL || errno == EROFS))) fail("write", errno);
  if (!ok()) {
    closeAndRemove();
    return status_;
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 && errno != EINTR) fail("write", errno);
  // A signal between the rename and the slot's release finds no file under
  // the temporary's name any more.
  if (ok() && !direct_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    status_ = Failed("replace", path_, errno);
  }
  if (ok()) {
    ForgetTemporary(slot_);
    slot_ = -1;
  }
  if (!ok()) {
    closeAndRemove();
    return status_;
  }
  if (!direct_) {
    temporary_.clear();
    Target t;
    t.path = target_;
    SplitFolder(t);
    SyncFolder(t.folder);
  }
  return status_;
}

void AtomicFileWriter::abandon() {
  finished_ = true;
  closeAndRemove();
  if (ok()) status_ = Failed("write", path_, "abandoned before it was complete");
}

void RemoveTemporariesOnSignals() {
  for (const int signal : kCleanedSignals) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int other : kCleanedSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

FileResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFileWriter writer(path);
  writer.write(bytes);
  return writer.commit();
}

FileResult CheckWritable(const std::string& path) { return TargetFailure(Resolve(path), path); }

bool NamesStandardOutput(const std::string& path) {
  const int n = DescriptorOf(path);
  if (n == 1) return true;
  struct stat named {
  }, out{};
  // Another descriptor of the same pipe or file (3>&1); a terminal is
  // shared by many and stays apart.
  return n >= 0 && ::fstat(n, &named) == 0 && ::fstat(1, &out) == 0 && !S_ISCHR(named.st_mode) &&
         named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  const bool hasA = ::stat(a.c_str(), &sa) == 0;
  const bool hasB = ::stat(b.c_str(), &sb) == 0;
  if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (hasA || hasB) return false;
  Target ta = Resolve(a), tb = Resolve(b);
  if (ta.name != tb.name || ta.name.empty()) return false;
  struct stat fa {
  }, fb{};
  return ::stat(ta.folder.c_str(), &fa) == 0 && ::stat(tb.folder.c_str(), &fb) == 0 &&
         fa.st_dev == fb.st_dev && fa.st_ino == fb.st_ino;
}

namespace {

std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

FileResult TooLarge(const std::string& path, std::size_t limit) {
  return Failed("read", path, "the file is larger than " + SizeText(limit));
}

FileResult NotRegular(const std::string& path, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return Failed("read", path, EISDIR);
  return Failed("read", path, "not a regular file");
}

}  // namespace

FileContents ReadRegularFile(const std::string& path, std::size_t limit) {
  FileContents contents;
  struct stat info {};
  // Looked at before opening, so a pipe or a device is never opened at all.
  if (::stat(path.c_str(), &info) != 0) {
    contents.status = Failed("read", path, errno);
    return contents;
  }
  if (!S_ISREG(info.st_mode)) {
    contents.status = NotRegular(path, info);
    return contents;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    contents.status = TooLarge(path, limit);
    return contents;
  }
  // Non-blocking and checked again once open, in case the name was given to
  // a pipe in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    contents.status = Failed("read", path, errno);
    return contents;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    contents.status = NotRegular(path, info);
    ::close(fd);
    return contents;
  }
  std::string bytes;
  std::array<char, 64 * 1024> chunk{};
  while (bytes.size() <= limit) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      contents.status = Failed("read", path, errno);
      break;
    }
    if (n == 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (contents.ok() && bytes.size() > limit) contents.status = TooLarge(path, limit);
  if (contents.ok()) contents.bytes = std::move(bytes);
  return contents;
}

}  // namespace corvane
