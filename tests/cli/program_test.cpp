// The corvane-cli program itself, run as a user runs it: its exit codes, its
// usage errors, the files it writes and what it links.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "tests/cli/process_support.h"
#include "tests/cli/test_support.h"
#include "tests/scratch_dir.h"

// Starts the built command-line program as a child process and checks what a user would notice:
// the exit code, both output streams and the files left behind. Most tests call Cli, which passes
// on to RunProgram; that sends the child's streams to files in a scratch folder, waits through
// testing::Wait and hands back a Result. Two tables of command lines drive the parameterised
// suites, and single tests cover the rest. The child gets this process's environment as it stands
// at the spawn, so a test shapes the child's by changing its own first. The terminal test spawns
// for itself, because it needs standard error on a pseudo-terminal.
extern char** environ;

namespace corvane::cli {
namespace {

struct Result {
  // Stays -1 when the program could not be started, and is -1 as well when Wait gave up on it. A
  // program that ended by itself or by a signal gives 0 or more, so a negative value cannot be
  // mistaken for a real exit code.
  int exit = -1;
  std::string out, err;
};

// Reads in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, just as an empty file does; a caller that has to tell the two apart must check in
// another way.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs `program` with `args`, its output captured; a run that takes longer
// than a minute is killed and fails the test.
Result RunProgram(const std::string& program, const std::vector<std::string>& args) {
  const corvane::tests::ScratchDir io("corvane-cli");
  if (!io.ok()) {
    ADD_FAILURE() << "cannot make a temporary folder";
    return {};
  }
  // Files rather than pipes: nothing reads the output while Wait polls for the end, and a child
  // that filled a pipe would block until the minute ran out.
  const std::string outPath = io.file("out"), errPath = io.file("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is at its end from the start, so a program that tried to read would not hang on
  // the terminal of the test run.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The array points into `program` and `args` without copying, so both must stay unchanged until
  // the spawn has returned. The casts are there because posix_spawnp takes char* const[]; the
  // closing nullptr marks the end of the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The "p" variant searches PATH for a name without a slash, which is how "ldd" is found; a path
  // with a slash is taken as it is. The error comes back as the return value, so 0 is the only
  // success.
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Result r;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return r;
  }
  r.exit = testing::Wait(pid);
  // Wait has already killed the program and recorded the failure, so the partial output is left
  // out and the caller sees empty strings.
  if (r.exit < 0) return r;
  r.out = Slurp(outPath);
  r.err = Slurp(errPath);
  return r;
}

Result Cli(const std::vector<std::string>& args) { return RunProgram(CORVANE_CLI, args); }

// Without a newline, find gives npos and substr returns the whole string, so unterminated or empty
// text passes through unchanged.
std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// One wrong command line and the complaint it must cause. The name becomes part of the test's
// name, so it has to be unique in the table and made of letters, digits or underscores.
struct Misuse {
  const char* name;
  std::vector<std::string> args;
  // Looked for anywhere in the first line of standard error, so it can be just the part of the
  // message that matters.
  const char* reason;
  bool usage = true;  // false for a file that cannot be written: its reason alone, no pointer
};
// GoogleTest finds this by argument-dependent lookup and uses it in its messages; without it a
// failing case would be shown as raw bytes. It must stay in the namespace of the type it prints.
void PrintTo(const Misuse& p, std::ostream* os) { *os << p.name; }

class Misused : public ::testing::TestWithParam<Misuse> {};

// Two lines on standard error: the reason, and where the command's options
// are told (the commands', before a command is known).
TEST_P(Misused, ExitsWithTwoAOneLineReasonAndAPointerToTheHelp) {
  const Misuse& m = GetParam();
  const Result r = Cli(m.args);
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.out, "");
  const std::string first = FirstLine(r.err);
  // With a start position of 0, rfind can match only at the very beginning, so this asks whether
  // the line starts with the prefix. The same idiom serves further down.
  EXPECT_EQ(first.rfind("corvane-cli: ", 0), 0u) << first;
  EXPECT_NE(first.find(m.reason), std::string::npos) << first;
  if (!m.usage) {
    // A file that cannot be written is no misuse: its reason alone.
    EXPECT_EQ(r.err, first + "\n");
    return;
  }
  const std::string command = m.args.empty() ? "" : m.args.front();
  // The commands whose errors are expected to point to their own help. Anything else, such as
  // "plot" or no argument at all, is expected to point to the general help. A new case for a
  // command outside this list needs the command added here first, if its errors name its own help.
  const bool known = command == "design" || command == "sweep" || command == "report" ||
                     command == "export" || command == "keys";
  const std::string pointer = known ? "corvane-cli: 'corvane-cli " + command + " --help' lists its options"
                                    : "corvane-cli: 'corvane-cli --help' lists the commands";
  // Compares all of standard error, so a third line or a missing final newline fails too. For
  // {"sweep", "vac", "88", "265"} the second line must read: corvane-cli: 'corvane-cli sweep
  // --help' lists its options.
  EXPECT_EQ(r.err, first + "\n" + pointer + "\n");
  // What the pointer names answers.
  const Result help =
      Cli(known ? std::vector<std::string>{command, "--help"} : std::vector<std::string>{"--help"});
  EXPECT_EQ(help.exit, 0);
  EXPECT_NE(help.out.find(known ? "corvane-cli " + command : "usage: corvane-cli"), std::string::npos)
      << help.out;
}

// The folder in this path is not there, so a file below it cannot be created whoever runs the
// tests; a folder that merely forbids writing would not stop root.
const std::string kNoDir = "/nonexistent-corvane-dir/x";

// The limit cases are chosen to sit on one side of a single rule. Vac from 1 to 1000 with n from 1
// to 2000 makes 2,000,000 points, over the default 1,000,000; ten values by ten make 100, one more
// than the given 99. The seven keys have two values each, so 2^7 = 128 points stay far below the
// point limit and only the number of keys can be refused.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Misused,
    ::testing::Values(
        Misuse{"NoCommand", {}, "no command"}, Misuse{"UnknownCommand", {"plot"}, "unknown command 'plot'"},
        Misuse{"UnknownKey", {"design", "--set", "volts=1"}, "unknown key 'volts'"},
        Misuse{"SetWithoutEquals", {"design", "--set", "vac"}, "malformed --set 'vac'"},
        Misuse{"SetWithoutKey", {"design", "--set", "=88"}, "malformed --set '=88'"},
        Misuse{"SetWithoutArgument", {"design", "--set"}, "--set needs a value"},
        Misuse{"UnknownFormat", {"design", "--format", "xml"}, "unknown format 'xml'"},
        Misuse{"FormatTwice", {"design", "--format", "json", "--format=text"}, "--format is given twice"},
        Misuse{"UnknownOption", {"design", "--verbose"}, "unknown option '--verbose'"},
        Misuse{"StrayArgument", {"design", "vac=88"}, "unexpected argument 'vac=88'"},
        Misuse{"DoubleDashEndsTheOptions", {"design", "--", "--set"}, "unexpected argument '--set'"},
        Misuse{"ShortSetWithoutArgument", {"design", "-s"}, "--set needs a value"},
        Misuse{"KeysWithShortSet", {"keys", "-s", "vac=88"}, "keys takes no -s option"},
        Misuse{"KeysWithSet", {"keys", "--set", "vac=88"}, "keys takes no --set option"},
        Misuse{"SweepTooFewArguments", {"sweep", "vac", "88", "265"}, "sweep needs KEY FROM TO STEP"},
        Misuse{"SweepTooManyArguments", {"sweep", "vac", "88", "265", "1", "2"}, "unexpected argument '2'"},
        Misuse{"SweepUnknownKey", {"sweep", "volts", "88", "265", "1"}, "unknown key 'volts'"},
        Misuse{"SweepFromNotANumber", {"sweep", "vac", "low", "265", "1"}, "FROM 'low' is not a number"},
        Misuse{"SweepStepZero", {"sweep", "vac", "88", "265", "0"}, "STEP must not be 0"},
        Misuse{"SweepStepWrongSign", {"sweep", "vac", "88", "265", "-1"}, "leads away"},
        Misuse{"SweepTooManyPoints", {"sweep", "vac", "0", "2e6", "1"}, "more than 1000000 points"},
        Misuse{
            "SweepSetsItsOwnKey", {"sweep", "vac", "88", "90", "1", "--set", "vac=100"}, "is the swept key"},
        Misuse{"SweepWithFormat",
               {"sweep", "vac", "88", "90", "1", "--format", "json"},
               "sweep takes no --format"},
        Misuse{"CsvCannotBeWritten",
               {"sweep", "vac", "88", "90", "1", "--out", kNoDir + ".csv"},
               "cannot write",
               false},
        Misuse{"PlotCannotBeWritten",
               {"sweep", "vac", "88", "90", "1", "--plot", kNoDir + ".svg"},
               "cannot write",
               false},
        Misuse{"PlotIsADirectory",
               {"sweep", "vac", "88", "90", "1", "--plot", "/"},
               "cannot write /: Is a directory",
               false},
        Misuse{
            "BothFilesTheSame", {"sweep", "vac", "88", "90", "1", "--out", "x", "--plot", "x"}, "same file"},
        Misuse{
            "JobsZero", {"sweep", "vac", "88", "90", "1", "--jobs", "0"}, "--jobs '0': at least one thread"},
        Misuse{"JobsNotANumber", {"sweep", "vac", "88", "90", "1", "--jobs", "all"}, "--jobs 'all'"},
        Misuse{"ShardZero", {"sweep", "vac", "88", "90", "1", "--shard", "0/3"}, "--shard '0/3'"},
        Misuse{"ShardBeyondItsCount", {"sweep", "vac", "88", "90", "1", "--shard", "4/3"}, "--shard '4/3'"},
        Misuse{"ShardOfNone", {"sweep", "vac", "88", "90", "1", "--shard", "1/0"}, "--shard '1/0'"},
        Misuse{"ShardMalformed", {"sweep", "vac", "88", "90", "1", "--shard", "2"}, "--shard '2' is not K/N"},
        Misuse{
            "VaryMalformed", {"sweep", "--vary", "vac=88:90"}, "--vary 'vac=88:90' is not KEY=FROM:TO:STEP"},
        Misuse{"VaryWithoutKey", {"sweep", "--vary", "=88:90:1"}, "--vary '=88:90:1' is not"},
        Misuse{"VaryUnknownKey", {"sweep", "--vary", "volts=1:2:1"}, "--vary 'volts=1:2:1': unknown key"},
        Misuse{"VaryBadStep",
               {"sweep", "--vary", "vac=88:90:0"},
               "--vary 'vac=88:90:0': vac (frmFB4 Text30(0)): STEP must not be 0"},
        Misuse{"VaryTwice",
               {"sweep", "--vary", "vac=88:90:1", "--vary", "vac=1:2:1"},
               "--vary vac (frmFB4 Text30(0)) is varied twice"},
        Misuse{"VaryAlsoSet",
               {"sweep", "--vary", "vac=88:90:1", "--set", "vac=100"},
               "--set vac (frmFB4 Text30(0)) is also given with --vary"},
        Misuse{"VaryBesideRange", {"sweep", "vac", "88", "90", "1", "--vary", "n=2:3:1"}, "beside --vary"},
        Misuse{"GridOverTheLimit",
               {"sweep", "--vary", "vac=1:1000:1", "--vary", "n=1:2000:1"},
               "--vary: the grid has more than 1000000 points (--max-points)"},
        Misuse{"GridOverAGivenLimit",
               {"sweep", "--vary", "vac=1:10:1", "--vary", "n=1:10:1", "--max-points", "99"},
               "more than 99 points"},
        Misuse{"SevenKeys",
               {"sweep", "--vary", "vac=1:2:1", "--vary", "n=1:2:1", "--vary", "ae=1:2:1", "--vary",
                "vds=1:2:1", "--vary", "k1=1:2:1", "--vary", "k2=1:2:1", "--vary", "dm=0.1:0.2:0.1"},
               "--vary: at most 6 keys"},
        Misuse{"MaxPointsZero", {"sweep", "vac", "88", "90", "1", "--max-points", "0"}, "--max-points '0'"},
        Misuse{"PlotOfAGrid",
               {"sweep", "--vary", "vac=88:90:1", "--vary", "n=2:3:1", "--plot", "x.svg"},
               "--plot draws a sweep of one key"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Outcome {
  const char* name;
  std::vector<std::string> args;
  int exit;
};
void PrintTo(const Outcome& p, std::ostream* os) { *os << p.name; }

class ExitCode : public ::testing::TestWithParam<Outcome> {};

TEST_P(ExitCode, TellsWhetherEveryWalkReachedPageFourComplete) {
  const Result r = Cli(GetParam().args);
  EXPECT_EQ(r.exit, GetParam().exit) << r.err;
  // Holds for the failing runs as well: a run that ends with 1 must still have printed its result,
  // and says on standard error what was short.
  EXPECT_FALSE(r.out.empty());
  if (GetParam().exit == 0) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.err.rfind("corvane-cli: ", 0), 0u) << r.err;
  }
}

// The sweep of bw visits 3.9, 4.9, 5.9, 6.9 and 7.9. Its first point is the value that GateRefused
// stops on, so the case shows that one stopped point is enough for exit code 1. ShortOut names
// /dev/stdout as its file because the test wants something on standard output.
INSTANTIATE_TEST_SUITE_P(
    Runs, ExitCode,
    ::testing::Values(Outcome{"DefaultDesign", {"design"}, 0},
                      Outcome{"DefaultDesignJson", {"design", "--format=json"}, 0},
                      Outcome{"RefusedValueCarriesOn", {"design", "--set", "efficiency=1"}, 0},
                      Outcome{"GateRefused", {"design", "--set", "bw=3.9"}, 1},
                      Outcome{"CalculationShort", {"design", "--set=rds_on=x"}, 1},
                      Outcome{"Sweep", {"sweep", "vac", "88", "100", "1"}, 0},
                      Outcome{"SweepWithAStoppedPoint", {"sweep", "bw", "3.9", "7.9", "1"}, 1},
                      Outcome{"Keys", {"keys"}, 0}, Outcome{"Help", {"--help"}, 0},
                      Outcome{"HelpOfACommand", {"sweep", "--help"}, 0},
                      Outcome{"ShortOptions", {"design", "-fjson", "-s", "vac=110", "-s", "n=6"}, 0},
                      Outcome{"ShortOut", {"sweep", "vac", "88", "90", "1", "-o", "/dev/stdout"}, 0},
                      Outcome{"Version", {"-V"}, 0}, Outcome{"LongVersion", {"--version"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Help, PrintsTheUsageOfEveryCommand) {
  const Result r = Cli({"--help"});
  for (const char* line :
       {"corvane-cli design [--set KEY=TEXT]... [--core SHAPE] [--material NAME]",
        "corvane-cli sweep KEY FROM TO STEP [--set KEY=TEXT]... [--out FILE.csv] [--plot FILE.svg]",
        "corvane-cli keys", "corvane-cli cores", "corvane-cli materials"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  }
}

TEST(Help, OfACommandListsItsOptionsAndExamples) {
  const Result r = Cli({"sweep", "-h"});
  EXPECT_EQ(r.exit, 0);
  for (const char* part : {"-s,--set KEY=TEXT", "-o,--out FILE.csv", "--plot FILE.svg", "Examples:"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part << " in\n" << r.out;
  }
  // Compared in full, so a change of the program's version has to be made here as well.
  EXPECT_EQ(Cli({"--version"}).out, "corvane-cli 1.0.0\n");
}

TEST(SweepFiles, GoWhereTheyAreAskedAndNothingElseToStandardOutput) {
  const corvane::tests::ScratchDir dir("corvane-sweep-files");
  ASSERT_TRUE(dir.ok());
  const std::string csv = dir.file("sweep-files.csv"), svg = dir.file("sweep-files.svg");
  const Result r = Cli({"sweep", "vac", "88", "265", "1", "--out", csv, "--plot", svg});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out, "");
  // From 88 to 265 in steps of 1 there are 265 - 88 + 1 = 178 points; the table has one row more
  // than that.
  EXPECT_EQ(testing::ParseCsv(Slurp(csv)).size(), 179u);
  EXPECT_EQ(testing::ParseXml(Slurp(svg)).front().name, "svg");
}

TEST(SweepFiles, ThatCannotBeWrittenStopTheSweepBeforeItsFirstPoint) {
  const corvane::tests::ScratchDir dir("corvane-sweep-files");
  ASSERT_TRUE(dir.ok());
  const std::string csv = dir.file("not-written.csv");
  // From 0 to 999999 there are exactly 1,000,000 points, which is not more than the limit, so the
  // range itself is accepted and only the plot's path can be refused. The CSV path could be
  // written, which is why the folder must be checked: no CSV may be left there either.
  const Result r = Cli({"sweep", "vac", "0", "999999", "1", "--out", csv, "--plot", kNoDir + ".svg"});
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(FirstLine(r.err).find("cannot write " + kNoDir + ".svg"), std::string::npos) << r.err;
  EXPECT_TRUE(dir.names().empty());
}

TEST(Program, LinksNoGuiLibrary) {
  const Result r = RunProgram("ldd", {CORVANE_CLI});
  ASSERT_EQ(r.exit, 0) << r.err;
  // Shows that ldd really listed libraries. Without this, an empty listing would pass each of the
  // searches below.
  EXPECT_NE(r.out.find("libc.so"), std::string::npos) << r.out;
  // Beginnings of library names, so the match does not depend on the module or version that
  // follows.
  for (const char* gui : {"libQt", "libX11", "libxcb", "libGL", "libwayland"}) {
    EXPECT_EQ(r.out.find(gui), std::string::npos) << gui << " in\n" << r.out;
  }
}

// --- The PDF module and the environment --------------------------------------

// Environment variables set (or, for nullptr, removed) for one test.
class ScopedEnvironment {
 public:
  // Saves each old value before changing it. List a name only once: the destructor restores in the
  // same order, so for a name given twice the value in between would be the one that stays.
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> variables) {
    for (const auto& [name, value] : variables) {
      const char* old = std::getenv(name);
      // The text is copied because a later setenv or unsetenv may invalidate what getenv returned.
      // An unset variable is kept as nullopt, apart from one set to an empty string, so that the
      // destructor can remove it again instead of setting it.
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, old] : saved_) {
      if (old) {
        setenv(name, old->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }

 private:
  // The names are kept as bare pointers and must outlive this object, which string literals do;
  // the old values are owned copies.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The PDF module as built, by its own path.
class PdfModule : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test's body, so the tests can use the folder
  // without checking it again.
  void SetUp() override { ASSERT_TRUE(dir.ok()); }
  // Each test gets a fresh fixture and with it its own folder, so a test can compare the folder's
  // complete list of names.
  tests::ScratchDir dir;
};

TEST_F(PdfModule, DrawsOnItsDisplayFreePlatformWhateverTheSessionNames) {
  // What desktop sessions export, also over ssh where none of them can start.
  for (const char* platform : {"wayland", "xcb", "eglfs", "no-such-platform"}) {
    // The quoted name is the environment variable, the bare one a macro with the path of the built
    // module; the preprocessor leaves string literals alone. The object lives for one round of the
    // loop, so the old values are back before the next platform is tried.
    const ScopedEnvironment env{{"CORVANE_SHEET_PDF", CORVANE_SHEET_PDF},
                                {"QT_QPA_PLATFORM", platform},
                                {"QT_QPA_PLATFORMTHEME", "gtk3"},
                                {"DISPLAY", nullptr},
                                {"WAYLAND_DISPLAY", nullptr}};
    const std::string pdf = dir.file(std::string(platform) + ".pdf");
    const Result r = Cli({"report", "--out", pdf});
    EXPECT_EQ(r.exit, 0) << platform << ": " << r.err;
    EXPECT_EQ(r.err, "") << platform;
    EXPECT_EQ(Slurp(pdf).substr(0, 5), "%PDF-") << platform;
  }
}

TEST_F(PdfModule, MakesNoRuntimeFolderWhenTheSessionHasNone) {
  // Qt makes itself a runtime folder under the temporary folder when XDG_RUNTIME_DIR is not set;
  // pointing TMPDIR at this empty folder would reveal it. Declared before `env`, so that TMPDIR is
  // restored before this object is destroyed.
  tests::ScratchDir tmp;
  const ScopedEnvironment env{
      {"CORVANE_SHEET_PDF", CORVANE_SHEET_PDF}, {"XDG_RUNTIME_DIR", nullptr}, {"TMPDIR", tmp.path().c_str()}};
  const Result r = Cli({"report", "--out", dir.file("sheet.pdf")});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(tmp.names(), std::vector<std::string>{});
  EXPECT_EQ(dir.names(), std::vector<std::string>{"sheet.pdf"});
}

// The library that holds printf: a shared library that is no PDF module.
std::string SomeOtherLibrary() {
  Dl_info info{};
  // dladdr tells which loaded object an address belongs to and returns 0 when it finds none. The
  // empty string given then stops the test at its own check.
  if (dladdr(reinterpret_cast<void*>(&std::printf), &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

TEST_F(PdfModule, ThatIsNotOneOrIsCutShortStopsTheReportWithItsName) {
  const std::string whole = Slurp(CORVANE_SHEET_PDF);
  // Also catches a module that could not be read, since Slurp would give an empty string and the
  // "cut" file would then be no half of anything.
  ASSERT_GT(whole.size(), 100000u);
  const std::string cut = dir.file("cut.so");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the program is run on it. The integer division is repeated in the expected message, so
  // an odd size rounds down alike in both places.
  std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 2);
  const std::string other = SomeOtherLibrary();
  ASSERT_FALSE(other.empty());
  const std::string text = dir.file("text.so");
  std::ofstream(text) << "not a library\n";
  struct Case {
    std::string module;
    std::string reason;
  };
  // The reasons are beginnings of the message. The one for the cut file stops after "at least "
  // because the size that follows comes from the module and is not fixed here.
  const std::vector<Case> cases = {
      {other, "the PDF module " + other + " is no PDF module of Corvane (it has no version)"},
      {cut, "the PDF module " + cut + ": the file is cut short (" + std::to_string(whole.size() / 2) +
                " bytes of at least "},
      {text, "the PDF module " + text + ": not a shared library"},
      {dir.file("none.so"), "the PDF module " + dir.file("none.so") + ": No such file or directory"},
      {dir.path(), "the PDF module " + dir.path() + ": not a regular file"},
  };
  for (const Case& c : cases) {
    const ScopedEnvironment env{{"CORVANE_SHEET_PDF", c.module.c_str()}};
    const Result r = Cli({"report", "--out", dir.file("sheet.pdf")});
    EXPECT_EQ(r.exit, 2) << c.module << ": " << r.err;
    EXPECT_EQ(r.err.rfind("corvane-cli: cannot write PDF: " + c.reason, 0), 0u) << r.err;
    // Exactly one newline: the reason stands alone, without the pointer to the help that a usage
    // error gets.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The two files written above and nothing more, so none of the failed reports left a sheet.pdf
  // behind.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"cut.so", "text.so"}));
}

TEST(Program, RunsWithoutADisplay) {
  // What a server or CI machine without X gives it.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // The child inherits the environment at the moment of the spawn, so the variables have to be
  // gone before this call.
  const Result r = Cli({"design", "--format", "json"});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(testing::ParseJson(r.out)["frmFB4"]["Label27"].text, "CCM");
}

// A search shows its progress on standard error when that is a terminal,
// one line rewritten in place, and ends it with the time it took; the
// ranking on standard output is unchanged.
TEST(Program, ShowsASearchsProgressOnATerminalOnly) {
  // A pseudo-terminal: the program writes to its terminal end and the test reads from this one.
  // O_NOCTTY keeps it from becoming the test's controlling terminal. grantpt and unlockpt must
  // both succeed before the other end can be opened.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  // Copied into a string at once, as ptsname returns a buffer that a later call may overwrite.
  const std::string terminal = ptsname(master);
  const corvane::tests::ScratchDir io("corvane-cli");
  ASSERT_TRUE(io.ok());
  // From 3 to 4 in steps of 0.00001 there are 100,000 steps and so 100,001 candidates, the number
  // looked for in the output below.
  const std::vector<std::string> search = {"optimize", "--vary", "n=3:4:0.00001", "--jobs", "1",
                                           "--top",    "3"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The path is a temporary string, which is fine because the call copies it.
  posix_spawn_file_actions_addopen(&actions, 1, io.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
  std::vector<char*> argv = {const_cast<char*>(CORVANE_CLI)};
  for (const std::string& a : search) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, CORVANE_CLI, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Read the terminal while the search runs, so that it never waits on a
  // full one, until the search has ended and nothing more comes.
  std::string shown;
  // Written by this thread and read by the reader, hence atomic. The text in `shown` needs no
  // lock: only the reader touches it until join has returned.
  std::atomic<bool> ended{false};
  std::thread reader([&] {
    char buf[4096];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      // The timeout of 100 ms lets the loop look at `ended` again even when the terminal stays
      // silent.
      const int ready = poll(&p, 1, 100);
      // Both conditions are needed. Silence alone may be a pause in the search, and the end alone
      // may leave output waiting in the terminal, which is still read in the next rounds.
      if (ready == 0 && ended) break;
      if (ready <= 0) continue;
      const ssize_t n = read(master, buf, sizeof buf);
      // On Linux the read fails once the program has closed its end and the rest has been read, so
      // this is another normal way out of the loop.
      if (n <= 0) break;
      shown.append(buf, static_cast<std::size_t>(n));
    }
  });
  // The order matters: wait for the program, then tell the reader, then join it, and close the
  // descriptor only when the reader no longer uses it. If the search runs too long, Wait kills it
  // and the reader still comes to its end.
  const int exit = testing::Wait(pid);
  ended = true;
  reader.join();
  close(master);
  // The typical design's windings fail the analysis's current density: no
  // candidate is feasible, which standard error says after the progress.
  EXPECT_EQ(exit, 1);
  EXPECT_NE(shown.find(" of 100,001 candidates ("), std::string::npos) << shown;
  EXPECT_NE(shown.find(" feasible, "), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r"), std::string::npos);
  EXPECT_NE(shown.find("corvane-cli: searched 100,001 candidates in "), std::string::npos) << shown;
  const std::string out = Slurp(io.file("out"));
  // The same search with standard error going to a file. Its standard output must equal that of
  // the run on the terminal byte for byte.
  const Result plain = Cli(search);
  EXPECT_EQ(plain.exit, 1);
  EXPECT_EQ(out, plain.out);
  // Not on a terminal: no progress on standard error, only the verdict.
  EXPECT_EQ(plain.err.find("candidates ("), std::string::npos) << plain.err;
  EXPECT_EQ(plain.err.find("searched"), std::string::npos) << plain.err;
  // Only the text before the first newline is compared, because a terminal may turn a newline into
  // a carriage return and a newline.
  EXPECT_NE(shown.find(plain.err.substr(0, plain.err.find('\n'))), std::string::npos);
}

}  // namespace
}  // namespace corvane::cli
