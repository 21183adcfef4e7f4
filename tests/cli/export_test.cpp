// corvane-cli export: its usage errors, and a design it refuses leaving the
// target as it was with one line saying why.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "flyback/fields.h"
#include "interchange/design_export.h"
#include "sheet/sheet_source.h"
#include "sheet/vendor_sheet.h"
#include "tests/designfile/design_schema.h"
#include "tests/sheet/sheet_checks.h"
#include "wizard/parts.h"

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
      // A setting of the analysis that does not read: never the default in
      // its place.
      {{"--core", "PQ 26/20", "--material", "N87", "--set", "t_ambient=abc", "--out", target},
       "corvane-cli: cannot export: the analysis's setting t_ambient \"abc\" is not a number"},
      {{"--core", "PQ 26/20", "--material", "N87", "--set", "winding_order=PSP", "--out", target},
       "corvane-cli: cannot export: the analysis's setting winding_order \"PSP\" is neither P-S nor "
       "P/2-S-P/2"},
      {{"--core", "PQ 26/20", "--material", "N87", "--set", "clamp_ratio=0.5", "--out", target},
       "corvane-cli: cannot export: the analysis's setting clamp_ratio \"0.5\" is not above 1"},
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

// A design on a catalogue core and material: the document of its walk with
// the parts' analysis, written whole over an old file or to standard
// output, the same bytes from a design file naming the parts.
TEST(ExportCommand, WritesTheDocumentOfTheDesignOnItsParts) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string target = dir.file("adapter.mas.json");
  std::ofstream(target) << "the old document\n";
  const Outcome r = Export({"--core", "PQ 26/20", "--material", "3C95", "--set", "vac=230", "--out", target});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const ui::PartChoice parts{"PQ 26/20", "3C95"};
  const std::vector<ui::Setting> settings = {{flyback::FindByKey("vac"), "230"}};
  const interchange::MasExport e = interchange::ExportMas(ui::RunDesign(parts, settings));
  ASSERT_TRUE(e.ok()) << e.refusal;
  const std::string bytes = ReadFile(target);
  EXPECT_EQ(bytes, interchange::MasText(e.document));
  const nlohmann::json doc = nlohmann::json::parse(bytes);
  EXPECT_EQ(doc["magnetic"]["core"]["functionalDescription"]["shape"], "PQ 26/20");
  EXPECT_EQ(doc["magnetic"]["core"]["functionalDescription"]["material"], "3C95");
  EXPECT_EQ(doc["magnetic"]["coil"]["bobbin"], "Bobbin PQ 26/20");
  EXPECT_TRUE(doc["outputs"][0].contains("coreLosses"));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"adapter.mas.json"});

  const Outcome piped =
      Export({"--set", "core=PQ 26/20", "--set", "material=3C95", "--set", "vac=230", "--out", "-"});
  ASSERT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(piped.out, bytes);

  // Saved with the parts, then exported from the file.
  const std::string design = dir.file("adapter.corvane");
  std::ostringstream out, err;
  ASSERT_EQ(RunCommandLine(
                {"design", "--core", "PQ 26/20", "--material", "3C95", "--set", "vac=230", "--save", design},
                out, err),
            0)
      << err.str();
  EXPECT_EQ(ui::testing::DesignSchemaFaults({design}), "");
  const Outcome fromFile = Export({"--design", design, "--out", "-"});
  ASSERT_EQ(fromFile.code, 0) << fromFile.err;
  EXPECT_EQ(fromFile.out, bytes);

  // The analysis's settings, given with --set or kept in the file, are the
  // document's: its ambient and the analysis of its losses.
  std::ostringstream out25, err25;
  const std::string cool = dir.file("cool.corvane");
  ASSERT_EQ(
      RunCommandLine({"design", "--design", design, "--set", "t_ambient=25", "--save", cool}, out25, err25),
      0)
      << err25.str();
  ui::Design at25 = ui::RunDesign(parts, settings);
  ASSERT_TRUE(at25.analysis.set("t_ambient", "25"));
  const interchange::MasExport e25 = interchange::ExportMas(at25);
  ASSERT_TRUE(e25.ok()) << e25.refusal;
  EXPECT_EQ(e25.document["inputs"]["operatingPoints"][0]["conditions"]["ambientTemperature"], 25.0);
  EXPECT_NE(e25.document["outputs"], doc["outputs"]);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--design", design, "--set", "t_ambient=25", "--out", "-"},
        std::vector<std::string>{"--design", cool, "--out", "-"}}) {
    const Outcome warm = Export(args);
    ASSERT_EQ(warm.code, 0) << warm.err;
    EXPECT_EQ(warm.out, interchange::MasText(e25.document)) << args[1];
  }
}

// The transformer construction sheet's inputs that the document holds, given
// with --set: the inductance's tolerance, and the auxiliary's wire the
// construction sheet sizes, the same gauge and diameters as the sheet's
// materials list; the inputs the document does not hold are refused.
TEST(ExportCommand, TakesTheConstructionSheetsToleranceAndAuxiliaryWire) {
  struct Case {
    std::vector<std::pair<flyback::vendor::Input, std::string>> inputs;
    const char* set;  // as --set gives them
  };
  using In = flyback::vendor::Input;
  const Case cases[] = {
      {{}, nullptr},
      {{{In::AuxCurrent, "0.5"}}, "aux_current=0.5"},
      {{{In::AuxCurrent, "2"}}, "aux_current=2"},
      {{{In::AuxGauge, "32"}}, "aux_awg=32"},
      {{{In::LpTolerance, "5"}}, "lp_tolerance=5"},
  };
  const ui::PartChoice parts{"PQ 26/20", "N87"};
  const ui::Design d = ui::RunDesign(parts, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set ? c.set : "defaults");
    std::vector<std::string> args = {"--core", "PQ 26/20", "--material", "N87", "--out", "-"};
    if (c.set) args.insert(args.end(), {"--set", c.set});
    const Outcome r = Export(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    flyback::vendor::Texts texts;
    for (const auto& [input, text] : c.inputs) texts.set(input, text);
    const ui::BuildSheet sheet = ui::SheetOfDesign(d, ui::WithParts(parts, {}), "", "", "", {}, texts);
    ASSERT_TRUE(sheet.vendor);
    std::string shown;
    for (const ui::VendorMaterialRow& row : sheet.vendor->materials) {
      if (row.item == "Auxiliary wire") shown = row.description.text;
    }
    // "AWG 36 magnet wire, bare 0.13 mm, ..." on the sheet.
    const nlohmann::json& wire = doc["magnetic"]["coil"]["functionalDescription"][2]["wire"];
    const std::string name = wire["name"];
    const std::string gauge = name.substr(name.find("AWG "), name.find(" (") - name.find("AWG "));
    EXPECT_EQ(shown.rfind(gauge + " magnet wire, bare ", 0), 0u) << shown << " | " << name;
    const double bare = std::stod(shown.substr(shown.find("bare ") + 5));
    EXPECT_NEAR(wire["conductingDiameter"]["nominal"].get<double>(), bare * 1e-3, 1e-9);
    EXPECT_NE(name.find("the transformer construction sheet's"), std::string::npos) << name;
    const double tolerance = std::stod(std::string(texts.text(In::LpTolerance))) / 100;
    const nlohmann::json& lp = doc["inputs"]["designRequirements"]["magnetizingInductance"];
    EXPECT_NEAR(lp["minimum"].get<double>(), lp["nominal"].get<double>() * (1 - tolerance), 1e-12);
    EXPECT_NEAR(lp["maximum"].get<double>(), lp["nominal"].get<double>() * (1 + tolerance), 1e-12);
  }
  for (const char* set : {"hipot_voltage=4000", "aux_awg=5", "lp_tolerance=abc"}) {
    const Outcome r = Export({"--core", "PQ 26/20", "--material", "N87", "--set", set, "--out", "-"});
    EXPECT_EQ(r.code, 2) << set;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(FirstLine(r.err).rfind("corvane-cli: " + std::string(set, std::string_view(set).find('=')), 0),
              0u)
        << r.err;
  }
}

}  // namespace
}  // namespace corvane::cli
