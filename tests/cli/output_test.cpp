// What corvane-cli leaves on disk and says, run as a user runs it: a table of
// command lines (exit code, first line of standard error, the files left in
// the folder), a sweep killed while it writes, a full disk (a file-size
// limit), and the CSV read back by a strict reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cli/keys.h"
#include "core/utf8.h"
#include "tests/cli/process_support.h"
#include "tests/designfile/design_schema.h"
#include "tests/sheet/sheet_checks.h"
#include "tests/support/typical_texts.h"

namespace corvane::cli {
namespace {

using ui::testing::ReadFile;
using ui::testing::ScratchDir;

struct Finished {
  int exit = -1;
  std::string out, err;
};

// Starts the program with its output going to `outPath` and `errPath`, with
// a file-size limit when `fileSizeLimit` is not 0, and `inChild` run in the
// child just before the program starts (more limits, other descriptors).
// Gives the process id.
pid_t Start(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath,
            rlim_t fileSizeLimit = 0, const std::function<void()>& inChild = {}) {
  std::vector<std::string> all = {CORVANE_CLI};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (fileSizeLimit != 0) {
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    // What a shell gives a program it starts, whatever the test runner ignores.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, SIG_DFL);
    if (inChild) inChild();
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// The program's output goes to files outside the folder under test.
class OutputFiles : public ::testing::Test {
 protected:
  Finished cli(const std::vector<std::string>& args, rlim_t fileSizeLimit = 0,
               const std::function<void()>& inChild = {}, const std::string& out = "") {
    Finished r;
    r.exit = testing::Wait(
        Start(args, out.empty() ? io.file("out") : out, io.file("err"), fileSizeLimit, inChild));
    r.out = ReadFile(io.file("out"));
    r.err = ReadFile(io.file("err"));
    return r;
  }
  void put(const std::string& name, const std::string& text) { std::ofstream(dir.file(name)) << text; }
  std::string at(const std::string& name) const { return dir.file(name); }

  ScratchDir dir, io;
};

std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

bool IsTemporaryOf(const std::string& name, const std::string& target) {
  const std::string prefix = "." + target + ".corvane-tmp-";
  return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

// --- A table of command lines ----------------------------------------------

// "{d}" in an argument stands for the folder under test.
struct Line {
  const char* name;
  std::vector<std::string> args;
  int exit;
  const char* firstErrorLine;               // a part of it; "" for an empty standard error
  std::vector<std::string> filesLeft = {};  // besides the old files, which keep their texts
  std::vector<std::string> replaced = {};   // old files with new contents
  bool usage = true;                        // whether a failure points at --help after its reason
};
void PrintTo(const Line& l, std::ostream* os) { *os << l.name; }

class CommandLine : public OutputFiles, public ::testing::WithParamInterface<Line> {};

TEST_P(CommandLine, GivesItsExitCodeItsReasonAndItsFiles) {
  const Line& l = GetParam();
  put("old.csv", "the old CSV\n");
  put("old.svg", "the old plot\n");
  std::filesystem::create_symlink(at("old.csv"), at("link.csv"));
  std::vector<std::string> args;
  for (std::string a : l.args) {
    if (const auto at = a.find("{d}"); at != std::string::npos) a.replace(at, 3, dir.path());
    args.push_back(a);
  }
  const Finished r = cli(args);
  EXPECT_EQ(r.exit, l.exit) << r.err;
  if (*l.firstErrorLine) {
    EXPECT_EQ(r.err.rfind("corvane-cli: ", 0), 0u) << r.err;
    EXPECT_NE(FirstLine(r.err).find(l.firstErrorLine), std::string::npos) << FirstLine(r.err);
    EXPECT_LT(FirstLine(r.err).size(), 400u);
    EXPECT_EQ(FirstInvalidUtf8(r.err), std::string_view::npos) << r.err;
  } else {
    EXPECT_EQ(r.err, "");
  }
  if (l.exit == 2 && l.usage) {
    EXPECT_NE(r.err.find("\ncorvane-cli: 'corvane-cli "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;
  } else if (l.exit == 2) {
    // A file that cannot be written is no misuse: its reason alone.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  std::vector<std::string> expected = {"link.csv", "old.csv", "old.svg"};
  expected.insert(expected.end(), l.filesLeft.begin(), l.filesLeft.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.names(), expected);
  auto replaced = [&](const std::string& name) {
    return std::find(l.replaced.begin(), l.replaced.end(), name) != l.replaced.end();
  };
  EXPECT_EQ(ReadFile(at("old.csv")) == "the old CSV\n", !replaced("old.csv"));
  EXPECT_EQ(ReadFile(at("old.svg")) == "the old plot\n", !replaced("old.svg"));
  EXPECT_TRUE(std::filesystem::is_symlink(at("link.csv")));
}

const std::string kLong(131000, '7');

INSTANTIATE_TEST_SUITE_P(
    Rules, CommandLine,
    ::testing::Values(
        // Safe output files: every check before any file is touched.
        Line{"SameFileByAnotherPath",
             {"sweep", "vac", "88", "90", "1", "--out", "{d}/old.csv", "--plot", "{d}/./old.csv"},
             2,
             "--out and --plot name the same file"},
        Line{"SameFileThroughALink",
             {"sweep", "vac", "88", "90", "1", "-o", "{d}/old.csv", "--plot", "{d}/link.csv"},
             2,
             "--out and --plot name the same file"},
        Line{"SameNewFileByTwoPaths",
             {"sweep", "vac", "88", "90", "1", "-o", "{d}/new.csv", "--plot", "{d}/./new.csv"},
             2,
             "--out and --plot name the same file"},
        Line{"PlotFolderMissing",
             {"sweep", "vac", "88", "90", "1", "-o", "{d}/old.csv", "--plot", "{d}/none/x.svg"},
             2,
             "none/x.svg: No such file or directory",
             {},
             {},
             false},
        Line{"OutFolderMissing",
             {"sweep", "vac", "88", "90", "1", "-o", "{d}/none/x.csv", "--plot", "{d}/old.svg"},
             2,
             "cannot write",
             {},
             {},
             false},
        Line{
            "OutIsAFolder", {"sweep", "vac", "88", "90", "1", "-o", "{d}"}, 2, "cannot write", {}, {}, false},
        Line{"BothToStandardOutput",
             {"sweep", "vac", "88", "90", "1", "--out", "-", "--plot", "-"},
             2,
             "cannot both go to standard output"},
        Line{"PlotToStandardOutput",
             {"sweep", "vac", "88", "90", "1", "--out", "{d}/old.csv", "--plot", "-"},
             0,
             "",
             {},
             {"old.csv"}},
        Line{"DashIsStandardOutput", {"sweep", "vac", "88", "90", "1", "-o", "-"}, 0, ""},
        Line{"BothReplaced",
             {"sweep", "vac", "88", "90", "1", "-o", "{d}/old.csv", "--plot", "{d}/old.svg"},
             0,
             "",
             {},
             {"old.csv", "old.svg"}},
        Line{"NewFiles",
             {"sweep", "vac", "88", "90", "1", "-o", "{d}/a.csv", "--plot", "{d}/a.svg"},
             0,
             "",
             {"a.csv", "a.svg"}},
        Line{"SweepErrorKeepsTheOldFile",
             {"sweep", "vac", "88", "90", "0", "-o", "{d}/old.csv"},
             2,
             "vac (frmFB4 Text30(0)): STEP must not be 0"},
        Line{"ReportToAMissingFolder",
             {"report", "-o", "{d}/none/sheet.html"},
             2,
             "cannot write",
             {},
             {},
             false},
        Line{"SaveToAMissingFolder",
             {"design", "--save", "{d}/none/d.corvane"},
             2,
             "cannot write",
             {},
             {},
             false},
        // Paths in messages: a long one cut to its ends, bytes that are not
        // UTF-8 written out.
        Line{"LongPathShortened",
             {"sweep", "vac", "88", "90", "1", "-o", "{d}/" + kLong + ".csv"},
             2,
             "7777.csv (131",
             {},
             {},
             false},
        Line{"PathNotUtf8Escaped",
             {"sweep", "vac", "88", "90", "1", "-o", "{d}/none/caf\xE9\xFF.csv"},
             2,
             "none/caf\\xE9\\xFF.csv: No such file or directory",
             {},
             {},
             false},
        Line{"ReportOverAnOldFile", {"report", "-o", "{d}/old.svg.html"}, 0, "", {"old.svg.html"}},
        // Clear, short errors.
        Line{"ResultKeyIsNoInput",
             {"design", "--set", "total_loss=1"},
             2,
             "total_loss (frmFB4 Text8) is a result: --set takes an input"},
        Line{"SweptKeySetAgain",
             {"sweep", "vac", "88", "90", "1", "-s", "vac=100"},
             2,
             "--set vac (frmFB4 Text30(0)) is the swept key"},
        Line{"BoundNotANumber",
             {"sweep", "vac_min", "abc", "90", "1"},
             2,
             "vac_min (frmFB Text1(0)): FROM 'abc' is not a number"},
        Line{"LongTextShortened",
             {"design", "--set", "vac_min=" + kLong},
             1,
             "vac_min (frmFB Text1(0)): \"77777777777777777777…77777777777777777777\" (131000 characters) is "
             "not a number"},
        Line{"LongUnknownKeyShortened",
             {"design", "--set", kLong + "=1"},
             2,
             "unknown key '77777777777777777777…77777777777777777777' (131000 characters)"},
        Line{"UnknownColumns",
             {"sweep", "vac", "88", "90", "1", "--columns", "wide"},
             2,
             "unknown columns 'wide'"},
        Line{"ColumnsGivenTwice",
             {"sweep", "vac", "88", "90", "1", "--columns", "keys", "--columns=exact"},
             2,
             "--columns is given twice"},
        // --strict: a message a window would have shown fails the run.
        Line{"RefusedBoundCarriesOn", {"design", "-s", "efficiency=1"}, 0, ""},
        Line{"RefusedBoundStrict",
             {"design", "-s", "efficiency=1", "--strict"},
             1,
             "--strict: a window would have shown \"This value should be smaller than 1\""},
        Line{"RangeHintStrict",
             {"design", "-s", "k1=1.5", "--strict"},
             1,
             "--strict: a window would have shown \"Pls Type The Correct K1 Value between (0-1)\""},
        Line{"StrictWithoutMessages", {"design", "--strict"}, 0, ""},
        Line{"SweepStrict",
             {"sweep", "vac", "88", "89", "1", "-s", "k1=1.5", "--strict", "-o", "{d}/old.csv"},
             1,
             "--strict: 2 of 2 points showed messages",
             {},
             {"old.csv"}},
        Line{"ReportStrict",
             {"report", "-s", "efficiency=1", "--strict", "-o", "{d}/s.html"},
             1,
             "--strict: a window would have shown",
             {"s.html"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Killed and out of space -----------------------------------------------

TEST_F(OutputFiles, AKilledSweepLeavesTheOldFileAndOnlyARecognisableTemporary) {
  put("old.csv", "the old CSV\n");
  const pid_t pid =
      Start({"sweep", "vac", "88", "265", "0.0005", "-o", at("old.csv")}, io.file("out"), io.file("err"));
  // Kill it once the new CSV has begun.
  std::string temporary;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (temporary.empty() && std::chrono::steady_clock::now() < deadline) {
    for (const std::string& n : dir.names()) {
      if (IsTemporaryOf(n, "old.csv") && std::filesystem::file_size(at(n)) > 0) temporary = n;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(pid, SIGKILL);
  EXPECT_EQ(testing::Wait(pid), 128 + SIGKILL);
  ASSERT_FALSE(temporary.empty()) << "the sweep wrote nothing within 30 s";
  EXPECT_EQ(ReadFile(at("old.csv")), "the old CSV\n");
  for (const std::string& n : dir.names()) {
    EXPECT_TRUE(n == "old.csv" || IsTemporaryOf(n, "old.csv")) << n;
  }
}

TEST_F(OutputFiles, AFullDiskLeavesTheOldFileAndNoTemporary) {
  put("old.csv", "the old CSV\n");
  const Finished r = cli({"sweep", "vac", "88", "265", "0.01", "-o", at("old.csv")}, 64 * 1024);
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;  // the reason, not the usage
  EXPECT_NE(FirstLine(r.err).find("cannot write " + at("old.csv")), std::string::npos) << r.err;
  EXPECT_NE(FirstLine(r.err).find("File too large"), std::string::npos) << r.err;
  EXPECT_EQ(dir.names(), std::vector<std::string>{"old.csv"});
  EXPECT_EQ(ReadFile(at("old.csv")), "the old CSV\n");
}

// --- Signals ------------------------------------------------------------------

// Ctrl+C (to the whole process group, as a terminal sends it), SIGTERM and
// SIGHUP during a long sweep: the old file keeps its bytes, the temporary is
// removed and the program ends of the signal.
TEST_F(OutputFiles, ASignalLeavesTheOldFileAndNoTemporary) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    put("old.csv", "the old CSV\n");
    const pid_t pid = Start({"sweep", "vac", "88", "265", "0.0005", "-o", at("old.csv")}, io.file("out"),
                            io.file("err"), 0, [] { setsid(); });
    std::string temporary;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (temporary.empty() && std::chrono::steady_clock::now() < deadline) {
      for (const std::string& n : dir.names()) {
        std::error_code ec;
        if (IsTemporaryOf(n, "old.csv") && std::filesystem::file_size(at(n), ec) > 0) temporary = n;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(signal == SIGINT ? -pid : pid, signal);
    EXPECT_EQ(testing::Wait(pid), 128 + signal) << strsignal(signal);
    ASSERT_FALSE(temporary.empty()) << "the sweep wrote nothing within 30 s";
    EXPECT_EQ(dir.names(), std::vector<std::string>{"old.csv"}) << strsignal(signal);
    EXPECT_EQ(ReadFile(at("old.csv")), "the old CSV\n");
    EXPECT_EQ(ReadFile(io.file("err")), "") << strsignal(signal);
  }
}

// --- Standard output -------------------------------------------------------------

// Every command's standard output is flushed and checked: a full device, a
// full disk (a file-size limit) or a pipe whose reader has gone (SIGPIPE
// ignored) is exit 2 with one line naming the cause.
TEST_F(OutputFiles, StandardOutputThatCannotBeWrittenIsAFailure) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::vector<std::vector<std::string>> lines = {{"design"},
                                                       {"design", "-f", "json"},
                                                       {"keys"},
                                                       {"keys", "--format", "json"},
                                                       {"--help"},
                                                       {"--version"},
                                                       {"-V"},
                                                       {"design", "--help"},
                                                       {"sweep", "--help"},
                                                       {"sweep", "vac", "88", "90", "1"},
                                                       {"report", "--help"},
                                                       {"design", "--analysis"},
                                                       {"cores"},
                                                       {"materials", "--format", "json"},
                                                       {"optimize", "--vary", "n=4:5:1"},
                                                       {"optimize", "--help"}};
  const std::string full =
      std::string("corvane-cli: cannot write to standard output: ") + std::strerror(ENOSPC);
  for (const auto& args : lines) {
    const Finished r = cli(args, 0, {}, "/dev/full");
    const std::string shown = args[0] + (args.size() > 1 ? " " + args[1] : "");
    EXPECT_EQ(r.exit, 2) << shown;
    const std::string expected =
        args[0] == "sweep" && args.size() > 2
            ? "corvane-cli: cannot write the CSV to standard output: " + std::string(std::strerror(ENOSPC)) +
                  "\n"
            : full + "\n";
    EXPECT_EQ(r.err, expected) << shown;
  }
  // A file of standard output on a disk that fills up.
  const Finished limited = cli({"design", "-f", "json"}, 2000, {}, at("out.json"));
  EXPECT_EQ(limited.exit, 2);
  EXPECT_EQ(limited.err,
            std::string("corvane-cli: cannot write to standard output: ") + std::strerror(EFBIG) + "\n");
  // A pipe nobody reads any more, its signal ignored as some shells and
  // services set it.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const Finished piped = cli({"keys"}, 0, [&] {
    std::signal(SIGPIPE, SIG_IGN);
    dup2(fds[1], 1);
  });
  close(fds[1]);
  EXPECT_EQ(piped.exit, 2);
  EXPECT_EQ(piped.err,
            std::string("corvane-cli: cannot write to standard output: ") + std::strerror(EPIPE) + "\n");
}

// --out /dev/stdout, /dev/fd/N or /proc/self/fd/N is written through the
// descriptor: `>> log.csv` appends to log.csv instead of losing its lines.
TEST_F(OutputFiles, ADescriptorPathIsWrittenThroughNeverReplaced) {
  const std::string log = at("log.csv");
  auto appendingTo = [&](int fd) {
    return [log, fd] {
      const int opened = open(log.c_str(), O_WRONLY | O_APPEND);
      dup2(opened, fd);
    };
  };
  const std::vector<std::string> args = {"sweep", "vac", "88", "90", "1"};
  const Finished plain = cli(args);
  ASSERT_EQ(plain.exit, 0) << plain.err;
  for (const char* path : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/dev/fd/3"}) {
    put("log.csv", "the old line\n");
    std::vector<std::string> withOut = args;
    withOut.insert(withOut.end(), {"--out", path});
    const int fd = std::string(path) == "/dev/fd/3" ? 3 : 1;
    const Finished r = cli(withOut, 0, appendingTo(fd));
    EXPECT_EQ(r.exit, 0) << path << ": " << r.err;
    EXPECT_EQ(ReadFile(log), "the old line\n" + plain.out) << path;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"log.csv"}) << path;
  }
  // design --save through a descriptor of its own.
  put("log.csv", "the old line\n");
  const Finished saved = cli({"design", "--save", "/dev/fd/3"}, 0, appendingTo(3));
  EXPECT_EQ(saved.exit, 0) << saved.err;
  EXPECT_EQ(ReadFile(log).substr(0, 13), "the old line\n");
  EXPECT_NE(ReadFile(log).find("\"format\": \"corvane-design\""), std::string::npos);
  EXPECT_EQ(ui::testing::DesignSchemaFaultsOfBytes({ReadFile(log).substr(13)}), "");
}

// Such a path is standard output for the checks of what may go there: the
// CSV and the plot cannot both, nor --save beside the design's own output.
TEST_F(OutputFiles, ADescriptorPathOfStandardOutputCountsAsStandardOutput) {
  const std::vector<std::vector<std::string>> lines = {
      {"sweep", "vac", "88", "90", "1", "--out", "/dev/stdout", "--plot", "-"},
      {"sweep", "vac", "88", "90", "1", "--out", "-", "--plot", "/proc/self/fd/1"},
      {"sweep", "vac", "88", "90", "1", "--out", "/dev/fd/3", "--plot", "-"},
      {"design", "--save", "/dev/stdout"},
  };
  for (const auto& args : lines) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Standard output a pipe, and descriptor 3 the same pipe (3>&1).
    const pid_t pid = Start(args, io.file("out"), io.file("err"), 0, [&] {
      dup2(fds[1], 1);
      dup2(fds[1], 3);
    });
    close(fds[1]);
    std::string piped;
    char chunk[4096];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;)
      piped.append(chunk, static_cast<std::size_t>(n));
    close(fds[0]);
    EXPECT_EQ(testing::Wait(pid), 2) << args.back();
    EXPECT_EQ(piped, "") << args.back();
    const std::string err = FirstLine(ReadFile(io.file("err")));
    EXPECT_TRUE(err.find("cannot both go to standard output") != std::string::npos ||
                err.find("--save needs a file name, not standard output") != std::string::npos)
        << err;
  }
}

// --- Limits on threads ---------------------------------------------------------

// Threads that cannot start (a limit on tasks or on address space) leave
// their points to those that could: the sweep completes, never aborts, and
// leaves no temporary.
TEST_F(OutputFiles, ThreadsThatCannotStartLeaveTheirShareToTheOthers) {
  const Finished plain = cli({"sweep", "vac", "88", "265", "0.05", "--jobs", "1"});
  ASSERT_EQ(plain.exit, 0);
  struct Limit {
    const char* name;
    std::function<void()> set;
  };
  const std::string folder = dir.path();
  std::vector<Limit> limits = {
      {"ulimit -u 30 as an ordinary user",
       [folder] {
         chmod(folder.c_str(), 0777);
         if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(125);
         const rlimit tasks{30, 30};
         if (setrlimit(RLIMIT_NPROC, &tasks) != 0) _exit(125);
       }},
  };
#if !defined(__SANITIZE_ADDRESS__)
  // The address sanitizer needs far more address space than any such limit.
  limits.push_back({"ulimit -v 700000", [] {
                      const rlimit space{700000 * 1024, 700000 * 1024};
                      if (setrlimit(RLIMIT_AS, &space) != 0) _exit(125);
                    }});
#endif
  for (const Limit& limit : limits) {
    for (const char* jobs : {"100", ""}) {
      std::vector<std::string> args = {"sweep", "vac", "88", "265", "0.05", "-o", at("keep.csv")};
      if (*jobs) args.insert(args.end(), {"--jobs", jobs});
      const Finished r = cli(args, 0, limit.set);
      if (r.exit == 125) GTEST_SKIP() << limit.name << ": cannot be set up here";
      EXPECT_EQ(r.exit, 0) << limit.name << ", --jobs " << jobs << ": " << r.err;
      EXPECT_EQ(r.err, "") << limit.name;
      EXPECT_EQ(ReadFile(at("keep.csv")), plain.out) << limit.name << ", --jobs " << jobs;
      EXPECT_EQ(dir.names(), std::vector<std::string>{"keep.csv"}) << limit.name;
    }
  }
}

// --- The CSV read back -------------------------------------------------------

// A strict RFC 4180 reader of a CSV whose every record is one line ending in
// "\n": a quote only opens a field and closes it before "," or the line end,
// a quote inside is doubled, and no CR or LF stands anywhere inside a record.
std::vector<std::vector<std::string>> ReadLines(const std::string& csv) {
  if (!csv.empty() && csv.back() != '\n') throw std::runtime_error("the last record has no line end");
  std::vector<std::vector<std::string>> records;
  std::size_t start = 0;
  while (start < csv.size()) {
    const std::size_t end = csv.find('\n', start);
    const std::string line = csv.substr(start, end - start);
    start = end + 1;
    if (line.find('\r') != std::string::npos) throw std::runtime_error("a CR in line " + line);
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '"' && fields.back().empty()) {
        for (++i;; ++i) {
          if (i >= line.size()) throw std::runtime_error("an unclosed quote in " + line);
          if (line[i] == '"') {
            if (i + 1 < line.size() && line[i + 1] == '"') {
              fields.back() += '"';
              ++i;
              continue;
            }
            ++i;
            break;
          }
          fields.back() += line[i];
        }
        if (i < line.size() && line[i] != ',') throw std::runtime_error("text after a quote in " + line);
      } else if (line[i] == ',') {
        fields.emplace_back();
        ++i;
      } else if (line[i] == '"') {
        throw std::runtime_error("a quote inside a field in " + line);
      } else {
        fields.back() += line[i++];
      }
    }
    records.push_back(std::move(fields));
  }
  return records;
}

TEST_F(OutputFiles, TheCsvHasOneRecordPerLineNamedByKey) {
  const Finished r = cli({"sweep", "vac", "88", "265", "1", "-o", at("losses.csv")});
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string csv = ReadFile(at("losses.csv"));
  const auto records = ReadLines(csv);
  ASSERT_EQ(records.size(), 178u + 1);
  std::vector<std::string> header = {"swept"};
  for (const Key* k : AllKeys()) header.push_back(k->key);
  header.push_back("messages");
  header.push_back("feasible");
  EXPECT_EQ(records[0], header);
  for (std::size_t i = 1; i < records.size(); ++i) {
    ASSERT_EQ(records[i].size(), header.size()) << i;
    EXPECT_EQ(records[i][0], std::to_string(87 + i));
  }
  auto column = [&](const char* key) {
    return std::find(header.begin(), header.end(), key) - header.begin();
  };
  EXPECT_EQ(records[1][column("vac")], "88");
  EXPECT_EQ(records[1][column("bw")], "7.8");  // the box holds "7.8\r\n"
  EXPECT_EQ(records[1][column("mode")], "CCM");
  EXPECT_EQ(records[1][column("total_loss")], corvane::testing::TypicalTextOf("total_loss"));
  // The typical design runs its windings above 6 A/mm2.
  EXPECT_EQ(records[1][column("feasible")], "0");
}

TEST_F(OutputFiles, TheCsvNeverHandsASpreadsheetAFormula) {
  const Finished r = cli({"sweep", "vac", "88", "89", "1", "-s", "bobbin==HYPERLINK(\"x\")", "-s",
                          "t_bridge=-3,5", "-s", "r_sense=@SUM(1)", "-s", "vd=-0.6"});
  const auto records = ReadLines(r.out);
  ASSERT_EQ(records.size(), 3u);
  auto cell = [&](const char* key) {
    return records[1][std::find(records[0].begin(), records[0].end(), key) - records[0].begin()];
  };
  EXPECT_EQ(cell("bobbin"), "'=HYPERLINK(\"x\")");
  EXPECT_EQ(cell("t_bridge"), "'-3,5");
  EXPECT_EQ(cell("r_sense"), "'@SUM(1)");
  EXPECT_EQ(cell("vd"), "-0.6");
}

TEST_F(OutputFiles, APlotThatCannotBeWrittenAfterTheCsvWentToStandardOutputIsNamed) {
  put("old.svg", "the old plot\n");
  // The CSV of three points (about 2 KB) fits under the limit, the plot
  // (about 5 KB) does not.
  const Finished r = cli({"sweep", "vac", "88", "90", "1", "--plot", at("old.svg")}, 3000);
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(ReadLines(r.out).size(), 4u);
  const std::string first = FirstLine(r.err);
  EXPECT_NE(first.find("the plot was not written (cannot write " + at("old.svg")), std::string::npos)
      << first;
  EXPECT_NE(first.find("the CSV on standard output is complete"), std::string::npos) << first;
  EXPECT_EQ(dir.names(), std::vector<std::string>{"old.svg"});
  EXPECT_EQ(ReadFile(at("old.svg")), "the old plot\n");
}

}  // namespace
}  // namespace corvane::cli
