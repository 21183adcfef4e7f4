// The physical analysis on the command line: --analysis adds its figures
// to the JSON values, the report and the keyed sweep CSV, keys lists them,
// --strict fails on its checks; its settings are keys of --set and of
// design files; the outputs without --analysis stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/analysis_output.h"
#include "cli/command_line.h"
#include "cli/formats.h"
#include "cli/keys.h"
#include "tests/cli/test_support.h"
#include "tests/scratch_dir.h"
#include "wizard/parts.h"

namespace corvane::cli {
namespace {

namespace fa = flyback::analysis;
using testing::Json;
using testing::ParseCsv;
using testing::ParseJson;

// Runs the command line inside the test process and holds its printed figures against a second
// source. That source is either an analysis computed directly through AnalysisOf and RunDesign, or
// the output of another command for the same design. Cli captures the exit code and both streams,
// and ParseJson or ParseCsv turns the output into something that can be looked up by key or
// column. Sweep tests take the swept value from each row and rebuild that point from it. The codes
// expected are 0 for success, 1 for a --strict failure and 2 for a usage error.
struct Outcome {
  int exit = -1;
  std::string out, err;
};

// The arguments start at the command, without a program name. The two streams are kept apart so
// that the output can be parsed as it is while the error text explains a failure.
Outcome Cli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome r;
  r.exit = RunCommandLine(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Reads in binary so the text is compared byte for byte as saved. A file that cannot be opened
// gives an empty string, which the searches in the tests then report as text not found.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AnalysisCli, JsonValuesHoldEveryFigureOrItsReason) {
  const Outcome r = Cli({"design", "--analysis", "--format", "json", "--set", "t_ambient=30"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const Json j = ParseJson(r.out);
  const Json& values = j["values"];
  // The expected analysis is built without the command line: the default design, with the same
  // ambient temperature that the command was given through --set.
  ui::AnalysisSettings settings;
  settings.set("t_ambient", "30");
  const fa::Analysis a = AnalysisOf(RunDesign({}), settings);
  // Walking the table itself means that a quantity added to it is checked here without a change to
  // the test.
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    const Json& v = values[q.key];
    EXPECT_EQ(v["unit"].text, q.unit) << q.key;
    // A figure has either a text and no reason, or a null text and a reason. A reader of the JSON
    // can thus tell a missing figure from an empty one.
    if (a.available(q.id)) {
      EXPECT_EQ(v["text"].text, a.text(q.id)) << q.key;
      EXPECT_FALSE(v.has("reason")) << q.key;
    } else {
      EXPECT_TRUE(v["text"].isNull()) << q.key;
      EXPECT_EQ(v["reason"].text, a.reason(q.id)) << q.key;
    }
  }
  EXPECT_EQ(values["phys_i_pri_rms"]["value"].text, values["phys_i_pri_rms"]["text"].text);
  EXPECT_EQ(values["t_ambient"]["text"].text, "30");
  // Nobody set j_limit, so this is its default: settings appear among the values even when they
  // were not given.
  EXPECT_EQ(values["j_limit"]["text"].text, "6");
  EXPECT_EQ(values["checks_failed"]["value"].text, "3");
  // The page keys stand first, as without --analysis.
  EXPECT_EQ(values.members.front().first, "vac_min");
  const Json& analysis = j["analysis"];
  EXPECT_EQ(analysis["settings"]["t_ambient"].text, "30");
  EXPECT_TRUE(analysis["core"].isNull());
  // An assertion, because the lines below index into the list. A check that could not be evaluated
  // keeps its place with a null value, so the length is the full count whatever the design.
  ASSERT_EQ(analysis["checks"].items.size(), fa::kCheckCount);
  EXPECT_EQ(analysis["checks"].items[0]["verdict"].text, "failed");
  EXPECT_EQ(analysis["checks"].items[2]["verdict"].text, "not evaluated");
  EXPECT_TRUE(analysis["checks"].items[2]["value"].isNull());
  EXPECT_EQ(analysis["notes"].items.size(), 4u);
  // Compared with the description table and not with a literal, so rewording a method there does
  // not break the test.
  EXPECT_EQ(analysis["methods"]["b_peak"]["method"].text, fa::Describe(fa::Quantity::BPeak).method);
  EXPECT_EQ(analysis["not_modelled"].items.size(), fa::kNotModelled.size());
}

TEST(AnalysisCli, WithoutTheOptionNothingChanges) {
  // The baseline for the comparison below: the same command with a setting added must print
  // exactly this text.
  const Outcome plain = Cli({"design", "--format", "json"});
  ASSERT_EQ(plain.exit, 0);
  EXPECT_EQ(plain.out.find("phys_"), std::string::npos);
  EXPECT_EQ(plain.out.find("\"analysis\""), std::string::npos);
  // Settings given without --analysis go nowhere but into a saved file.
  EXPECT_EQ(Cli({"design", "--format", "json", "--set", "t_ambient=30"}).out, plain.out);
  EXPECT_EQ(Cli({"keys"}).out.find("phys_"), std::string::npos);
}

TEST(AnalysisCli, TheReportHasItsSection) {
  const Outcome r = Cli({"design", "--analysis", "--core", "ETD 29/16/10", "--material", "N87"});
  ASSERT_EQ(r.exit, 0) << r.err;
  // One fragment from each block of the section. With a core and a material named, six checks
  // fail, where the design without parts fails three. The duty line shows a close case: 0.7003 is
  // just above the limit of 0.7 and is reported.
  for (const char* part :
       {"Physical analysis\n", "  Core: ETD 29/16/10; material: N87\n", "  Checks (6 failed)\n",
        "duty 0.7003 at the surge load and lowest input above Dm = 0.7:", "kW/m3  pv_core\n", "µH  l_leak\n",
        "Where the classic figures differ\n"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  // The analysis is placed ahead of the messages, so its position in the report is fixed as well
  // as its presence.
  EXPECT_LT(r.out.find("Physical analysis"), r.out.find("Messages\n"));
}

TEST(AnalysisCli, KeysListTheFiguresAndSettingsWithTheirUnits) {
  const Outcome text = Cli({"keys", "--analysis"});
  ASSERT_EQ(text.exit, 0);
  EXPECT_NE(text.out.find("analysis input"), std::string::npos);
  const Json json = ParseJson(Cli({"keys", "--analysis", "--format", "json"}).out);
  std::size_t settings = 0, figures = 0;
  // Rows of other roles, such as the page's own keys, are passed over.
  for (const Json& row : json.items) {
    if (row["role"].text == kAnalysisInputRole) {
      ++settings;
      EXPECT_TRUE(fa::FindSetting(row["key"].text)) << row["key"].text;
    } else if (row["role"].text == kAnalysisRole) {
      ++figures;
      const fa::QuantityDesc* q = fa::FindQuantity(row["key"].text);
      // Asserted before the pointer is used in the comparisons that follow.
      ASSERT_TRUE(q) << row["key"].text;
      EXPECT_EQ(row["unit"].text, q->unit);
      EXPECT_EQ(row["method"].text, q->method);
      EXPECT_EQ(row["reference"].text, q->reference);
    }
  }
  // The lookups above show that each listed key is known, and the counts show that the listing is
  // as long as the tables. A setting or figure dropped from the listing is caught here.
  EXPECT_EQ(settings, fa::kSettingCount);
  EXPECT_EQ(figures, fa::kQuantityCount);
}

TEST(AnalysisCli, TheKeyedSweepGainsItsColumns) {
  // From 88 to 265 in steps of 59 gives 88, 147, 206 and 265: four points, and five rows with the
  // header.
  const Outcome r = Cli({"sweep", "vac", "88", "265", "59", "--analysis", "--set", "clamp_ratio=1.2"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto rows = ParseCsv(r.out);
  ASSERT_EQ(rows.size(), 5u);
  const std::vector<std::string>& head = rows[0];
  // After the sweep's own columns, each row the row of the sweep without
  // the option and then the analysis's cells.
  const Outcome plain = Cli({"sweep", "vac", "88", "265", "59", "--set", "clamp_ratio=1.2"});
  ASSERT_EQ(plain.exit, 0) << plain.err;
  const auto plainRows = ParseCsv(plain.out);
  ASSERT_EQ(plainRows.size(), rows.size());
  EXPECT_EQ(plainRows[0].back(), "feasible");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The strict length check comes first because std::equal with three iterators reads as many
    // cells from the longer row as the plain row has. It also proves that the analysis added
    // something.
    ASSERT_GT(rows[i].size(), plainRows[i].size());
    EXPECT_TRUE(std::equal(plainRows[i].begin(), plainRows[i].end(), rows[i].begin())) << i;
  }
  // Gives the position of a named column. A missing name is recorded as a failure and answered
  // with 0, so the test goes on with a valid index.
  auto column = [&](const std::string& name) {
    for (std::size_t c = 0; c < head.size(); ++c) {
      if (head[c] == name) return c;
    }
    ADD_FAILURE() << "no column " << name;
    return std::size_t{0};
  };
  EXPECT_LT(column("feasible"), column("t_ambient"));
  EXPECT_EQ(std::find(head.begin(), head.end(), "notes"), head.end()) << "the notes are no CSV column";
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), head.size());
    // The first cell holds the swept value as text. It is passed back unchanged as the input of a
    // single design, so both sides start from the same text.
    const std::string vac = rows[i][0];
    ui::AnalysisSettings settings;
    settings.set("clamp_ratio", "1.2");
    const fa::Analysis a = AnalysisOf(RunDesign({{FindKey("vac"), vac}}), settings);
    EXPECT_EQ(rows[i][column("phys_i_pri_rms")], a.text(fa::Quantity::PhysIPriRms)) << vac;
    EXPECT_EQ(rows[i][column("phys_mode")], a.text(fa::Quantity::PhysMode)) << vac;
    EXPECT_EQ(rows[i][column("clamp_ratio")], "1.2");
    // No core is named in this sweep, so the core loss has no figure and its cell is empty.
    EXPECT_EQ(rows[i][column("p_core")], "");
    EXPECT_EQ(rows[i][column("checks_failed")], a.text(fa::Quantity::ChecksFailed));
    EXPECT_EQ(rows[i][column("checks")], a.text(fa::Quantity::Checks));
    // Searched for in the raw output, because ParseCsv has already removed the quoting that
    // CsvCell adds. The comma in front and the comma or line end behind make sure the whole cell
    // matches and not just a part of it.
    const std::string cell = "," + CsvCell(a.text(fa::Quantity::Checks));
    EXPECT_TRUE(r.out.find(cell + ",") != std::string::npos || r.out.find(cell + "\n") != std::string::npos)
        << vac;
  }
  // The last row is the highest input voltage, 265, where the design runs in DCM.
  EXPECT_EQ(rows.back()[column("phys_mode")], "DCM");
  // Not beside the exact columns.
  const Outcome exact = Cli({"sweep", "vac", "88", "265", "59", "--analysis", "--columns", "exact"});
  EXPECT_EQ(exact.exit, 2);
  EXPECT_NE(exact.err.find("--analysis adds key columns; --columns exact has none"), std::string::npos);
}

// The cell of `name` in each row after the header.
std::vector<std::string> Column(const std::vector<std::vector<std::string>>& rows, const std::string& name) {
  std::vector<std::string> cells;
  const auto at = std::find(rows[0].begin(), rows[0].end(), name);
  if (at == rows[0].end()) {
    ADD_FAILURE() << "no column " << name;
    return cells;
  }
  // Cells are taken by their position in the header, so each row must be at least as long as the
  // header, and `rows` must have one.
  for (std::size_t i = 1; i < rows.size(); ++i) cells.push_back(rows[i][at - rows[0].begin()]);
  return cells;
}

TEST(AnalysisCli, TheSweepOfADesignFileAnalysesTheFilesParts) {
  const corvane::tests::ScratchDir dir("corvane-analysis-cli");
  const std::string file = dir.file("etd.corvane");
  // The file is the only place where the parts are named: neither the sweep nor the designs below
  // repeat --core or --material.
  ASSERT_EQ(Cli({"design", "--core", "ETD 29/16/10", "--material", "N87", "--save", file}).exit, 0);
  const Outcome r = Cli({"sweep", "vac", "88", "265", "59", "--design", file, "--analysis"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto rows = ParseCsv(r.out);
  ASSERT_EQ(rows.size(), 5u);
  const auto vac = Column(rows, "swept");
  for (std::size_t i = 0; i < vac.size(); ++i) {
    // Opens the same file as a single design with this row's voltage on top, which gives the
    // figures the row must show.
    const Json values = ParseJson(
        Cli({"design", "--design", file, "--set", "vac=" + vac[i], "--analysis", "--format", "json"})
            .out)["values"];
    for (const char* key : {"p_core", "t_hot", "b_sat", "checks_failed", "checks"}) {
      EXPECT_EQ(Column(rows, key)[i], values[key]["text"].text) << vac[i] << " " << key;
    }
    // Demands a real temperature in each row, so the comparison above cannot pass merely because
    // both commands lack the figure.
    EXPECT_FALSE(Column(rows, "t_hot")[i].empty()) << vac[i];
  }
}

TEST(AnalysisCli, TheFeasibleColumnJudgesTheChecksWithTheSettingsGiven) {
  // The default design fails its current densities and drain voltage at the
  // default settings, and passes every check with these.
  for (const std::vector<std::string>& settings :
       {std::vector<std::string>{},
        std::vector<std::string>{"--set", "j_limit=60", "--set", "clamp_ratio=1.2"}}) {
    // From 88 to 108 in steps of 10 gives three points, hence the four rows asserted below.
    std::vector<std::string> args = {"sweep", "vac", "88", "108", "10"};
    args.insert(args.end(), settings.begin(), settings.end());
    // Run before --analysis is added to the same arguments, so the two sweeps differ in that
    // option alone. The column must come out the same in both: the checks count towards it even
    // when their figures are not shown.
    const auto plain = ParseCsv(Cli(args).out);
    args.push_back("--analysis");
    const auto analysed = ParseCsv(Cli(args).out);
    ASSERT_EQ(plain.size(), 4u);
    const auto feasible = Column(plain, "feasible");
    EXPECT_EQ(Column(analysed, "feasible"), feasible);
    const auto failed = Column(analysed, "checks_failed"), messages = Column(analysed, "messages");
    for (std::size_t i = 0; i < feasible.size(); ++i) {
      // A point is feasible, "1", when no check failed and it has no message; either one makes it
      // "0".
      EXPECT_EQ(feasible[i], failed[i] == "0" && messages[i].empty() ? "1" : "0") << i;
      // Fixes the answer for each set of settings, 0 with the defaults and 1 with the relaxed
      // ones, so that both outcomes of the rule above are exercised.
      EXPECT_EQ(feasible[i], settings.empty() ? "0" : "1") << i;
    }
  }
}

// A sweep's analysis is of the parts its points name: --core and --material
// for every point, a --vary-list of cores or materials point by point,
// each row's cells those of the design of its point.
TEST(AnalysisCli, TheSweepsAnalysisTakesThePartsOfEachPoint) {
  struct Case {
    std::vector<std::string> args;
    std::string varied;  // the column whose text names the point's core or material; empty for none
  };
  // The first case is a plain sweep with fixed parts. The other two are grids with one part listed
  // and the other fixed; 88:265:177 gives the voltages 88 and 265, so two parts make four points.
  const Case cases[] = {
      {{"sweep", "vac", "88", "265", "59", "--analysis", "--core", "ETD 29/16/10", "--material", "N87"}, ""},
      {{"sweep", "--vary-list", "core=E 25/13/7,PQ 26/20", "--vary", "vac=88:265:177", "--analysis",
        "--material", "N97"},
       "swept_core"},
      {{"sweep", "--vary-list", "material=N87,N97", "--vary", "vac=88:265:177", "--analysis", "--core",
        "PQ 26/20"},
       "swept_material"},
  };
  for (const Case& c : cases) {
    const Outcome r = Cli(c.args);
    ASSERT_EQ(r.exit, 0) << c.args[2] << r.err;
    const auto rows = ParseCsv(r.out);
    ASSERT_GT(rows.size(), 2u);
    const std::vector<std::string>& head = rows[0];
    // Looks a cell up by its column's name. A missing column is a recorded failure and gives an
    // empty text in place of a read past the row.
    auto cell = [&](const std::vector<std::string>& row, const std::string& name) {
      const auto at = std::find(head.begin(), head.end(), name);
      EXPECT_NE(at, head.end()) << name;
      return at == head.end() ? std::string() : row[static_cast<std::size_t>(at - head.begin())];
    };
    for (std::size_t i = 1; i < rows.size(); ++i) {
      // Rebuilds the row's point as a single design. The voltage stands under "swept" in a plain
      // sweep and under "swept_vac" in a grid, where each varied key has a column of its own.
      std::vector<std::string> design = {
          "design", "--analysis", "--format",
          "json",   "--set",      "vac=" + cell(rows[i], c.varied.empty() ? "swept" : "swept_vac")};
      // Carries over the parts fixed for the whole sweep. The bound stops one short of the end
      // because each option is read together with the value after it.
      for (std::size_t a = 0; a + 1 < c.args.size(); ++a) {
        if (c.args[a] == "--core" || c.args[a] == "--material")
          design.insert(design.end(), {c.args[a], c.args[a + 1]});
      }
      // The listed part comes from the row itself, so a row computed with a neighbour's core or
      // material would differ from its design.
      if (c.varied == "swept_core") design.insert(design.end(), {"--core", cell(rows[i], "swept_core")});
      if (c.varied == "swept_material")
        design.insert(design.end(), {"--material", cell(rows[i], "swept_material")});
      const Outcome one = Cli(design);
      ASSERT_EQ(one.exit, 0) << one.err;
      const Json j = ParseJson(one.out);
      // The core's loss and the material's saturation need the parts.
      EXPECT_FALSE(cell(rows[i], "p_core").empty()) << "row " << i;
      EXPECT_FALSE(cell(rows[i], "b_sat").empty()) << "row " << i;
      for (const char* key : {"p_core", "b_sat", "b_peak", "al_value", "t_hot", "checks_failed", "checks"}) {
        EXPECT_EQ(cell(rows[i], key), j["values"][key]["text"].text) << key << " row " << i;
      }
    }
  }
}

TEST(AnalysisCli, StrictCountsFailedChecks) {
  // The message gives the number of failed checks and begins its list with the primary current
  // density. Three is also the count the JSON test expects for the default design.
  const Outcome design = Cli({"design", "--analysis", "--strict"});
  EXPECT_EQ(design.exit, 1);
  EXPECT_NE(design.err.find("corvane-cli: --strict: 3 physical checks failed: primary current density"),
            std::string::npos)
      << design.err;
  // The same design passes when --analysis is absent: --strict then does not count the physical
  // checks.
  EXPECT_EQ(Cli({"design", "--strict"}).exit, 0);
  EXPECT_EQ(Cli({"design", "--analysis", "--strict", "--set", "j_limit=60", "--set", "clamp_ratio=1.2"}).exit,
            0);
  // For a sweep the message counts points and not checks, here all four.
  const Outcome sweep = Cli({"sweep", "vac", "88", "265", "59", "--analysis", "--strict"});
  EXPECT_EQ(sweep.exit, 1);
  EXPECT_NE(sweep.err.find("--strict: 4 of 4 points failed a physical check"), std::string::npos)
      << sweep.err;
  const corvane::tests::ScratchDir dir("corvane-analysis-cli");
  // The report command follows the same rule: exit 1 with the analysis, and 0 for the same design
  // without it in the second call below.
  const Outcome report = Cli({"report", "--analysis", "--strict", "--out", dir.file("s.html")});
  EXPECT_EQ(report.exit, 1);
  EXPECT_NE(report.err.find("physical checks failed"), std::string::npos);
  EXPECT_EQ(Cli({"report", "--strict", "--out", dir.file("t.html")}).exit, 0);
}

TEST(AnalysisCli, SettingsAreInputsOfTheDesignFileAndTheSheet) {
  const corvane::tests::ScratchDir dir("corvane-analysis-cli");
  const std::string file = dir.file("a.corvane");
  // Saved without --analysis: the settings reach the file as inputs whether or not an analysis is
  // asked for.
  ASSERT_EQ(Cli({"design", "--set", "t_ambient=25", "--set", "winding_order=P/2-S-P/2", "--save", file}).exit,
            0);
  const std::string saved = Slurp(file);
  // The setting is stored as the text that was typed, in quotes, and not as a number.
  EXPECT_NE(saved.find("\"t_ambient\": \"25\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"winding_order\": \"P/2-S-P/2\""), std::string::npos);
  const Json j = ParseJson(Cli({"design", "--design", file, "--analysis", "--format", "json"}).out);
  EXPECT_EQ(j["values"]["t_ambient"]["text"].text, "25");
  EXPECT_EQ(j["analysis"]["settings"]["winding_order"].text, "P/2-S-P/2");
  // --set on top of the file's.
  const Json k = ParseJson(
      Cli({"design", "--design", file, "--set", "t_ambient=35", "--analysis", "--format", "json"}).out);
  EXPECT_EQ(k["values"]["t_ambient"]["text"].text, "35");
  // The sheet's analysis takes them.
  const std::string html = dir.file("s.html");
  ASSERT_EQ(Cli({"report", "--design", file, "--set", "clamp_ratio=1.2", "--out", html}).exit, 0);
  const std::string sheet = Slurp(html);
  // One line mixes three sources: the file gives the temperature and the winding order, --set
  // gives the clamp ratio, and the insulation, given by neither, shows its default. The sheet has
  // it although the report was run without --analysis.
  EXPECT_NE(sheet.find("t_ambient 25 °C, winding_order P/2-S-P/2, insulation 0.1 mm, clamp_ratio 1.2"),
            std::string::npos);
  // A text that is no number is taken, and the analysis says why.
  const Json bad = ParseJson(Cli({"design", "--analysis", "--format", "json", "--set", "t_ambient=warm",
                                  "--core", "ETD 29/16/10", "--material", "N87"})
                                 .out);
  // The command names a core and a material so that the unreadable temperature, and not a missing
  // part, is the reason reported for t_hot.
  EXPECT_EQ(bad["values"]["t_hot"]["reason"].text, "t_ambient text \"warm\" is not a number");
  // A name that is no setting is a usage error.
  const Outcome unknown = Cli({"design", "--set", "t_amb=25"});
  // A misspelt setting is refused outright with exit 2, unlike a bad value, which is accepted and
  // explained in the results.
  EXPECT_EQ(unknown.exit, 2);
  EXPECT_NE(unknown.err.find("unknown key 't_amb'"), std::string::npos) << unknown.err;
}

}  // namespace
}  // namespace corvane::cli
