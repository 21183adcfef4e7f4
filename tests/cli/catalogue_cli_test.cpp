// The catalogue on the command line: the listings of cores and materials,
// and the parts a design names (--core, --material, core= and material= as
// keys of --set, --vary-list and design files).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/materials.h"
#include "catalogue/shapes.h"
#include "cli/command_line.h"
#include "tests/cli/test_support.h"
#include "tests/designfile/design_schema.h"
#include "tests/scratch_dir.h"

namespace corvane::cli {
namespace {

using nlohmann::json;

struct Outcome {
  int exit = -1;
  std::string out, err;
};

Outcome Cli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome r;
  r.exit = RunCommandLine(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

json Parsed(const Outcome& r) {
  json j = json::parse(r.out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.out.substr(0, 200);
  return j;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The box texts of page 2's Ae and page 3's coil former in a design's JSON.
struct CoreBoxes {
  std::string ae, bobbin, bw, h, mtl;
  bool operator==(const CoreBoxes&) const = default;
};
std::ostream& operator<<(std::ostream& os, const CoreBoxes& b) {
  return os << b.ae << " | " << b.bobbin << " | " << b.bw << " | " << b.h << " | " << b.mtl;
}
CoreBoxes BoxesOf(const json& design) {
  const json& v = design["values"];
  return {v["ae"]["text"], v["bobbin"]["text"], v["bw"]["text"], v["h"]["text"], v["mtl"]["text"]};
}

TEST(CoresListing, FiltersAndFormats) {
  // Text: a header and one line per shape of the family.
  Outcome r = Cli({"cores", "--family", "etd"});
  ASSERT_EQ(r.exit, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("name", 0), 0u) << line;
  EXPECT_NE(line.find("Ae mm2"), std::string::npos);
  std::size_t rows = 0;
  while (std::getline(lines, line)) {
    EXPECT_EQ(line.rfind("ETD ", 0), 0u) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 9u);

  // JSON: the same figures as the catalogue, in mm, within the filters.
  r = Cli({"cores", "--min-ae", "50", "--max-ve", "8000", "--format", "json"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const json shapes = Parsed(r);
  ASSERT_TRUE(shapes.is_array());
  ASSERT_FALSE(shapes.empty());
  for (const json& s : shapes) {
    SCOPED_TRACE(s["name"].get<std::string>());
    EXPECT_GE(s["ae_mm2"].get<double>(), 50);
    EXPECT_LE(s["ve_mm3"].get<double>(), 8000);
    const catalogue::Shape* c = catalogue::FindShape(s["name"].get<std::string>());
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(s["le_mm"].get<double>(), c->le * 1e3, 1e-6);
    EXPECT_TRUE(s["coil_former"].is_object() || s["coil_former"].is_null());
  }

  // CSV: one record per shape, the same number of cells in each; --all adds
  // the shapes without figures with the reason.
  r = Cli({"cores", "--family", "rm", "--family", "etd", "--family", "epx", "--all", "--format", "csv"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto records = testing::ParseCsv(r.out);
  ASSERT_EQ(records.size(), 1u + 9 + 35 + 4);
  for (const auto& rec : records) EXPECT_EQ(rec.size(), records.front().size());
  int sawRm = 0, sawEpx = 0;
  for (const auto& rec : records) {
    if (rec[0] == "RM 8/I") {
      ++sawRm;
      EXPECT_EQ(rec[2], "yes");
      EXPECT_NEAR(std::stod(rec[4]), catalogue::FindShape("RM 8/I")->le * 1e3, 1e-6);
    }
    if (rec[1] == "epx") {
      ++sawEpx;
      EXPECT_EQ(rec[2], "no");
      EXPECT_NE(rec.back().find("no method yet"), std::string::npos);
    }
  }
  EXPECT_EQ(sawRm, 1);
  EXPECT_EQ(sawEpx, 4);
}

TEST(MaterialsListing, FiltersAndFormats) {
  Outcome r = Cli({"materials", "--format", "json"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const json all = Parsed(r);
  EXPECT_EQ(all.size(), catalogue::Materials().size());
  for (const json& m : all) {
    SCOPED_TRACE(m["name"].get<std::string>());
    EXPECT_GT(m["bsat_25_mT"].get<double>(), m["bsat_100_mT"].get<double>());
    EXPECT_TRUE(m["steinmetz"].is_array());
  }
  r = Cli({"materials", "--maker", "Ferroxcube", "--min-bsat", "410", "--format", "csv"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto records = testing::ParseCsv(r.out);
  ASSERT_GT(records.size(), 1u);
  for (std::size_t i = 1; i < records.size(); ++i) {
    EXPECT_EQ(records[i][1], "Ferroxcube");
    EXPECT_GE(std::stod(records[i][4]), 410);
  }
  r = Cli({"materials"});
  EXPECT_NE(r.out.find("N87"), std::string::npos);
}

TEST(CatalogueCli, UsageErrorsNameTheFault) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"cores", "--family", "xyz"}, "unknown family 'xyz': the families with figures are e, etd"},
      {{"cores", "--min-ae", "abc"}, "--min-ae needs a number of 0 or more, not 'abc'"},
      {{"cores", "--min-ae", "-1"}, "--min-ae needs a number of 0 or more"},
      {{"materials", "--maker", "Acme"}, "unknown maker 'Acme': the makers are"},
      {{"design", "--core", "PQ 26/21"}, "unknown core 'PQ 26/21' (the closest: PQ 26/20"},
      {{"design", "--set", "core=ETD 29/16/11"}, "unknown core 'ETD 29/16/11' (the closest: ETD 29/16/10"},
      {{"design", "--core", "T 10/6/4"},
       "core 'T 10/6/4' has no figures: no method yet for the family \"t\""},
      {{"design", "--material", "N86"}, "unknown material 'N86' (the closest: N87"},
      {{"design", "--core", "E 25/13/7", "--set", "core=E 25/13/7"},
       "--core and --set core=... are both given"},
      {{"design", "--core", "E 25/13/7", "--core", "E 25/13/7"}, "--core is given twice"},
      {{"sweep", "--vary-list", "core=E 25/13/7,", "--out", "-"}, "an empty text in the list"},
      {{"sweep", "--vary-list", "core=E 25/13/7,XYZ"}, "unknown core 'XYZ'"},
      {{"sweep", "--vary-list", "vac_mn=1,2"}, "unknown key 'vac_mn'"},
      {{"sweep", "--vary-list", "core=E 25/13/7", "--core", "ETD 29/16/10"},
       "--set core is also given with --vary-list"},
      {{"sweep", "--vary-list", "core=E 25/13/7", "--vary-list", "core=ETD 29/16/10"},
       "core is varied twice"},
      {{"sweep", "--vary-list", "n=3,4", "--plot", "p.svg"}, "--plot draws a range of numbers, not a list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    const Outcome r = Cli(c.args);
    EXPECT_EQ(r.exit, 2) << r.out.substr(0, 200);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

// Choosing a core types its figures into the boxes in their units; an
// explicit --set of one of those boxes wins wherever it stands; the output
// names the parts.
TEST(CatalogueCli, ACoreTypesItsFiguresAndAnExplicitTextWins) {
  const catalogue::Shape& etd = *catalogue::FindShape("ETD 29/16/10");
  const CoreBoxes typed{"76.5", "ETD 29/16/10", "19", "4.8", "52.8"};
  ASSERT_NEAR(etd.ae * 1e6, 76.5, 0.05);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"design", "--format", "json", "--core", "etd 29/16/10"},
        std::vector<std::string>{"design", "--format", "json", "--set", "core=ETD 29/16/10"}}) {
    const Outcome r = Cli(args);
    ASSERT_EQ(r.exit, 0) << r.err;
    const json d = Parsed(r);
    EXPECT_EQ(BoxesOf(d), typed);
    EXPECT_EQ(d["parts"]["core"]["name"], "ETD 29/16/10");
    EXPECT_FALSE(d["parts"].contains("material"));
  }
  // --set ae=80 before or after the core: 80 either way.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"design", "--format", "json", "--set", "ae=80", "--core", "ETD 29/16/10"},
        std::vector<std::string>{"design", "--format", "json", "--core", "ETD 29/16/10", "--set", "ae=80"}}) {
    const json d = Parsed(Cli(args));
    CoreBoxes expected = typed;
    expected.ae = "80";
    EXPECT_EQ(BoxesOf(d), expected);
  }
  // The design of the typed texts is the design of the core, figure for
  // figure; only the parts tell them apart.
  json byTexts = Parsed(Cli({"design", "--format", "json", "--set", "ae=76.5", "--set", "bobbin=ETD 29/16/10",
                             "--set", "bw=19", "--set", "h=4.8", "--set", "mtl=52.8"}));
  json byCore = Parsed(Cli({"design", "--format", "json", "--core", "ETD 29/16/10", "--material", "n87"}));
  EXPECT_EQ(byCore["parts"]["material"]["name"], "N87");
  byCore.erase("parts");
  EXPECT_EQ(byTexts, byCore);
  // The readable report names the parts, and a design without any has no
  // such section.
  EXPECT_NE(Cli({"design", "--core", "ETD 29/16/10", "--material", "N87"})
                .out.find("\nParts\n  Core      ETD 29/16/10"),
            std::string::npos);
  EXPECT_EQ(Cli({"design"}).out.find("Parts"), std::string::npos);
  EXPECT_FALSE(Parsed(Cli({"design", "--format", "json"})).contains("parts"));
}

// A grid over a list of cores: each point types its core's texts; the
// varied column holds the names; beside a range of numbers, in the order
// given.
TEST(CatalogueCli, AGridVariesTheCoreOverAList) {
  const std::vector<std::string> cores = {"E 25/13/7", "PQ 26/20", "ETD 29/16/10"};
  Outcome r = Cli({"sweep", "--vary-list", "core=E 25/13/7,pq26/20,ETD 29/16/10", "--vary", "vac=90:100:10"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto rows = testing::ParseCsv(r.out);
  ASSERT_EQ(rows.size(), 1u + 6);
  EXPECT_EQ(rows[0][0], "swept_core");
  EXPECT_EQ(rows[0][1], "swept_vac");
  std::size_t ae = 0, bobbin = 0;
  for (std::size_t c = 0; c < rows[0].size(); ++c) {
    if (rows[0][c] == "ae") ae = c;
    if (rows[0][c] == "bobbin") bobbin = c;
  }
  ASSERT_GT(ae, 0u);
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string& core = cores[i / 2];
    SCOPED_TRACE(core);
    EXPECT_EQ(rows[1 + i][0], core);
    EXPECT_EQ(rows[1 + i][1], i % 2 ? "100" : "90");
    EXPECT_EQ(rows[1 + i][bobbin], core);
    const json one = Parsed(Cli({"design", "--format", "json", "--core", core, "--set",
                                 std::string("vac=") + (i % 2 ? "100" : "90")}));
    EXPECT_EQ(rows[1 + i][ae], one["values"]["ae"]["text"]);
  }
  // A list of texts of an input key, and of materials.
  r = Cli({"sweep", "--vary-list", "n=3,4,4.5"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(testing::ParseCsv(r.out).size(), 4u);
  r = Cli({"sweep", "--vary-list", "material=N87,3C95", "--core", "ETD 29/16/10"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto materials = testing::ParseCsv(r.out);
  ASSERT_EQ(materials.size(), 3u);
  EXPECT_EQ(materials[1][0], "N87");
  EXPECT_EQ(materials[2][0], "3C95");
}

class CatalogueFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  std::string at(const std::string& name) const { return dir_.file(name); }
  tests::ScratchDir dir_{"corvane-catalogue-cli"};
};

// The parts are inputs of the design file: saved, opened to the same
// design, refused with the file's and the key's name when the catalogue
// does not know them.
TEST_F(CatalogueFiles, PartsAreInputsOfTheFile) {
  const std::string file = at("etd.corvane");
  Outcome r =
      Cli({"design", "--format", "json", "--core", "ETD 29/16/10", "--material", "N87", "--save", file});
  ASSERT_EQ(r.exit, 0) << r.err;
  const json saved = json::parse(Slurp(file));
  EXPECT_EQ(ui::testing::DesignSchemaFaults({file}), "");
  EXPECT_EQ(saved["version"], 2);
  EXPECT_EQ(saved["inputs"]["core"], "ETD 29/16/10");
  EXPECT_EQ(saved["inputs"]["material"], "N87");
  EXPECT_EQ(saved["inputs"]["ae"], "76.5");
  const Outcome opened = Cli({"design", "--format", "json", "--design", file});
  ASSERT_EQ(opened.exit, 0) << opened.err;
  EXPECT_EQ(opened.out, r.out);

  // A later core of the command line types its texts over the file's.
  const json other = Parsed(Cli({"design", "--format", "json", "--design", file, "--core", "E 25/13/7"}));
  EXPECT_EQ(other["values"]["bobbin"]["text"], "E 25/13/7");
  EXPECT_EQ(other["parts"]["core"]["name"], "E 25/13/7");
  EXPECT_EQ(other["parts"]["material"]["name"], "N87");

  // A grid varies the file's core like any other key: the file's texts of
  // the boxes a core types do not hold over the varied core's.
  r = Cli({"sweep", "--design", file, "--vary-list", "core=E 25/13/7,PQ 26/20"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto rows = testing::ParseCsv(r.out);
  ASSERT_EQ(rows.size(), 3u);
  std::size_t bobbin = 0;
  for (std::size_t c = 0; c < rows[0].size(); ++c) {
    if (rows[0][c] == "bobbin") bobbin = c;
  }
  EXPECT_EQ(rows[1][bobbin], "E 25/13/7");
  EXPECT_EQ(rows[2][bobbin], "PQ 26/20");

  // A part that is not in the catalogue: the file is refused, naming it.
  std::string text = Slurp(file);
  const std::string from = "\"core\": \"ETD 29/16/10\"";
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), "\"core\": \"ETD 29/16/99\"");
  const std::string gone = at("gone.corvane");
  std::ofstream(gone, std::ios::binary) << text;
  r = Cli({"design", "--design", gone});
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(
      r.err.find("gone.corvane: input \"core\": unknown core 'ETD 29/16/99' (the closest: ETD 29/16/10"),
      std::string::npos)
      << r.err;
  EXPECT_TRUE(r.out.empty());
}

// A design that names a core and a material exports; the MAS document
// names them.
TEST_F(CatalogueFiles, ADesignWithPartsExports) {
  const std::string doc = at("etd.mas.json");
  const Outcome r = Cli({"export", "--core", "ETD 29/16/10", "--material", "N87", "--out", doc});
  ASSERT_EQ(r.exit, 0) << r.err;
  const json mas = json::parse(Slurp(doc));
  EXPECT_EQ(mas["magnetic"]["core"]["functionalDescription"]["shape"], "ETD 29/16/10");
  EXPECT_EQ(mas["magnetic"]["core"]["functionalDescription"]["material"], "N87");
}

}  // namespace
}  // namespace corvane::cli
