// The transformer construction sheet read back from the sheet: every cell of its
// tables and title block in the HTML, and every row and each winding of its
// diagram in the text of the PDF (pdftotext), against the figures worked
// out afresh from the design's JSON, its catalogue parts, its analysis and
// the construction sheet's inputs (pins given among them), for the typical
// design and many random complete designs, no word below 8 pt; what it says
// where a source is missing; and the build sheet's first pages as they were.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>

#include "sheet/pdf/sheet_pdf.h"
#include "sheet/sheet_html.h"
#include "tests/cli/vendor_oracle.h"
#include "tests/sheet/sheet_checks.h"

namespace corvane::cli::testing {
namespace {

using ui::testing::PdfPages;
using ui::testing::Quote;
using ui::testing::RunShell;
using ui::testing::ScratchDir;
using In = fv::Input;

const flyback::FieldDesc& Field(const char* key) {
  const flyback::FieldDesc* f = flyback::FindByKey(key);
  if (!f) throw std::logic_error(key);
  return *f;
}
ui::Setting Set(const char* key, std::string text) { return {&Field(key), std::move(text)}; }

// The text of pages [first, last] of a PDF as pdftotext gives it in the
// order it is drawn.
std::string PdfPagesText(const std::string& pdf, int first, int last) {
  const auto r = RunShell("pdftotext -raw -f " + std::to_string(first) + " -l " + std::to_string(last) + " " +
                          Quote(pdf) + " - 2>/dev/null");
  return r.status == 0 ? r.out : std::string();
}

std::string WritePdf(const ScratchDir& dir, const std::string& name, const ui::BuildSheet& sheet) {
  const std::string path = dir.file(name);
  std::ofstream(path, std::ios::binary) << ui::BuildSheetPdf(sheet);
  return path;
}

// The rows the oracle expects that the text does not hold.
std::string MissingRows(const std::string& text, const VendorCase& c) {
  const std::string flat = Flattened(text);
  std::string missing;
  for (const std::string& row : VendorOracle(c).rows().rows) {
    if (flat.find(row) == std::string::npos) missing += "\n  " + row;
  }
  return missing;
}

// The cells the oracle expects that the HTML does not hold, each a whole
// cell of a table.
std::string MissingCells(const std::string& html, const VendorCase& c) {
  std::string missing;
  for (const std::string& cell : VendorOracle(c).rows().htmlCells) {
    if (html.find(">" + cell + "</td>") == std::string::npos) missing += "\n  " + cell;
  }
  return missing;
}

// The construction sheet's inputs at random: tolerances, test conditions,
// grades, a pin count now and then, the auxiliary's current or gauge.
fv::Texts RandomTexts(std::mt19937_64& random) {
  auto pick = [&](std::initializer_list<const char*> texts) {
    return std::string(
        *(texts.begin() + static_cast<std::ptrdiff_t>(
                              std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random))));
  };
  fv::Texts t;
  t.set(In::Author, pick({"A. Vendor", "R. K\u00fchn", "J. Smith & Sons <QA>"}));
  t.set(In::Revision, pick({"A", "B2", "7"}));
  t.set(In::LpTolerance, pick({"5", "7.5", "10", "15"}));
  t.set(In::LpTestFrequency, pick({"1", "10", "100"}));
  t.set(In::LpTestLevel, pick({"0.1", "0.4", "1"}));
  t.set(In::LeakageMargin, pick({"0", "20", "30", "50"}));
  t.set(In::HipotVoltage, pick({"1500", "3000", "4242"}));
  t.set(In::HipotTime, pick({"1", "60"}));
  t.set(In::AlTolerance, pick({"3", "5", "10"}));
  t.set(In::AuxCurrent, pick({"0.01", "0.05", "0.2", "0.5"}));
  if (random() % 4 == 0) t.set(In::AuxGauge, pick({"30", "34", "38"}));
  if (random() % 3 == 0) {
    const std::string count = pick({"8", "10", "12", "14"});
    t.set(In::PinCount, count);
    // Now and then the primary's start on the last pin of its side, the
    // secondary's finish on the first of its own.
    if (random() % 2) {
      const int n = std::stoi(count);
      t.set(In::PinPrimaryStart, std::to_string((n + 1) / 2));
      t.set(In::PinSecondaryFinish, std::to_string((n + 1) / 2 + 1));
    }
  }
  if (random() % 2) t.set(In::PartName, pick({"T1 flyback", "XFMR-0042 \u00b5"}));
  if (random() % 3 == 0) t.set(In::RevisionDate, "2027-01-31");
  t.set(In::TapeBetween, pick({"0", "1", "2"}));
  t.set(In::TapeOuter, pick({"1", "2", "3"}));
  t.set(In::Tape, pick({"polyester film tape, thermal class 130 (B)", "polyimide tape, 0.05 mm"}));
  t.set(In::Varnish, pick({"none", "dip varnish, class 155 (F)"}));
  t.set(In::SecondaryWire, pick({"triple-insulated wire, thermal class 130 (B)", "TEX-E, class B"}));
  return t;
}

// A complete-looking design: plausible supplies and windings, page 4 at
// the low line, in the middle or at high line. Not every one completes.
std::vector<ui::Setting> RandomDesign(std::mt19937_64& random) {
  auto pick = [&](std::initializer_list<const char*> texts) {
    return std::string(
        *(texts.begin() + static_cast<std::ptrdiff_t>(
                              std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random))));
  };
  auto between = [&](int low, int high) {
    return std::to_string(std::uniform_int_distribution<int>(low, high)(random));
  };
  const std::string po = between(8, 90);
  return {Set("vac_min", pick({"85", "88", "90", "100"})),
          Set("vac_max", pick({"264", "269", "277"})),
          Set("vo_rated", pick({"5", "12", "15", "19", "24", "32", "48"})),
          Set("po_rated", po),
          Set("po_surge", std::to_string(std::stoi(po) * 3 / 2)),
          Set("fsw", pick({"50", "65", "100", "132"})),
          Set("efficiency", pick({"0.8", "0.85", "0.88"})),
          Set("c_bulk", pick({"47", "100", "150", "220"})),
          Set("bmax", pick({"0.25", "0.3", "0.35"})),
          Set("vaux", pick({"12", "15", "18"})),
          Set("pri_layers", between(1, 5)),
          Set("pri_awg", between(26, 34)),
          Set("pri_parallel", between(1, 2)),
          Set("sec_layers", between(1, 3)),
          Set("sec_awg", between(20, 30)),
          Set("sec_parallel", between(1, 3)),
          Set("vac", pick({"88", "110", "140", "180", "230", "265"}))};
}

// Cores of the catalogue whose coil formers give pins or none, one derived
// from the window, with round and rectangular centre legs.
const char* const kCores[] = {"PQ 26/20",  "PQ 32/20",    "ETD 29/16/10",
                              "E 25/13/7", "EFD 20/10/7", "ETD 39/20/13"};
const char* const kMaterials[] = {"N87", "3C95", "N97", "PC95"};

// Complete random designs on the cores, drawn with a fixed seed.
std::vector<VendorCase> RandomCases(std::size_t count) {
  std::mt19937_64 random(20261225);
  std::vector<VendorCase> cases;
  for (int tries = 0; cases.size() < count && tries < 5000; ++tries) {
    const ui::PartChoice parts{kCores[random() % std::size(kCores)],
                               kMaterials[random() % std::size(kMaterials)]};
    const std::vector<ui::Setting> settings = RandomDesign(random);
    const fv::Texts texts = RandomTexts(random);
    ui::AnalysisChoice analysis;
    if (random() % 3 == 0) analysis.set("winding_order", fa::kOrderInterleaved);
    const bool named = random() % 2;
    VendorCase c = MakeVendorCase(
        "random " + std::to_string(cases.size()) + " on " + parts.core + " in " + parts.material, parts,
        settings, texts, analysis, named ? "65 W adapter" : "", named ? "hi-pot 4 kV, P/2-S-P/2" : "");
    if (!c.design.complete()) continue;
    cases.push_back(std::move(c));
  }
  return cases;
}

class VendorSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(RunShell("command -v pdftotext >/dev/null").status, 0) << "poppler-utils is needed";
  }
  // The sheet's HTML cells and its PDF's rows against the oracle.
  void ExpectShown(const VendorCase& c, const std::string& name) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.sheet.vendor);
    const std::string html = ui::BuildSheetHtml(c.sheet);
    EXPECT_EQ(MissingCells(html, c), "");
    const std::string pdf = WritePdf(dir, name, c.sheet);
    // The construction sheet on the last two pages, each beginning with its title.
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 5);
    for (int p : {pages - 1, pages}) {
      EXPECT_EQ(Flattened(PdfPagesText(pdf, p, p)).rfind("Transformer construction sheet: ", 0), 0u)
          << "page " << p;
    }
    EXPECT_EQ(MissingRows(PdfPagesText(pdf, pages - 1, pages), c), "");
    // No word of the sheet below 8 pt, the construction sheet's too.
    EXPECT_EQ(ui::testing::Joined(ui::testing::SmallWords(pdf)), "");
  }
  ScratchDir dir;
};

TEST_F(VendorSheetTest, TypicalDesignOnCataloguePartsShowsEveryFigureOfItsSources) {
  ExpectShown(MakeVendorCase("typical on PQ 26/20", {"PQ 26/20", "N87"}, {}, {}), "typical.pdf");
  fv::Texts pins;
  pins.set(In::PinCount, "14");
  ExpectShown(MakeVendorCase("typical on ETD 29/16/10, 14 pins", {"ETD 29/16/10", "N87"}, {}, pins),
              "etd.pdf");
  ui::AnalysisChoice interleaved;
  interleaved.set("winding_order", fa::kOrderInterleaved);
  ExpectShown(MakeVendorCase("typical, P/2-S-P/2", {"PQ 32/20", "3C95"}, {}, {}, interleaved), "halves.pdf");
}

TEST_F(VendorSheetTest, RandomCompleteDesignsShowEveryFigureOfTheirSources) {
  const std::vector<VendorCase> cases = RandomCases(40);
  ASSERT_EQ(cases.size(), 40u);
  std::set<std::string> orders, cores;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ExpectShown(cases[i], "random-" + std::to_string(i) + ".pdf");
    orders.insert(std::string(ui::SettingOf(cases[i].design, cases[i].choice, fa::Setting::WindingOrder)));
    cores.insert(std::string(cases[i].choice.core->name));
  }
  EXPECT_EQ(orders.size(), 2u);  // both winding orders met
  EXPECT_GE(cores.size(), 5u);
}

// The construction sheet's resistance at 20 °C is the analysis's copper at its
// temperature, taken back to 20 °C: the same turns, wire and turn length.
TEST_F(VendorSheetTest, ResistanceAt20IsTheAnalysisCopperAt20) {
  for (const VendorCase& c : RandomCases(12)) {
    SCOPED_TRACE(c.what);
    const fa::Analysis a = ui::AnalyseDesign(c.design, c.choice);
    ASSERT_TRUE(a.available(fa::Quantity::RPriDc) && a.available(fa::Quantity::TCopper));
    const double back = 1 + 0.00393 * (a.value(fa::Quantity::TCopper) - 20);
    const VendorOracle o(c);
    const double pri =
        1.7241e-8 * o.value("np") * o.value("mtl") * 1e-3 /
        (o.value("pri_parallel") * std::numbers::pi * std::pow(o.value("din_pri") * 1e-3, 2) / 4);
    EXPECT_NEAR(a.value(fa::Quantity::RPriDc) / back, pri, pri * 1e-9);
    const double sec =
        1.7241e-8 * o.value("ns") * o.value("mtl") * 1e-3 /
        (o.value("sec_parallel") * std::numbers::pi * std::pow(o.value("din_sec") * 1e-3, 2) / 4);
    EXPECT_NEAR(a.value(fa::Quantity::RSecDc) / back, sec, sec * 1e-9);
    // And the analysis's AL is the construction sheet's, but for the single
    // precision in which the record holds Lpri.
    const double al = o.value("lpri") * 1e6 / std::pow(o.value("npri"), 2);
    EXPECT_NEAR(a.value(fa::Quantity::AlValue), al, al * 1e-6);
  }
}

// The build sheet's first two pages are those of the sheet without the
// construction sheet, to the character.
TEST_F(VendorSheetTest, TheFirstPagesStayAsTheyWere) {
  VendorCase c = MakeVendorCase("typical on PQ 26/20", {"PQ 26/20", "N87"}, {}, {});
  const std::string with = WritePdf(dir, "with.pdf", c.sheet);
  ui::BuildSheet without = c.sheet;
  without.vendor.reset();
  const std::string before = WritePdf(dir, "without.pdf", without);
  const int pages = PdfPages(before);
  ASSERT_GE(pages, 3);
  EXPECT_EQ(PdfPages(with), pages + 2);
  EXPECT_EQ(PdfPagesText(with, 1, pages), PdfPagesText(before, 1, pages));
  const std::string html = ui::BuildSheetHtml(c.sheet), plain = ui::BuildSheetHtml(without);
  const std::size_t cut = html.find("<section class=\"sheet second vendor\">");
  ASSERT_NE(cut, std::string::npos);
  // The same document up to the construction sheet, but for its style rules.
  const std::size_t styleEnd = html.find("</style>");
  EXPECT_EQ(html.substr(styleEnd, cut - styleEnd), plain.substr(plain.find("</style>"), cut - styleEnd));
}

// Without catalogue parts, or with a walk that stops, every figure whose
// source is missing says so, and no cell holds a figure in its place.
TEST_F(VendorSheetTest, MissingSourcesAreNamedInPlaceOfTheirFigures) {
  // No core: the core, its material, coil former and pins, the peak flux.
  const VendorCase none = MakeVendorCase("no parts", {}, {}, {});
  const ui::VendorSheet& v = *none.sheet.vendor;
  auto material = [&](const std::string& item) -> const ui::VendorCell& {
    for (const auto& r : v.materials) {
      if (r.item == item) return r.description;
    }
    throw std::logic_error(item);
  };
  auto test = [&](const std::string& name) -> const ui::VendorCell& {
    for (const auto& r : v.tests) {
      if (r.test == name) return r.limit;
    }
    throw std::logic_error(name);
  };
  EXPECT_EQ(material("Core").text, "missing: the design names no core shape of the catalogue");
  EXPECT_TRUE(material("Core").missing);
  EXPECT_EQ(material("Core material").text, "missing: the design names no material of the catalogue");
  EXPECT_EQ(
      material("Coil former").text,
      "missing: the design names no core shape of the catalogue (page 3's bobbin \"EE28\" names no part)");
  EXPECT_TRUE(test("Peak flux density Bpk").missing);
  // The page figures stay: the typical design's AL and resistances.
  EXPECT_FALSE(material("Gap, as AL").missing);
  EXPECT_FALSE(test("DC resistance, primary").missing);
  for (const auto& s : v.steps) {
    if (!s.winding) continue;
    EXPECT_EQ(s.start.text, "missing") << s.what;
    EXPECT_TRUE(s.start.missing);
  }
  std::set<std::string> lacks(v.missing.begin(), v.missing.end());
  EXPECT_TRUE(
      lacks.count("Primary start pin: the design names no coil former of the catalogue; set pin_count"));
  EXPECT_TRUE(lacks.count("Core: the design names no core shape of the catalogue"));

  // The wizard shown up to page 2 (Ctrl+P there): nothing of page 3 is
  // given, every cell that needs it says which page was not reached.
  VendorCase stopped = MakeVendorCase("stopped", {"PQ 26/20", "N87"}, {}, {});
  for (std::size_t p = 2; p < 4; ++p) {
    stopped.design.reached[p] = false;
    stopped.design.texts[p].clear();
  }
  stopped.design.mode.clear();
  stopped.design.stopped = true;
  stopped.sheet = ui::SheetOfDesign(stopped.design, stopped.settings, "", "", "", {}, {});
  const ui::VendorSheet& s = *stopped.sheet.vendor;
  for (const auto& r : s.tests) {
    if (r.test.rfind("DC resistance", 0) == 0) {
      EXPECT_TRUE(r.limit.missing) << r.test;
      EXPECT_NE(r.limit.text.find("the walk did not reach page 3"), std::string::npos) << r.limit.text;
    }
  }
  for (const auto& step : s.steps) {
    if (!step.winding || step.what == "Auxiliary") continue;
    EXPECT_TRUE(step.turns.missing) << step.what;
    EXPECT_TRUE(step.layers.missing) << step.what;
    EXPECT_TRUE(step.wire.missing) << step.what;
  }
  // Every cell that says what is missing holds no figure of its own.
  auto noFigure = [](const ui::VendorCell& cell) {
    if (!cell.missing) return;
    EXPECT_EQ(cell.text.rfind("missing", 0), 0u) << cell.text;
  };
  for (const ui::VendorSheet* sheet : {&v, &s}) {
    for (const auto& r : sheet->tests) noFigure(r.limit);
    for (const auto& r : sheet->materials) noFigure(r.description);
    for (const auto& st : sheet->steps) {
      for (const ui::VendorCell* cell :
           {&st.start, &st.turns, &st.layers, &st.perLayer, &st.wire, &st.direction, &st.finish})
        noFigure(*cell);
      for (const auto& n : st.notes) noFigure(n);
    }
  }
  // Both still print on their two pages, the list of what is missing on them.
  for (const VendorCase* c : std::initializer_list<const VendorCase*>{&none, &stopped}) {
    const std::string pdf = WritePdf(dir, c->what + ".pdf", c->sheet);
    const int pages = PdfPages(pdf);
    EXPECT_GE(pages, 4) << c->what;
    const std::string text = Flattened(PdfPagesText(pdf, pages - 1, pages));
    EXPECT_NE(text.find("What the construction sheet lacks"), std::string::npos);
    EXPECT_NE(text.find(c->sheet.vendor->missing.front()), std::string::npos) << c->what;
  }
}

// Inputs that will not do, set in a hand-edited design file, say so on the
// sheet in place of the figures they make.
TEST_F(VendorSheetTest, InputsThatWillNotDoAreNamed) {
  fv::Texts t;
  t.set(In::LpTolerance, "abc");
  t.set(In::PinCount, "2.5");
  t.set(In::PinPrimaryStart, "99");
  const VendorCase c = MakeVendorCase("bad inputs", {"PQ 26/20", "N87"}, {}, t);
  const ui::VendorSheet& v = *c.sheet.vendor;
  EXPECT_EQ(v.tests.front().limit.text, "missing: lp_tolerance \"abc\" is not a number");
  std::set<std::string> lacks(v.missing.begin(), v.missing.end());
  EXPECT_TRUE(lacks.count("Primary finish pin: pin_count \"2.5\" is not a whole number"))
      << ::testing::PrintToString(v.missing);
  // A pin given where the count is not known is taken as given.
  EXPECT_EQ(v.steps.front().start.text, "99");
}

}  // namespace
}  // namespace corvane::cli::testing

int main(int argc, char** argv) {
  // The PDF is painted on Qt's display-free platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
