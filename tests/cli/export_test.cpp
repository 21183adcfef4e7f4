// corvane-cli export: its usage errors, and a design it refuses leaving the
// target as it was with one line saying why.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/command_line.h"
#include "tests/sheet/sheet_checks.h"

namespace corvane::cli {
namespace {

using ui::testing::ReadFile;
using ui::testing::ScratchDir;

struct Outcome {
  int code = -1;
  std::string out, err;
};

Outcome Export(std::vector<std::string> args) {
  args.insert(args.begin(), "export");
  std::ostringstream out, err;
  Outcome r;
  r.code = RunCommandLine(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

TEST(ExportCommand, RefusesMisuseBeforeTheWalk) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{}, "export needs --out FILE.mas.json"},
      {{"--format", "json", "--out", dir.file("a.json")}, "unknown format 'json': expected mas"},
      {{"--format", "mas", "--format", "mas", "--out", dir.file("a.json")}, "--format is given twice"},
      {{"--out", "/nonexistent-corvane-dir/a.mas.json"}, "cannot write /nonexistent-corvane-dir/a.mas.json"},
      {{"--out", dir.file("a.json"), "extra"}, "unexpected argument 'extra'"},
      {{"--plot", dir.file("a.svg")}, "export takes no --plot option"},
      {{"--set", "vac=88", "--save", dir.file("a.corvane")}, "export takes no --save option"},
  };
  for (const Case& c : cases) {
    const Outcome r = Export(c.args);
    EXPECT_EQ(r.code, 2) << c.reason;
    EXPECT_EQ(r.out, "") << c.reason;
    EXPECT_NE(FirstLine(r.err).find(c.reason), std::string::npos) << r.err;
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

// A design without a catalogue core, or one whose walk stops, is no
// document: exit 1, one line naming why, and an old file keeps its bytes.
TEST(ExportCommand, ARefusedDesignLeavesTheTargetAsItWas) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string target = dir.file("design.mas.json");
  std::ofstream(target) << "the old document\n";
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{"--out", target}, "corvane-cli: cannot export: the design names no catalogue core"},
      {{"--format", "mas", "--set", "bw=2", "--out", target},
       "corvane-cli: cannot export: the design is incomplete: FrmFB3 Command2 (Next) refused"},
      {{"--set", "vac_min=abc", "--out", "-"}, "corvane-cli: cannot export: the design is incomplete: "},
  };
  for (const Case& c : cases) {
    const Outcome r = Export(c.args);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.reason, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(ReadFile(target), "the old document\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"design.mas.json"});
  }
}

}  // namespace
}  // namespace corvane::cli
