// The handler table of docs/architecture.md against the calculations' table
// (flyback/calculations.h): each row's calculation is a row of the table
// and writes exactly the keys the row lists, every row of the table has its
// row in the docs, every key belongs to the row's page, and every result
// box has a writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "flyback/calculations.h"
#include "flyback/fields.h"
#include "tests/support/calc_run.h"
#include "tests/support/typical_design.h"

namespace corvane::flyback {
namespace {

// One row of the docs table as parsed. An empty calculation marks a row whose cell quotes none;
// the tests branch on that, leaving such rows to the check-table test.
struct Row {
  int page = 0;
  std::string handler, calculation;
  // A set, so the order of the keys in the cell and a key quoted twice make no difference to the
  // comparisons.
  std::set<std::string> writes;
};

// The `quoted` words of a cell.
std::vector<std::string> Quoted(const std::string& cell) {
  std::vector<std::string> words;
  // Here `at` stands on an opening backquote and `end` on its closing one; an opening one without
  // a partner ends the scan and its text is dropped.
  for (std::size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at)) {
    const std::size_t end = cell.find('`', at + 1);
    if (end == std::string::npos) break;
    words.push_back(cell.substr(at + 1, end - at - 1));
    // Resuming past the closing quote keeps the text between two words from being read as a word:
    // in "`a`, `b`" the search goes on at index 3 and finds the next opening quote at 5.
    at = end + 1;
  }
  return words;
}

// Returns no rows when the file cannot be opened or the heading is not found, so a caller that
// only loops over the result needs its own check that there was something to loop over.
std::vector<Row> HandlerTable() {
  std::ifstream in(CORVANE_ARCHITECTURE_DOC);
  std::string line;
  bool inSection = false;
  std::vector<Row> rows;
  while (std::getline(in, line)) {
    // Each line starting with "## " sets the flag anew, so the next such heading closes the
    // section, while a "### " heading leaves it open. The heading has to match to the last
    // character.
    if (line.rfind("## ", 0) == 0) inSection = line == "## Handlers and the boxes they write";
    // The blank after the bar is what drops a separator line such as "|---|"; the header row goes
    // by its first cell.
    if (!inSection || line.rfind("| ", 0) != 0 || line.rfind("| page", 0) == 0) continue;
    std::vector<std::string> cells;
    // Without the leading bar cut off, the first cell would be empty and every index below would
    // be one too low.
    std::stringstream s(line.substr(1));
    for (std::string cell; std::getline(s, cell, '|');) cells.push_back(cell);
    if (cells.size() < 5) continue;
    Row r;
    // Leading blanks are skipped and reading stops after the digits, so " 2 " gives 2; a cell with
    // no number throws.
    r.page = std::stoi(cells[0]);
    // Kept raw, with its blanks and backquotes, which is why ExpectChecksWrite looks for a handler
    // with find and not by equality.
    r.handler = cells[1];
    const auto calc = Quoted(cells[3]);
    r.calculation = calc.empty() ? "" : calc.front();
    for (const std::string& key : Quoted(cells[4])) r.writes.insert(key);
    rows.push_back(r);
  }
  return rows;
}

// The keys of a row's boxes.
std::set<std::string> KeysOf(const CalcInfo& c) {
  std::set<std::string> keys;
  for (const FieldDesc& f : FieldsOf(c.page)) {
    // The shift binds tighter than the `&`, so this tests bit f.id of the mask: for id 3, bit 3. A
    // field's id is therefore also its bit number.
    if (c.writes() >> f.id & 1) keys.insert(f.key);
  }
  return keys;
}

const CalcInfo* RowNamed(const std::string& name) {
  for (const CalcInfo* c : calc::kAll) {
    if (name == c->name) return c;
  }
  return nullptr;
}

TEST(HandlerTable, EachCalculationIsARowOfTheTableAndWritesItsKeys) {
  const auto rows = HandlerTable();
  // An unread or renamed section would give an empty table, and the loop below would then pass
  // without comparing anything.
  ASSERT_GT(rows.size(), 10u);
  for (const Row& r : rows) {
    if (r.calculation.empty()) continue;
    const CalcInfo* c = RowNamed(r.calculation);
    ASSERT_NE(c, nullptr) << r.calculation << " is no row of flyback/calculations.h";
    // Comparing whole sets catches a key missing from the docs as well as one listed there but not
    // declared by the calculation.
    EXPECT_EQ(r.writes, KeysOf(*c)) << r.handler << ": " << r.calculation;
    EXPECT_EQ(PageNumber(c->page), r.page) << r.calculation;
  }
}

TEST(HandlerTable, NamesEveryRowOfTheTable) {
  std::set<std::string> named;
  // Rows without a calculation put an empty name in the set; it has no effect, as only the names
  // of kAll are looked up.
  for (const Row& r : HandlerTable()) named.insert(r.calculation);
  for (const CalcInfo* c : calc::kAll)
    EXPECT_TRUE(named.count(c->name)) << c->name << " has no row in the docs";
}

// Each row's calculation, run on the typical design, writes exactly the
// boxes its row names.
TEST(CalculationTable, EachRowWritesTheBoxesItNames) {
  // The lambda is generic because the Field type differs between rows. A failed ASSERT inside it
  // returns from this one call only.
  calc::ForEach([](const auto& row) {
    using F = typename std::remove_cvref_t<decltype(row)>::Field;
    const auto& typical = corvane::testing::Typical();
    const auto run = testing::RunOn(row.run, typical.texts<F>(), typical.after<F>());
    ASSERT_TRUE(run) << row.name;
    std::set<std::string> keys;
    // These are the writes the run really made, held against the mask the row declares; the docs
    // are compared with that same mask, so the two tests together tie the docs to the behaviour.
    for (const auto& w : testing::WritesOf(run.outcome).writes) keys.insert(Describe(w.field).key);
    EXPECT_EQ(keys, KeysOf(row)) << row.name;
  });
}

// The rows of the handler that only replaces refused texts write exactly
// the boxes its check table replaces.
void ExpectChecksWrite(const std::string& handler, const std::set<std::string>& replaced) {
  // Set only by a row that was compared, so a handler missing from the docs fails instead of
  // passing unseen.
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
  // Without this the transformer keys would be expected of the electrical row too.
  replaced.clear();
  for (const electrical::UpperBound& u : electrical::kUpperBounds) {
    if (u.replacement) replaced.insert(electrical::Describe(u.box).key);
  }
  ExpectChecksWrite("`ElectricalPage::changedBounded`", replaced);
}

TEST(HandlerTable, NamesOnlyFieldsOfTheRowsPageAndAWriterForEveryResult) {
  // Fields are told apart by address, which works because FindByKey and FieldsOf hand out the same
  // descriptor objects.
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
      // Inputs need no writer, though a row may still list one, as a check that replaces a refused
      // text does.
      if (f.role != Role::Input) {
        EXPECT_TRUE(writtenFields.count(&f)) << f.key << " has no writer in the table";
      }
    }
  }
}

// The layers of the notes' table: each directory includes the project's
// headers of its own layer and of those below it only.
TEST(Layers, EachDirectoryIncludesOnlyItsOwnLayerAndThoseBelow) {
  // The lists are written out in full because the layers are no single chain: designfile,
  // interchange, sheet and search may not include one another, and cli may include neither qt nor
  // sheet/pdf.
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
    // The iteration does not descend into subdirectories, hence the separate entry for sheet/pdf.
    // A directory that does not exist throws.
    for (const auto& entry : fs::directory_iterator(root / dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        if (line.rfind("#include \"", 0) != 0) continue;
        // Ten is the length of the text up to and including the opening quote. "sheet/pdf/x.h" is
        // then cut at its last slash, giving the layer "sheet/pdf" and not "sheet".
        const std::string header = line.substr(10, line.find('"', 10) - 10);
        const std::size_t slash = header.rfind('/');
        if (slash == std::string::npos) continue;  // a generated file beside the source
        EXPECT_TRUE(layers.count(header.substr(0, slash))) << entry.path() << " includes " << header;
      }
    }
  }
  // Guards against a wrong source root, where no file read would mean no include refused.
  EXPECT_GT(files, 50u);
}

}  // namespace
}  // namespace corvane::flyback
