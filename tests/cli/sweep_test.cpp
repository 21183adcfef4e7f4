// Sweeps: the values a sweep gives its key, the order and sameness of its
// parallel results, its CSV rows and its plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <sched.h>
#include <unistd.h>

#include "cli/command_line.h"
#include "cli/formats.h"
#include "cli/keys.h"
#include "cli/plot.h"
#include "cli/sweep.h"
#include "core/numeric_text.h"
#include "tests/cli/test_support.h"
#include "tests/scratch_dir.h"

namespace corvane::cli {
namespace {

using testing::ParseCsv;
using testing::ParseXml;
using testing::XmlElement;

// Spells out the whole plan as text, one entry per index from 0 to count - 1, so that a test can
// compare a complete sequence in one expectation. It builds a string per point, which suits the
// short plans used here.
std::vector<std::string> Texts(const SweepPlan& plan) {
  std::vector<std::string> t;
  for (std::size_t i = 0; i < plan.count; ++i) t.push_back(plan.valueText(i));
  return t;
}

// k tenths written out by hand: "0.1", …, "1", …, "9.9", "10".
std::string Tenths(int k) {
  // Integer division and remainder keep floating point out of the expected text. For k = 59 they
  // give "5" and ".9"; for k = 60 the remainder is 0 and the text is plain "6", without ".0".
  std::string s = std::to_string(k / 10);
  if (k % 10 != 0) s += "." + std::to_string(k % 10);
  return s;
}

TEST(SweepValues, AreFromPlusITimesStepWithoutErrorPilingUp) {
  // Adding 0.1 a hundred times drifts into texts such as "5.99999999999999".
  const SweepPlan plan = PlanSweep("vac", "0.1", "10", "0.1");
  // From 0.1 to 10 with both ends counted there are 100 tenths, and index i stands for tenth i +
  // 1. The count is asserted first because the loop below asks for texts up to index 99.
  ASSERT_EQ(plan.count, 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(plan.valueText(static_cast<std::size_t>(i)), Tenths(i + 1)) << i;
}

TEST(SweepValues, StepDownwardsAndCrossZeroWithoutANegativeZero) {
  // In binary, 0.3 + 3 × -0.1 is about -5.6e-17 and not 0, so the fourth point would print as a
  // tiny negative number unless it is snapped. The expected text there is "0", without a sign.
  const SweepPlan plan = PlanSweep("vac", "0.3", "-0.3", "-0.1");
  EXPECT_EQ(Texts(plan), (std::vector<std::string>{"0.3", "0.2", "0.1", "0", "-0.1", "-0.2", "-0.3"}));
  // A FROM typed as "-0" is a valid single point, and its text drops the sign.
  EXPECT_EQ(Texts(PlanSweep("vac", "-0", "-0", "1")), std::vector<std::string>{"0"});
}

TEST(SweepValues, OnlyAValueMeantToBeZeroIsSnappedToIt) {
  // FROM itself, however small beside the step, is the first point.
  EXPECT_EQ(Texts(PlanSweep("vac", "88", "265", "1e12")), std::vector<std::string>{"88"});
  // The last point, 1e-12 + 4 × 0.5, lies 1e-12 beyond TO, yet it counts: the quotient (2 - 1e-12)
  // / 0.5 is just short of 4 and has to be taken as 4, which makes five points. The first point
  // must stay 1e-12 although it is tiny beside the step of 0.5.
  const SweepPlan tiny = PlanSweep("rds_on", "1e-12", "2", "0.5");
  ASSERT_EQ(tiny.count, 5u);
  EXPECT_EQ(tiny.value(0), 1e-12);
  EXPECT_EQ(tiny.valueText(0), ShortText(1e-12));
  // The same rule holds for a negative FROM far smaller still: the comparison is exact, so a
  // result of 0 would fail.
  EXPECT_EQ(PlanSweep("vac", "-1e-300", "1", "0.25").value(0), -1e-300);
  // Also in a grid's ranges.
  EXPECT_EQ(PlanRange("rds_on=1e-12:2:0.5").value(0), 1e-12);
  // valueTexts gives one text per range, in the order the ranges were listed. The step of 1e12
  // leaves vac a single point, so index 0 pairs 88 with the untouched 1e-12.
  EXPECT_EQ(PlanGrid({"vac=88:265:1e12", "rds_on=1e-12:1:0.5"}).valueTexts(0),
            (std::vector<std::string>{"88", ShortText(1e-12)}));
  // Where i × STEP cancels FROM, rounding noise is still zero.
  EXPECT_EQ(PlanSweep("vac", "-0.7", "0.1", "0.1").valueText(7), "0");
  EXPECT_EQ(PlanRange("vac=0.3:-0.3:-0.1").valueText(3), "0");
  // Smallness alone does not decide what becomes zero: 1e-12 was kept as a FROM above, while here
  // the second point is 1e-12 - 1e-12, a true cancellation, and reads "0".
  EXPECT_EQ(PlanSweep("vac", "1e-12", "-1e-12", "-1e-12").valueText(1), "0");
}

// One range and the number of points it must yield. The bounds and the step are text, as a user
// types them, so parsing is tested along with counting. The name becomes the suffix of the test's
// name, so it may hold only letters, digits and underscores and must be unique in its list.
struct Count {
  const char* name;
  const char* from;
  const char* to;
  const char* step;
  std::size_t points;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const Count& p, std::ostream* os) { *os << p.name; }

class SweepPoints : public ::testing::TestWithParam<Count> {};

TEST_P(SweepPoints, IncludeToWhenItLiesOnTheGrid) {
  const Count& c = GetParam();
  EXPECT_EQ(PlanSweep("vac", c.from, c.to, c.step).count, c.points);
}

// The count is the number of whole steps plus one: 88 to 265 by 1 is 177 steps and 178 points. TO
// is not added when no step lands on it: 0 to 1 by 0.3 gives 0, 0.3, 0.6 and 0.9, four points.
// When FROM equals TO, the sign of the step does not matter.
INSTANTIATE_TEST_SUITE_P(Ranges, SweepPoints,
                         ::testing::Values(Count{"WholeVolts", "88", "265", "1", 178},
                                           Count{"Downwards", "265", "88", "-1", 178},
                                           // 9.9 / 0.1 is not exactly 99 in binary.
                                           Count{"TenthsToTheEnd", "0", "9.9", "0.1", 100},
                                           Count{"PastTheEnd", "0", "1", "0.3", 4},
                                           Count{"SinglePoint", "100", "100", "7", 1},
                                           Count{"SinglePointNegativeStep", "5", "5", "-1", 1},
                                           Count{"StepLargerThanRange", "88", "90", "5", 1},
                                           Count{"TheMostAllowed", "0", "999999", "1", kMaxSweepPoints},
                                           Count{"Exponents", "1E-3", "5e-3", "1e-3", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plan that must be refused, with a fragment that has to occur in the error's text. Since just a
// fragment is compared, the wording around it may change without breaking the test.
struct BadPlan {
  const char* name;
  const char* key;
  const char* from;
  const char* to;
  const char* step;
  const char* reason;
};
void PrintTo(const BadPlan& p, std::ostream* os) { *os << p.name; }

class UnusableSweep : public ::testing::TestWithParam<BadPlan> {};

TEST_P(UnusableSweep, IsAUsageErrorThatNamesTheReason) {
  const BadPlan& b = GetParam();
  // The exception is caught by hand because the test looks at its message as well as its type. An
  // exception of another type is not caught here and fails the test through GoogleTest's own
  // handler.
  try {
    PlanSweep(b.key, b.from, b.to, b.step);
    FAIL() << "accepted";
  } catch (const UsageError& e) {
    EXPECT_NE(std::string(e.what()).find(b.reason), std::string::npos) << e.what();
  }
}

// The limits are hit from several sides. 0 to 1000000 by 1 is 1000001 points, one over the limit.
// 1 / 1e-300 is far beyond what an integer count can hold, and 1e308 - -1e308 overflows a double
// to infinity; both must still end in the message about too many points. A step of "-0" equals
// zero and is refused even where FROM equals TO.
INSTANTIATE_TEST_SUITE_P(
    Plans, UnusableSweep,
    ::testing::Values(BadPlan{"UnknownKey", "Vac", "88", "265", "1", "unknown key 'Vac'"},
                      BadPlan{"FromText", "vac", "eighty", "265", "1", "FROM 'eighty' is not a number"},
                      BadPlan{"ToEmpty", "vac", "88", "", "1", "TO '' is not a number"},
                      BadPlan{"StepInfinite", "vac", "88", "265", "inf", "STEP 'inf' is not a number"},
                      BadPlan{"FromNan", "vac", "nan", "265", "1", "FROM 'nan' is not a number"},
                      BadPlan{"ToBeyondDouble", "vac", "88", "1e400", "1", "TO '1e400' is not a number"},
                      BadPlan{"ZeroStep", "vac", "88", "265", "0", "STEP must not be 0"},
                      BadPlan{"NegativeZeroStep", "vac", "88", "88", "-0", "STEP must not be 0"},
                      BadPlan{"WrongSignUp", "vac", "88", "265", "-1", "leads away"},
                      BadPlan{"WrongSignDown", "vac", "265", "88", "1", "leads away"},
                      BadPlan{"OnePointTooMany", "vac", "0", "1000000", "1", "more than 1000000 points"},
                      BadPlan{"TinyStep", "vac", "0", "1", "1e-300", "more than 1000000 points"},
                      BadPlan{"WholeDoubleRange", "vac", "-1e308", "1e308", "1", "more than 1000000 points"}),
    [](const auto& info) { return std::string(info.param.name); });

// The equality the sweep tests rely on: pages reached, box texts, mode, messages and problems. A
// field added to Design takes no part in these tests until it is compared here too.
bool SameDesign(const Design& a, const Design& b) {
  return a.reached == b.reached && a.texts == b.texts && a.mode == b.mode && a.messages == b.messages &&
         a.problems == b.problems;
}

TEST(Sweep, GivesInOrderWhatOneDesignPerValueGives) {
  const SweepPlan plan = PlanSweep("vac", "88", "265", "1");
  // Eight threads share the points, but the results must come back by index, so swept[i] belongs
  // to 88 + i whichever thread computed it.
  const std::vector<Design> swept = RunSweep(plan, {}, 8);
  ASSERT_EQ(swept.size(), 178u);
  for (std::size_t i = 0; i < swept.size(); ++i) {
    // The reference is a separate design of one point, built without a plan. Point 0 uses the text
    // "88" and point 177 uses "265".
    const Design single = RunDesign({{FindKey("vac"), std::to_string(88 + i)}});
    EXPECT_TRUE(SameDesign(swept[i], single)) << "vac " << 88 + i;
    // This box shows the input voltage itself, so a result stored under a wrong index is caught
    // even if two neighbouring designs are otherwise alike.
    EXPECT_EQ(*swept[i].text(ui::WindowId::Loss, "Text30(0)"), std::to_string(88 + i));
  }
  // The range crosses page 2's critical input of 140 V.
  EXPECT_EQ(swept.front().mode, "CCM");
  EXPECT_EQ(swept.back().mode, "DCM");
}

TEST(Sweep, KeepsTheOrderAcrossManyBlocksOfParallelPoints) {
  // The range spans 39.99 in steps of 0.01, which is 3999 steps and 4000 points, many more than
  // three threads take at one time.
  const SweepPlan plan = PlanSweep("vac", "100", "139.99", "0.01");
  std::vector<std::size_t> order;
  // One flag gathers the comparisons of 4000 points, so a fault prints a single failure. The
  // callback changes this flag and the vector without a lock, which relies on RunSweep making its
  // calls one at a time.
  bool textsMatch = true;
  RunSweep(
      plan, {{FindKey("rds_on"), "2"}}, 3, [&](std::size_t i, const std::string& value, const Design& d) {
        order.push_back(i);
        // The value handed to the callback must match the plan's text for that index and also the
        // box in the design. Testing the result of text() first keeps a missing box from being
        // dereferenced; it makes the flag false instead.
        textsMatch = textsMatch && value == plan.valueText(i) && d.text(ui::WindowId::Loss, "Text30(0)") &&
                     *d.text(ui::WindowId::Loss, "Text30(0)") == value &&
                     *d.text(ui::WindowId::Loss, "Text18(1)") == "2";
      });
  ASSERT_EQ(order.size(), plan.count);
  for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], i);
  EXPECT_TRUE(textsMatch);
}

TEST(Sweep, GivesTheSameOnOneThreadAsOnMany) {
  // From 2.5 to 5 by 0.25 there are 11 points, so the run with 16 threads has more threads than
  // work and some may find nothing to do.
  const SweepPlan plan = PlanSweep("n", "2.5", "5", "0.25");
  const auto one = RunSweep(plan, {}, 1);
  const auto many = RunSweep(plan, {}, 16);
  ASSERT_EQ(one.size(), many.size());
  for (std::size_t i = 0; i < one.size(); ++i) EXPECT_TRUE(SameDesign(one[i], many[i])) << plan.valueText(i);
}

// --- CSV --------------------------------------------------------------------

std::string SweepCsv(const std::vector<std::string>& args, int* exit = nullptr) {
  std::ostringstream out, err;
  std::vector<std::string> all = {"sweep"};
  all.insert(all.end(), args.begin(), args.end());
  const int code = RunCommandLine(all, out, err);
  if (exit) *exit = code;
  return out.str();
}

TEST(SweepCsv, HasTheKeyEveryBoxAsWindowDotControlAndTheMessages) {
  int exit = -1;
  const auto rows = ParseCsv(SweepCsv({"vac", "88", "265", "1", "--columns", "exact"}, &exit));
  EXPECT_EQ(exit, 0);
  ASSERT_EQ(rows.size(), 179u);
  const auto& header = rows[0];
  // The expected header is built as the swept key, the boxes of the pages in page order, one label
  // that is not among the boxes, and the messages. The literal name checked further down ties the
  // list to a known column, since both sides could otherwise change together.
  std::vector<std::string> expected = {"vac"};
  for (std::size_t p = 0; p < kPages.size(); ++p) {
    for (const std::string& box : PageBoxes()[p])
      expected.push_back(std::string(ui::WindowName(kPages[p])) + "." + box);
  }
  expected.push_back("frmFB4.Label27");
  expected.push_back("messages");
  EXPECT_EQ(header, expected);
  EXPECT_EQ(header[1], "frmFB.Text1(0)");
  for (std::size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), header.size()) << r;
    // Row 0 is the header, so row 1 has to hold 88 and row 178 has to hold 265.
    EXPECT_EQ(rows[r][0], std::to_string(87 + r));
  }
}

// Low line: every point from 66 to 74 V leaves no valley voltage, so page 1
// keeps its 88 V figures; each such point is incomplete and says why, and
// the sweep exits 1.
TEST(SweepCsv, PointsWithoutAValleyVoltageAreIncomplete) {
  // 66 to 90 by 2 gives 13 points. RunCommandLine is called directly here because the reasons go
  // to the error stream, which SweepCsv discards. The summary counts 7 incomplete points; the loop
  // checks the reason of five of them by name.
  std::ostringstream out, err;
  EXPECT_EQ(RunCommandLine({"sweep", "vac_min", "66", "90", "2"}, out, err), 1);
  for (const char* vac : {"66", "68", "70", "72", "74"}) {
    EXPECT_NE(err.str().find(std::string("corvane-cli: vac_min=") + vac +
                             ": po_surge (frmFB Text6(6)): \"100\": the bulk capacitor cannot hold"),
              std::string::npos)
        << vac << "\n"
        << err.str();
  }
  // The colon after the value belongs to the reason lines' form "vac_min=80: …", so this asserts
  // that the point at 80 V gave no reason of its own.
  EXPECT_EQ(err.str().find("vac_min=80:"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("7 of 13 points incomplete"), std::string::npos) << err.str();
}

TEST(SweepCsv, RowsAreTheTextsOfSingleDesignsWithLineEndsKept) {
  const auto rows = ParseCsv(SweepCsv({"vac", "88", "90", "1", "--columns=exact"}));
  ASSERT_EQ(rows.size(), 4u);
  const auto& header = rows[0];
  for (std::size_t r = 1; r < rows.size(); ++r) {
    // The design is computed again from the text in the row's own first cell, so this also proves
    // that the printed key value leads back to the same design.
    const Design d = RunDesign({{FindKey("vac"), rows[r][0]}});
    // Column 0 is the swept key and the last column holds the messages; neither has the form
    // window.control, so both are left out of the lookup.
    for (std::size_t c = 1; c + 1 < header.size(); ++c) {
      const std::size_t dot = header[c].find('.');
      const std::string window = header[c].substr(0, dot);
      // Main serves as the "not found" mark: the lookup replaces it when the part before the dot
      // names one of the pages, and the assertion below stops the test on a header whose window is
      // unknown.
      ui::WindowId id = ui::WindowId::Main;
      for (ui::WindowId p : kPages) {
        if (window == ui::WindowName(p)) id = p;
      }
      ASSERT_NE(id, ui::WindowId::Main) << header[c];
      EXPECT_EQ(rows[r][c], *d.text(id, header[c].substr(dot + 1))) << header[c];
    }
  }
  // A box text that ends in a carriage return and line feed keeps them in exact columns, where the
  // field is quoted, and ParseCsv gives them back unchanged.
  EXPECT_EQ(rows[1][std::find(header.begin(), header.end(), "FrmFB3.Text18(3)") - header.begin()], "7.8\r\n");
}

TEST(SweepCsv, AStoppedPointHasEmptyCellsForThePagesItDidNotReach) {
  int exit = -1;
  // 3.9 to 7.9 by 4 is two points: the first stops on the way and the second completes. One
  // incomplete point is enough to make the exit code 1.
  const auto rows = ParseCsv(SweepCsv({"bw", "3.9", "7.9", "4", "--columns", "exact"}, &exit));
  EXPECT_EQ(exit, 1);
  ASSERT_EQ(rows.size(), 3u);
  const auto& header = rows[0];
  // Turns a column name into its index in a row. A name that is not in the header gives
  // header.size(), which is past the last cell, so callers must pass names that the exact header
  // contains.
  const auto column = [&](const char* name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  // The stopped point keeps the figures of the page it did reach, and its cells for the later page
  // are empty. Its message stands in the last column, which in exact mode is the messages column.
  EXPECT_EQ(rows[1][column("FrmFB3.Text9")], "5.4");
  EXPECT_EQ(rows[1][column("frmFB4.Text8")], "");
  EXPECT_EQ(rows[1][column("frmFB4.Label27")], "");
  EXPECT_EQ(rows[1].back(), "Pls Retype Pri Value, Make sure Wp<Width");
  EXPECT_NE(rows[2][column("frmFB4.Text8")], "");
  EXPECT_EQ(rows[2].back(), "");
}

TEST(SweepCsv, JoinsSeveralMessagesOfAPoint) {
  // One step outside two limits at once gives several messages for one point. They are joined with
  // " | " in the order they appeared, and a repeated message stays repeated.
  const auto rows = ParseCsv(SweepCsv({"vac", "20", "20", "1", "--set", "k1=1.5"}));
  ASSERT_EQ(rows.size(), 2u);
  // Without --columns the header ends in "messages" and then "feasible", so the messages are in
  // the last column but one, reached here by counting back from the end.
  ASSERT_EQ(rows[0].end()[-2], "messages");
  EXPECT_EQ(rows[1].end()[-2],
            "Pls Type The Correct K1 Value between (0-1) | Retype Vac Value | Retype Vac Value");
  // A design that showed messages is no feasible candidate.
  EXPECT_EQ(rows[0].back(), "feasible");
  EXPECT_EQ(rows[1].back(), "0");
}

// CsvField quotes and changes nothing else: an inner quote is doubled and a line end stays inside
// the quotes. Exact columns need this, while CsvCell, tested next, rewrites the text so that it
// fits on one line.
TEST(CsvField, QuotesWhatWouldBreakTheRecord) {
  EXPECT_EQ(CsvField("3.13"), "3.13");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("63\r\n"), "\"63\r\n\"");
}

// A box text and the finished cell CsvCell must make of it, including any quotes around it.
struct CellCase {
  const char* name;
  std::string text;
  std::string cell;
};
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class CsvCellOf : public ::testing::TestWithParam<CellCase> {};

TEST_P(CsvCellOf, IsOneLineThatNoSpreadsheetRunsAsAFormula) {
  EXPECT_EQ(CsvCell(GetParam().text), GetParam().cell);
}

// The cases fix the order of the steps. One trailing line end is dropped and the others become a
// written \n, so "a\r\n\r\n" gives a\n. Then a formula start gets an apostrophe, and quoting comes
// last, which is why "=A1,B1" has its apostrophe inside the quotes. Signed numbers such as -5 and
// +3 stay as they are, while a lone "-" does not count as a number. A byte that is not UTF-8
// becomes the replacement character.
INSTANTIATE_TEST_SUITE_P(
    Texts, CsvCellOf,
    ::testing::Values(CellCase{"Number", "3.13", "3.13"}, CellCase{"Empty", "", ""},
                      CellCase{"TrailingCrLf", "7.8\r\n", "7.8"}, CellCase{"TrailingLf", "63\n", "63"},
                      CellCase{"TrailingCr", "63\r", "63"}, CellCase{"InnerCrLf", "a\r\nb\r\n", "a\\nb"},
                      CellCase{"InnerLf", "a\nb", "a\\nb"}, CellCase{"InnerCr", "a\rb", "a\\nb"},
                      CellCase{"TwoLineEnds", "a\r\n\r\n", "a\\n"}, CellCase{"Comma", "a,b", "\"a,b\""},
                      CellCase{"Quotes", "say \"hi\"", "\"say \"\"hi\"\"\""},
                      CellCase{"Formula", "=1+1", "'=1+1"}, CellCase{"At", "@SUM(A1)", "'@SUM(A1)"},
                      CellCase{"NegativeNumber", "-5", "-5"}, CellCase{"NegativeExponent", "-2e-3", "-2e-3"},
                      CellCase{"MinusText", "-x", "'-x"}, CellCase{"Minus", "-", "'-"},
                      CellCase{"PlusNumber", "+3", "+3"}, CellCase{"PlusText", "+A1", "'+A1"},
                      CellCase{"FormulaWithComma", "=A1,B1", "\"'=A1,B1\""},
                      CellCase{"FormulaAfterLineEnd", "x\n=1", "x\\n=1"},
                      CellCase{"NotUtf8", "\xff", "\xef\xbf\xbd"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- SVG --------------------------------------------------------------------

std::string Plot(const Key& key, const std::vector<std::pair<double, Design>>& points) {
  LossPlot plot(key);
  for (const auto& [x, d] : points) plot.add(x, d);
  std::ostringstream out;
  plot.write(out);
  return out.str();
}

// Returns the first element with this id, or null. The pointer points into the caller's vector, so
// that vector must outlive it and must not change in the meantime; one test also compares such a
// pointer with element addresses.
const XmlElement* ById(const std::vector<XmlElement>& elements, const std::string& id) {
  for (const XmlElement& e : elements) {
    auto it = e.attributes.find("id");
    if (it != e.attributes.end() && it->second == id) return &e;
  }
  return nullptr;
}

// The path of a series and the dots that follow it inside its group.
struct Drawn {
  std::vector<std::string> subpaths;  // "M x y L x y …" each
  std::size_t vertices = 0;
  std::size_t dots = 0;
};

// ParseXml yields a flat list in document order with a depth per element, so the children of a
// group are the elements after it that lie deeper. An id that is not found gives an empty result,
// the same as a series in which nothing was drawn.
Drawn SeriesOf(const std::vector<XmlElement>& elements, const std::string& id) {
  Drawn d;
  std::size_t i = 0;
  while (i < elements.size() &&
         !(elements[i].attributes.count("id") && elements[i].attributes.at("id") == id))
    ++i;
  if (i == elements.size()) return d;
  const int depth = elements[i].depth;
  for (++i; i < elements.size() && elements[i].depth > depth; ++i) {
    if (elements[i].name == "circle") ++d.dots;
    if (elements[i].name != "path") continue;
    std::istringstream path(elements[i].attributes.at("d"));
    std::string token;
    // The path data is read word by word. "M 1 2 L 3 4" gives one subpath with two vertices; the
    // coordinates themselves are stored but do not count.
    while (path >> token) {
      if (token[0] == 'M') d.subpaths.emplace_back();
      if (token[0] == 'M' || token[0] == 'L') ++d.vertices;
      if (!d.subpaths.empty()) d.subpaths.back() += token + " ";
    }
  }
  return d;
}

TEST(SweepPlot, IsAWellFormedSvgWithAxesUnitsLegendAndTheFiveSeries) {
  const corvane::tests::ScratchDir dir("corvane-sweep");
  ASSERT_TRUE(dir.ok());
  // The plot and the table go to files in a scratch directory, and the plot is read back from
  // there, so this also covers the command line's own writing of the file.
  const std::string path = dir.file("losses.svg");
  std::ostringstream out, err;
  ASSERT_EQ(
      RunCommandLine({"sweep", "vac", "88", "265", "1", "--plot", path, "--out", path + ".csv"}, out, err),
      0);
  std::ifstream file(path);
  // The extra parentheses around the first iterator keep this line from being parsed as the
  // declaration of a function.
  const std::string svg((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto elements = ParseXml(svg);
  ASSERT_EQ(elements[0].name, "svg");
  EXPECT_EQ(elements[0].attributes.at("xmlns"), "http://www.w3.org/2000/svg");
  EXPECT_TRUE(elements[0].attributes.count("viewBox"));

  for (const char* id : {"Pmosfet", "Psense", "Ppri_wire", "Psec", "Total"}) {
    const Drawn d = SeriesOf(elements, std::string("series-") + id);
    // One unbroken line through 178 vertices means that no point of the range was left out of the
    // series.
    EXPECT_EQ(d.subpaths.size(), 1u) << id;
    EXPECT_EQ(d.vertices, 178u) << id;
  }
  ASSERT_NE(ById(elements, "x-label"), nullptr);
  EXPECT_EQ(ById(elements, "x-label")->text, "vac: Vac, AC input voltage (V)");
  EXPECT_EQ(ById(elements, "y-label")->text, "Loss (W)");
  EXPECT_NE(ById(elements, "x-axis"), nullptr);
  EXPECT_NE(ById(elements, "y-axis"), nullptr);

  std::vector<std::string> xTicks, legend;
  // The tick and legend groups sit directly under the root. Both flags are set anew at each
  // element of depth 1, so a text found deeper belongs to the group that was opened last.
  bool inX = false, inLegend = false;
  for (const XmlElement& e : elements) {
    if (e.depth == 1) {
      inX = e.attributes.count("id") && e.attributes.at("id") == "x-ticks";
      inLegend = e.attributes.count("id") && e.attributes.at("id") == "legend";
    }
    if (e.name != "text") continue;
    if (inX) xTicks.push_back(e.text);
    if (inLegend) legend.push_back(e.text);
  }
  // The ticks are the multiples of 20 inside the range. The ends, 88 and 265, are not round and
  // get no label.
  EXPECT_EQ(xTicks,
            (std::vector<std::string>{"100", "120", "140", "160", "180", "200", "220", "240", "260"}));
  for (const char* name : {"Pmosfet", "Psense", "Ppri_wire", "secondary winding loss", "Total loss"}) {
    EXPECT_TRUE(std::any_of(legend.begin(), legend.end(), [&](const std::string& t) {
      return t.find(name) != std::string::npos;
    })) << name;
  }
  // A coordinate that is not finite would be printed as one of these words. The whole file is
  // searched, so a label that happened to contain these letters would fail the test too.
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
}

// The plot says what it shows without the windows' names, to a screen
// reader too; each series has a line of its own (dashes or width) and a
// marker of its own but the total's, on points no other series marks; a
// dotted line marks where the conduction mode changes, halfway between the
// last CCM and the first DCM point, the modes named either side.
TEST(SweepPlot, NamesNoWindowTellsEverySeriesApartAndMarksTheModeChange) {
  std::vector<std::pair<double, Design>> points;
  // Whole volts are exact in a double, so the loop reaches 150 and adds 21 points, the number the
  // description has to state.
  for (double vac = 130; vac <= 150; vac += 1)
    points.push_back({vac, RunDesign({{FindKey("vac"), ShortText(vac)}})});
  const std::string svg = Plot(*FindKey("vac"), points);
  for (const char* window : {"frmFB", "FrmFB"}) EXPECT_EQ(svg.find(window), std::string::npos) << window;
  const auto elements = ParseXml(svg);
  ASSERT_EQ(elements[0].name, "svg");
  EXPECT_EQ(elements[0].attributes.at("role"), "img");
  const std::string described = elements[0].attributes.at("aria-label");
  // rfind with position 0 can match at the start only, so this tests for a prefix; the rest of the
  // description may follow freely.
  EXPECT_EQ(
      described.rfind(
          "The loss budget of page 4 against vac: Vac, AC input voltage (V) from 130 to 150, 21 points:", 0),
      0u)
      << described;
  // Halfway between 139, the last CCM point, and 140, the first DCM point, is 139.5.
  EXPECT_NE(described.find("; CCM below 139.5, DCM above"), std::string::npos) << described;
  ASSERT_EQ(elements[1].name, "title");
  EXPECT_EQ(elements[1].text, "Loss budget against vac");
  EXPECT_EQ(ById(elements, "title")->text, "Loss budget against vac");

  // Holds the pair of dash pattern and width of each line. Two series drawn alike fall together in
  // the set, and its size then drops below five.
  std::set<std::pair<std::string, std::string>> lines;
  for (const char* id : {"Pmosfet", "Psense", "Ppri_wire", "Psec", "Total"}) {
    std::size_t i = 0;
    while (i < elements.size() && !(elements[i].attributes.count("id") &&
                                    elements[i].attributes.at("id") == std::string("series-") + id))
      ++i;
    ASSERT_LT(i + 1, elements.size()) << id;
    // The line has to be the first child of its group, directly after the group's own element. A
    // path without a dash attribute counts as an empty pattern, which is a solid line.
    const XmlElement& path = elements[i + 1];
    ASSERT_EQ(path.name, "path") << id;
    const std::string dash =
        path.attributes.count("stroke-dasharray") ? path.attributes.at("stroke-dasharray") : "";
    lines.insert({dash, path.attributes.at("stroke-width")});
  }
  EXPECT_EQ(lines.size(), 5u) << "two series are drawn alike";
  std::set<std::string> kinds;
  std::set<std::string> places;
  std::size_t markers = 0;
  for (const char* id : {"Pmosfet", "Psense", "Ppri_wire", "Psec"}) {
    std::size_t i = 0;
    while (i < elements.size() && !(elements[i].attributes.count("id") &&
                                    elements[i].attributes.at("id") == std::string("markers-") + id))
      ++i;
    ASSERT_LT(i, elements.size()) << id;
    std::size_t own = 0;
    for (std::size_t k = i + 1; k < elements.size() && elements[k].depth > elements[i].depth; ++k, ++own) {
      // The shape is the element's name plus the number of commas in its points, if it has any.
      // This tells shapes of the same element apart: "1,1 2,2 3,3" counts as 3 and a shape with
      // four corners as 4.
      kinds.insert(elements[k].name +
                   (elements[k].attributes.count("points")
                        ? std::to_string(std::count(elements[k].attributes.at("points").begin(),
                                                    elements[k].attributes.at("points").end(), ','))
                        : ""));
      const auto& a = elements[k].attributes;
      places.insert(a.count("cx")  ? a.at("cx")
                    : a.count("x") ? a.at("x")
                                   : a.at("points").substr(0, a.at("points").find(',')));
    }
    EXPECT_GE(own, 3u) << id;
    markers += own;
  }
  EXPECT_EQ(kinds.size(), 4u) << "two series share a marker";
  EXPECT_EQ(places.size(), markers) << "two markers stand at one point";
  EXPECT_EQ(ById(elements, "markers-Total"), nullptr);

  const XmlElement* changes = ById(elements, "mode-changes");
  ASSERT_NE(changes, nullptr);
  std::vector<std::string> texts;
  // -1 lies left of the plot area, so a missing line fails the comparison at the end. The expected
  // place is 80 + 9.5 / 20 × 630 = 379.25.
  double x = -1;
  for (const XmlElement& e : elements) {
    if (e.name == "line" && e.attributes.count("class") && e.attributes.at("class") == "mode-change")
      x = std::stod(e.attributes.at("x1"));
  }
  for (std::size_t i = 0; i < elements.size(); ++i) {
    // ById gives an address and not an index, so the group is found again by comparing addresses;
    // its children are then the deeper elements that follow.
    if (&elements[i] != changes) continue;
    for (std::size_t k = i + 1; k < elements.size() && elements[k].depth > elements[i].depth; ++k) {
      if (elements[k].name == "text") texts.push_back(elements[k].text);
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"CCM", "DCM"}));
  // 139.5 between 130 and 150 on a plot 630 wide from 80.
  EXPECT_NEAR(x, 80 + (139.5 - 130) / 20 * 630, 0.01);
}

TEST(SweepPlot, LeavesAGapWhereAWalkStoppedOrFellShort) {
  // Three designs stand in for points: a complete one, one that stops before the losses, and one
  // that reaches page 4 but lacks figures it needs. The assertions make sure that they really are
  // of these kinds before the plot is judged by them.
  const Design good = RunDesign({});
  const Design stopped = RunDesign({{FindKey("bw"), "3.9"}});
  const Design shortOfLosses = RunDesign({{FindKey("rds_on"), "abc"}});
  ASSERT_TRUE(good.complete());
  ASSERT_FALSE(stopped.complete());
  ASSERT_TRUE(shortOfLosses.reached[3]);
  ASSERT_FALSE(shortOfLosses.complete());
  const auto elements = ParseXml(
      Plot(*FindKey("rds_on"),
           {{1, good}, {2, good}, {3, stopped}, {4, good}, {5, good}, {6, shortOfLosses}, {7, good}}));
  for (const char* id : {"series-Pmosfet", "series-Total"}) {
    const Drawn d = SeriesOf(elements, id);
    // Points 1 and 2 form one subpath and 4 and 5 another, together four vertices. Point 7 has no
    // drawn neighbour, so it becomes a dot and adds no vertex.
    EXPECT_EQ(d.subpaths.size(), 2u) << id;
    EXPECT_EQ(d.vertices, 4u) << id;
    EXPECT_EQ(d.dots, 1u) << id;  // the lone point at 7
  }
  ASSERT_NE(ById(elements, "gap-note"), nullptr);
  EXPECT_NE(ById(elements, "gap-note")->text.find("2 incomplete"), std::string::npos);
}

TEST(SweepPlot, OfOnlyIncompletePointsIsStillAnAxedEmptyPlot) {
  // With no complete point there is no loss from which to scale the vertical axis, and the
  // horizontal range is the single value 3.9. The axes and the label must be drawn even so.
  const Design stopped = RunDesign({{FindKey("bw"), "3.9"}});
  const std::string svg = Plot(*FindKey("bw"), {{3.9, stopped}});
  const auto elements = ParseXml(svg);
  for (const char* id :
       {"series-Pmosfet", "series-Psense", "series-Ppri_wire", "series-Psec", "series-Total"}) {
    EXPECT_EQ(SeriesOf(elements, id).vertices, 0u) << id;
  }
  EXPECT_NE(ById(elements, "x-axis"), nullptr);
  EXPECT_EQ(ById(elements, "x-label")->text, "bw: bw, Bobbin width (mm)");
}

// --- Grids, shards, threads ---------------------------------------------------

TEST(Grid, RunsTheProductOfItsRangesTheLastFastest) {
  // One step of the first key spans 3 × 2 = 6 points, so index 6 is the first point at 94, and
  // index 1 moves the last key alone.
  const GridPlan grid = PlanGrid({"vac=88:100:6", "n=3:4:0.5", "ae=20:21:1"});
  ASSERT_EQ(grid.count, 3u * 3u * 2u);
  std::vector<std::string> joined;
  for (std::size_t i = 0; i < grid.count; ++i) {
    const auto t = grid.valueTexts(i);
    joined.push_back(t[0] + " " + t[1] + " " + t[2]);
  }
  EXPECT_EQ(joined.front(), "88 3 20");
  EXPECT_EQ(joined[1], "88 3 21");
  EXPECT_EQ(joined[2], "88 3.5 20");
  EXPECT_EQ(joined[6], "94 3 20");
  EXPECT_EQ(joined.back(), "100 4 21");
}

TEST(GridCsv, HasOneLeadingColumnPerVariedKeyAndEachRowIsThatPointsDesign) {
  int exit = -1;
  const auto rows =
      ParseCsv(SweepCsv({"--vary", "vac=100:120:10", "--vary", "rds_on=1:2:1", "--set", "n=4"}, &exit));
  ASSERT_EQ(rows.size(), 1u + 3u * 2u);
  ASSERT_GE(rows[0].size(), 3u);
  // A column per varied key, "swept_KEY", then the one-key header without
  // its "swept": every key.
  EXPECT_EQ(rows[0][0], "swept_vac");
  EXPECT_EQ(rows[0][1], "swept_rds_on");
  EXPECT_EQ(rows[0][2], "vac_min");
  // Each row is the one-key row of the same design with the first key in front.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    // Rows 1 and 2 are at 100, rows 3 and 4 at 110. For row 3, (3 - 1) / 2 is 1, giving 110, and
    // (3 - 1) % 2 is 0, giving an rds_on of 1. The division has to come before the multiplication
    // by 10, since it drops the remainder.
    const std::string vac = std::to_string(100 + (r - 1) / 2 * 10);
    const std::string rds = std::to_string(1 + (r - 1) % 2);
    EXPECT_EQ(rows[r][0], vac);
    // The same design is run as a sweep of one point over the second key, with the first key fixed
    // by --set. Its row already starts with rds_on, so putting vac in front gives the full grid
    // row.
    const auto single = ParseCsv(SweepCsv({"rds_on", rds, rds, "1", "--set", "n=4", "--set", "vac=" + vac}));
    ASSERT_EQ(single.size(), 2u);
    std::vector<std::string> expected = {vac};
    expected.insert(expected.end(), single[1].begin(), single[1].end());
    EXPECT_EQ(rows[r], expected) << "row " << r;
  }
}

// No name stands twice in a header: with key columns or exact ones, for a
// sweep and for grids of two and of three keys, also of keys on one page.
TEST(GridCsv, NamesEachColumnOnce) {
  const std::vector<std::vector<std::string>> lines = {
      {"vac", "88", "90", "1"},
      {"--vary", "vac=88:90:1"},
      {"--vary", "vac=88:90:1", "--vary", "n=3:4:1"},
      {"--vary", "vac_min=85:86:1", "--vary", "vac=88:90:1"},
      {"--vary", "vac=88:90:1", "--vary", "rds_on=1:2:1", "--vary", "bw=7:8:1"},
  };
  for (const auto& line : lines) {
    for (const char* columns : {"keys", "exact"}) {
      std::vector<std::string> args = line;
      args.insert(args.end(), {"--columns", columns});
      int exit = -1;
      const auto rows = ParseCsv(SweepCsv(args, &exit));
      ASSERT_FALSE(rows.empty());
      std::map<std::string, int> seen;
      for (const std::string& name : rows[0]) ++seen[name];
      // Repeated names are collected into one string, so that a failure lists them all beside the
      // arguments that caused them.
      std::string twice;
      for (const auto& [name, count] : seen) {
        if (count > 1) twice += name + " ";
      }
      std::string shown;
      for (const std::string& a : args) shown += a + " ";
      EXPECT_EQ(twice, "") << shown;
      for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r].size(), rows[0].size()) << shown;
    }
  }
}

// The arguments of a sweep and the number of shards to cut it into; the unsharded run of the same
// arguments is the reference.
struct ShardCase {
  const char* name;
  std::vector<std::string> args;
  std::size_t shards;
};
void PrintTo(const ShardCase& p, std::ostream* os) { *os << p.name; }

class Sharded : public ::testing::TestWithParam<ShardCase> {};

// Shard outputs concatenated in order are the unsharded output, byte for
// byte, for every number of shards, also more shards than points.
TEST_P(Sharded, ConcatenateToTheWholeRun) {
  const ShardCase& c = GetParam();
  int wholeExit = -1;
  const std::string whole = SweepCsv(c.args, &wholeExit);
  std::string joined;
  std::size_t empty = 0;
  for (std::size_t k = 1; k <= c.shards; ++k) {
    std::vector<std::string> args = c.args;
    args.push_back("--shard");
    args.push_back(std::to_string(k) + "/" + std::to_string(c.shards));
    args.push_back("--jobs");
    // The thread count goes 2, 3, 1 and round again, so the shards of one run are computed with
    // different numbers of threads and must still join without a seam.
    args.push_back(std::to_string(1 + k % 3));
    int exit = -1;
    const std::string part = SweepCsv(args, &exit);
    EXPECT_TRUE(exit == 0 || exit == 1) << k;
    if (k == 1) {
      // The first four characters stand for the header. Shard 1 must begin with them, and a later
      // shard that has output must begin with a data row instead.
      EXPECT_EQ(part.substr(0, 4), whole.substr(0, 4));
    } else if (!part.empty()) {
      EXPECT_NE(part.substr(0, 4), whole.substr(0, 4)) << "shard " << k << " repeats the header";
    }
    empty += k > 1 && part.empty();
    joined += part;
  }
  EXPECT_EQ(joined, whole);
  const std::size_t points = ParseCsv(whole).size() - 1;
  // With 4 points in 9 shards at least 5 shards have no point. One of them may be shard 1, which
  // still writes the header, so at least 9 - 4 - 1 = 4 outputs are empty.
  if (c.shards > points) {
    // Shard 1 writes the header even when it has no point.
    EXPECT_GE(empty, c.shards - points - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, Sharded,
    ::testing::Values(ShardCase{"OneShard", {"vac", "88", "100", "1"}, 1},
                      ShardCase{"Three", {"vac", "88", "100", "1"}, 3},
                      ShardCase{"Seven", {"vac", "88", "100", "1"}, 7},
                      ShardCase{"MoreShardsThanPoints", {"vac", "88", "91", "1"}, 9},
                      ShardCase{"AGridInFour", {"--vary", "vac=88:96:4", "--vary", "bw=3:12:3"}, 4},
                      ShardCase{"IncompletePoints", {"bw", "3", "12", "1"}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shard, BlocksAreContiguousNearlyEqualAndCoverEveryPoint) {
  for (std::size_t points : {0u, 1u, 5u, 17u, 1000u}) {
    for (std::size_t n : {1u, 2u, 3u, 7u, 40u}) {
      // Holds the end of the previous shard. Each shard must begin there, and the last must end at
      // the number of points, which together rules out gaps and overlaps.
      std::size_t at = 0;
      for (std::size_t k = 1; k <= n; ++k) {
        const Shard s{k, n};
        EXPECT_EQ(s.begin(points), at) << points << " " << k << "/" << n;
        // With 17 points in 7 shards the sizes may be 2 or 3; with 5 points in 40 they may be 0 or
        // 1. The type is unsigned, so an end before its beginning would wrap to a huge size and
        // fail the upper bound.
        const std::size_t size = s.end(points) - s.begin(points);
        EXPECT_LE(size, points / n + 1);
        EXPECT_GE(size, points / n);
        at = s.end(points);
      }
      EXPECT_EQ(at, points);
    }
  }
  EXPECT_EQ(ParseShard("3/8").index, 3u);
  EXPECT_EQ(ParseShard("3/8").count, 8u);
  // The index runs from 1 to the count, so 0/3 and 4/3 are refused, as are a count of 0, a missing
  // part, a sign and trailing text.
  for (const char* bad : {"0/3", "4/3", "1/0", "3", "/3", "1/", "-1/3", "1/3x", "a/b", ""}) {
    EXPECT_THROW(ParseShard(bad), UsageError) << bad;
  }
}

TEST(Jobs, TakeAWholeNumberAndDefaultToTheProcesssCpus) {
  EXPECT_EQ(ParseJobs("1"), 1u);
  EXPECT_EQ(ParseJobs("15"), 15u);
  for (const char* bad : {"0", "-1", "1.5", "", "x", "99999"})
    EXPECT_THROW(ParseJobs(bad), UsageError) << bad;
  // The expected number comes from the affinity mask of the calling thread, not from the number of
  // CPUs in the machine. A process confined to two CPUs must therefore get two threads.
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(AllThreads(), static_cast<unsigned>(CPU_COUNT(&set)));
}

// The threads take the points in chunks and wait for a free place in a
// window of few slots: whatever the counts, the points come in order, each
// once, and no slot is reused before its point was delivered.
TEST(RunPoints, DeliversEveryPointOnceInOrderThroughABoundedWindow) {
  for (unsigned threads : {1u, 2u, 5u}) {
    for (std::size_t window : {1u, 3u, 64u}) {
      // The range starts at 7, so a mix-up of an index with an offset from the start shows. Its
      // 301 points are no multiple of the windows 3 and 64, which leaves a partly filled end.
      const std::size_t begin = 7, end = 7 + 301;
      std::vector<std::size_t> slotHolds(window, 0);
      std::vector<std::size_t> order;
      // Written by the points' threads.
      std::atomic<bool> slotsOk = true;
      RunPoints(
          begin, end, threads, window,
          [&](std::size_t i, std::vector<Setting>& s) {
            // The settings may arrive empty or still filled from an earlier point, so the entry is
            // added once and after that only its text is replaced.
            if (s.empty()) s.push_back({FindKey("rds_on"), ""});
            s[0].text = std::to_string(i);
          },
          [&](std::size_t slot, std::size_t i, const Design& d) {
            // The design must show the very index that was written into its setting, which proves
            // that settings, design and index were not mixed between threads.
            if (!(slot < window && d.text(ui::WindowId::Loss, "Text18(1)") &&
                  *d.text(ui::WindowId::Loss, "Text18(1)") == std::to_string(i)))
              slotsOk = false;
            slotHolds[slot] = i;
          },
          [&](std::size_t slot, std::size_t i) {
            // If the slot had been given to a later point before this delivery, it would hold that
            // point's index by now.
            if (slotHolds[slot] != i) slotsOk = false;
            order.push_back(i);
          });
      ASSERT_EQ(order.size(), end - begin) << threads << " threads, window " << window;
      for (std::size_t k = 0; k < order.size(); ++k) ASSERT_EQ(order[k], begin + k);
      EXPECT_TRUE(slotsOk) << threads << " threads, window " << window;
    }
  }
}

// Runs `run` on a thread of its own and waits a minute at most: a run that
// hangs fails the test and ends the test program, instead of the suite
// waiting for it forever.
template <class Run>
void EndsWithinAMinute(Run run, const std::string& what) {
  // The async policy forces a thread of its own. Without it the run could be deferred, and
  // wait_for would then report that state and not a timeout.
  auto done = std::async(std::launch::async, run);
  if (done.wait_for(std::chrono::minutes(1)) == std::future_status::timeout) {
    ADD_FAILURE() << what << " did not end within a minute";
    // The program is ended by _Exit because leaving this function would destroy the future, whose
    // destructor waits for the thread that hangs. _Exit need not flush the C streams, so they are
    // flushed first.
    std::fflush(nullptr);
    std::_Exit(1);
  }
  // Hands an exception that left the run on to the test, which would otherwise lose it.
  done.get();
}

// A failure on any thread, a worker's or the calling one's, ends the run
// with its reason once every thread has stopped: none is left waiting for
// a chunk that the failing thread had taken.
TEST(RunPoints, AWalkThatFailsOnAnyThreadEndsTheRunWithItsReason) {
  for (unsigned threads : {2u, 3u, 8u, 16u}) {
    // The failing points are the first, the second, one in the middle and the last. Each
    // combination runs ten times because the order in which threads meet the failure differs from
    // run to run.
    for (std::size_t failing : {0u, 1u, 37u, 299u}) {
      for (int run = 0; run < 10; ++run) {
        const std::string what =
            std::to_string(threads) + " threads, point " + std::to_string(failing) + " failing";
        EndsWithinAMinute(
            [&] {
              std::size_t delivered = 0;
              try {
                RunPoints(
                    0, 300, threads, 16, [](std::size_t, std::vector<Setting>&) {},
                    [&](std::size_t, std::size_t i, const Design&) {
                      if (i == failing) throw std::runtime_error("point " + std::to_string(i) + " failed");
                    },
                    [&](std::size_t, std::size_t i) { EXPECT_EQ(i, delivered++); });
                ADD_FAILURE() << what << ": the run ended without its failure";
              } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(), "point " + std::to_string(failing) + " failed") << what;
              }
              // Delivery is in order and the failing point is not delivered, so at most the points
              // before it can have arrived: none for point 0, and up to 299 for the last.
              EXPECT_LE(delivered, failing) << what;
            },
            what);
      }
    }
  }
}

// A worker that fails between taking a chunk and walking it (the injected
// throw of the test hook) holds a chunk no thread will walk: the run still
// ends, with that failure, whichever thread would have waited for it.
TEST(RunPoints, AWorkerThatFailsHoldingAChunkEndsTheRunWithItsReason) {
  int failed = 0;
  for (unsigned threads : {2u, 4u, 16u}) {
    for (std::size_t window : {1u, 16u, 4096u}) {
      for (int run = 0; run < 20; ++run) {
        // The hook is shared by the whole program. It is set before the run and cleared after
        // EndsWithinAMinute has returned, when the run is over, so it does not leak into other
        // tests. Chunk 0 is let through, and a worker that takes a later one throws.
        testing::WorkerTookChunk = [](std::size_t chunk) {
          if (chunk >= 1) throw std::runtime_error("a worker failed");
        };
        const std::string what = std::to_string(threads) + " threads, window " + std::to_string(window);
        EndsWithinAMinute(
            [&] {
              std::size_t delivered = 0;
              try {
                RunPoints(
                    0, 2000, threads, window, [](std::size_t, std::vector<Setting>&) {},
                    [](std::size_t, std::size_t, const Design&) {},
                    [&](std::size_t, std::size_t i) { EXPECT_EQ(i, delivered++); });
                // The calling thread walked every chunk after the first
                // before a worker took one.
                EXPECT_EQ(delivered, 2000u) << what;
              } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "a worker failed") << what;
                // Counted on the run's own thread without a lock: the helper waits for that thread
                // to end before the next run starts or the total is read.
                ++failed;
              }
            },
            what);
        testing::WorkerTookChunk = nullptr;
      }
    }
  }
  // The workers take chunks from the start: nearly every run fails.
  EXPECT_GT(failed, 0);
}

// Chunks cover the points in order, each once, and are delivered in order,
// one at a time: on the calling thread, or on whichever thread finds the
// next one ready. No slot is used again before its chunk was delivered.
TEST(VisitChunks, DeliversEveryChunkOnceInOrderThroughABoundedWindow) {
  using search::Chunk;
  using search::Delivery;
  for (const Delivery by : {Delivery::OnCallingThread, Delivery::OnAnyThread}) {
    for (unsigned threads : {1u, 2u, 5u, 16u}) {
      for (std::size_t window : {1u, 3u, 64u, 4096u}) {
        const std::string what = std::string(by == Delivery::OnAnyThread ? "any thread" : "calling thread") +
                                 ", " + std::to_string(threads) + " threads, window " +
                                 std::to_string(window);
        const std::size_t begin = 7, end = 7 + 3001;
        // Visits on several threads store the point each slot holds, and deliveries read it back,
        // so the entries are atomic.
        std::vector<std::atomic<std::size_t>> slotHolds(window);
        std::vector<std::size_t> order;
        std::atomic<int> delivering{0};
        std::atomic<bool> ok{true};
        EndsWithinAMinute(
            [&] {
              // The run's own calling thread.
              const auto caller = std::this_thread::get_id();
              // The thread is noted inside the run because EndsWithinAMinute starts a thread of
              // its own; the test's own thread is not the one that calls VisitChunks.
              search::VisitChunks(
                  begin, end, threads, window,
                  [&]() -> search::ChunkVisit {
                    return [&](const Chunk& c) {
                      // A chunk covers the points from first up to but not including last and is
                      // never empty. Its points use consecutive slots from c.slot on, which have
                      // to fit before the end of the window without wrapping round.
                      if (!(c.first < c.last && c.slot + (c.last - c.first) <= window)) ok = false;
                      for (std::size_t i = c.first; i < c.last; ++i) slotHolds[c.slot + (i - c.first)] = i;
                    };
                  },
                  [&](const Chunk& c) {
                    // The counter is raised on entry and lowered on exit, so any value but 0 on
                    // entry means that two deliveries overlap. The plain vector filled below
                    // depends on this rule, as it has no lock.
                    if (delivering++ != 0) ok = false;
                    // This holds for one of the two modes; with delivery on any thread, the thread
                    // may differ from chunk to chunk.
                    if (by == Delivery::OnCallingThread && std::this_thread::get_id() != caller) ok = false;
                    for (std::size_t i = c.first; i < c.last; ++i) {
                      if (slotHolds[c.slot + (i - c.first)] != i) ok = false;
                      order.push_back(i);
                    }
                    --delivering;
                  },
                  by);
            },
            what);
        ASSERT_EQ(order.size(), end - begin) << what;
        for (std::size_t k = 0; k < order.size(); ++k) ASSERT_EQ(order[k], begin + k) << what;
        EXPECT_TRUE(ok) << what;
      }
    }
  }
}

// With delivery on any thread, a failure of a visit or of a delivery on any
// thread ends the run with its reason once every thread has stopped.
TEST(VisitChunks, AFailureOnAnyThreadEndsARunDeliveredByAnyThread) {
  using search::Chunk;
  for (unsigned threads : {2u, 8u, 16u}) {
    for (const bool inDelivery : {false, true}) {
      for (std::size_t failing : {0u, 37u, 1999u}) {
        for (int run = 0; run < 5; ++run) {
          const std::string what = std::to_string(threads) + " threads, point " + std::to_string(failing) +
                                   (inDelivery ? " failing in its delivery" : " failing in its visit");
          std::size_t delivered = 0;
          EndsWithinAMinute(
              [&] {
                try {
                  search::VisitChunks(
                      0, 2000, threads, 64,
                      [&]() -> search::ChunkVisit {
                        return [&](const Chunk& c) {
                          // The chunk that contains the failing point throws as a whole, wherever
                          // in the chunk the point lies, because the chunk bounds are not known to
                          // the test.
                          if (!inDelivery && failing >= c.first && failing < c.last) {
                            throw std::runtime_error("point failed");
                          }
                        };
                      },
                      [&](const Chunk& c) {
                        // The throw comes before the count is raised, so the points of the failing
                        // chunk are not counted as delivered.
                        if (inDelivery && failing >= c.first && failing < c.last) {
                          throw std::runtime_error("point failed");
                        }
                        delivered += c.last - c.first;
                      },
                      search::Delivery::OnAnyThread);
                  ADD_FAILURE() << what << ": the run ended without its failure";
                } catch (const std::runtime_error& e) {
                  EXPECT_STREQ(e.what(), "point failed") << what;
                }
              },
              what);
          // What was delivered are whole chunks before the failing one. Their points add up to at
          // most the first point of that chunk, which is not above the failing point.
          EXPECT_LE(delivered, failing) << what;
        }
      }
    }
  }
}

TEST(RunPoints, HandsOnAFailureOfTheDeliveryAfterStoppingEveryThread) {
  std::size_t delivered = 0;
  EXPECT_THROW(RunPoints(
                   0, 500, 4, 16, [](std::size_t, std::vector<Setting>&) {},
                   [](std::size_t, std::size_t, const Design&) {},
                   [&](std::size_t, std::size_t i) {
                     // The throw comes before the count, so points 0 to 39 are counted. The number
                     // is exact and not just a limit, because the failure happens in the ordered
                     // delivery itself and nothing may be delivered after it.
                     if (i == 40) throw std::runtime_error("disk full");
                     ++delivered;
                   }),
               std::runtime_error);
  EXPECT_EQ(delivered, 40u);
}

}  // namespace
}  // namespace corvane::cli
