// The exported documents against the MAS schemas the project ships, checked
// by Debian's python3-jsonschema with its draft 2020-12 validator: the
// typical design and many random complete designs on several cores all
// validate, and the validator itself refuses a broken document naming the
// member that fails.
//
// For more designs or another seed:
//   CORVANE_MAS_DESIGNS=2000 CORVANE_MAS_SEED=7 ./interchange_schema_tests
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "fuzz/walk_compare.h"
#include "interchange/design_export.h"
#include "tests/interchange/mas_fixture.h"
#include "tests/wizard/seeded_choices.h"

namespace corvane::interchange {
namespace {

using nlohmann::json;
using session::FromEnvironment;
using testing::TestCores;
using testing::Validate;
using testing::Write;

TEST(MasSchema, TheTypicalDesignValidatesOnEveryCore) {
  ui::testing::ScratchDir folder;
  const ui::Design d = ui::RunDesign({});
  std::vector<std::string> files;
  for (std::size_t i = 0; i < TestCores().size(); ++i) {
    const MasExport e = MasDocumentOf(d, TestCores()[i].parts);
    ASSERT_TRUE(e.ok()) << e.refusal;
    files.push_back(Write(folder.file("typical-" + std::to_string(i) + ".mas.json"), MasText(e.document)));
    const MasExport p = ExportMas(d, TestCores()[i].parts);
    ASSERT_TRUE(p.ok()) << p.refusal;
    files.push_back(Write(folder.file("exported-" + std::to_string(i) + ".mas.json"), MasText(p.document)));
  }
  const testing::Validation v = Validate(files);
  EXPECT_EQ(v.status, 0) << v.output;
  for (const std::string& f : files) EXPECT_EQ(v.line(f), "valid " + f) << v.output;
}

// Random designs on the cores: each complete one is either exported, and
// then valid, or refused with its reason; most are exported, in both modes,
// the same number on each core. Each is exported again with its physical
// analysis, whose waveforms and losses must validate as well.
TEST(MasSchema, RandomCompleteDesignsValidate) {
  const std::uint64_t wanted = FromEnvironment("CORVANE_MAS_DESIGNS", 240);
  const std::uint64_t seed = FromEnvironment("CORVANE_MAS_SEED", 20260426);
  std::mt19937_64 random(seed);
  ui::testing::ScratchDir folder;
  ui::Walker walker;
  std::vector<std::string> files;
  std::size_t walked = 0, complete = 0, refused = 0, dcm = 0, overlapping = 0, analysed = 0, withCoreLoss = 0;
  const std::size_t cores = TestCores().size(), share = (wanted + cores - 1) / cores;
  std::vector<std::size_t> perCore(cores);
  std::size_t exported = 0;
  while (exported < wanted && walked < 200 * wanted) {
    const std::size_t c = walked++ % cores;
    if (perCore[c] == share) continue;
    const std::vector<ui::Setting> settings = testing::RandomDesign(random, TestCores()[c]);
    const ui::Design& d = walker.run(settings);
    if (!d.complete()) continue;
    ++complete;
    const MasExport e = MasDocumentOf(d, TestCores()[c].parts);
    if (!e.ok()) {
      ++refused;
      EXPECT_NE(e.refusal.find("cannot describe the design in MAS: "), std::string::npos) << e.refusal;
      continue;
    }
    dcm += d.mode == "DCM";
    overlapping += e.document["inputs"]["operatingPoints"][0]["name"].get<std::string>().find("overlaps") !=
                   std::string::npos;
    ++perCore[c];
    ++exported;
    files.push_back(
        Write(folder.file("random-" + std::to_string(files.size()) + ".mas.json"), MasText(e.document)));
    const auto a = testing::AnalysedDesign(settings, TestCores()[c]);
    const MasExport p = MasDocumentOf(a->design, TestCores()[c].parts, {}, &a->analysis);
    ASSERT_TRUE(p.ok()) << p.refusal;
    analysed += p.document["inputs"]["operatingPoints"][0]["name"].get<std::string>().find(
                    "physical analysis (") != std::string::npos;
    withCoreLoss += p.document["outputs"][0].contains("coreLosses");
    files.push_back(
        Write(folder.file("analysed-" + std::to_string(files.size()) + ".mas.json"), MasText(p.document)));
  }
  std::printf(
      "seed %llu: %zu designs walked, %zu complete, %zu refused, %zu exported (%zu in DCM, %zu with "
      "the secondary overlapping), again with the analysis: %zu with its waveforms, %zu with core loss\n",
      static_cast<unsigned long long>(seed), walked, complete, refused, exported, dcm, overlapping, analysed,
      withCoreLoss);
  for (std::size_t i = 0; i < perCore.size(); ++i)
    std::printf("  %s: %zu\n", TestCores()[i].parts.shape.c_str(), perCore[i]);
  ASSERT_EQ(exported, wanted);
  EXPECT_GT(analysed, wanted / 2);
  EXPECT_GT(withCoreLoss, wanted / 2);
  EXPECT_LT(refused, complete / 4);
  EXPECT_GT(dcm, wanted / 10);
  EXPECT_LT(dcm, wanted - wanted / 10);
  const testing::Validation v = Validate(files);
  EXPECT_EQ(v.status, 0);
  std::size_t invalid = 0;
  for (const std::string& f : files) {
    if (v.line(f) != "valid " + f && ++invalid <= 5)
      ADD_FAILURE() << (v.line(f).empty() ? v.output : v.line(f));
  }
  EXPECT_EQ(invalid, 0u);
}

// Designs as the walk tests draw them (defaults scaled up and down, half
// gauges, empty and odd texts): every one that completes is exported valid
// or refused with its reason, never a document the schemas reject.
TEST(MasSchema, OddCompleteDesignsAreValidOrRefused) {
  class OddChoices : public session::SeededChoices {
   public:
    using SeededChoices::SeededChoices;
    std::string text() override { return session::EdgeTexts()[pick(session::EdgeTexts().size())]; }
  };
  const std::uint64_t seed = FromEnvironment("CORVANE_MAS_SEED", 20260426) + 1;
  OddChoices choices(seed);
  ui::Walker walker;
  ui::testing::ScratchDir folder;
  std::vector<std::string> files;
  std::size_t complete = 0, refused = 0;
  for (int n = 0; n < 4000 && files.size() < 150; ++n) {
    const std::size_t c = choices.pick(TestCores().size());
    const ui::Design& d = walker.run(session::DesignSettings(choices));
    if (!d.complete()) continue;
    ++complete;
    const MasExport e = MasDocumentOf(d, TestCores()[c].parts);
    if (!e.ok()) {
      ++refused;
      EXPECT_EQ(e.refusal.find('\n'), std::string::npos) << e.refusal;
      EXPECT_FALSE(e.refusal.empty());
      continue;
    }
    files.push_back(
        Write(folder.file("odd-" + std::to_string(files.size()) + ".mas.json"), MasText(e.document)));
  }
  std::printf("seed %llu: %zu complete, %zu refused, %zu exported\n", static_cast<unsigned long long>(seed),
              complete, refused, files.size());
  ASSERT_GT(files.size(), 50u);
  const testing::Validation v = Validate(files);
  EXPECT_EQ(v.status, 0);
  std::size_t invalid = 0;
  for (const std::string& f : files) {
    if (v.line(f) != "valid " + f && ++invalid <= 5)
      ADD_FAILURE() << (v.line(f).empty() ? v.output : v.line(f));
  }
  EXPECT_EQ(invalid, 0u);
}

// The validator as set up here: a document broken in one member is refused
// and the member named, so that a pass above means the schemas were applied.
TEST(MasSchema, TheValidatorRefusesABrokenDocumentNamingTheMember) {
  const json good = MasDocumentOf(ui::RunDesign({}), TestCores()[1].parts).document;
  struct Break {
    const char* name;
    void (*apply)(json&);
    const char* member;
  };
  const Break breaks[] = {
      {"topology", [](json& d) { d["inputs"]["designRequirements"]["topology"] = "Flyback"; },
       "inputs/designRequirements/topology"},
      {"turns", [](json& d) { d["magnetic"]["coil"]["functionalDescription"][1]["numberTurns"] = 0; },
       "magnetic/coil/functionalDescription/1/numberTurns"},
      {"gap", [](json& d) { d["magnetic"]["core"]["functionalDescription"]["gapping"][0].erase("length"); },
       "magnetic/core/functionalDescription/gapping/0"},
      {"outputs", [](json& d) { d.erase("outputs"); }, "(top)"},
      {"duty",
       [](json& d) {
         d["inputs"]["operatingPoints"][0]["excitationsPerWinding"][0]["current"]["processed"]["dutyCycle"] =
             1.5;
       },
       "inputs/operatingPoints/0/excitationsPerWinding/0/current/processed/dutyCycle"},
      // A member no schema knows, where the schema closes its object.
      {"unknown member",
       [](json& d) { d["magnetic"]["coil"]["layersDescription"][0]["partialWindings"][0]["colour"] = "red"; },
       "magnetic/coil/layersDescription/0/partialWindings/0"},
      {"conformance",
       [](json& d) {
         d["magnetic"]["coil"]["functionalDescription"].erase(1);
         d["magnetic"]["coil"]["functionalDescription"].erase(1);
       },
       "magnetic/coil/functionalDescription"},
  };
  ui::testing::ScratchDir folder;
  std::vector<std::string> files = {Write(folder.file("good.json"), MasText(good))};
  for (const Break& b : breaks) {
    json broken = good;
    b.apply(broken);
    files.push_back(Write(folder.file(std::string(b.name) + ".json"), MasText(broken)));
  }
  const testing::Validation v = Validate(files);
  EXPECT_EQ(v.status, 1) << v.output;
  EXPECT_EQ(v.line(files[0]), "valid " + files[0]) << v.output;
  for (std::size_t i = 0; i < std::size(breaks); ++i) {
    const std::string& f = files[i + 1];
    EXPECT_EQ(v.line(f).rfind("invalid " + f + ": " + breaks[i].member + ": ", 0), 0u)
        << breaks[i].name << ": " << v.line(f);
  }
}

}  // namespace
}  // namespace corvane::interchange
