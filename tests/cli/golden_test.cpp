// The batch calculator's outputs for a fixed set of command lines, compared
// byte for byte with the outputs recorded in tests/cli/golden: the typical
// run, a few hundred random designs (refusals and messages among them), the
// key tables and sweeps over several keys. Each case has a file of its own
// in tests/cli/golden/outputs/, named after the case's command and a hash
// of its line, so that a change is read case by case.
//
// After a deliberate change of an output, record them again with
//   CORVANE_RECORD_GOLDEN=1 build/tests/cli/cli_golden_tests
// and read the diff before committing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/cli/golden_cases.h"
#include "tests/scratch_dir.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = CORVANE_GOLDEN_DIR;
const fs::path kOutputs = kGolden / "outputs";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The file of a case: its command and the FNV-1a hash of its line, the same
// for the same line on every machine; a line given again (`again` times
// before) adds its count.
std::string FileOf(const std::string& line, const std::vector<std::string>& args, int again) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : line) h = (h ^ c) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", h);
  return (args.empty() ? std::string("case") : args.front()) + "-" + hex +
         (again ? "-" + std::to_string(again + 1) : std::string()) + ".txt";
}

struct Case {
  std::string line;
  std::string file;
  std::string output;  // its exit code, standard output, standard error and plot file
};

std::vector<Case> RunAll() {
  std::istringstream cases(ReadFile(kGolden / "cases.txt"));
  const corvane::tests::ScratchDir dir("corvane-golden");
  const std::string plot = dir.file("plot.svg");
  std::vector<Case> all;
  std::map<std::string, int> seen;
  std::string line;
  while (std::getline(cases, line)) {
    std::vector<std::string> args = testing::GoldenCaseArgs(line);
    Case c{line, FileOf(line, args, seen[line]++), {}};
    bool plotted = false;
    for (std::string& a : args) {
      if (a == "{plot}") {
        a = plot;
        plotted = true;
      }
    }
    std::ostringstream out, err;
    const int code = RunCommandLine(args, out, err);
    c.output = "# " + line + "\n=== exit " + std::to_string(code) + "\n" + out.str();
    if (!err.str().empty()) c.output += "--- stderr\n" + err.str();
    if (plotted) {
      c.output += "--- plot\n" + ReadFile(plot);
      fs::remove(plot);
    }
    all.push_back(std::move(c));
  }
  return all;
}

TEST(Golden, OutputsMatchTheRecordedOnes) {
  const std::vector<Case> cases = RunAll();
  ASSERT_GT(cases.size(), 100u);
  std::set<std::string> files;
  for (const Case& c : cases) {
    ASSERT_TRUE(files.insert(c.file).second) << "two cases are named " << c.file << ": " << c.line;
  }
  if (std::getenv("CORVANE_RECORD_GOLDEN")) {
    fs::create_directories(kOutputs);
    for (const auto& entry : fs::directory_iterator(kOutputs)) {
      if (!files.count(entry.path().filename().string())) fs::remove(entry.path());
    }
    for (const Case& c : cases) std::ofstream(kOutputs / c.file, std::ios::binary) << c.output;
    GTEST_SKIP() << "recorded " << cases.size() << " cases in " << kOutputs;
  }
  for (const auto& entry : fs::directory_iterator(kOutputs)) {
    EXPECT_TRUE(files.count(entry.path().filename().string()))
        << entry.path() << " is the output of no case of cases.txt";
  }
  for (const Case& c : cases) {
    const std::string expected = ReadFile(kOutputs / c.file);
    ASSERT_FALSE(expected.empty()) << "no recorded output " << c.file << " of: " << c.line;
    // Line by line, so that a failure names the case and its first line that differs.
    std::istringstream a(c.output), e(expected);
    std::string la, le;
    for (int n = 1;; ++n) {
      const bool moreA = static_cast<bool>(std::getline(a, la));
      const bool moreE = static_cast<bool>(std::getline(e, le));
      if (!moreA && !moreE) break;
      ASSERT_EQ(moreA, moreE) << c.file << " differs in length: " << c.line;
      ASSERT_EQ(la, le) << c.file << " line " << n << " differs: " << c.line;
    }
  }
}

}  // namespace
}  // namespace corvane::cli
