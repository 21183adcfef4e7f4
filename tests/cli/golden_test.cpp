// The batch calculator's outputs for a fixed set of command lines, compared
// byte for byte with the outputs recorded in tests/cli/golden: the typical
// run, a few hundred random designs (refusals and messages among them), the
// key tables and sweeps over several keys.
//
// After a deliberate change of an output, record them again with
//   CORVANE_RECORD_GOLDEN=1 ./cli_tests --gtest_filter='Golden*'
// and read the diff before committing it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/cli/golden_cases.h"
#include "tests/scratch_dir.h"

namespace corvane::cli {
namespace {

const std::filesystem::path kGolden = CORVANE_GOLDEN_DIR;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every case's exit code, standard output, standard error and plot file,
// one after the other under a heading line.
std::string RunAll() {
  std::istringstream cases(ReadFile(kGolden / "cases.txt"));
  const corvane::tests::ScratchDir dir("corvane-golden");
  const std::string plot = dir.file("plot.svg");
  std::string all;
  std::string line;
  for (int n = 1; std::getline(cases, line); ++n) {
    std::vector<std::string> args = testing::GoldenCaseArgs(line);
    bool plotted = false;
    for (std::string& a : args) {
      if (a == "{plot}") {
        a = plot;
        plotted = true;
      }
    }
    std::ostringstream out, err;
    const int code = RunCommandLine(args, out, err);
    all += "=== case " + std::to_string(n) + ": exit " + std::to_string(code) + "\n" + out.str();
    if (!err.str().empty()) all += "--- stderr\n" + err.str();
    if (plotted) {
      all += "--- plot\n" + ReadFile(plot);
      std::filesystem::remove(plot);
    }
  }
  return all;
}

TEST(Golden, OutputsMatchTheRecordedOnes) {
  const std::string actual = RunAll();
  const std::filesystem::path recorded = kGolden / "outputs.txt";
  if (std::getenv("CORVANE_RECORD_GOLDEN")) {
    std::ofstream(recorded, std::ios::binary) << actual;
    GTEST_SKIP() << "recorded " << recorded;
  }
  const std::string expected = ReadFile(recorded);
  ASSERT_FALSE(expected.empty()) << "no recorded outputs in " << recorded;
  // Line by line, so that a failure names the first case that differs.
  std::istringstream a(actual), e(expected);
  std::string la, le, heading;
  for (int n = 1;; ++n) {
    const bool moreA = static_cast<bool>(std::getline(a, la));
    const bool moreE = static_cast<bool>(std::getline(e, le));
    if (!moreA && !moreE) break;
    if (le.rfind("=== case", 0) == 0) heading = le;
    ASSERT_EQ(moreA, moreE) << "the outputs differ in length after " << heading;
    ASSERT_EQ(la, le) << "line " << n << " differs, in " << heading;
  }
}

}  // namespace
}  // namespace corvane::cli
