/*
 * Checks, on real files, that replacing a file leaves either the old bytes or the whole new ones,
 * that a refused or failed write gives a one-line reason, and that no temporary is left behind.
 * The fixture gives a test its own folder under the system's temporary one, and its helpers put
 * files there and read back bytes, permissions and inode. Cases that would change the whole
 * process, such as its user, mounts, file-size limit or standard output, run in a forked child
 * that sends its findings back as one string for the parent to compare. The last tests cover the
 * neighbouring helpers that compare paths, read small regular files and make paths printable.
 */
#include "core/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Declared ahead of its definition because the descriptor tests call it earlier in the file.
std::string InChild(const std::function<std::string()>& prepare, const std::function<std::string()>& body);

// A file that cannot be opened reads as an empty string, so an expected empty result would not
// tell a missing file from an empty one.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates in place, so an existing file keeps its inode and permission bits. The temporary
// stream closes at the end of the statement, so the bytes can be read back as soon as this
// returns.
void Spill(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. Links are
// followed. When stat fails the test is marked failed and the zeroed struct gives 0.
mode_t Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// The effective user is asked because permission checks go by it.
bool IsRoot() { return ::geteuid() == 0; }

// A folder of its own per test, removed with everything in it.
class AtomicFileTest : public ::testing::Test {
 protected:
  // mkdtemp overwrites the six X's in the string itself, so the pattern has to be a writable
  // buffer. dir is set only once the folder exists.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "corvane-atomic-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  // Tests leave folders without write permission, and entries cannot be removed from those. The
  // owner's bits are given back to a folder before the iterator steps into it, and only then is
  // the tree removed. Errors are ignored so that cleaning up does not fail a test.
  void TearDown() override {
    std::error_code ignored;
    for (const auto& e : fs::recursive_directory_iterator(dir, ignored)) {
      if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }

  std::string at(const std::string& name) const { return dir + "/" + name; }

  // The temporaries left in a folder; there should never be any.
  static std::vector<std::string> Leftovers(const std::string& folder) {
    // Looks only directly in the folder, not below it, and a folder that cannot be read gives an
    // empty list. The mark is searched for anywhere in the name because the target's own name
    // comes before it.
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& e : fs::directory_iterator(folder, ignored)) {
      const std::string name = e.path().filename().string();
      if (name.find(".corvane-tmp-") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  std::string dir;
};

TEST_F(AtomicFileTest, NewFileGetsTheBytesAndTheUmaskPermissions) {
  // With this umask a new file's usual 0666 becomes 0640. The old mask is put back before any
  // assertion can leave the test, since it belongs to the whole process.
  const mode_t old = ::umask(027);
  // The length 7 is given because the bytes hold a NUL, at which a plain literal would end; the
  // carriage return shows that line ends are not translated.
  const FileResult r = WriteFileAtomically(at("new.csv"), std::string("a,b\r\n\0c", 7));
  ::umask(old);
  ASSERT_TRUE(r.ok()) << r.reason();
  EXPECT_EQ(Slurp(at("new.csv")), std::string("a,b\r\n\0c", 7));
  EXPECT_EQ(Mode(at("new.csv")), 0640u);
  EXPECT_TRUE(Leftovers(dir).empty());
}

// 0604 is used because the common umask 022 would give a new file 0644, so the bits can only match
// if they were taken from the old file.
TEST_F(AtomicFileTest, ReplacingKeepsThePermissionBitsAndSwapsTheFileWhole) {
  Spill(at("old.csv"), "old contents");
  ::chmod(at("old.csv").c_str(), 0604);
  const ino_t before = Inode(at("old.csv"));
  const FileResult r = WriteFileAtomically(at("old.csv"), "new");
  ASSERT_TRUE(r.ok()) << r.reason();
  EXPECT_EQ(Slurp(at("old.csv")), "new");
  EXPECT_EQ(Mode(at("old.csv")), 0604u);
  // A new file renamed into place, not the old one truncated.
  EXPECT_NE(Inode(at("old.csv")), before);
  EXPECT_TRUE(Leftovers(dir).empty());
}

TEST_F(AtomicFileTest, StreamedFileAppearsOnlyOnCommit) {
  Spill(at("sweep.csv"), "old");
  std::string expected;
  {
    AtomicFileWriter writer(at("sweep.csv"));
    ASSERT_TRUE(writer.ok()) << writer.status().reason();
    // More than the writer buffers, in pieces of both kinds.
    for (int row = 0; row < 20000; ++row) {
      const std::string line = std::to_string(row) + ",1.25,\"x\"\n";
      // Odd rows go through the stream and even rows through write, so the final comparison also
      // proves that the two keep their order when mixed.
      if (row % 2) {
        writer.stream() << line;
      } else {
        writer.write(line);
      }
      expected += line;
    }
    const std::string temporary = writer.temporaryPath();
    // The temporary has to be in the target's own folder, since a rename works only within one
    // file system.
    EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(dir));
    // rfind from position 0 is a test for a prefix; what follows the prefix is left open.
    EXPECT_EQ(fs::path(temporary).filename().string().rfind(".sweep.csv.corvane-tmp-", 0), 0u) << temporary;
    // With all 20000 rows written but not committed, a reader of the target still sees the old
    // file.
    EXPECT_EQ(Slurp(at("sweep.csv")), "old");
    const FileResult r = writer.commit();
    ASSERT_TRUE(r.ok()) << r.reason();
    // A second commit after a successful one reports success again.
    EXPECT_TRUE(writer.commit().ok());
  }
  EXPECT_EQ(Slurp(at("sweep.csv")), expected);
  EXPECT_TRUE(Leftovers(dir).empty());
}

// The threads of this process now.
int Threads() {
  // Linux lists the count on a line such as "Threads:" followed by a tab and the number. The label
  // is 8 characters long and stoi skips the tab. Without such a line the result is -1.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return -1;
}

// A long file is handed to the disk while it is written, on a thread of
// its own that ends with the writer, committed or not, and the bytes are
// those written, in pieces larger and smaller than the write-back's.
TEST_F(AtomicFileTest, LongFileIsWrittenBackOnAThreadThatEndsWithTheWriter) {
  // Counts are compared with this one, so threads that were already running do not matter.
  const int threadsBefore = Threads();
  std::string piece(std::size_t{1} << 20, 'x');
  // The letters repeat every 23 bytes, which does not line up with offsets that are powers of two,
  // so a block written to the wrong place would show in the comparison.
  for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>('a' + i % 23);
  // The odd 12345 bytes keep the end of the file off a write-back boundary, so the last, partial
  // stretch is tested too.
  const std::size_t length = kDurableBytes + 3 * kWriteBackBytes + 12345;
  for (const bool commit : {true, false}) {
    Spill(at("long.csv"), "old");
    std::string expected;
    {
      AtomicFileWriter writer(at("long.csv"));
      for (std::size_t n = 0; expected.size() < length; ++n) {
        // Every third piece is the whole 1048576 bytes, after the cut on the next line, and the
        // two after it are 777 bytes each. The last piece is shortened to what remains, so the
        // loop ends at exactly length bytes.
        const std::size_t size = std::min(n % 3 == 0 ? piece.size() + 1 : 777, length - expected.size());
        const std::string_view bytes = std::string_view(piece).substr(0, std::min(size, piece.size()));
        writer.write(bytes);
        expected += bytes;
        // The dropped round stops just past kDurableBytes, which is enough for the thread to be
        // running when the writer is destroyed.
        if (!commit && expected.size() > kDurableBytes) break;
      }
      EXPECT_EQ(Threads(), threadsBefore + 1);
      if (commit) {
        const FileResult r = writer.commit();
        ASSERT_TRUE(r.ok()) << r.reason();
        // commit has already ended the thread; it does not wait for the destructor.
        EXPECT_EQ(Threads(), threadsBefore);
      }
    }
    EXPECT_EQ(Threads(), threadsBefore);
    EXPECT_TRUE(Leftovers(dir).empty());
    // One line serves both rounds: the file equals the new bytes exactly when they were committed.
    // Comparing to a bool also keeps many megabytes out of a failure message.
    EXPECT_EQ(Slurp(at("long.csv")) == expected, commit);
    if (!commit) {
      EXPECT_EQ(Slurp(at("long.csv")), "old");
    }
  }
}

TEST_F(AtomicFileTest, WriterDroppedOrAbandonedLeavesTheOldFile) {
  Spill(at("keep.csv"), "precious\n");
  {
    AtomicFileWriter writer(at("keep.csv"));
    writer.stream() << "half a file";
    writer.stream().flush();
    // Shows that a temporary really existed while the writer was open, without which the check
    // after the block would prove nothing.
    EXPECT_FALSE(Leftovers(dir).empty());
  }
  EXPECT_EQ(Slurp(at("keep.csv")), "precious\n");
  EXPECT_TRUE(Leftovers(dir).empty());

  AtomicFileWriter writer(at("keep.csv"));
  writer.write("other half");
  // abandon removes the temporary at once, while the writer still lives. A later commit must fail
  // with a reason that names the file, not put anything in place.
  writer.abandon();
  EXPECT_TRUE(Leftovers(dir).empty());
  const FileResult r = writer.commit();
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.reason().find("keep.csv"), std::string::npos) << r.reason();
  EXPECT_EQ(Slurp(at("keep.csv")), "precious\n");
}

TEST_F(AtomicFileTest, LinkStaysALinkAndTheFileItNamesIsReplaced) {
  fs::create_directory(at("real"));
  Spill(at("real/design.corvane"), "old");
  // The link's target is relative to the link's own folder, so the writer must resolve it from
  // there. Both folders are then searched, as the temporary could have been made in either.
  fs::create_symlink("real/design.corvane", at("link.corvane"));
  ASSERT_TRUE(WriteFileAtomically(at("link.corvane"), "new").ok());
  EXPECT_TRUE(fs::is_symlink(at("link.corvane")));
  EXPECT_EQ(Slurp(at("real/design.corvane")), "new");
  EXPECT_TRUE(Leftovers(at("real")).empty());
  EXPECT_TRUE(Leftovers(dir).empty());
}

TEST_F(AtomicFileTest, DeviceIsWrittenIntoNeverReplaced) {
  ASSERT_TRUE(WriteFileAtomically("/dev/null", "anything").ok());
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  // Had the device been replaced by a rename, this would now be a regular file.
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  // Writes to this Linux device fail with ENOSPC, which gives a full disk without filling one.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const FileResult full = WriteFileAtomically("/dev/full", "anything");
  EXPECT_FALSE(full.ok());
  EXPECT_EQ(full.reason(), std::string("cannot write /dev/full: ") + std::strerror(ENOSPC));
}

// A descriptor opened for appending to a file that holds a line already, as
// `>> log.csv` opens one; closed with the fixture.
class DescriptorPathTest : public AtomicFileTest {
 protected:
  void SetUp() override {
    AtomicFileTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // before the folder is used.
    if (HasFatalFailure()) return;
    Spill(at("log.csv"), "old line\n");
    fd = ::open(at("log.csv").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
  }
  void TearDown() override {
    if (fd >= 0) ::close(fd);
    AtomicFileTest::TearDown();
  }
  int fd = -1;
};

// Four names of one descriptor are written in turn, the last a symbolic link to it. Their lines
// must pile up after the old one, which a truncating open or a rename would lose.
TEST_F(DescriptorPathTest, IsWrittenThroughNeverReplaced) {
  const std::string n = std::to_string(fd);
  fs::create_symlink("/dev/fd/" + n, at("link"));
  const ino_t before = Inode(at("log.csv"));
  std::string expected = "old line\n";
  for (const std::string& path : {"/dev/fd/" + n, "/proc/self/fd/" + n,
                                  "/proc/" + std::to_string(::getpid()) + "/fd/" + n, at("link")}) {
    EXPECT_EQ(DescriptorOf(path), fd) << path;
    EXPECT_TRUE(CheckWritable(path).ok()) << path;
    AtomicFileWriter writer(path);
    // An empty path means there is no temporary: the bytes go straight to the descriptor.
    EXPECT_TRUE(writer.temporaryPath().empty()) << path;
    writer.stream() << "through " << path << '\n';
    ASSERT_TRUE(writer.commit().ok()) << writer.status().reason();
    expected += "through " + path + "\n";
  }
  EXPECT_EQ(Slurp(at("log.csv")), expected);
  EXPECT_EQ(Inode(at("log.csv")), before);
  EXPECT_TRUE(Leftovers(dir).empty());
  // The descriptor itself stays open and usable.
  EXPECT_EQ(::write(fd, "mine\n", 5), 5);
  EXPECT_EQ(Slurp(at("log.csv")), expected + "mine\n");
}

TEST_F(DescriptorPathTest, StandardOutputIsNamedByEveryPathOfIt) {
  // In a child whose standard output is the appended file.
  const std::string said =
      InChild([this] { return ::dup2(fd, 1) == 1 ? std::string() : std::string("no dup2"); },
              [this] {
                std::string r;
                // Each path adds its descriptor number and a sign, "1+ " when it is also
                // recognised as standard output.
                for (const char* path : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
                  r += std::to_string(DescriptorOf(path)) + (NamesStandardOutput(path) ? "+ " : "- ");
                }
                // fd has another number but is open on the same file as descriptor 1, so it counts
                // as standard output. The file's plain path on the next line does not, although it
                // leads to that file too.
                r += (NamesStandardOutput("/dev/fd/" + std::to_string(fd)) ? "same " : "other ");
                r += (NamesStandardOutput(at("log.csv")) ? "file" : "path");
                r += WriteFileAtomically("/dev/stdout", "via stdout\n").ok() ? " ok" : " failed";
                return r;
              });
  EXPECT_EQ(said, "1+ 1+ 1+ same path ok");
  EXPECT_EQ(Slurp(at("log.csv")), "old line\nvia stdout\n");
  EXPECT_TRUE(Leftovers(dir).empty());
}

TEST_F(DescriptorPathTest, ThatIsClosedOrReadOnlyIsRefusedAndNothingIsMade) {
  const int reading = ::open(at("log.csv").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reading, 0);
  const std::string readOnly = "/dev/fd/" + std::to_string(reading);
  // EBADF is what writing to a descriptor opened for reading gives. The up-front check must give
  // the same reason as the write.
  EXPECT_EQ(WriteFileAtomically(readOnly, "x").reason(),
            "cannot write " + readOnly + ": " + std::strerror(EBADF));
  EXPECT_EQ(CheckWritable(readOnly).reason(), "cannot write " + readOnly + ": " + std::strerror(EBADF));
  ::close(reading);
  // Closed, it is still that descriptor's name, and nothing is made in its
  // place.
  EXPECT_EQ(DescriptorOf(readOnly), reading);
  EXPECT_EQ(WriteFileAtomically(readOnly, "x").reason(),
            "cannot write " + readOnly + ": " + std::strerror(EBADF));
  EXPECT_EQ(Slurp(at("log.csv")), "old line\n");
  EXPECT_EQ(DescriptorOf(at("log.csv")), -1);
  EXPECT_EQ(DescriptorOf("/dev/null"), -1);
  // Another process's descriptors do not count as our own. The exception is a test that itself
  // runs as process 1, as can happen in a container.
  EXPECT_EQ(DescriptorOf("/proc/1/fd/1"), ::getpid() == 1 ? 1 : -1);
}

// A target that cannot be written, set up in the test's folder.
struct RefusedTarget {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  const char* path;              // below the test's folder
  int error;                     // errno whose text ends the reason
  bool needsNonRoot;             // permission bits do not stop root
  const char* folder = nullptr;  // the folder that refuses, when it is not the file
};

// googletest finds this by argument lookup and prints the case's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const RefusedTarget& t, std::ostream* os) { *os << t.name; }

class RefusedTargetTest : public AtomicFileTest, public ::testing::WithParamInterface<RefusedTarget> {
 protected:
  void SetUp() override {
    AtomicFileTest::SetUp();
    if (HasFatalFailure()) return;
    // old.csv goes into the locked folder before its write bit is taken away, since afterwards an
    // ordinary user could not create it.
    fs::create_directory(at("folder"));
    Spill(at("folder/old.csv"), "old bytes\n");
    Spill(at("plain"), "a file, not a folder");
    fs::create_directory(at("locked"));
    Spill(at("locked/old.csv"), "old bytes\n");
    ::chmod(at("locked").c_str(), 0555);
    Spill(at("readonly.csv"), "old bytes\n");
    ::chmod(at("readonly.csv").c_str(), 0444);
  }
};

TEST_P(RefusedTargetTest, SaysWhyAndLeavesEverythingAsItWas) {
  const RefusedTarget& t = GetParam();
  if (t.needsNonRoot && IsRoot()) GTEST_SKIP() << "running as root, permission bits do not apply";
  const std::string path = at(t.path);
  // For example, locked/new.csv gives "cannot write", the full path, the text of EACCES and then
  // the note about the folder; readonly.csv ends after the errno text.
  const std::string expected = "cannot write " + path + ": " + std::strerror(t.error) +
                               (t.folder ? " (the folder " + at(t.folder) + " takes no new file)" : "");

  const FileResult checked = CheckWritable(path);
  EXPECT_EQ(checked.reason(), expected);

  const FileResult once = WriteFileAtomically(path, "new bytes");
  EXPECT_EQ(once.reason(), expected);

  // Opening a refused target does not throw. The writer keeps the reason, its stream goes bad on
  // use, and commit repeats the reason given at the start.
  AtomicFileWriter writer(path);
  EXPECT_EQ(writer.status().reason(), expected);
  writer.stream() << "new bytes";
  EXPECT_TRUE(writer.stream().bad());
  EXPECT_EQ(writer.commit().reason(), expected);

  for (const char* old : {"folder/old.csv", "locked/old.csv", "readonly.csv"}) {
    EXPECT_EQ(Slurp(at(old)), "old bytes\n") << old;
  }
  EXPECT_TRUE(fs::is_directory(at("folder")));
  for (const char* folder : {"", "folder", "locked"}) EXPECT_TRUE(Leftovers(at(folder)).empty()) << folder;
}

// The two old files differ in who refuses. Replacing locked/old.csv needs a new file in its
// folder, so the folder is named. readonly.csv lies in a folder that would allow the rename, yet
// it is refused because its own bits forbid writing.
INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedTargetTest,
    ::testing::Values(RefusedTarget{"MissingFolder", "nowhere/out.csv", ENOENT, false},
                      RefusedTarget{"FileWhereAFolderShouldBe", "plain/out.csv", ENOTDIR, false},
                      RefusedTarget{"FolderInTheWay", "folder", EISDIR, false},
                      RefusedTarget{"TrailingSlash", "new/", EISDIR, false},
                      RefusedTarget{"FolderWithSlash", "folder/", EISDIR, false},
                      RefusedTarget{"ReadOnlyFolderNewFile", "locked/new.csv", EACCES, true, "locked"},
                      RefusedTarget{"ReadOnlyFolderOldFile", "locked/old.csv", EACCES, true, "locked"},
                      RefusedTarget{"ReadOnlyFile", "readonly.csv", EACCES, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs `body` in a child process once `prepare` has set the child up, and
// gives back what body returned, or "skip: " and what prepare returned when
// it could not.
std::string InChild(const std::function<std::string()>& prepare, const std::function<std::string()>& body) {
  // prepare and body both run after the fork, so whatever they change ends with the child. A
  // failed expectation in the child would not count in the parent, which is why bodies return text
  // to be compared here.
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  // The child leaves through _exit, so it never runs the fixture's TearDown, which would delete
  // the folder the parent is still using.
  if (pid == 0) {
    ::close(fds[0]);
    const std::string unprepared = prepare();
    const std::string said = unprepared.empty() ? body() : "skip: " + unprepared;
    (void)!::write(fds[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char chunk[512];
  // The pipe is emptied before waiting, because a child with more to say than the pipe holds would
  // otherwise block forever. The read ends only because the parent closed its own writing end
  // first.
  for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;)
    said.append(chunk, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return said;
}

// The permission cases above, for a test run as root: as an ordinary user in
// a child. A folder that takes no new file is told from a file that may not
// be written.
TEST_F(AtomicFileTest, AFolderThatRefusesIsToldFromAFileThatRefuses) {
  // old.csv is made writable for everyone, so only the folder can refuse it. The test's folder is
  // opened to 0755 because mkdtemp makes it 0700, and another user could not even reach the files.
  fs::create_directory(at("locked"));
  Spill(at("locked/old.csv"), "old bytes\n");
  Spill(at("readonly.csv"), "old bytes\n");
  ::chmod(at("readonly.csv").c_str(), 0444);
  ::chmod(at("locked/old.csv").c_str(), 0666);
  ::chmod(at("locked").c_str(), 0555);
  ::chmod(dir.c_str(), 0755);
  const std::string said = InChild(
      [] {
        // The group is changed before the user, because a process that has given up root may no
        // longer change its group. A test not run as root keeps its user and goes straight on.
        if (::geteuid() == 0 &&
            (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
          return std::string("cannot become nobody");
        return std::string();
      },
      [this] {
        std::string r;
        for (const char* path : {"locked/new.csv", "locked/old.csv", "readonly.csv"}) {
          r += WriteFileAtomically(at(path), "new").reason() + "\n";
        }
        return r;
      });
  if (said.starts_with("skip: ")) GTEST_SKIP() << said;
  const std::string denied = std::strerror(EACCES);
  // Under the switched user the test's folder takes no new file either, yet the reason for
  // readonly.csv names no folder: a file's own refusal is reported ahead of its folder's.
  EXPECT_EQ(said, "cannot write " + at("locked/new.csv") + ": " + denied + " (the folder " + at("locked") +
                      " takes no new file)\n" + "cannot write " + at("locked/old.csv") + ": " + denied +
                      " (the folder " + at("locked") + " takes no new file)\n" + "cannot write " +
                      at("readonly.csv") + ": " + denied + "\n");
  EXPECT_EQ(Slurp(at("locked/old.csv")), "old bytes\n");
}

// Files may grow to `limit` bytes at most, and the signal for exceeding it
// is ignored, so writes fail with EFBIG instead.
std::function<std::string()> SizeLimit(rlim_t limit) {
  // The limit is set inside the returned function, so it binds only the child that calls it. It
  // applies to files and not to the pipe, so the child can still answer.
  return [limit] {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit rl = {limit, limit};
    return ::setrlimit(RLIMIT_FSIZE, &rl) == 0 ? std::string() : std::string("no file-size limit");
  };
}

// A small file system of the child's own at `folder`, holding old.csv, and
// read-only when asked. Needs root (or the right to make a mount
// namespace); it disappears with the child.
std::function<std::string()> SmallFileSystem(std::string folder, bool readOnly) {
  return [folder, readOnly]() -> std::string {
    // The child gets its own table of mounts. Marking them all private next keeps the new one from
    // spreading back to the parent's.
    if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("corvane-test", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
      return std::string("no tmpfs: ") + std::strerror(errno);
    }
    // The new mount hides what the folder held, so old.csv is written after it, and before the
    // read-only remount that would refuse it.
    Spill(folder + "/old.csv", "old bytes\n");
    if (readOnly &&
        ::mount("corvane-test", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") != 0) {
      return std::string("no read-only remount: ") + std::strerror(errno);
    }
    return {};
  };
}

TEST_F(AtomicFileTest, FullDiskKeepsTheOldFileToTheByte) {
  std::string old(3000, '\0');
  // As 7 is odd, the products run through all 256 byte values, NUL and line ends among them,
  // before they repeat.
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7);
  Spill(at("out.csv"), old);
  const std::string path = at("out.csv");
  const std::string expected = "cannot write " + path + ": " + std::strerror(EFBIG);

  const std::string big(1 << 20, 'x');
  EXPECT_EQ(InChild(SizeLimit(4096), [&] { return WriteFileAtomically(path, big).reason(); }), expected);
  EXPECT_EQ(Slurp(path), old);
  EXPECT_TRUE(Leftovers(dir).empty());

  // Streamed: the failure shows on the stream and in the writer's status,
  // part-way through, and commit refuses to put the file in place.
  EXPECT_EQ(InChild(SizeLimit(4096),
                    [&] {
                      AtomicFileWriter writer(path);
                      // At most 100000 bytes are offered against a limit of 4096, and the loop
                      // stops when the stream fails. The failure has to show here, before commit
                      // is called.
                      for (int i = 0; i < 1000 && writer.stream(); ++i) writer.stream() << big.substr(0, 100);
                      if (writer.stream()) return std::string("the stream did not fail");
                      if (writer.ok()) return std::string("the status did not fail");
                      return writer.commit().reason();
                    }),
            expected);
  EXPECT_EQ(Slurp(path), old);
  EXPECT_TRUE(Leftovers(dir).empty());
}

// A real file system that is full or read-only, which stops root too.
TEST_F(AtomicFileTest, FullOrReadOnlyFileSystemKeepsTheOldFile) {
  const std::string old = at("old.csv");
  // What a write left behind, seen from inside the child.
  auto attempt = [&](const std::string& target, std::string_view bytes) {
    // The target and the view are copied because this runs after attempt has returned; the view's
    // bytes must outlive the call, as big does. The folder is inspected in the child since its
    // mount cannot be seen from outside.
    return [=, this] {
      const std::string reason = WriteFileAtomically(target, bytes).reason();
      return reason + " | " + Slurp(old) + " | " + std::to_string(Leftovers(dir).size()) + " left";
    };
  };
  // 200000 bytes cannot fit in the 64 KiB file system, while the few bytes of old.csv can.
  const std::string big(200000, 'x');
  const std::string full = InChild(SmallFileSystem(dir, false), attempt(old, big));
  if (full.rfind("skip: ", 0) == 0) GTEST_SKIP() << full;
  EXPECT_EQ(full, "cannot write " + old + ": " + std::strerror(ENOSPC) + " | old bytes\n | 0 left");

  // Both read-only runs end alike, since old.csv is there whichever file was the target.
  const std::string expected = std::string(": ") + std::strerror(EROFS) + " | old bytes\n | 0 left";
  EXPECT_EQ(InChild(SmallFileSystem(dir, true), attempt(old, "new")), "cannot write " + old + expected);
  EXPECT_EQ(InChild(SmallFileSystem(dir, true), attempt(at("new.csv"), "new")),
            "cannot write " + at("new.csv") + expected);
}

TEST_F(AtomicFileTest, CheckWritableAcceptsWhatCanBeWritten) {
  Spill(at("old.csv"), "x");
  for (const std::string& path : {at("old.csv"), at("new.csv"), std::string("/dev/null")}) {
    EXPECT_TRUE(CheckWritable(path).ok()) << path << ": " << CheckWritable(path).reason();
  }
  // The check must not create the file it was asked about.
  EXPECT_FALSE(fs::exists(at("new.csv")));
}

TEST_F(AtomicFileTest, SameFileByDeviceAndInode) {
  Spill(at("a.csv"), "x");
  fs::create_hard_link(at("a.csv"), at("hard.csv"));
  fs::create_symlink("a.csv", at("soft.csv"));
  fs::create_directory(at("sub"));
  EXPECT_TRUE(SameFile(at("a.csv"), at("./a.csv")));
  EXPECT_TRUE(SameFile(at("a.csv"), at("sub/../a.csv")));
  EXPECT_TRUE(SameFile(at("a.csv"), at("hard.csv")));
  EXPECT_TRUE(SameFile(at("soft.csv"), at("a.csv")));
  // Neither exists yet: the same folder and the same name.
  EXPECT_TRUE(SameFile(at("x.svg"), at("sub/../x.svg")));
  EXPECT_FALSE(SameFile(at("x.svg"), at("y.svg")));
  EXPECT_FALSE(SameFile(at("x.svg"), at("sub/x.svg")));
  // One exists and the other does not, so they cannot be the same.
  EXPECT_FALSE(SameFile(at("a.csv"), at("x.svg")));
  EXPECT_FALSE(SameFile(at("a.csv"), at("sub")));
}

TEST_F(AtomicFileTest, ReadRegularFileTakesOnlyASmallRegularFile) {
  Spill(at("ten"), "0123456789");
  // The limit is inclusive: ten bytes pass a limit of 10 and are refused at 9, with no partial
  // contents returned.
  FileContents ok = ReadRegularFile(at("ten"), 10);
  ASSERT_TRUE(ok.ok()) << ok.status.reason();
  EXPECT_EQ(ok.bytes, "0123456789");

  const FileContents big = ReadRegularFile(at("ten"), 9);
  EXPECT_EQ(big.status.reason(), "cannot read " + at("ten") + ": the file is larger than 9 bytes");
  EXPECT_TRUE(big.bytes.empty());

  const FileContents folder = ReadRegularFile(dir);
  EXPECT_EQ(folder.status.reason(), "cannot read " + dir + ": " + std::strerror(EISDIR));

  const FileContents missing = ReadRegularFile(at("missing"));
  EXPECT_EQ(missing.status.reason(), "cannot read " + at("missing") + ": " + std::strerror(ENOENT));

  // A pipe with no writer would block a plain read forever.
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
  const FileContents pipe = ReadRegularFile(at("pipe"));
  EXPECT_EQ(pipe.status.reason(), "cannot read " + at("pipe") + ": not a regular file");
  // This device never ends, so its kind has to be judged before reading and not by its size.
  EXPECT_EQ(ReadRegularFile("/dev/zero").status.reason(), "cannot read /dev/zero: not a regular file");
}

TEST(PrintablePath, ControlCharactersAreWrittenOut) {
  // Newline, return and tab get their letter escapes and other control characters two hex digits,
  // while the é, valid UTF-8, stays as it is.
  EXPECT_EQ(PrintablePath("a\nb\rc\td\x01\x7F/é.csv"), "a\\nb\\rc\\td\\x01\\x7F/é.csv");
}

TEST(PrintablePath, StrayBytesAreWrittenOutAndALongPathKeepsItsEnds) {
  // 0xC3 opens a two-byte character, but "(" cannot continue one, so it is written out. The same
  // byte followed by 0xA9 is a whole é and is kept.
  EXPECT_EQ(PrintablePath("/tmp/\xFF\xC3(/caf\xC3\xA9.csv"), "/tmp/\\xFF\\xC3(/café.csv");
  // Exactly kShownPathCharacters long, the longest path shown uncut.
  const std::string whole = "/" + std::string(kShownPathCharacters - 1, 'a');
  EXPECT_EQ(PrintablePath(whole), whole);
  const std::string name = "/" + std::string(79, 'e');
  // The length is 6 + 130994 + 80 = 131080 characters. The first 40 are kept, "/start" and 34
  // sevens, and the last 80, which here are the slash and the whole file name.
  const std::string path = "/start" + std::string(130994, '7') + name;
  EXPECT_EQ(PrintablePath(path), "/start" + std::string(34, '7') + "…" + name + " (131080 characters)");
  // The reason of a failed write stays a short line.
  const FileResult r = WriteFileAtomically(path, "x");
  // The shortened path takes 143 bytes, 40 + 3 for the ellipsis + 80 + 20 for the count, which
  // leaves room for the words around it.
  EXPECT_LT(r.reason().size(), 300u) << r.reason().substr(0, 300);
  EXPECT_NE(r.reason().find("…" + name + " (131080 characters): "), std::string::npos) << r.reason();
}

}  // namespace
}  // namespace corvane
