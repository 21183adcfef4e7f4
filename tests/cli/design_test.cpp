// One walk through the wizard from the command line: the figures it gives,
// the texts it pastes, the messages it collects and where it stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "cli/command_line.h"
#include "cli/formats.h"
#include "cli/keys.h"
#include "cli/plot.h"
#include "cli/sweep.h"
#include "core/numeric_text.h"
#include "tests/cli/test_support.h"
#include "tests/support/typical_texts.h"
#include "wizard/page_flow.h"

namespace corvane::cli {
namespace {

using testing::Json;
using testing::ParseJson;

struct Output {
  int exit = -1;
  std::string out, err;
};

Output Cli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Output r;
  r.exit = RunCommandLine(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

Json DesignJson(const std::vector<std::string>& sets, int* exit = nullptr) {
  std::vector<std::string> args = {"design", "--format", "json"};
  for (const std::string& s : sets) {
    args.push_back("--set");
    args.push_back(s);
  }
  const Output r = Cli(args);
  if (exit) *exit = r.exit;
  return ParseJson(r.out);
}

// Whether a line of `text` consists of `cells` in order, each apart from the
// next by blanks, with nothing else but leading blanks.
bool HasRow(const std::string& text, const std::vector<std::string>& cells) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    std::size_t at = line.find_first_not_of(' ');
    bool match = at != std::string::npos;
    for (std::size_t c = 0; match && c < cells.size(); ++c) {
      if (c > 0) {
        const std::size_t next = line.find_first_not_of(' ', at);
        match = next != std::string::npos && next > at;
        at = next;
      }
      match = match && line.compare(at, cells[c].size(), cells[c]) == 0;
      at += cells[c].size();
    }
    if (match && at == line.size()) return true;
  }
  return false;
}

// Whether "inf", "infinity" or "nan" stands anywhere as a word of its own.
bool NamesANonNumber(const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto letter = [&](std::size_t i) {
    return i < lower.size() && std::isalpha(static_cast<unsigned char>(lower[i]));
  };
  for (const char* word : {"inf", "infinity", "nan"}) {
    const std::string w = word;
    for (std::size_t at = lower.find(w); at != std::string::npos; at = lower.find(w, at + 1)) {
      if ((at == 0 || !letter(at - 1)) && !letter(at + w.size())) return true;
    }
  }
  return false;
}

TEST(TestHelpers, FindRowsAndNonNumbersAsMeant) {
  EXPECT_TRUE(HasRow("x\n  a b   c\ny", {"a b", "c"}));
  EXPECT_FALSE(HasRow("  a b   cd\n", {"a b", "c"}));
  EXPECT_FALSE(HasRow("  a bc\n", {"a", "bc", "d"}));
  EXPECT_TRUE(NamesANonNumber("x: -INF"));
  EXPECT_TRUE(NamesANonNumber("\"nan\""));
  EXPECT_FALSE(NamesANonNumber("Min input; financial"));
}

std::vector<std::string> Strings(const Json& array) {
  std::vector<std::string> out;
  for (const Json& j : array.items) out.push_back(j.text);
  return out;
}

// --- The typical run ------------------------------------------------------

struct Figure {
  const char* name;
  const char* window;
  const char* box;
  const char* text;
};
void PrintTo(const Figure& p, std::ostream* os) { *os << p.name; }

// The figure of `key` in the typical design, in its window's box.
Figure TypicalFigure(const char* name, const char* key) {
  const flyback::FieldDesc& f = *flyback::FindByKey(key);
  return Figure{name, ui::WindowName(ui::WindowOf(f.page)), f.control, corvane::testing::TypicalTextOf(key)};
}

class DefaultDesign : public ::testing::TestWithParam<Figure> {
 protected:
  static void SetUpTestSuite() { json_ = new Json(DesignJson({}, &exit_)); }
  static void TearDownTestSuite() { delete json_; }
  static Json* json_;
  static int exit_;
};
Json* DefaultDesign::json_ = nullptr;
int DefaultDesign::exit_ = -1;

TEST_P(DefaultDesign, ShowsTheTypicalRunsFigure) {
  const Figure& f = GetParam();
  ASSERT_EQ(exit_, 0);
  EXPECT_EQ((*json_)[f.window][f.box].text, f.text);
}

INSTANTIATE_TEST_SUITE_P(
    TypicalRun, DefaultDesign,
    ::testing::Values(TypicalFigure("VsMax", "vs_max"), TypicalFigure("VsMinRated", "vs_min_rated"),
                      TypicalFigure("VsMinSurge", "vs_min_surge"), TypicalFigure("IoRated", "io_rated"),
                      TypicalFigure("IoSurge", "io_surge"), TypicalFigure("N1", "n1"),
                      TypicalFigure("N2", "n2"), TypicalFigure("N3", "n3"), TypicalFigure("NMin", "n_min"),
                      TypicalFigure("NMax", "n_max"), TypicalFigure("CriticalBulk", "vs_critical"),
                      TypicalFigure("CriticalDuty", "dc"), TypicalFigure("Inductance", "lpri"),
                      TypicalFigure("PrimaryTurns", "npri"), TypicalFigure("SecondaryTurns", "nsec"),
                      TypicalFigure("AuxTurns", "naux"), TypicalFigure("AirGap", "lg"),
                      TypicalFigure("FluxSwing", "delta_b"), TypicalFigure("PrimaryTurnsTaken", "np"),
                      TypicalFigure("SecondaryTurnsTaken", "ns"), TypicalFigure("PrimaryWidth", "wp_pri"),
                      TypicalFigure("SecondaryWidth", "wp_sec"), TypicalFigure("PrimaryBuild", "ap_pri"),
                      TypicalFigure("SecondaryBuild", "ap_sec"), TypicalFigure("PrimaryResistance", "r_pri"),
                      TypicalFigure("SecondaryResistance", "r_sec"),
                      TypicalFigure("BobbinWidthKeepsItsLineEnd", "bw"), TypicalFigure("Mode", "mode")),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultDesignJson, HoldsEveryBoxOfTheWindowsWithTheirTextsAndNoMessage) {
  // The same first walk by hand: Next on pages 1 to 3, then into and out of
  // page 4's Vac box.
  ui::RecordedMessages messages;
  ui::PageFlow flow(messages, nullptr);
  flow.start();
  flow.created(ui::WindowId::Main).click("FB");
  flow.window(ui::WindowId::Electrical)->click("Command2");
  flow.window(ui::WindowId::Transformer)->click("Command3");
  flow.window(ui::WindowId::Winding)->click("Command2");
  ui::WindowModel& page4 = *flow.window(ui::WindowId::Loss);
  page4.focus("Text30(0)");
  page4.tab();

  int exit = -1;
  const Json json = DesignJson({}, &exit);
  EXPECT_EQ(exit, 0);
  std::vector<std::string> top;
  for (const auto& m : json.members) top.push_back(m.first);
  EXPECT_EQ(top, (std::vector<std::string>{"frmFB", "frmFB2", "FrmFB3", "frmFB4", "messages", "problems",
                                           "values"}));
  for (ui::WindowId id : kPages) {
    const Json& page = json[ui::WindowName(id)];
    const auto& boxes = flow.window(id)->boxes();
    const std::size_t extra = id == ui::WindowId::Loss ? 1 : 0;
    ASSERT_EQ(page.members.size(), boxes.size() + extra) << ui::WindowName(id);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(page.members[i].first, boxes[i]->name());
      EXPECT_EQ(page.members[i].second.text, boxes[i]->text())
          << ui::WindowName(id) << " " << boxes[i]->name();
    }
  }
  EXPECT_EQ(json["frmFB4"]["Label27"].text, page4.caption("Label27").text());
  EXPECT_TRUE(json["messages"].items.empty());
  EXPECT_TRUE(json["problems"].items.empty());
}

// --- Given texts ----------------------------------------------------------

struct Effect {
  const char* name;
  const char* set;
  const char* window;
  const char* box;
  const char* text;
};
void PrintTo(const Effect& p, std::ostream* os) { *os << p.name; }

class GivenText : public ::testing::TestWithParam<Effect> {};

TEST_P(GivenText, TakesEffectAndTheWalkCompletes) {
  const Effect& e = GetParam();
  int exit = -1;
  const Json json = DesignJson({e.set}, &exit);
  EXPECT_EQ(exit, 0);
  EXPECT_EQ(json[e.window][e.box].text, e.text);
  EXPECT_TRUE(json["messages"].items.empty());
  EXPECT_TRUE(json["problems"].items.empty());
}

INSTANTIATE_TEST_SUITE_P(
    EachPage, GivenText,
    ::testing::Values(
        // Page 1 recalculates at the change: Io = Po / Vo.
        Effect{"RatedOutputVoltage", "vo_rated=40", "frmFB", "Text16(0)", "1.5"},
        Effect{"RatedOutputVoltageSurgeCurrent", "vo_rated=40", "frmFB", "Text17(0)", "2.50"},
        Effect{"EfficiencyJustBelowOne", "efficiency=0.99", "frmFB", "Text10(2)", "0.99"},
        Effect{"BridgeTimeOnItsBound", "t_bridge=5", "frmFB", "Text11(1)", "5"},
        // Page 2 formats an accepted ratio when the box is left.
        Effect{"RatioInRange", "n=4.5", "frmFB2", "Text30(0)", "4.50"},
        // Page 2's boundary reaches page 4's mode through the record.
        Effect{"CriticalInputBelowVac", "vac_critical=80", "frmFB4", "Label27", "DCM"},
        // Page 3: 54 turns over 6 layers of 0.3 mm wire.
        Effect{"PrimaryLayersTurnsPerLayer", "pri_layers=6", "FrmFB3", "Text1", "9.00"},
        Effect{"PrimaryLayersBuild", "pri_layers=6", "FrmFB3", "Text5", "1.8"},
        Effect{"PrimaryTurnsOverRecord", "np=60", "FrmFB3", "Text1", "20.00"},
        Effect{"PrimaryTurnsWidth", "np=60", "FrmFB3", "Text9", "6"},
        // Page 4 evaluates the operating point when the Vac box is left.
        Effect{"HighLineBulk", "vac=265", "frmFB4", "Text18(3)", "365.69"},
        Effect{"HighLineMode", "vac=265", "frmFB4", "Label27", "DCM"},
        // The resistors are read by the last run of the losses: 1.44 A rms.
        Effect{"OnResistance", "rds_on=3.2", "frmFB4", "Text3", "6.64"},
        Effect{"SenseResistor", "r_sense=0.2", "frmFB4", "Text4", "0.41"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bulk voltages do not depend on the switching frequency: one without a
// period keeps the last period, and the later texts still take effect.
TEST(GivenTexts, AZeroSwitchingFrequencyLeavesTheBulkVoltagesToFollowTheInputs) {
  int exit = -1;
  const Json json = DesignJson({"fsw=0", "vac_max=100"}, &exit);
  EXPECT_EQ(json["frmFB"]["Text13(1)"].text, "141.42");
  EXPECT_EQ(json["frmFB"]["Text9(3)"].text, "0");
  EXPECT_FALSE(json["frmFB2"].isNull());
}

struct Refusal {
  const char* name;
  const char* set;
  const char* message;
  const char* window;
  const char* box;
  const char* text;  // what the box holds after OK
};
void PrintTo(const Refusal& p, std::ostream* os) { *os << p.name; }

class RefusedText : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedText, ShowsTheWindowsMessageAndCarriesOnAsAfterOk) {
  const Refusal& r = GetParam();
  int exit = -1;
  const Json json = DesignJson({r.set}, &exit);
  EXPECT_EQ(exit, 0);
  EXPECT_EQ(Strings(json["messages"]), std::vector<std::string>{r.message});
  EXPECT_EQ(json[r.window][r.box].text, r.text);
  EXPECT_FALSE(json["frmFB4"].isNull());
  EXPECT_TRUE(json["problems"].items.empty());
}

INSTANTIATE_TEST_SUITE_P(
    WindowChecks, RefusedText,
    ::testing::Values(Refusal{"EfficiencyOfOne", "efficiency=1", "This value should be smaller than 1",
                              "frmFB", "Text10(2)", "0.85"},
                      Refusal{"BridgeTimeAboveFive", "t_bridge=5.1", "This value should be smaller than 5",
                              "frmFB", "Text11(1)", "3.5"},
                      Refusal{"RatedPowerAbove150", "po_rated=151", "pls type value between 0-150", "frmFB",
                              "Text5(7)", "60"},
                      Refusal{"RatioAboveRange", "n=5", "Type The Correct Value between  2.77to  4.69",
                              "frmFB2", "Text30(0)", "3.73"},
                      Refusal{"K1AboveOne", "k1=1.01", "Pls Type The Correct K1 Value between (0-1)",
                              "frmFB2", "Text19(1)", "0.7"},
                      Refusal{"DmBelowHalf", "dm=0.49", "Pls Type The Correct Dm Value between (0.5-1)",
                              "frmFB2", "Text23(5)", "0.7"},
                      Refusal{"CriticalInputWithoutMode", "vac_critical=30",
                              "Can't Work At This Mode, Pls Retype This Value", "frmFB2", "Text31(1)", "90"},
                      Refusal{"FluxDensityKept", "bmax=0.71", " This Value Is Too Big", "frmFB2", "Text33(0)",
                              "0.71"},
                      Refusal{"SecondaryGaugeWithoutTripleWire", "sec_awg=40", "Pls Retype AWG Value",
                              "FrmFB3", "Text20(2)", "26"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefusedEfficiency, LeavesTheSameDesignAsTheDefaultTexts) {
  Json refused = DesignJson({"efficiency=1"});
  Json plain = DesignJson({});
  for (ui::WindowId id : kPages) {
    const std::string window = ui::WindowName(id);
    for (std::size_t i = 0; i < plain[window].members.size(); ++i) {
      EXPECT_EQ(refused[window].members[i].second.text, plain[window].members[i].second.text)
          << window << " " << plain[window].members[i].first;
    }
  }
}

// Page 3's turns given otherwise than page 2 designed them: without
// --strict the design is complete as before; with it, a problem that says
// which turns and how to take page 2's, in the JSON, the text report and on
// standard error, and exit 1.
TEST(GivenTexts, TurnsNotPageTwosAreAProblemUnderStrict) {
  const Output plain = Cli({"design", "--set", "np=40", "--format", "json"});
  EXPECT_EQ(plain.exit, 0);
  EXPECT_NE(plain.out.find("\"problems\": []"), std::string::npos);
  const std::string problem =
      "page 3's Np (np) 40 turns are not page 2's Npri (npri) 54 turns (page 3 takes page 2's turns only at "
      "its "
      "first showing, or as given): type 54 into page 3's Np (np) to wind page 2's design";
  for (const char* format : {"json", "text"}) {
    SCOPED_TRACE(format);
    const Output strict = Cli({"design", "--set", "np=40", "--strict", "--format", format});
    EXPECT_EQ(strict.exit, 1);
    EXPECT_NE(strict.out.find(problem), std::string::npos) << strict.out;
    EXPECT_EQ(strict.err, "corvane-cli: " + problem + "\n");
  }
  EXPECT_EQ(Cli({"design", "--set", "np=54", "--set", "ns=14", "--strict"}).exit, 0);
}

TEST(GivenTexts, GoInTheTabOrderOfTheirPageWhateverTheCommandLineOrder) {
  // Efficiency comes third in page 1's tab order, the rated power eighth.
  const Json json = DesignJson({"po_rated=151", "efficiency=1"});
  EXPECT_EQ(Strings(json["messages"]), (std::vector<std::string>{"This value should be smaller than 1",
                                                                 "pls type value between 0-150"}));
}

TEST(GivenTexts, ALaterTextOfTheSameKeyReplacesTheEarlierOne) {
  const Json json = DesignJson({"n=5", "n=4.5"});
  EXPECT_EQ(json["frmFB2"]["Text30(0)"].text, "4.50");
  EXPECT_TRUE(json["messages"].items.empty());
}

TEST(GivenTexts, ReachEveryPageThroughItsOwnBoxes) {
  // Keys of all four pages in one walk, each page's own text kept.
  const Json json = DesignJson({"vac=265", "bobbin=EE25", "vds=700", "c_bulk=220"});
  EXPECT_EQ(json["frmFB"]["Text12(11)"].text, "220");
  EXPECT_EQ(json["frmFB2"]["Text18(0)"].text, "700");
  EXPECT_EQ(json["FrmFB3"]["Text18(0)"].text, "EE25");
  EXPECT_EQ(json["frmFB4"]["Text30(0)"].text, "265");
}

// --- Where a walk stops or falls short -----------------------------------

struct Gate {
  const char* name;
  const char* set;
  const char* window;  // the page that refused
  const char* message;
  const char* box;  // named in the report
  const char* notReached;
};
void PrintTo(const Gate& p, std::ostream* os) { *os << p.name; }

class RefusingGate : public ::testing::TestWithParam<Gate> {};

TEST_P(RefusingGate, StopsTheWalkOnItsPageAndSaysWhy) {
  const Gate& g = GetParam();
  int exit = -1;
  const Json json = DesignJson({g.set}, &exit);
  EXPECT_EQ(exit, 1);
  EXPECT_FALSE(json[g.window].isNull());
  EXPECT_TRUE(json[g.notReached].isNull());
  EXPECT_TRUE(json["frmFB4"].isNull());
  EXPECT_EQ(Strings(json["messages"]), std::vector<std::string>{g.message});
  ASSERT_EQ(json["problems"].items.size(), 1u);
  const std::string problem = json["problems"].items[0].text;
  EXPECT_EQ(problem.rfind(std::string(g.window) + " ", 0), 0u) << problem;
  EXPECT_NE(problem.find("Next"), std::string::npos) << problem;
  EXPECT_NE(problem.find(g.box), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    NextGates, RefusingGate,
    ::testing::Values(Gate{"NoRatedCurrent", "po_rated=0", "frmFB",
                           "pls input parameter again or click calculate button", "Text16(0)", "frmFB2"},
                      Gate{"PrimaryTooWide", "bw=3.9", "FrmFB3", "Pls Retype Pri Value, Make sure Wp<Width",
                           "Text9", "frmFB4"},
                      Gate{"SecondaryTooWide", "sec_parallel=3", "FrmFB3",
                           "Pls Retype Sec Value ,Make sure Wp<Width", "Text8", "frmFB4"},
                      Gate{"BuildsTooDeep", "h=2.6", "FrmFB3",
                           "Pls Retype Pri or Sec Value ,Make sure Ap<Depth", "Text20(0)", "frmFB4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefusingGate, WithoutAMessageNamesTheBoxItCouldNotRead) {
  // A bobbin width beyond the range of a double: page 3 stays silently.
  int exit = -1;
  const Json json = DesignJson({"bw=1e999"}, &exit);
  EXPECT_EQ(exit, 1);
  EXPECT_TRUE(json["messages"].items.empty());
  EXPECT_TRUE(json["frmFB4"].isNull());
  ASSERT_FALSE(json["problems"].items.empty());
  const std::string gate = json["problems"].items.back().text;
  EXPECT_EQ(gate.rfind("FrmFB3 Command2 (Next) refused", 0), 0u) << gate;
  EXPECT_NE(gate.find("bw (FrmFB3 Text18(3)) \"1e999\" cannot be read"), std::string::npos) << gate;
}

TEST(RefusingGate, LeavesTheLaterPagesTextsOutOfTheReport) {
  const Output r = Cli({"design", "--set", "bw=3.9"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.out.find("Page 4/4, frmFB4"), std::string::npos);
  EXPECT_NE(r.out.find("(not reached)"), std::string::npos);
  EXPECT_EQ(r.out.find("Pmosfet"), std::string::npos);
  EXPECT_NE(r.err.find("FrmFB3"), std::string::npos);
}

struct Shortfall {
  const char* name;
  const char* set;
  const char* where;  // the page and, where one is to blame, the box
};
void PrintTo(const Shortfall& p, std::ostream* os) { *os << p.name; }

class IncompleteCalculation : public ::testing::TestWithParam<Shortfall> {};

TEST_P(IncompleteCalculation, IsReportedWithItsPageAndBoxWhileTheWalkGoesOn) {
  const Shortfall& s = GetParam();
  int exit = -1;
  const Json json = DesignJson({s.set}, &exit);
  EXPECT_EQ(exit, 1);
  EXPECT_FALSE(json["frmFB4"].isNull());
  ASSERT_FALSE(json["problems"].items.empty());
  const std::string problem = json["problems"].items[0].text;
  EXPECT_EQ(problem.rfind(s.where, 0), 0u) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Calculations, IncompleteCalculation,
    // Each names the key the designer typed, its box in brackets, and why.
    ::testing::Values(
        Shortfall{"EmptiedBox", "vo_rated=", "vo_rated (frmFB Text4(8)) was left empty"},
        Shortfall{
            "NoValleyVoltage", "vac_min=70",
            "po_surge (frmFB Text6(6)): \"100\": the bulk capacitor cannot hold the valley voltage above 0"},
        Shortfall{"ZeroEfficiency", "efficiency=0",
                  "frmFB: the bulk voltages and output currents "
                  "could not be calculated from these inputs (a zero "
                  "divisor)"},
        Shortfall{"LimitsFromText", "vds=abc", "vds (frmFB2 Text18(0)): \"abc\" is not a number"},
        Shortfall{"DesignFromText", "ae=x", "ae (frmFB2 Text32(1)): \"x\" is not a number"},
        Shortfall{"NoLayers", "pri_layers=0",
                  "FrmFB3: the primary winding could not be calculated "
                  "from these inputs (a zero divisor)"},
        Shortfall{"TurnLengthFromText", "mtl=-", "mtl (FrmFB3 Text21(3)): \"-\" is not a number"},
        Shortfall{"NoOperatingPoint", "vac=20", "vac (frmFB4 Text30(0)): \"20\" gives no operating point"},
        Shortfall{"VacBeyondNumbers", "vac=1e400", "vac (frmFB4 Text30(0)): \"1e400\" is not a number"},
        Shortfall{"OnResistanceFromText", "rds_on=abc",
                  "rds_on (frmFB4 Text18(1)): \"abc\" is not a number"}),
    [](const auto& info) { return std::string(info.param.name); });

class NoInfinity : public ::testing::TestWithParam<Shortfall> {};

TEST_P(NoInfinity, NorNanInAnyOutput) {
  for (const char* format : {"json", "text"}) {
    const Output r = Cli({"design", "--format", format, "--set", GetParam().set});
    EXPECT_FALSE(NamesANonNumber(r.out)) << r.out;
    EXPECT_FALSE(NamesANonNumber(r.err)) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ZeroDivisors, NoInfinity,
    ::testing::Values(Shortfall{"Efficiency", "efficiency=0", ""}, Shortfall{"LineFrequency", "f_line=0", ""},
                      Shortfall{"Capacitance", "c_bulk=0", ""}, Shortfall{"OutputVoltage", "vo_rated=0", ""},
                      Shortfall{"SwitchingFrequency", "fsw=0", ""}, Shortfall{"CoreArea", "ae=0", ""},
                      Shortfall{"Ratio", "n=0", ""}, Shortfall{"Layers", "sec_layers=0", ""},
                      Shortfall{"ParallelWires", "sec_parallel=0", ""}, Shortfall{"Huge", "vac=1e308", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The outputs themselves ------------------------------------------------

TEST(DesignJson, EscapesEveryCharacterAJsonReaderNeedsAndKeepsTheRestAsIs) {
  const std::string bobbin = std::string("E\"E\\28\t\x01") + "Ω" + "\xff";
  const Json json = DesignJson({"bobbin=" + bobbin});
  // The stray byte becomes U+FFFD; everything else comes back unchanged.
  EXPECT_EQ(json["FrmFB3"]["Text18(0)"].text, std::string("E\"E\\28\t\x01") + "Ω" + "\xEF\xBF\xBD");
  EXPECT_EQ(JsonString("7.8\r\n"), "\"7.8\\r\\n\"");
}

TEST(DesignReport, GivesSymbolDescriptionValueAndUnitPageByPageWithTheMessagesLast) {
  const Output r = Cli({"design", "--set", "efficiency=1"});
  ASSERT_EQ(r.exit, 0);
  std::size_t last = std::string::npos;
  for (const char* heading : {"Page 1/4, frmFB", "Page 2/4, frmFB2", "Page 3/4, FrmFB3", "Page 4/4, frmFB4",
                              "Messages\n  This value should be smaller than 1\n", "Problems\n  (none)"}) {
    const std::size_t at = r.out.find(heading);
    ASSERT_NE(at, std::string::npos) << heading;
    if (last != std::string::npos) {
      EXPECT_GT(at, last) << heading;
    }
    last = at;
  }
  EXPECT_TRUE(HasRow(
      r.out, {"Vs(max)", "Max bulk cap. Voltage (V)", corvane::testing::TypicalTextOf("vs_max"), "V"}));
  EXPECT_TRUE(HasRow(r.out, {"bw", "Bobbin width (mm)", "7.8\\r\\n", "mm"}));
  EXPECT_TRUE(HasRow(r.out, {"Mode", "Conduction mode", "CCM"}));
}

TEST(FieldTables, NameEveryBoxOfTheFourPagesOnce) {
  ui::RecordedMessages messages;
  ui::PageFlow flow(messages, nullptr);
  flow.start();
  for (flyback::Page p : flyback::kPages) {
    const ui::WindowId id = ui::WindowOf(p);
    std::multiset<std::string> labelled;
    for (const flyback::FieldDesc& f : flyback::FieldsOf(p)) labelled.insert(f.control);
    std::multiset<std::string> boxes;
    for (const auto& b : flow.created(id).boxes()) boxes.insert(b->name());
    if (id == ui::WindowId::Loss) boxes.insert(kModeLabel);
    EXPECT_EQ(labelled, boxes) << ui::WindowName(id);
  }
}

// --- Values by key -----------------------------------------------------------

// The "values" of a design's JSON, read by nlohmann's strict parser: one
// entry per key, its text the box's exact text, its value the number that
// text reads as (or null), its unit the key's.
void ExpectValuesMatchTheTexts(const std::vector<std::string>& sets) {
  std::vector<std::string> args = {"design", "--format", "json"};
  for (const std::string& s : sets) args.insert(args.end(), {"--set", s});
  const Output r = Cli(args);
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  const nlohmann::json& values = doc.at("values");
  ASSERT_EQ(values.size(), AllKeys().size());
  for (const Key* k : AllKeys()) {
    SCOPED_TRACE(k->key);
    const nlohmann::json& v = values.at(k->key);
    EXPECT_EQ(v.size(), 3u);
    EXPECT_EQ(v.at("unit"), k->unit);
    const nlohmann::json& page = doc.at(ui::WindowName(ui::WindowOf(k->page)));
    if (page.is_null()) {
      EXPECT_TRUE(v.at("text").is_null());
      EXPECT_TRUE(v.at("value").is_null());
      continue;
    }
    const std::string text = page.at(k->control).get<std::string>();
    EXPECT_EQ(v.at("text"), text);
    std::string_view trimmed = text;
    if (trimmed.ends_with("\r\n")) {
      trimmed.remove_suffix(2);
    } else if (trimmed.ends_with('\n') || trimmed.ends_with('\r')) {
      trimmed.remove_suffix(1);
    }
    const std::optional<double> expected = ToDouble(trimmed);
    if (expected) {
      ASSERT_TRUE(v.at("value").is_number()) << text;
      EXPECT_EQ(v.at("value").get<double>(), *expected) << text;
    } else {
      EXPECT_TRUE(v.at("value").is_null()) << text;
    }
  }
}

TEST(DesignValues, OfTheTypicalRunAreTheBoxTextsAsNumbers) {
  ExpectValuesMatchTheTexts({});
  const nlohmann::json doc = nlohmann::json::parse(Cli({"design", "-f", "json"}).out);
  EXPECT_EQ(doc["values"]["vs_max"],
            nlohmann::json::parse(R"({"text": "380.42", "value": 380.42, "unit": "V"})"));
  EXPECT_EQ(doc["values"]["bw"]["text"], "7.8\r\n");
  EXPECT_EQ(doc["values"]["bw"]["value"], 7.8);
  EXPECT_TRUE(doc["values"]["mode"]["value"].is_null());
  EXPECT_EQ(doc["values"]["total_loss"]["value"], 7.56);
}

TEST(DesignValues, OfRandomDesignsAreTheBoxTextsAsNumbers) {
  std::mt19937 random(20261224);
  const std::vector<std::string> odd = {"abc", "",  "-5",   "1e40", "1e-300", " 12",   "7.8\r\n", "1,5",
                                        "0",   "½", "2e-3", "-0",   "0x10",   "3.0.1", "99999999"};
  for (int design = 0; design < 60; ++design) {
    std::vector<std::string> sets;
    const int count = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < count; ++i) {
      const Key& k = *Keys()[random() % Keys().size()];
      std::string text = odd[random() % odd.size()];
      if (random() % 2 == 0) {
        // A number near the default.
        const double factor = 0.25 * static_cast<double>(1 + random() % 12);
        text = ShortText(LeadingValue(k.defaultText) * factor);
      }
      sets.push_back(std::string(k.key) + "=" + text);
    }
    SCOPED_TRACE(::testing::PrintToString(sets));
    ExpectValuesMatchTheTexts(sets);
  }
}

// --- Keys -------------------------------------------------------------------

TEST(Keys, AreTheInputBoxesOfThePagesWithTheirDefaultTexts) {
  const Json all = ParseJson(Cli({"keys", "--format", "json"}).out);
  Json keys;
  for (const Json& k : all.items) {
    if (k["role"].text == "input") keys.items.push_back(k);
  }
  // Key, page, box: page by page in the order of the boxes Text….
  const std::vector<std::tuple<std::string, int, std::string>> expected = {
      {"vac_min", 1, "Text1(0)"},
      {"vac_max", 1, "Text2(10)"},
      {"f_line", 1, "Text3(9)"},
      {"vo_rated", 1, "Text4(8)"},
      {"po_rated", 1, "Text5(7)"},
      {"po_surge", 1, "Text6(6)"},
      {"t_surge", 1, "Text7(5)"},
      {"t_surge_period", 1, "Text8(4)"},
      {"fsw", 1, "Text9(3)"},
      {"efficiency", 1, "Text10(2)"},
      {"t_bridge", 1, "Text11(1)"},
      {"c_bulk", 1, "Text12(11)"},
      {"vds", 2, "Text18(0)"},
      {"k1", 2, "Text19(1)"},
      {"vdo", 2, "Text20(0)"},
      {"k2", 2, "Text21(3)"},
      {"vd", 2, "Text22(4)"},
      {"dm", 2, "Text23(5)"},
      {"n", 2, "Text30(0)"},
      {"vac_critical", 2, "Text31(1)"},
      {"ae", 2, "Text32(1)"},
      {"bmax", 2, "Text33(0)"},
      {"vaux", 2, "Text33(1)"},
      {"bobbin", 3, "Text18(0)"},
      {"bw", 3, "Text18(3)"},
      {"h", 3, "Text20(0)"},
      {"mtl", 3, "Text21(3)"},
      {"np", 3, "Text18(1)"},
      {"pri_layers", 3, "Text19(0)"},
      {"pri_awg", 3, "Text20(1)"},
      {"pri_parallel", 3, "Text21(0)"},
      {"ns", 3, "Text22(2)"},
      {"sec_layers", 3, "Text19(2)"},
      {"sec_awg", 3, "Text20(2)"},
      {"sec_parallel", 3, "Text21(1)"},
      {"vac", 4, "Text30(0)"},
      {"rds_on", 4, "Text18(1)"},
      {"r_sense", 4, "Text19(0)"},
  };
  ASSERT_EQ(keys.items.size(), expected.size());

  ui::RecordedMessages messages;
  ui::PageFlow flow(messages, nullptr);
  flow.start();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Json& k = keys.items[i];
    const auto& [name, page, box] = expected[i];
    EXPECT_EQ(k["key"].text, name);
    EXPECT_EQ(k["page"].text, std::to_string(page)) << name;
    EXPECT_EQ(k["box"].text, box) << name;
    const ui::WindowId id = kPages[static_cast<std::size_t>(page - 1)];
    EXPECT_EQ(k["window"].text, ui::WindowName(id)) << name;
    EXPECT_FALSE(k["symbol"].text.empty()) << name;
    // A box the walk can paste into and leave.
    ui::WindowModel& w = flow.created(id);
    ASSERT_TRUE(w.hasBox(box)) << name;
    EXPECT_TRUE(w.box(box).enabled()) << name;
    EXPECT_NE(std::find(w.tabOrder().begin(), w.tabOrder().end(), box), w.tabOrder().end()) << name;
  }
  // A few defaults and units by key, not by their place in the list.
  auto of = [&](std::string_view key) -> const Json& {
    for (const Json& k : keys.items) {
      if (k["key"].text == key) return k;
    }
    ADD_FAILURE() << key << " is not listed";
    return keys.items.front();
  };
  EXPECT_EQ(of("bw")["default"].text, "7.8\r\n");
  EXPECT_EQ(of("bw")["unit"].text, "mm");
  EXPECT_EQ(of("efficiency")["default"].text, "0.85");
}

TEST(Keys, ListedAsTextGiveOneLinePerKeyWithItsLabelUnitAndDefaultThenTheParts) {
  const Output r = Cli({"keys"});
  EXPECT_EQ(r.exit, 0);
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_TRUE(HasRow(line, {"key", "page", "box", "label", "unit", "default", "role"})) << line;
  std::size_t count = 0;
  while (std::getline(lines, line)) ++count;
  EXPECT_EQ(count, AllKeys().size() + 2);
  EXPECT_TRUE(
      HasRow(r.out, {"bw", "3 FrmFB3", "Text18(3)", "bw, Bobbin width (mm)", "mm", "7.8\\r\\n", "input"}));
  EXPECT_TRUE(HasRow(r.out, {"rds_on", "4 frmFB4", "Text18(1)", "Rds(100), MOSFET Rds(on) at 100deg", "Ohm",
                             "1.6", "input"}));
  EXPECT_TRUE(HasRow(r.out, {"total_loss", "4 frmFB4", "Text8", "Total loss", "W", "0", "result"}));
  EXPECT_TRUE(HasRow(r.out, {"core", "-", "-", "Core shape (catalogue)", "part"}));
  EXPECT_TRUE(HasRow(r.out, {"material", "-", "-", "Core material (catalogue)", "part"}));
}

}  // namespace
}  // namespace corvane::cli
