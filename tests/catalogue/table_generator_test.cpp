// The build step that reads the catalogue's data: a row it cannot read
// stops it with the file, the line and the row's name.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The three rows form the smallest catalogue the tests feed the generator, and the bobbin refers
// to this shape by the name "E 1" and the family "e". Generate writes a Files value into a scratch
// directory, runs the generator there as a separate process, and hands back its status, its error
// text and whether it left an output. The first test shows that the defaults pass, so a failure in
// the table of cases comes from the one file the case replaces.
const char* const kShape =
    R"({"name": "E 1", "family": "e", "dimensions": {"A": {"minimum": 0.01, "maximum": 0.011}}})";
const char* const kBobbin =
    R"({"name": "B 1", "functionalDescription": {"family": "e", "shape": "E 1", "dimensions": {"c": {"nominal": 0.001}}}})";
// Saturation is given at both 25 and 100 degrees C and falls from 0.5 to 0.4. Both matter: the
// cases below show a row refused when the point at 100 is absent or when the values rise.
const char* const kMaterial =
    R"({"name": "M1", "curieTemperature": 200, "saturation": [{"temperature": 25, "magneticFluxDensity": 0.5}, )"
    R"({"temperature": 100, "magneticFluxDensity": 0.4}], "permeability": {"initial": {"value": 2000}}})";

struct Files {
  std::string shapes = std::string(kShape) + "\n";
  std::string bobbins = std::string(kBobbin) + "\n";
  std::string materials = std::string(kMaterial) + "\n";
  std::string corrections = "{}";
};

// The status of -1 keeps an Outcome that was never filled in from looking like a successful run,
// which is 0.
struct Outcome {
  int status = -1;
  std::string errors;
  bool wrote = false;
};

// Runs the generator once on the given texts. The tool is started inside the directory and given
// bare file names, so its messages begin with "shapes.ndjson:2:" and can be compared without
// knowing where the directory lies.
Outcome Generate(const Files& files) {
  // The test's name keeps the directories of different tests apart. The cases of one test share a
  // path and use it one after the other.
  const fs::path dir =
      fs::path(testing::TempDir()) /
      ("catalogue-tables-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // An out.cpp left by an earlier run that stopped halfway would make `wrote` true for a run that
  // wrote nothing, so the directory starts empty.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Binary mode writes the newlines exactly as the test gives them. The stream is a temporary,
  // closed at the end of the statement, so each file is complete before the command starts.
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  };
  write("shapes.ndjson", files.shapes);
  write("bobbins.ndjson", files.bobbins);
  write("materials.ndjson", files.materials);
  write("corrections.json", files.corrections);
  // The quotes let the paths contain spaces, and && keeps the tool from running in the wrong
  // directory if cd fails. Its error stream goes to errors.txt, which is read back below.
  const std::string command = std::string("cd '") + dir.string() + "' && '" + CORVANE_CATALOGUE_TABLES +
                              "' --shapes shapes.ndjson --bobbins bobbins.ndjson --materials materials.ndjson"
                              " --corrections corrections.json --revision test --output out.cpp 2>errors.txt";
  Outcome run;
  // The value of std::system is in the platform's own encoding, on POSIX a wait status and not the
  // plain exit code. The tests therefore compare it with 0 only.
  run.status = std::system(command.c_str());
  std::ifstream errors(dir / "errors.txt");
  run.errors.assign(std::istreambuf_iterator<char>(errors), {});
  run.wrote = fs::exists(dir / "out.cpp");
  // Removal comes last because both the error text and the presence of out.cpp are read from the
  // directory.
  fs::remove_all(dir);
  return run;
}

TEST(TableGenerator, ReadsWellFormedRows) {
  const Outcome run = Generate({});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(run.wrote);
}

TEST(TableGenerator, StopsAtAMalformedRowNamingIt) {
  // The designated initialisers replace one file per case and leave the other three at their
  // defaults.
  const struct {
    const char* what;
    Files files;
    // Searched for as a part of the error text, so the tool may print more before or after it.
    const char* message;
  } cases[] = {
      {"not JSON",
       {.shapes = std::string(kShape) + "\n{\"name\": \"E 2\",\n"},
       "shapes.ndjson:2: not a JSON object"},
      {"no name",
       {.shapes = std::string(kShape) + "\n{\"family\": \"e\"}\n"},
       "shapes.ndjson:2: no text \"name\""},
      {"limits reversed",
       {.shapes = std::string(kShape) +
                  "\n{\"name\": \"E 2\", \"family\": \"e\", \"dimensions\": {\"B\": {\"minimum\": 0.002, "
                  "\"maximum\": 0.0}}}\n"},
       "shapes.ndjson:2: row \"E 2\": dimension B: minimum 0.002 exceeds maximum 0.0"},
      {"not a number",
       {.shapes =
            std::string(kShape) +
            "\n{\"name\": \"E 2\", \"family\": \"e\", \"dimensions\": {\"B\": {\"minimum\": \"2\"}}}\n"},
       "shapes.ndjson:2: row \"E 2\": dimension B: minimum is not a finite number"},
      {"name repeated",
       {.shapes = std::string(kShape) + "\n" + kShape + "\n"},
       "shapes.ndjson:2: row \"E 1\": repeats the name of line 1"},
      {"bobbin without its shape",
       {.bobbins = std::string(kBobbin) +
                   "\n{\"name\": \"B 2\", \"functionalDescription\": {\"family\": \"e\", \"dimensions\": "
                   "{\"c\": {\"nominal\": 0.001}}}}\n"},
       "bobbins.ndjson:2: row \"B 2\": no text \"shape\""},
      {"pins not a whole number",
       {.bobbins = std::string(kBobbin) +
                   "\n{\"name\": \"B 2\", \"functionalDescription\": {\"family\": \"e\", \"shape\": \"E 1\", "
                   "\"numberOfPins\": 6.5, \"dimensions\": {\"c\": {\"nominal\": 0.001}}}}\n"},
       "bobbins.ndjson:2: row \"B 2\": \"numberOfPins\" is not a whole number of pins from 1 to 1000"},
      {"two pin counts that differ",
       {.bobbins =
            std::string(kBobbin) +
            "\n{\"name\": \"B 2\", \"functionalDescription\": {\"family\": \"e\", \"shape\": \"E 1\", "
            "\"numberOfPins\": 6, \"pinout\": {\"numberPins\": 8}, \"dimensions\": {\"c\": {\"nominal\": "
            "0.001}}}}\n"},
       "bobbins.ndjson:2: row \"B 2\": \"numberOfPins\" 6 and the pinout's 8 differ"},
      {"no saturation at 100 degrees C",
       {.materials = std::string(kMaterial) +
                     "\n{\"name\": \"M2\", \"curieTemperature\": 200, \"saturation\": [{\"temperature\": 25, "
                     "\"magneticFluxDensity\": 0.5}], \"permeability\": {\"initial\": {\"value\": 2000}}}\n"},
       "materials.ndjson:2: row \"M2\": no saturation point at 25 or at 100 degrees C"},
      {"saturation rising",
       {.materials = "{\"name\": \"M2\", \"curieTemperature\": 200, \"saturation\": [{\"temperature\": 25, "
                     "\"magneticFluxDensity\": 0.4}, {\"temperature\": 100, \"magneticFluxDensity\": 0.5}], "
                     "\"permeability\": {\"initial\": {\"value\": 2000}}}\n"},
       "materials.ndjson:1: row \"M2\": saturation rises"},
      {"empty Steinmetz range",
       {.materials =
            "{\"name\": \"M2\", \"curieTemperature\": 200, \"saturation\": [{\"temperature\": 25, "
            "\"magneticFluxDensity\": 0.5}, {\"temperature\": 100, \"magneticFluxDensity\": 0.4}], "
            "\"permeability\": {\"initial\": {\"value\": 2000}}, \"volumetricLosses\": {\"default\": "
            "[{\"method\": \"steinmetz\", \"ranges\": [{\"k\": 1, \"alpha\": 1, \"beta\": 2, \"ct0\": 1, "
            "\"ct1\": 0, \"ct2\": 0, \"minimumFrequency\": 5, \"maximumFrequency\": 5}]}]}}\n"},
       "materials.ndjson:1: row \"M2\": Steinmetz range from 5.0 Hz to 5.0 Hz is empty"},
      {"correction meeting no row",
       {.corrections = R"({"shapes": [{"line": 7, "name": "E 7", "omit": true, "reason": "r"}]})"},
       "corrections.json: the correction of shapes line 7 (\"E 7\") meets no row"},
      {"correction naming another row",
       {.corrections = R"({"shapes": [{"line": 1, "name": "E 9", "omit": true, "reason": "r"}]})"},
       "shapes.ndjson:1: row \"E 1\": the correction of this line names \"E 9\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = Generate(c.files);
    // These are expectations and not assertions, so one failing case does not hide the results of
    // those after it. A refused catalogue must also leave no out.cpp behind for a later build step
    // to pick up.
    EXPECT_NE(run.status, 0);
    EXPECT_FALSE(run.wrote);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
}

// A correction puts a row right: the reversed limits exchanged, a repeated
// row left out.
TEST(TableGenerator, CorrectionsApply) {
  Files files;
  files.shapes = std::string(kShape) +
                 "\n{\"name\": \"E 2\", \"family\": \"e\", \"dimensions\": {\"B\": {\"minimum\": 0.003, "
                 "\"maximum\": 0.002}}}\n" +
                 kShape + "\n";
  // A correction is matched by line and by name together: the cases above refuse one whose line
  // has no row and one whose name differs from the row's. Moving a row in the text above means
  // changing its line number here.
  files.corrections = R"({"shapes": [
      {"line": 2, "name": "E 2", "dimensions": {"B": {"minimum": 0.002, "maximum": 0.003}}, "reason": "exchanged"},
      {"line": 3, "name": "E 1", "omit": true, "reason": "repeats line 1"}]})";
  const Outcome run = Generate(files);
  // Success stands for both corrections having taken effect, since either row as written would
  // have ended the run with an error.
  EXPECT_EQ(run.status, 0) << run.errors;
}

}  // namespace
