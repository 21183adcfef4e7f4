// The handler table of docs/architecture.md against the calculations: each
// row's calculation writes exactly the keys the row lists, every key belongs
// to the row's page, and every result box has a writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "flyback/electrical.h"
#include "flyback/fields.h"
#include "flyback/losses.h"
#include "flyback/operating_point.h"
#include "flyback/transformer.h"
#include "flyback/winding.h"

namespace corvane::flyback {
namespace {

struct Row {
  int page = 0;
  std::string handler, calculation;
  std::set<std::string> writes;
};

// The `quoted` words of a cell.
std::vector<std::string> Quoted(const std::string& cell) {
  std::vector<std::string> words;
  for (std::size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at)) {
    const std::size_t end = cell.find('`', at + 1);
    if (end == std::string::npos) break;
    words.push_back(cell.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return words;
}

std::vector<Row> HandlerTable() {
  std::ifstream in(CORVANE_ARCHITECTURE_DOC);
  std::string line;
  bool inSection = false;
  std::vector<Row> rows;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Handlers and the boxes they write";
    if (!inSection || line.rfind("| ", 0) != 0 || line.rfind("| page", 0) == 0) continue;
    std::vector<std::string> cells;
    std::stringstream s(line.substr(1));
    for (std::string cell; std::getline(s, cell, '|');) cells.push_back(cell);
    if (cells.size() < 5) continue;
    Row r;
    r.page = std::stoi(cells[0]);
    r.handler = cells[1];
    const auto calc = Quoted(cells[3]);
    r.calculation = calc.empty() ? "" : calc.front();
    for (const std::string& key : Quoted(cells[4])) r.writes.insert(key);
    rows.push_back(r);
  }
  return rows;
}

// The keys a run writes; Describe is found by the field's own page.
template <class F>
std::set<std::string> KeysOf(const CalcResult<F>& r) {
  std::set<std::string> keys;
  for (const auto& w : r.writes) keys.insert(Describe(w.field).key);
  return keys;
}

// The keys each calculation writes with the default texts of the four pages,
// chained as the load steps chain them.
std::map<std::string, std::set<std::string>> WrittenKeys() {
  std::map<std::string, std::set<std::string>> written;
  DesignState s;
  const auto page1 = electrical::Defaults();
  const auto load = electrical::LoadElectricalParameters(page1, s);
  written["LoadElectricalParameters"] = KeysOf(*load);
  written["CalcBulkVoltages"] = KeysOf(*electrical::CalcBulkVoltages(page1, s, false));
  s = load->state;

  auto page2 = transformer::Defaults();
  s.Dm = 0.7f;
  const auto limits = transformer::UpdateRatioLimits(page2, s);
  written["UpdateRatioLimits"] = KeysOf(*limits);
  s = limits->state;
  const auto design = transformer::UpdateTransformerDesign(page2, s);
  written["UpdateTransformerDesign"] = KeysOf(*design);
  s = design->state;

  auto page3 = winding::Defaults();
  s.AwgPriText = MixedValue::Text(page3[winding::Field::PriGauge]);
  s.AwgSec = 29;
  const auto primary = winding::CalcPrimaryWinding(page3, s);
  written["CalcPrimaryWinding"] = KeysOf(*primary);
  s = primary->state;
  const auto secondary = winding::CalcSecondaryWinding(page3, s);
  written["CalcSecondaryWinding"] = KeysOf(secondary->calc);
  s = secondary->calc.state;

  const auto page4 = loss::Defaults();
  const auto point = loss::EvaluateOperatingPoint(page4[loss::Field::Vac], s);
  written["EvaluateOperatingPoint"] = KeysOf(point.calc);
  s = point.calc.state;
  written["CalcLosses"] =
      KeysOf(loss::CalcLosses(page4[loss::Field::RdsOn], page4[loss::Field::Rsen], s)->calc);
  written["ConductionMode"] = {loss::Describe(loss::Field::Mode).key};
  return written;
}

TEST(HandlerTable, EachCalculationWritesTheKeysItsRowLists) {
  const auto rows = HandlerTable();
  ASSERT_GT(rows.size(), 10u);
  const auto written = WrittenKeys();
  for (const Row& r : rows) {
    if (r.calculation.empty()) continue;
    const auto it = written.find(r.calculation);
    ASSERT_NE(it, written.end()) << r.calculation << " is no calculation the test knows";
    EXPECT_EQ(r.writes, it->second) << r.handler;
  }
}

// The rows of the handler that only replaces refused texts write exactly
// the boxes its check table replaces.
void ExpectChecksWrite(const std::string& handler, const std::set<std::string>& replaced) {
  bool found = false;
  for (const Row& r : HandlerTable()) {
    if (r.handler.find(handler) == std::string::npos || !r.calculation.empty()) continue;
    found = true;
    EXPECT_EQ(r.writes, replaced) << handler;
  }
  EXPECT_TRUE(found) << handler;
}

TEST(HandlerTable, TheCheckTablesWriteTheBoxesTheirRowsReplace) {
  std::set<std::string> replaced;
  for (const transformer::LeaveCheck& c : transformer::kLeaveChecks) {
    if (c.replacement) replaced.insert(transformer::Describe(c.box).key);
  }
  ExpectChecksWrite("`TransformerPage::left`", replaced);
  replaced.clear();
  for (const electrical::UpperBound& u : electrical::kUpperBounds) {
    if (u.replacement) replaced.insert(electrical::Describe(u.box).key);
  }
  ExpectChecksWrite("`ElectricalPage::changedBounded`", replaced);
}

TEST(HandlerTable, NamesOnlyFieldsOfTheRowsPageAndAWriterForEveryResult) {
  std::set<const FieldDesc*> writtenFields;
  for (const Row& r : HandlerTable()) {
    ASSERT_TRUE(r.page >= 1 && r.page <= 4) << r.handler;
    for (const std::string& key : r.writes) {
      const FieldDesc* f = FindByKey(key);
      ASSERT_NE(f, nullptr) << key << " in " << r.handler;
      EXPECT_EQ(PageNumber(f->page), r.page) << key << " in " << r.handler;
      writtenFields.insert(f);
    }
  }
  for (Page p : kPages) {
    for (const FieldDesc& f : FieldsOf(p)) {
      if (f.role != Role::Input) {
        EXPECT_TRUE(writtenFields.count(&f)) << f.key << " has no writer in the table";
      }
    }
  }
}

// The layers of the notes' table: each directory includes the project's
// headers of its own layer and of those below it only.
TEST(Layers, EachDirectoryIncludesOnlyItsOwnLayerAndThoseBelow) {
  const std::map<std::string, std::set<std::string>> allowed = {
      {"core", {"core"}},
      {"catalogue", {"core", "catalogue"}},
      {"flyback", {"core", "catalogue", "flyback"}},
      {"wizard", {"core", "catalogue", "flyback", "wizard"}},
      {"designfile", {"core", "catalogue", "flyback", "wizard", "designfile"}},
      {"interchange", {"core", "catalogue", "flyback", "wizard", "interchange"}},
      {"sheet", {"core", "catalogue", "flyback", "wizard", "sheet"}},
      {"sheet/pdf", {"core", "catalogue", "flyback", "wizard", "sheet", "sheet/pdf"}},
      {"search", {"core", "catalogue", "flyback", "wizard", "search"}},
      {"qt",
       {"core", "catalogue", "flyback", "wizard", "designfile", "interchange", "sheet", "sheet/pdf", "search",
        "qt"}},
      {"app",
       {"core", "catalogue", "flyback", "wizard", "designfile", "interchange", "sheet", "sheet/pdf", "search",
        "qt", "app"}},
      {"cli",
       {"core", "catalogue", "flyback", "wizard", "designfile", "interchange", "sheet", "search", "cli"}},
      {"python",
       {"core", "catalogue", "flyback", "wizard", "designfile", "interchange", "sheet", "search", "cli",
        "python"}},
  };
  namespace fs = std::filesystem;
  const fs::path root = CORVANE_SOURCE_ROOT;
  std::size_t files = 0;
  for (const auto& [dir, layers] : allowed) {
    for (const auto& entry : fs::directory_iterator(root / dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        if (line.rfind("#include \"", 0) != 0) continue;
        const std::string header = line.substr(10, line.find('"', 10) - 10);
        const std::size_t slash = header.rfind('/');
        if (slash == std::string::npos) continue;  // a generated file beside the source
        EXPECT_TRUE(layers.count(header.substr(0, slash))) << entry.path() << " includes " << header;
      }
    }
  }
  EXPECT_GT(files, 50u);
}

}  // namespace
}  // namespace corvane::flyback
