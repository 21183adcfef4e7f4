// corvane-cli optimize against the sweep of the same grid, ranked by hand;
// the same output for every --jobs and for merged shards; its refusals, its
// saved designs, its plot and its progress line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "catalogue/shapes.h"
#include "cli/command_line.h"
#include "cli/formats.h"
#include "cli/optimize_command.h"
#include "flyback/fields.h"
#include "search/search_form.h"
#include "tests/cli/test_support.h"
#include "tests/designfile/design_schema.h"
#include "tests/scratch_dir.h"
#include "wizard/parts.h"

namespace corvane::cli {
namespace {

using testing::ParseCsv;
using testing::ParseJson;
using testing::ParseXml;

// What one run of the command line leaves behind. The optimize tests read exit 0 as a search that
// ranked something, 1 as one that ran without a feasible candidate, and 2 as a refusal. The -1 is
// none of these, so a value that was not filled in cannot pass for a result.
struct Ran {
  int exit = -1;
  std::string out, err;
};

// Runs the command in this process with string streams of its own, so two runs can be compared as
// whole strings. The arguments start at the subcommand, without a program name before it.
Ran Cli(std::vector<std::string> args) {
  std::ostringstream out, err;
  Ran r;
  r.exit = RunCommandLine(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The first list is taken by value, so a shared grid or search is extended in a copy and stays as
// it was for the next run. The order is kept: what is in b follows what is in a, and a call inside
// a call joins three parts.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The position of a named CSV column, so that the tests do not depend on the column order. The
// check is an EXPECT because ASSERT cannot be used in a function that returns a value; a missing
// name is recorded as a failure and gives header.size().
std::size_t Column(const std::vector<std::string>& header, const std::string& name) {
  const auto at = std::find(header.begin(), header.end(), name);
  EXPECT_NE(at, header.end()) << name;
  return static_cast<std::size_t>(at - header.begin());
}

// Grids that sweep and optimize both take, each with feasible candidates:
// numbers, texts, cores without a material (the front of total_loss) and
// with one (the analysis's p_total_phys by default), with a setting of the
// analysis.
const std::vector<std::vector<std::string>> kGrids = {
    {"--set", "bw=12", "--set", "h=6", "--vary", "n=3:4.5:0.5", "--vary", "bmax=0.25:0.3:0.05", "--vary-list",
     "pri_awg=24,26", "--vary", "pri_parallel=1:3:1", "--vary-list", "sec_awg=20,22,24", "--vary",
     "sec_parallel=2:3:1"},
    {"--vary-list", "core=PQ 26/25,PQ 32/30,ETD 34/17/11", "--vary", "n=3:4:0.5", "--set", "bmax=0.28",
     "--vary-list", "pri_awg=24,26", "--vary", "pri_parallel=2:3:1", "--vary-list", "sec_awg=20,22", "--vary",
     "sec_parallel=3:4:1"},
    {"--vary-list", "core=PQ 32/30,ETD 34/17/11", "--material", "N87", "--vary", "bmax=0.25:0.3:0.05",
     "--vary", "n=3.5:4:0.5", "--vary-list", "pri_awg=24,26", "--vary", "pri_parallel=2:3:1", "--vary",
     "sec_parallel=3:4:1", "--set", "sec_awg=20"},
    // The analysis's settings reach the search: at the default j_limit of
    // 6 A/mm2 none of these is feasible.
    {"--set", "j_limit=12", "--vary-list", "core=EQ 32/22/14", "--material", "N87", "--vary", "n=3:4:0.5",
     "--set", "bmax=0.3", "--vary", "pri_awg=26:30:2", "--vary", "sec_awg=20:30:2"},
    // An axis of them: each row and each candidate analysed with its own.
    {"--vary", "j_limit=6:12:6", "--vary-list", "core=EQ 32/22/14", "--material", "N87", "--vary",
     "n=3:4:0.5", "--set", "bmax=0.3", "--vary", "pri_awg=26:30:2", "--vary", "sec_awg=20:30:2"},
    {"--set", "j_limit=12", "--vary-list", "core=EQ 32/22/14", "--material", "N87", "--vary", "n=3:4:0.5",
     "--set", "bmax=0.3", "--vary-list", "winding_order=P-S,P/2-S-P/2", "--vary", "pri_awg=26:30:2", "--vary",
     "sec_awg=20:30:2"},
};

// The ranking of the sweep's CSV by hand: the feasible rows by the
// objective's cell, then by row; and the front of total_loss against the
// core's Ve.
TEST(Optimize, RanksTheRowsOfTheSweepOfTheSameGridAsPandasWould) {
  // Each grid runs twice, for the lowest and for the highest loss. The sweep supplies the expected
  // figures and the ranking is rebuilt here from its cells, so sweep and optimize are checked
  // against each other and no recorded numbers are needed.
  for (const auto& grid : kGrids) {
    for (const bool maximise : {false, true}) {
      const Ran sweep = Cli(Joined({"sweep"}, grid));
      // A minus before the objective's key asks for the largest value first. The --top 12 here is
      // the same 12 that the expected size of the ranking uses below; change both together.
      const Ran found = Cli(Joined({"optimize", "--format", "csv", "--top", "12", "--objective",
                                    maximise ? "-total_loss" : "total_loss"},
                                   grid));
      ASSERT_EQ(found.exit, 0) << found.err;
      ASSERT_LE(sweep.exit, 1) << sweep.err;
      const auto rows = ParseCsv(sweep.out);
      const auto ranked = ParseCsv(found.out);
      ASSERT_FALSE(rows.empty());
      const auto& header = rows[0];
      const std::size_t loss = Column(header, "total_loss"), feasible = Column(header, "feasible");
      // Looked up without Column, because a missing core column is no failure here: the first grid
      // names no core. A position equal to header.size() then stands for "no core", and is tested
      // before it is used as an index.
      const std::size_t core = std::find(header.begin(), header.end(), "core") - header.begin();
      struct Row {
        double loss;
        std::size_t row;
        double ve;
      };
      std::vector<Row> candidates;
      // Row 0 is the header, so r counts the sweep's points from 1. That is also how optimize
      // numbers its candidates, which is why r can be compared with the candidate column as it is.
      for (std::size_t r = 1; r < rows.size(); ++r) {
        if (rows[r][feasible] != "1") continue;
        double ve = -1;
        if (core < header.size()) ve = catalogue::FindShape(rows[r][core])->ve * 1e9;
        candidates.push_back({std::stod(rows[r][loss]), r, ve});
      }
      // The comparison is strict and the sort stable, so rows with equal loss stay in the order of
      // the sweep. With losses 2.1, 1.8 and 2.1 in rows 1, 2 and 3 the expected ranking is 2, 1,
      // 3, and maximised it is 1, 3, 2.
      std::stable_sort(candidates.begin(), candidates.end(), [&](const Row& a, const Row& b) {
        return maximise ? a.loss > b.loss : a.loss < b.loss;
      });
      ASSERT_EQ(ranked[0][0], "rank");
      // With fewer than two feasible rows there would be no order to check, so a grid that loses
      // its feasible points fails here instead of passing with nothing compared.
      ASSERT_GE(candidates.size(), 2u);
      ASSERT_EQ(ranked.size(), 1 + std::min<std::size_t>(12, candidates.size()));
      // The header: rank, pareto, candidate, the sweep's own, the search's figures.
      EXPECT_EQ(std::vector<std::string>(ranked[0].begin() + 3, ranked[0].begin() + 3 + header.size()),
                header);
      for (std::size_t i = 1; i < ranked.size(); ++i) {
        const Row& expected = candidates[i - 1];
        EXPECT_EQ(ranked[i][0], std::to_string(i));
        EXPECT_EQ(ranked[i][2], std::to_string(expected.row)) << "rank " << i;
        // The candidate's row is the sweep's row, cell for cell.
        EXPECT_EQ(std::vector<std::string>(ranked[i].begin() + 3, ranked[i].begin() + 3 + header.size()),
                  rows[expected.row])
            << "rank " << i;
        // The front below is worked out from total_loss, which is the front's loss only where no
        // material is named. Of the grids with cores only the second has no --material, so the
        // pareto column is checked there alone.
        const bool pageLoss = std::find(grid.begin(), grid.end(), "--material") == grid.end();
        if (core < header.size() && pageLoss) {
          // A candidate is dominated when another is no worse in both loss and Ve and better in at
          // least one. With equal loss and Ve 5 against 6 the second is dominated; two equal in
          // both leave each other on the front, and so does comparing a candidate with itself. All
          // feasible candidates count, not just the twelve ranked, and a lower loss is the better
          // one even when the ranking runs by -total_loss.
          const bool dominated = std::any_of(candidates.begin(), candidates.end(), [&](const Row& o) {
            return o.loss <= expected.loss && o.ve <= expected.ve &&
                   (o.loss < expected.loss || o.ve < expected.ve);
          });
          EXPECT_EQ(ranked[i][1], dominated ? "0" : "1") << "rank " << i;
        }
      }
    }
  }
}

// The output of a single job is the reference. Runs with more jobs must give the same bytes in
// each format, and the JSON shards, merged, must give the same bytes as the undivided search.
TEST(Optimize, GivesTheSameOutputForEveryJobsAndForItsShardsMerged) {
  tests::ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  // The fixed seed repeats the same shuffles from run to run, so a failure that depends on the
  // order of the files comes back.
  std::mt19937 rng(4);
  for (const auto& grid : kGrids) {
    const std::vector<std::string> search = Joined({"optimize", "--top", "7", "--explain"}, grid);
    for (const char* format : {"json", "csv", "text"}) {
      const Ran one = Cli(Joined(search, {"--format", format, "--jobs", "1"}));
      ASSERT_EQ(one.exit, 0) << one.err;
      for (const char* jobs : {"3", "8"}) {
        EXPECT_EQ(Cli(Joined(search, {"--format", format, "--jobs", jobs})).out, one.out) << format << jobs;
      }
      // Shards are merged from their JSON outputs only, so this part runs once for each grid, in
      // the JSON round; the merged result is still compared in all three formats below.
      if (std::string(format) != "json") continue;
      for (int shards : {2, 3, 7}) {
        std::vector<std::string> merge = {"optimize", "--merge"};
        for (int k = 1; k <= shards; ++k) {
          const std::string file = dir.file("part-" + std::to_string(k) + ".json");
          const Ran part =
              Cli(Joined(search, {"--format", "json", "--shard",
                                  std::to_string(k) + "/" + std::to_string(shards), "--out", file}));
          // A shard may hold no feasible candidate and exit with 1. Its file is still needed,
          // because a merge wants every shard.
          ASSERT_LE(part.exit, 1) << part.err;
          merge.push_back(file);
        }
        // The first two entries are the command and --merge and have to stay in front, so only the
        // file names are shuffled. The merged output must not depend on the order in which the
        // files are given.
        std::shuffle(merge.begin() + 2, merge.end(), rng);
        for (const char* as : {"json", "csv", "text"}) {
          const Ran merged = Cli(Joined(merge, {"--format", as}));
          ASSERT_EQ(merged.exit, 0) << merged.err;
          // The merge is given nothing but its files and a format, so the --top 7 and --explain of
          // the search have to come out of the files for the two outputs to agree.
          EXPECT_EQ(merged.out, Cli(Joined(search, {"--format", as})).out) << shards << " shards as " << as;
        }
      }
    }
  }
}

// One refused or fruitless command line. The name becomes part of the test's name, so it must be
// unique in the suite and made of letters and digits only. The arguments go after "optimize", and
// the reason need only occur somewhere in standard error.
struct Refusal {
  const char* name;
  std::vector<std::string> args;
  int exit;
  const char* reason;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// Failures then show the case's name rather than a dump of its bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class OptimizeRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(OptimizeRefuses, WithOneLineThatSaysWhy) {
  const Refusal& r = GetParam();
  const Ran run = Cli(Joined({"optimize"}, r.args));
  EXPECT_EQ(run.exit, r.exit) << run.err;
  EXPECT_NE(run.err.find(r.reason), std::string::npos) << run.err;
  // Only a refusal with 2 must leave standard output empty. A search that ends with 1 did run and
  // still writes its findings there.
  if (r.exit == 2) {
    EXPECT_TRUE(run.out.empty());
  }
}

// Ranges include both ends, which settles the counts in these cases. n=3:5:0.001 has 2,001 values
// and pri_awg=20:40:1 has 21, together 42,021 candidates and so above the 10,000 allowed; n=8:9:1
// has the two candidates that the last message counts.
INSTANTIATE_TEST_SUITE_P(
    BadInput, OptimizeRefuses,
    ::testing::Values(
        Refusal{"MoreThanMaxPoints",
                {"--vary", "n=3:5:0.001", "--vary", "pri_awg=20:40:1", "--max-points", "10000"},
                2,
                "the space has more than 10,000 candidates (--max-points)"},
        Refusal{"UnknownObjective", {"--objective", "total_los"}, 2, "--objective: unknown key 'total_los'"},
        Refusal{"ObjectiveThatIsNoNumber", {"--objective", "mode"}, 2, "is no number"},
        Refusal{"UnknownCore", {"--vary-list", "core=PQ 26/21,PQ 26/20"}, 2, "unknown core 'PQ 26/21'"},
        Refusal{"UnknownMaterial", {"--vary-list", "material=N87,N99"}, 2, "unknown material 'N99'"},
        Refusal{"UnknownFamily", {"--cores", "family:pq,xyz"}, 2, "no usable core of family 'xyz'"},
        Refusal{"AFamilyWithoutFigures", {"--cores", "family:t"}, 2, "no usable core of family 't'"},
        Refusal{"AnEmptyText", {"--vary-list", "n=3,,4"}, 2, "an empty text in the list"},
        Refusal{"AnEmptySpace",
                {"--set", "po_surge=1e9", "--cores", "for-power"},
                2,
                "the space is empty: --cores 'for-power' finds no core for the design"},
        Refusal{"AKeyVariedTwice", {"--vary", "n=3:4:1", "--vary-list", "n=3.5"}, 2, "'n' is varied twice"},
        Refusal{"AKeyAlsoSet", {"--vary", "n=3:4:1", "--set", "n=3"}, 2, "is also varied"},
        Refusal{"ACoreAlsoGiven", {"--cores", "family:pq", "--core", "PQ 26/20"}, 2, "is also varied"},
        Refusal{"TopOfZero", {"--top", "0"}, 2, "--top '0': from 1 to 10,000"},
        Refusal{"MergeWithoutFiles", {"--merge"}, 2, "--merge needs the JSON outputs of the shards"},
        Refusal{"MergeOfAFileThatIsNone", {"--merge", "/nonexistent/part.json"}, 2, "part.json"},
        Refusal{"MergeWithASearchOfItsOwn",
                {"--merge", "x.json", "--vary", "n=3:4:1"},
                2,
                "--merge takes the search from its files, not --vary"},
        Refusal{"NoFeasibleCandidate",
                {"--vary", "n=8:9:1"},
                1,
                "corvane-cli: no feasible candidate among 2 candidates; the reasons that rejected the most:\n"
                "corvane-cli:   2 x page 2: the turns ratio n is outside its usable range"}),
    [](const auto& info) { return std::string(info.param.name); });

// --cores for-power is the list of the cores the windows' search offers for
// the design as given, the same candidates as naming them.
TEST(Optimize, CoresForThePowerAreTheWindowsOfferForTheDesign) {
  // Two powers are tried, so that the shorthand is seen to follow the design given on the command
  // line and not one fixed power.
  for (const char* po : {"60", "20"}) {
    // These settings repeat the po_surge and bmax of the command line below. The offer of cores is
    // worked out from them, so a change to one place has to be made in the other.
    const std::vector<ui::Setting> settings = {{flyback::FindByKey("po_surge"), po},
                                               {flyback::FindByKey("bmax"), "0.3"}};
    const std::vector<std::string> cores = search::CoresForPower(ui::RunDesign({}, settings));
    ASSERT_FALSE(cores.empty());
    std::string list = "core=";
    // "core=" is five characters long, so a longer list already holds a name and needs a comma
    // first: "core=", then "core=A", then "core=A,B".
    for (const std::string& c : cores) list += (list.size() > 5 ? "," : "") + c;
    const std::vector<std::string> rest = {"--set",    std::string("po_surge=") + po,
                                           "--vary",   "n=3.5:4:0.5",
                                           "--set",    "bmax=0.3",
                                           "--vary",   "pri_layers=2:3:1",
                                           "--set",    "pri_awg=26",
                                           "--set",    "sec_awg=20",
                                           "--format", "json"};
    const Ran named = Cli(Joined({"optimize", "--vary-list", list}, rest));
    const Ran shorthand = Cli(Joined({"optimize", "--cores", "for-power"}, rest));
    EXPECT_LE(named.exit, 1) << named.err;
    EXPECT_EQ(shorthand.exit, named.exit) << shorthand.err;
    // The same findings; the request each names its axis as it was given.
    auto findings = [](std::string json) { return json.erase(0, json.find("\"candidates\"")); };
    EXPECT_EQ(findings(shorthand.out), findings(named.out));
    // Each core is searched with two values of n (3.5 and 4) and two of pri_layers (2 and 3),
    // which makes four candidates a core.
    EXPECT_EQ(ParseJson(shorthand.out)["searched"].text, std::to_string(cores.size() * 4));
  }
}

// An axis of a setting of the analysis: each candidate is analysed with
// its own winding order, as `design --set winding_order=` analyses it, and
// ranked by the leakage that order gives.
TEST(Optimize, VariesASettingOfTheAnalysisCandidateByCandidate) {
  // The winding order is left out here, because this grid is used twice: with a valid list of
  // orders for the ranking, and at the end with a list that has an empty text in it.
  const std::vector<std::string> grid = {
      "--set",  "j_limit=12",     "--vary-list", "core=EQ 32/22/14", "--material", "N87",
      "--vary", "n=3:4:0.5",      "--set",       "bmax=0.3",         "--vary",     "pri_awg=26:30:2",
      "--vary", "sec_awg=20:30:2"};
  const Ran found =
      Cli(Joined(Joined({"optimize", "--objective", "l_leak", "--top", "30", "--format", "json"}, grid),
                 {"--vary-list", "winding_order=P-S,P/2-S-P/2"}));
  ASSERT_EQ(found.exit, 0) << found.err;
  const auto doc = ParseJson(found.out);
  // Three values of n, three primary gauges (26, 28, 30), six secondary gauges (20 to 30 in steps
  // of 2) and two winding orders: 3 x 3 x 6 x 2 = 108.
  EXPECT_EQ(doc["searched"].text, "108");
  const auto& ranking = doc["ranking"].items;
  ASSERT_GE(ranking.size(), 4u);
  std::size_t interleaved = 0;
  for (const auto& e : ranking) {
    std::vector<std::string> design = {"design", "--analysis",  "--format",   "json", "--set", "j_limit=12",
                                       "--core", "EQ 32/22/14", "--material", "N87",  "--set", "bmax=0.3"};
    // The varied texts are taken from the ranking's own entry and added to the settings that the
    // grid keeps fixed, so the single design is the same point as the candidate. An axis added to
    // the grid has to be added here too.
    for (const char* key : {"n", "pri_awg", "sec_awg", "winding_order"}) {
      design.push_back("--set");
      design.push_back(std::string(key) + "=" + e["varied"][key].text);
    }
    const auto walked = ParseJson(Cli(design).out);
    // The objective is compared with the "value" of l_leak and not with its "text", as texts and
    // not as numbers, so the two commands must agree digit for digit.
    EXPECT_EQ(e["objective"].text, walked["values"]["l_leak"]["value"].text) << e["candidate"].text;
    interleaved += e["varied"]["winding_order"].text == "P/2-S-P/2";
  }
  // The interleaved order's leakage is the lower: the feasible ones rank first.
  EXPECT_EQ(ranking.front()["varied"]["winding_order"].text, "P/2-S-P/2");
  // Half of the ranking must be interleaved, so both orders give the same number of feasible
  // candidates. This needs a --top that does not cut the list short: the interleaved ones come
  // first, and a cut could upset the balance.
  EXPECT_EQ(interleaved * 2, ranking.size());
  // An empty text between two commas refuses the whole list; it is neither skipped nor read as the
  // default order.
  EXPECT_EQ(Cli(Joined(Joined({"optimize"}, grid), {"--vary-list", "winding_order=P-S,,P/2-S-P/2"})).exit, 2);
}

// The sweep of a setting's axis analyses each row with the row's own text
// of it: its analysis columns and its feasible column are those of
// `design --set` of the row's point; a text the analysis cannot read is
// refused in one line, by sweep and optimize alike, before any point runs.
TEST(Optimize, TheSweepVariesASettingOfTheAnalysisRowByRow) {
  const std::vector<std::string> grid = {
      "--material", "N87",         "--core", "EQ 32/22/14",    "--set",       "bmax=0.3",
      "--vary",     "n=3:3.5:0.5", "--vary", "j_limit=6:12:6", "--vary-list", "winding_order=P-S,P/2-S-P/2",
      "--set",      "pri_awg=26",  "--set",  "sec_awg=22"};
  const Ran sweep = Cli(Joined({"sweep", "--analysis"}, grid));
  ASSERT_LE(sweep.exit, 1) << sweep.err;
  const auto rows = ParseCsv(sweep.out);
  // Two values each of n (3 and 3.5), j_limit (6 and 12) and winding_order make eight rows below
  // the header.
  ASSERT_EQ(rows.size(), 1u + 2 * 2 * 2);
  const auto& header = rows[0];
  // The swept columns come first, in the order in which the options name their axes. The checks
  // below rely on it when they read n, j_limit and the winding order from cells 0, 1 and 2 of a
  // row.
  EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + 3),
            (std::vector<std::string>{"swept_n", "swept_j_limit", "swept_winding_order"}));
  const std::size_t feasible = Column(header, "feasible"), jLimit = Column(header, "j_limit"),
                    order = Column(header, "winding_order"), leak = Column(header, "l_leak"),
                    checks = Column(header, "checks");
  std::size_t feasibleRows = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    // The analysis's own columns must repeat the swept texts. This shows that the row's setting
    // reached its analysis and was not replaced by the default.
    EXPECT_EQ(rows[r][jLimit], rows[r][1]);
    EXPECT_EQ(rows[r][order], rows[r][2]);
    // The row is the design of its point with its settings, analysed.
    const Ran design = Cli({"design",     "--analysis",
                            "--format",   "json",
                            "--material", "N87",
                            "--core",     "EQ 32/22/14",
                            "--set",      "bmax=0.3",
                            "--set",      "pri_awg=26",
                            "--set",      "sec_awg=22",
                            "--set",      "n=" + rows[r][0],
                            "--set",      "j_limit=" + rows[r][1],
                            "--set",      "winding_order=" + rows[r][2]});
    const auto walked = ParseJson(design.out);
    EXPECT_EQ(rows[r][leak], walked["values"]["l_leak"]["text"].text) << r;
    // For the checks only their presence is compared, not their wording: a row without any must
    // belong to a design without any.
    EXPECT_EQ(rows[r][checks].empty(), walked["values"]["checks"]["text"].text.empty()) << r;
    feasibleRows += rows[r][feasible] == "1";
  }
  // The limit decides: feasible rows at 12 A/mm2 only.
  EXPECT_GT(feasibleRows, 0u);
  // Together with the count above zero this places every feasible row at the limit of 12. Either
  // check alone would also hold if the limit had no effect on some of the rows.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[r][1] == "6") {
      EXPECT_EQ(rows[r][feasible], "0") << r;
    }
  }
  // Four kinds of axis the analysis cannot read: a list with one unknown order, a range that
  // starts below zero, a list with a text that is no number, and a numeric range over a setting
  // that takes words. One bad value is enough to refuse the axis, even beside good ones.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--vary-list", "winding_order=P-S,S-P"},
        std::vector<std::string>{"--vary", "j_limit=-2:2:2"},
        std::vector<std::string>{"--vary-list", "t_ambient=25,hot"},
        std::vector<std::string>{"--vary", "winding_order=1:2:1"}}) {
    for (const char* command : {"sweep", "optimize"}) {
      const Ran refused = Cli(Joined({command, "--vary", "n=3:4:1"}, bad));
      EXPECT_EQ(refused.exit, 2) << command << ' ' << bad[1];
      EXPECT_TRUE(refused.out.empty());
      // The reason in the first line, naming the option and its value.
      const std::string first = refused.err.substr(0, refused.err.find('\n'));
      // The message must begin with the option and its value as they were typed, for example
      // "corvane-cli: --vary 'j_limit=-2:2:2': ". The valid n axis comes first on the command
      // line, so this also shows that the right option is blamed.
      EXPECT_TRUE(first.starts_with("corvane-cli: " + bad[0] + " '" + bad[1] + "': ")) << refused.err;
    }
  }
  // --plot draws a box's key.
  EXPECT_EQ(Cli({"sweep", "--vary", "j_limit=4:8:2", "--plot", "-"}).exit, 2);
}

TEST(Optimize, MergesOnlyTheShardsOfOneSearchEachOnce) {
  tests::ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  // The three good shards and the two that do not belong are cut from this one search, so each of
  // the latter differs in a single respect: another output voltage, or another number of shards.
  const std::vector<std::string> search = Joined({"optimize", "--format", "json"}, kGrids[1]);
  for (const char* k : {"1", "2", "3"}) {
    // A shard without a feasible candidate exits with 1.
    ASSERT_LE(
        Cli(Joined(search, {"--shard", std::string(k) + "/3", "--out", dir.file(std::string(k) + ".json")}))
            .exit,
        1);
  }
  // This has the same shard number and count as 2.json, so only the search recorded in the file
  // can tell them apart.
  ASSERT_LE(
      Cli(Joined(search, {"--set", "vo_rated=24", "--shard", "2/3", "--out", dir.file("other.json")})).exit,
      1);
  ASSERT_LE(Cli(Joined(search, {"--shard", "1/2", "--out", dir.file("half.json")})).exit, 1);
  // The stream is a temporary, so the file is written out and closed at the end of the statement,
  // before a merge reads it. The text stops inside the object: it starts like a search output but
  // does not parse.
  std::ofstream(dir.file("broken.json")) << "{\"format\": \"corvane-search\", \"version\": 1";
  // This one is valid JSON from another command, so it gets past the parser and must be refused
  // for what it holds.
  std::ofstream(dir.file("design.json")) << Cli({"design", "--format", "json"}).out;
  const struct {
    std::vector<std::string> files;
    const char* reason;
  } cases[] = {
      {{"1.json", "2.json"}, "--merge: shard 3 of 3 is missing"},
      {{"1.json"}, "--merge: shards 2, 3 of 3 are missing"},
      {{"1.json", "2.json", "2.json"}, "shard 2/3 is given twice"},
      {{"1.json", "other.json", "3.json"}, "is of another search than"},
      {{"1.json", "half.json"}, "is shard 1/2, not one of 3"},
      {{"1.json", "broken.json"}, "broken.json: not JSON"},
      {{"design.json"}, "design.json: not an output of corvane-cli optimize --format json"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"optimize", "--merge"};
    for (const std::string& f : c.files) args.push_back(dir.file(f));
    const Ran r = Cli(args);
    EXPECT_EQ(r.exit, 2) << c.reason;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  // The same three shards, complete and out of order, merge with exit 0. The refusals above
  // therefore come from the sets of files and not from a fault in the shards.
  EXPECT_EQ(Cli({"optimize", "--merge", dir.file("3.json"), dir.file("1.json"), dir.file("2.json")}).exit, 0);
}

// Two values of n and two of pri_layers make four candidates, all rejected for the same reason. So
// there is one entry of rejections with a count of 4, and its first is 1 because candidates are
// numbered from 1.
TEST(Optimize, WithoutAFeasibleCandidateStillWritesItsFindings) {
  const Ran r = Cli({"optimize", "--vary", "n=8:9:1", "--vary", "pri_layers=1:2:1", "--format", "json"});
  EXPECT_EQ(r.exit, 1);
  const auto doc = ParseJson(r.out);
  EXPECT_EQ(doc["searched"].text, "4");
  EXPECT_EQ(doc["feasible"].text, "0");
  EXPECT_TRUE(doc["ranking"].items.empty());
  ASSERT_EQ(doc["rejections"].items.size(), 1u);
  EXPECT_EQ(doc["rejections"].items[0]["count"].text, "4");
  EXPECT_EQ(doc["rejections"].items[0]["first"].text, "1");
}

// --explain names the near misses: rejected candidates whose pages 1 and 2
// passed, best first, each with its reason and every key.
TEST(Optimize, ExplainsTheNearMissesWithTheirReasons) {
  // Four secondary gauges, three values of pri_layers and two of n make 24 candidates. The --top 6
  // also limits the near misses, which is why exactly six are expected.
  const std::vector<std::string> search = {
      "optimize", "--vary-list", "sec_awg=26,29,33,34", "--vary", "pri_layers=2:4:1",
      "--vary",   "n=3.5:4:0.5", "--explain",           "--top",  "6"};
  const Ran r = Cli(Joined(search, {"--format", "json"}));
  ASSERT_LE(r.exit, 1) << r.err;
  const auto doc = ParseJson(r.out);
  const auto& near = doc["near_misses"].items;
  ASSERT_EQ(near.size(), 6u);
  double last = 0;
  bool analysed = false, refusedOnPage3 = false;
  for (const auto& m : near) {
    EXPECT_EQ(m["feasible"].text, "false");
    const std::string reason = m["reason"].text;
    analysed = analysed || reason.starts_with("analysis: ");
    refusedOnPage3 = refusedOnPage3 || reason.starts_with("page 3: no triple-insulated wire");
    EXPECT_TRUE(reason.starts_with("analysis: ") || reason.starts_with("page 3: ")) << reason;
    // A candidate stopped by the analysis has passed its pages: its reasons are in checks, and its
    // list of page messages is empty.
    if (reason.starts_with("analysis: ")) {
      EXPECT_FALSE(m["checks"].items.empty());
      EXPECT_TRUE(m["messages"].items.empty());
    }
    // No objective and no material are given, so the objective is total_loss and must carry the
    // same text as that key. The comparison with last then shows that the losses never fall from
    // one near miss to the next.
    EXPECT_EQ(m["values"]["total_loss"]["text"].text, m["objective"].text);
    const double v = std::stod(m["objective"].text);
    EXPECT_GE(v, last);
    last = v;
  }
  // At least one near miss must come from the analysis, or the checks inside the branch above
  // would never have run.
  EXPECT_TRUE(analysed);
  // The text lists them too, with every reason counted.
  const Ran text = Cli(search);
  EXPECT_NE(text.out.find("Near misses"), std::string::npos);
  EXPECT_NE(text.out.find("page 3: no triple-insulated wire of the secondary gauge"), std::string::npos);
  EXPECT_NE(text.out.find("analysis: Primary current density over its limit"), std::string::npos);
  (void)refusedOnPage3;
}

// Each saved file is walked again by the design command and must reproduce the texts of its
// ranking entry. The third grid is used because it names cores and a material, so the files have
// both parts to carry.
TEST(Optimize, SavesTheRankedDesignsAsFilesThatWalkTheirFigures) {
  tests::ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string folder = dir.file("best");
  const Ran r = Cli(Joined({"optimize", "--top", "4", "--format", "json", "--save-top", folder}, kGrids[2]));
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto doc = ParseJson(r.out);
  const auto& ranking = doc["ranking"].items;
  ASSERT_EQ(ranking.size(), 4u);
  EXPECT_EQ(ui::testing::DesignSchemaFaults({folder}), "");
  for (std::size_t i = 0; i < ranking.size(); ++i) {
    // Files are numbered by rank from 1, so entry 0 of the ranking is rank-1.corvane.
    const std::string file = folder + "/rank-" + std::to_string(i + 1) + ".corvane";
    const Ran walked = Cli({"design", "--design", file, "--format", "json"});
    ASSERT_EQ(walked.exit, 0) << walked.err;
    const auto design = ParseJson(walked.out);
    // The loop goes over the keys of the ranking, so each of them must be found in the walked
    // design with the same text, while keys that only the design has are not looked at.
    for (const auto& [key, value] : ranking[i]["values"].members) {
      EXPECT_EQ(design["values"][key]["text"].text, value["text"].text) << file << ' ' << key;
    }
    // The core is an axis of this grid and is read from the entry's varied texts. The material is
    // fixed by --material for the whole search, so it is compared with the name itself.
    EXPECT_EQ(design["parts"]["core"]["name"].text, ranking[i]["varied"]["core"].text);
    EXPECT_EQ(design["parts"]["material"]["name"].text, "N87");
  }
  // A folder that is a file is refused before the search.
  std::ofstream(dir.file("file")) << "x";
  const Ran refused = Cli({"optimize", "--vary", "n=3:4:1", "--save-top", dir.file("file")});
  EXPECT_EQ(refused.exit, 2);
  EXPECT_NE(refused.err.find("--save-top needs a folder"), std::string::npos) << refused.err;
}

TEST(Optimize, PlotsTheFrontWithTheRankedDesigns) {
  // "--plot -" sends the SVG to standard output, so the findings go to /dev/null; otherwise both
  // would share the stream and it would not parse as XML.
  const Ran r = Cli({"optimize",       "--cores",   "family:pq",  "--vary",     "n=3.5:4:0.5",
                     "--set",          "bmax=0.28", "--set",      "pri_awg=24", "--set",
                     "pri_parallel=3", "--set",     "sec_awg=20", "--set",      "sec_parallel=4",
                     "--top",          "5",         "--plot",     "-",          "--out",
                     "/dev/null"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto elements = ParseXml(r.out);
  ASSERT_FALSE(elements.empty());
  EXPECT_EQ(elements[0].name, "svg");
  std::size_t circles = 0, labels = 0;
  for (const auto& e : elements) {
    // A comparison counts as 0 or 1 here, so these lines count elements. The label of the front
    // must appear exactly once, while the number of circles depends on the catalogue and only has
    // a lower bound.
    circles += e.name == "circle";
    labels += e.name == "text" && e.text.find("Pareto front") != std::string::npos;
  }
  EXPECT_GT(circles, 2u);
  EXPECT_EQ(labels, 1u);
  // Without a catalogue core there is no front, and the plot says so.
  const Ran none = Cli(Joined({"optimize", "--plot", "-", "--out", "/dev/null"}, kGrids[0]));
  EXPECT_NE(none.out.find("Nothing to draw"), std::string::npos);
  ParseXml(none.out);
}

// The four figures are candidates done, candidates in all, feasible ones and seconds elapsed. In
// the first case 12.34 % is shown as 12 %, and 8,766,000 left at 1,234,000 a second take 7.1 s,
// shown as 8: the time left is rounded up.
TEST(Optimize, ProgressLineCountsRatesAndTimeLeft) {
  EXPECT_EQ(ProgressLine({1'234'000, 10'000'000, 45'678, 1.0}),
            "1,234,000 of 10,000,000 candidates (12 %), 45,678 feasible, 1.23 M/s, 8 s left");
  EXPECT_EQ(ProgressLine({500, 1000, 0, 2.0}), "500 of 1,000 candidates (50 %), 0 feasible, 250/s, 2 s left");
  // With no candidates and no time passed there is nothing to divide by, so the percentage, the
  // rate and the time left are all dropped.
  EXPECT_EQ(ProgressLine({0, 0, 0, 0}), "0 of 0 candidates, 0 feasible");
  // A finished search keeps its rate, 1,000 in 0.5 s or 2.0 k/s, but no longer shows a time left.
  EXPECT_EQ(ProgressLine({1000, 1000, 7, 0.5}), "1,000 of 1,000 candidates (100 %), 7 feasible, 2.0 k/s");
}

}  // namespace
}  // namespace corvane::cli
