// Design files on the command line: --save and --design give the same walk
// again, --set applies on top, sweep and report take a file too, and a file
// that is refused ends the program with status 2 and one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/cli/golden_cases.h"
#include "tests/designfile/design_schema.h"
#include "tests/scratch_dir.h"
#include "tests/sheet/sheet_checks.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit;
  std::string out, err;
};

Outcome Cli(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int exit = RunCommandLine(args, out, err);
  return {exit, out.str(), err.str()};
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class DesignFileCli : public ::testing::Test {
 protected:
  // The test program is not beside the PDF module, as corvane-cli is.
  static void SetUpTestSuite() { setenv("CORVANE_SHEET_PDF", CORVANE_SHEET_PDF, 1); }
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  std::string at(const std::string& name) const { return dir_.file(name); }
  void TearDown() override {
    // Every file the program wrote follows the published schema.
    EXPECT_EQ(ui::testing::WrittenDesignSchemaFaults(dir_.path()), "");
  }

  // The --set options of every recorded design case.
  static std::vector<std::vector<std::string>> DesignCases() {
    std::istringstream lines(Slurp(fs::path(CORVANE_GOLDEN_DIR) / "cases.txt"));
    std::vector<std::vector<std::string>> cases;
    std::string line;
    while (std::getline(lines, line)) {
      const std::vector<std::string> args = testing::GoldenCaseArgs(line);
      if (args.empty() || args[0] != "design") continue;
      auto& sets = cases.emplace_back();
      for (std::size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--set") sets.insert(sets.end(), {"--set", args[++i]});
      }
    }
    return cases;
  }

  static std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  // A folder of the test's own, also when tests of other build folders
  // run at the same time.
  corvane::tests::ScratchDir dir_{"corvane-design-cli"};
};

// Every recorded design, refusals and messages among them: saved, then
// opened, it gives the first run's JSON and exit status to the byte; saved
// again from the file, the same file.
TEST_F(DesignFileCli, SavedDesignsOpenToTheSameJson) {
  const auto cases = DesignCases();
  ASSERT_GT(cases.size(), 200u);
  const std::string a = at("a.corvane"), b = at("b.corvane");
  std::vector<std::string> written;
  for (const auto& sets : cases) {
    std::string shown;
    for (const std::string& s : sets) shown += s + " ";
    SCOPED_TRACE(shown);
    const Outcome first = Cli(Join({"design", "--format", "json"}, sets));
    const Outcome saving = Cli(Join(Join({"design"}, sets), {"--save", a, "--format", "json"}));
    EXPECT_EQ(saving.out, first.out);
    EXPECT_EQ(saving.exit, first.exit);
    const Outcome opened = Cli({"design", "--design", a, "--format", "json", "--save", b});
    EXPECT_EQ(opened.out, first.out);
    EXPECT_EQ(opened.err, first.err);
    EXPECT_EQ(opened.exit, first.exit);
    EXPECT_EQ(Slurp(b), Slurp(a));
    written.push_back(Slurp(a));
  }
  EXPECT_EQ(ui::testing::DesignSchemaFaultsOfBytes(written), "");
}

// A typed default is kept: --set ns=10 (page 3's first text) gives 10
// turns where page 3 would have taken page 2's 14, and the saved file opens
// to that design again; the file holds only the inputs given, not page 3's
// turns the designer never set. A version 1 file, which held every box (as
// the windows wrote them, the turns pinned), still reads as it did: a text
// other than its box's default is given, a default is not.
TEST_F(DesignFileCli, TypedDefaultsOpenAgainAndVersionOneReadsAsBefore) {
  const std::string a = at("a.corvane");
  const Outcome first = Cli({"design", "--set", "ns=10", "--format", "json", "--save", a});
  ASSERT_EQ(first.exit, 0) << first.err;
  EXPECT_NE(first.out.find("\"total_loss\": {\"text\": \"7.35\""), std::string::npos);
  const Outcome opened = Cli({"design", "--design", a, "--format", "json"});
  EXPECT_EQ(opened.out, first.out);
  const std::string bytes = Slurp(a);
  EXPECT_NE(bytes.find("\"version\": 2,"), std::string::npos);
  EXPECT_NE(bytes.find("\"inputs\": {\n    \"ns\": \"10\"\n  },"), std::string::npos) << bytes;

  const std::string v1 = at("v1.corvane");
  std::ofstream(v1, std::ios::binary) << R"({"format": "corvane-design", "version": 1,
    "inputs": {"n": "4.5", "np": "54", "ns": "10", "vac": "88"}})";
  EXPECT_EQ(Cli({"design", "--design", v1, "--format", "json"}).out,
            Cli({"design", "--set", "n=4.5", "--set", "np=54", "--format", "json"}).out);
}

// --set applies on top of the file: the same as the file's texts followed
// by the same --set, for design, sweep and report.
TEST_F(DesignFileCli, SetAppliesOnTopOfTheFile) {
  const std::vector<std::string> sets = {"--set", "k2=1.7", "--set", "bw=9.75\r\n", "--set", "vac=110"};
  const std::string a = at("a.corvane");
  ASSERT_EQ(Cli(Join(Join({"design"}, sets), {"--save", a})).exit, 0);
  const std::vector<std::string> more = {"--set", "vac=132", "--set", "k2=0.9"};
  EXPECT_EQ(Cli(Join({"design", "--design", a, "--format", "json"}, more)).out,
            Cli(Join(Join({"design", "--format", "json"}, sets), more)).out);

  const Outcome swept = Cli({"sweep", "n", "3", "4.5", "0.5", "--design", a, "--set", "vd=0.7"});
  EXPECT_EQ(swept.exit, 0) << swept.err;
  EXPECT_EQ(swept.out, Cli(Join({"sweep", "n", "3", "4.5", "0.5", "--set", "vd=0.7"}, sets)).out);
  EXPECT_NE(swept.out.find("\n4.5,"), std::string::npos);
}

// --name and --notes give the design's name and notes: the saved file
// keeps them, a file's own come back with --design unless given again, the
// sheet takes the name as its title and prints the notes; without --save,
// design has nowhere to put them.
TEST_F(DesignFileCli, NameAndNotesGoIntoTheFileAndTheSheet) {
  const std::string a = at("a.corvane"), b = at("b.corvane");
  const std::string notes = "EE25, \"tight\"\nwind the primary first\r\n";
  const Outcome saved =
      Cli({"design", "--set", "vac=110", "--name", "65 W adapter", "--notes", notes, "--save", a});
  ASSERT_EQ(saved.exit, 0) << saved.err;
  const std::string bytes = Slurp(a);
  EXPECT_NE(bytes.find("\"name\": \"65 W adapter\",\n  \"notes\": \"EE25, \\\"tight\\\"\\nwind the primary "
                       "first\\r\\n\","),
            std::string::npos)
      << bytes;
  ASSERT_EQ(Cli({"design", "--design", a, "--save", b}).exit, 0);
  EXPECT_EQ(Slurp(b), bytes);
  ASSERT_EQ(Cli({"design", "--design", a, "--name", "70 W adapter", "--save", b}).exit, 0);
  EXPECT_NE(Slurp(b).find("\"name\": \"70 W adapter\",\n  \"notes\": \"EE25"), std::string::npos);

  for (const char* sheet : {"sheet.html", "sheet.pdf"}) {
    SCOPED_TRACE(sheet);
    const Outcome r = Cli({"report", "--design", a, "--notes", "second\nline", "--out", at(sheet)});
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string text =
        std::string(sheet).ends_with(".pdf") ? ui::testing::PdfText(at(sheet)) : Slurp(at(sheet));
    EXPECT_NE(text.find("Build sheet: 65 W adapter"), std::string::npos);
    EXPECT_NE(text.find("Notes: second\nline"), std::string::npos) << text.substr(0, 400);
  }

  const Outcome nowhere = Cli({"design", "--name", "x"});
  EXPECT_EQ(nowhere.exit, 2);
  EXPECT_EQ(nowhere.err.rfind("corvane-cli: --name and --notes go into the design file", 0), 0u)
      << nowhere.err;
  const Outcome twice = Cli({"report", "--notes", "a", "--notes", "b", "--out", at("x.html")});
  EXPECT_EQ(twice.exit, 2);
  EXPECT_EQ(twice.err.rfind("corvane-cli: --notes is given twice", 0), 0u) << twice.err;
  const Outcome bad = Cli({"design", "--name", "caf\xE9", "--save", at("c.corvane")});
  EXPECT_EQ(bad.exit, 2);
  EXPECT_NE(bad.err.find("is not UTF-8 text"), std::string::npos) << bad.err;
  EXPECT_FALSE(fs::exists(at("c.corvane")));
}

// A key the file gives is swept like any other, positionally and with
// --vary, as if the file had not given it; only --set and the sweep clash.
TEST_F(DesignFileCli, SweepVariesAKeyTheFileGives) {
  const std::string a = at("a.corvane");
  ASSERT_EQ(Cli({"design", "--set", "vac=230", "--set", "k2=1.7", "--save", a}).exit, 0);
  const Outcome alone = Cli({"sweep", "vac", "88", "120", "8", "--set", "k2=1.7"});
  ASSERT_EQ(alone.exit, 0) << alone.err;
  for (const std::vector<std::string>& sweep :
       {std::vector<std::string>{"sweep", "vac", "88", "120", "8"}, {"sweep", "--vary", "vac=88:120:8"}}) {
    const Outcome swept = Cli(Join(sweep, {"--design", a}));
    EXPECT_EQ(swept.exit, 0) << swept.err;
    EXPECT_EQ(swept.out, alone.out);
    const Outcome clash = Cli(Join(sweep, {"--design", a, "--set", "vac=110"}));
    EXPECT_EQ(clash.exit, 2);
    EXPECT_NE(clash.err.find("--set vac (frmFB4 Text30(0))"), std::string::npos) << clash.err;
  }
}

// The report's title block names the file and the file's name of the design.
TEST_F(DesignFileCli, ReportNamesTheDesignFile) {
  const std::string path = at("adapter.corvane");
  std::ofstream(path, std::ios::binary) << R"({"format": "corvane-design", "version": 1,
    "name": "65 W adapter", "inputs": {"vac": "110"}})";
  const Outcome r = Cli({"report", "--design", path, "--out", at("sheet.html")});
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string html = Slurp(at("sheet.html"));
  EXPECT_NE(html.find("Build sheet: 65 W adapter"), std::string::npos);
  EXPECT_NE(html.find("Design file adapter.corvane"), std::string::npos);
  EXPECT_EQ(html.find(dir_.path()), std::string::npos);
  const Outcome plain = Cli({"report", "--set", "vac=110", "--out", at("plain.html")});
  ASSERT_EQ(plain.exit, 0);
  EXPECT_NE(Slurp(at("plain.html")).find("Design file none"), std::string::npos);
}

// A file that cannot be opened: status 2, its reason alone on one line, and
// nothing walked or written. A file that cannot be saved: the same.
TEST_F(DesignFileCli, RefusedFileEndsWithTwoAndOneLine) {
  std::ofstream(at("bad.corvane"), std::ios::binary)
      << "{\"format\": \"corvane-design\", \"version\": 1, \"inputs\": {\"vac_mn\": \"88\"}}";
  std::ofstream(at("broken.corvane"), std::ios::binary) << "{\"format\": \"corvane-design\",\n  oops";
  const struct {
    std::string file, reason;
  } refused[] = {
      {at("bad.corvane"), at("bad.corvane") + ": unknown input key \"vac_mn\""},
      {at("broken.corvane"), at("broken.corvane") + ":2:3: not JSON"},
      {at("none.corvane"), "cannot read " + at("none.corvane") + ": No such file or directory"},
  };
  for (const auto& f : refused) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"design", "--save", at("out.corvane")},
          std::vector<std::string>{"sweep", "vac", "88", "90", "1", "--out", at("out.csv")},
          std::vector<std::string>{"report", "--out", at("out.html")}}) {
      SCOPED_TRACE(command[0] + " " + f.file);
      const Outcome r = Cli(Join(command, {"--design", f.file}));
      EXPECT_EQ(r.exit, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err.rfind("corvane-cli: " + f.reason, 0), 0u) << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
  }
  EXPECT_FALSE(fs::exists(at("out.corvane")));
  EXPECT_FALSE(fs::exists(at("out.html")));

  // --save into a folder that does not exist: refused before the walk.
  const Outcome unsaved = Cli({"design", "--save", at("missing/a.corvane")});
  EXPECT_EQ(unsaved.exit, 2);
  EXPECT_EQ(unsaved.out, "");
  EXPECT_NE(unsaved.err.find(at("missing/a.corvane")), std::string::npos);
  EXPECT_EQ(Cli({"design", "--design", at("a"), "--design", at("b")}).exit, 2);
  EXPECT_EQ(Cli({"design", "--save", "-"}).exit, 2);
  EXPECT_FALSE(fs::exists("-"));
}

}  // namespace
}  // namespace corvane::cli
