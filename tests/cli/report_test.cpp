// corvane-cli report: the build sheet of a walk, read back from the HTML
// and, through pdftotext, from the PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "cli/command_line.h"
#include "cli/keys.h"
#include "cli/plot.h"
#include "cli/report_command.h"
#include "cli/sweep.h"
#include "core/markup_text.h"
#include "core/numeric_text.h"
#include "designfile/design_io.h"
#include "flyback/fields.h"
#include "sheet/sheet_html.h"
#include "sheet/sheet_source.h"
#include "tests/sheet/sheet_checks.h"
#include "tests/support/typical_texts.h"
#include "tests/wizard/field_names.h"

namespace corvane::cli {
namespace {

using ui::testing::Joined;
using ui::testing::MissingValues;
using ui::testing::ReadFile;
using ui::testing::ScratchDir;

struct Outcome {
  int code = -1;
  std::string out, err;
};

Outcome Report(std::vector<std::string> args) {
  args.insert(args.begin(), "report");
  std::ostringstream out, err;
  Outcome r;
  r.code = RunCommandLine(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

class ReportTest : public ::testing::Test {
 protected:
  // The test program is not beside the PDF module, as corvane-cli is.
  static void SetUpTestSuite() { setenv("CORVANE_SHEET_PDF", CORVANE_SHEET_PDF, 1); }
  void SetUp() override { ASSERT_TRUE(dir.ok()); }
  ScratchDir dir;
};

// The HTML row of every box of the pages reached: symbol, description,
// value as the box shows it and unit, side by side, or a value too long for
// its column on a line of its own under the description.
std::vector<std::string> MissingRows(const std::string& html, const Design& d) {
  std::vector<std::string> missing;
  for (flyback::Page p : flyback::kPages) {
    for (const flyback::FieldDesc& l : flyback::FieldsOf(p)) {
      const std::string* raw = d.text(l);
      if (!raw) continue;
      const std::string s = "<td class=\"s\">" + MarkupEscaped(ui::SheetSymbol(l)) + "</td>";
      const std::string value = MarkupEscaped(ui::ShownBoxText(*raw));
      const std::string unit = "<td class=\"u\">" + MarkupEscaped(l.unit) + "</td>";
      const std::string row = s + "<td>" + MarkupEscaped(ui::SheetDescription(l)) + "</td><td class=\"v\">" +
                              value + "</td>" + unit;
      const std::string apart = s + "<td colspan=\"3\">" + MarkupEscaped(ui::SheetDescription(l)) +
                                "</td></tr>\n<tr class=\"" + (l.role == flyback::Role::Input ? "in" : "out") +
                                " long\"><td></td><td class=\"v\" colspan=\"2\">" + value + "</td>" + unit;
      if (html.find(row) == std::string::npos && html.find(apart) == std::string::npos)
        missing.push_back(row);
    }
  }
  return missing;
}

// A text with every run of blanks and line ends as one blank: a PDF's text
// as its reader reads it, wherever a line was wrapped.
std::string Flat(const std::string& text) {
  std::string flat;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (blank && (flat.empty() || flat.back() == ' ')) continue;
    flat += blank ? ' ' : c;
  }
  return flat;
}

TEST_F(ReportTest, TypicalRunHtmlShowsEveryBoxWithItsUnit) {
  const std::string path = dir.file("typical.html");
  const Outcome r = Report({"--out", path});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string html = ReadFile(path);
  const Design d = RunDesign({});
  EXPECT_EQ(MissingRows(html, d), std::vector<std::string>{});
  // A line end that closes a box text is not shown: "7.8\r\n" is 7.8.
  EXPECT_NE(html.find("<td class=\"v\">7.8</td><td class=\"u\">mm</td>"), std::string::npos);
  EXPECT_EQ(html.find('\r'), std::string::npos);
  for (const char* part :
       {"Complete: all four pages reached", "CCM", "AWG 30 insulated", "AWG 29 triple-insulated",
        "54 / 14 / 6", "12.60", "Auxiliary</td><td>6</td>", "<svg", "@page { size: A4;"}) {
    EXPECT_NE(html.find(part), std::string::npos) << part;
  }
}

TEST_F(ReportTest, HtmlAsksForNothingOutside) {
  const std::string path = dir.file("sheet.html");
  ASSERT_EQ(Report({"--out", path, "--set", "bobbin=https://example.com/x.png"}).code, 0);
  const std::string html = ReadFile(path);
  // The one address is the bobbin name, shown as text; nothing refers to it.
  EXPECT_NE(html.find("<td class=\"v\" colspan=\"2\">https://example.com/x.png</td>"), std::string::npos);
  for (const char* never : {"<script", "<link", "<img", "<iframe", "<object", "<embed", "url(", "@import",
                            "src=", "href=", "xlink:", "http://", "srcset"}) {
    EXPECT_EQ(html.find(never), std::string::npos) << never;
  }
  EXPECT_NE(html.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos);
}

TEST_F(ReportTest, TypicalRunPdfShowsEveryBoxWithItsUnit) {
  const std::string path = dir.file("typical.pdf");
  const Outcome r = Report({"--out", path});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(path).substr(0, 5), "%PDF-");
  // Two pages of the classic figures, then the physical analysis and the
  // transformer construction sheet.
  EXPECT_EQ(ui::testing::SheetPagesFault(path), "");
  const std::string text = ui::testing::PdfText(path);
  ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils) could not read " << path;
  EXPECT_EQ(Joined(MissingValues(text, RunDesign({}))), "");
  for (const char* part :
       {"Build sheet: flyback transformer on EE28", "Complete: all four pages reached",
        "Winding instructions", "AWG 29 triple-insulated", "Effective area(mm2)", "Cross-section of EE28",
        "Losses against the AC input", "Vac 88 V", "3 physical checks FAILED", "Physical analysis",
        "Checks: 3 failed", "Where the classic figures differ", "How each figure is computed", "References",
        "What the analysis does not model"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

// A design that names catalogue parts: the title block and the materials
// list name the core shape, the material and the coil former with Ae, le,
// Ve and Bsat at 100 °C, in the HTML and in the PDF; the physical analysis
// rests on them. A design that names none has neither.
TEST_F(ReportTest, TheSheetNamesTheCatalogueParts) {
  const std::string html = dir.file("etd.html"), pdf = dir.file("etd.pdf");
  for (const std::string& path : {html, pdf}) {
    const Outcome r = Report({"--core", "ETD 29/16/10", "--material", "N87", "--out", path});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  const std::string page = ReadFile(html);
  const std::string text = ui::testing::PdfText(pdf);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(ui::testing::SheetPagesFault(pdf), "");
  for (const std::string& part :
       {std::string("Core shape ETD 29/16/10 \u00b7 Core material N87 (TDK) \u00b7 Coil former Bobbin ETD 29 "
                    "(basic)"),
        std::string("Ae 76.5 mm\u00b2, le 71.5 mm, Ve 5471 mm\u00b3, Amin 70.9 mm\u00b2"),
        std::string("Bsat(100 \u00b0C) 390 mT"), std::string("bw 19.00 mm, H 4.80 mm, MTL 52.8 mm"),
        std::string("core: ETD 29/16/10"), std::string("material: N87")}) {
    EXPECT_NE(page.find(MarkupEscaped(part)), std::string::npos) << part;
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_NE(page.find("<h2>Materials</h2>"), std::string::npos);
  EXPECT_NE(text.find("Materials"), std::string::npos);

  // An explicit text of page 3 over the core's: the list says the boxes
  // hold other figures.
  const std::string other = dir.file("other.html");
  ASSERT_EQ(Report({"--core", "ETD 29/16/10", "--set", "bw=18", "--out", other}).code, 0);
  EXPECT_NE(ReadFile(other).find("page 3&#39;s boxes hold other figures"), std::string::npos);

  const std::string none = dir.file("none.html");
  ASSERT_EQ(Report({"--out", none}).code, 0);
  EXPECT_EQ(ReadFile(none).find("Materials"), std::string::npos);
  EXPECT_EQ(ReadFile(none).find("Core shape"), std::string::npos);
}

TEST_F(ReportTest, WalkThatStopsGivesTheSheetOfThePagesReached) {
  // A bobbin too narrow for the primary: page 3's Next refuses.
  for (const char* name : {"narrow.html", "narrow.pdf"}) {
    const std::string path = dir.file(name);
    const Outcome r = Report({"--set", "bw=3.9", "--out", path});
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_NE(r.err.find("Command2 (Next) refused"), std::string::npos) << r.err;
    const bool pdf = std::string(name).ends_with(".pdf");
    const std::string text = pdf ? ui::testing::PdfText(path) : ReadFile(path);
    EXPECT_NE(text.find("INCOMPLETE: the walk stopped on page 3; pages 1 to 3 reached"), std::string::npos);
    EXPECT_NE(text.find("Not reached"), std::string::npos);
    const Design d = RunDesign({{FindKey("bw"), "3.9"}});
    ASSERT_FALSE(d.reached[3]);
    if (pdf) {
      EXPECT_EQ(Joined(MissingValues(text, d)), "");
      EXPECT_NE(Flat(text).find("Pls Retype Pri Value, Make sure Wp<Width"), std::string::npos);
      // The cross-section shows the primary 1.50 mm wider than the bobbin.
      EXPECT_NE(text.find("width left -1.50 mm (-38.46 %)"), std::string::npos);
    } else {
      EXPECT_EQ(MissingRows(text, d), std::vector<std::string>{});
      EXPECT_NE(text.find("Pls Retype Pri Value, Make sure Wp&lt;Width"), std::string::npos);
    }
  }
}

// A low line that leaves the bulk capacitor no valley voltage: page 1 keeps
// the bulk voltages of 88 V, and the sheet says it is incomplete and why.
TEST_F(ReportTest, NoValleyVoltageMarksTheSheetIncomplete) {
  const std::string path = dir.file("low.html");
  const Outcome r = Report({"--set", "vac_min=70", "--out", path});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot hold the valley voltage above 0"), std::string::npos) << r.err;
  const std::string html = ReadFile(path);
  EXPECT_EQ(html.find("Complete: all four pages reached"), std::string::npos);
  EXPECT_NE(html.find("INCOMPLETE: a calculation could not complete"), std::string::npos);
  EXPECT_NE(html.find("raise c_bulk or vac_min"), std::string::npos);
}

// An input the page refused: the sheet shows the replacement in the box's
// row and, marked beside it, the text given, under a banner that says so.
// Turns given to page 3 that are not page 2's: the banner says the sheet is
// out of date and how to wind page 2's design; --strict fails on it.
TEST_F(ReportTest, RefusedInputsAreMarkedAndTurnsNotPageTwosAreOutOfDate) {
  for (const char* name : {"refused.html", "refused.pdf"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name);
    ASSERT_EQ(Report({"--set", "n=10", "--out", path}).code, 0);
    const bool pdf = std::string(name).ends_with(".pdf");
    const std::string text = Flat(pdf ? ui::testing::PdfText(path) : ReadFile(path));
    EXPECT_EQ(text.find("Complete: all four pages reached"), std::string::npos);
    EXPECT_NE(text.find("Complete, but an input was refused and replaced (marked in the tables): N (n): 10 "
                        "refused, replaced by 3.73"),
              std::string::npos);
    EXPECT_NE(text.find(pdf ? "10 refused, replaced by 3.73"
                            : "<tr class=\"refused\"><td></td><td colspan=\"3\">10 "
                              "refused, replaced by 3.73</td></tr>"),
              std::string::npos);
  }
  for (const char* name : {"turns.html", "turns.pdf"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name);
    ASSERT_EQ(Report({"--set", "np=40", "--out", path}).code, 0);
    const std::string text =
        Flat(std::string(name).ends_with(".pdf") ? ui::testing::PdfText(path) : ReadFile(path));
    EXPECT_EQ(text.find("Complete: all four pages reached"), std::string::npos);
    EXPECT_NE(text.find("OUT OF DATE: page 3"), std::string::npos);
    EXPECT_NE(text.find("type 54 into page 3"), std::string::npos);
  }
  const Outcome strict = Report({"--set", "np=40", "--strict", "--out", dir.file("strict.html")});
  EXPECT_EQ(strict.code, 1);
  EXPECT_NE(
      strict.err.find("corvane-cli: --strict: page 3's Np (np) 40 turns are not page 2's Npri (npri) 54"),
      std::string::npos)
      << strict.err;
  EXPECT_EQ(Report({"--set", "np=54", "--strict", "--out", dir.file("same.html")}).code, 0);
}

// Legible on paper: no text of the PDF sheet below 8 pt (but the
// schematic's subscripts) and still two A4 pages, whatever the sheet holds:
// the typical design, one in DCM whose Dsec has 15 digits, a refused input,
// turns out of date, a walk that stops. The HTML names the pages without
// the windows' names, and every figure is a picture with a title and a
// text alternative.
TEST_F(ReportTest, TheSheetIsLegibleAndEachFigureSaysWhatItShows) {
  const std::vector<std::vector<std::string>> designs = {
      {}, {"--set", "vac=200"}, {"--set", "n=10"}, {"--set", "np=40"}, {"--set", "bw=3.9"}};
  for (const auto& sets : designs) {
    const std::string shown = sets.empty() ? "typical" : sets[1];
    SCOPED_TRACE(shown);
    std::vector<std::string> args = sets;
    const std::string pdf = dir.file("legible.pdf"), html = dir.file("legible.html");
    args.insert(args.end(), {"--out", pdf});
    Report(args);
    EXPECT_EQ(Joined(ui::testing::SmallWords(pdf)), "");
    EXPECT_EQ(ui::testing::SheetPagesFault(pdf), "");
    args.back() = html;
    Report(args);
    const std::string page = ReadFile(html);
    for (const char* window : {"frmFB", "FrmFB"}) {
      for (std::size_t at = page.find("<h2>"); at != std::string::npos; at = page.find("<h2>", at + 1)) {
        EXPECT_EQ(page.substr(at, page.find("</h2>", at) - at).find(window), std::string::npos);
      }
    }
    std::size_t figures = 0;
    for (std::size_t at = page.find("<svg"); at != std::string::npos;
         at = page.find("<svg", at + 1), ++figures) {
      const std::string head = page.substr(at, page.find('>', at) - at);
      EXPECT_NE(head.find(" role=\"img\""), std::string::npos) << head;
      EXPECT_NE(head.find(" aria-label=\""), std::string::npos) << head;
      EXPECT_EQ(page.compare(page.find('>', at) + 1, 8, "\n<title>"), 0) << head;
    }
    // The schematic, cross-section, bars and curve, drawn or saying why not,
    // and the construction sheet's diagram.
    EXPECT_GE(figures, 4u);
  }
  // The losses' description names the mode's change, the bars their values.
  const std::string typical = dir.file("typical.html");
  Report({"--out", typical});
  const std::string page = ReadFile(typical);
  EXPECT_NE(page.find("aria-label=\"Loss budget: Pmosfet 3.32 W, Psense 0.21 W,"), std::string::npos);
  EXPECT_NE(page.find("; CCM below 1"), std::string::npos);
}

TEST_F(ReportTest, EveryTextIsEscaped) {
  const std::string name = "<b>&\"'x";
  const std::string path = dir.file("escaped.html");
  ASSERT_EQ(Report({"--set", "bobbin=" + name, "--out", path}).code, 0);
  const std::string html = ReadFile(path);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;&amp;&quot;&#39;x"), std::string::npos);
  const std::string pdf = dir.file("escaped.pdf");
  ASSERT_EQ(Report({"--set", "bobbin=" + name, "--out", pdf}).code, 0);
  EXPECT_NE(ui::testing::PdfText(pdf).find("flyback transformer on " + name), std::string::npos);
}

TEST_F(ReportTest, UsageErrors) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "report needs --out"},
      {{"--out", dir.file("sheet.txt")}, "expected FILE.html or FILE.pdf"},
      {{"--out", dir.file("pdf")}, "expected FILE.html or FILE.pdf"},
      {{"--out", dir.file(".pdf")}, "expected FILE.html or FILE.pdf"},
      {{"--out", dir.file("a.html"), "extra"}, "unexpected argument 'extra'"},
      {{"--out", dir.file("a.html"), "--out", dir.file("b.html")}, "--out is given twice"},
      {{"--out", dir.file("a.html"), "--format", "json"}, "report takes no --format option"},
      {{"--out", dir.file("a.html"), "--set", "nokey=1"}, "unknown key 'nokey'"},
      {{"--out", dir.file("missing/a.html")}, "cannot write"},
  };
  for (const auto& c : cases) {
    const Outcome r = Report(c.args);
    EXPECT_EQ(r.code, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

TEST_F(ReportTest, ReplacesTheFileWhole) {
  const std::string path = dir.file("sheet.HTML");
  {
    std::ofstream old(path);
    old << "the old sheet";
  }
  ASSERT_EQ(Report({"--out", path}).code, 0);
  EXPECT_EQ(ReadFile(path).substr(0, 15), "<!DOCTYPE html>");
  // No temporary file is left beside it.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"sheet.HTML"});
}

TEST_F(ReportTest, WriteFileAtomicallyKeepsTheOldFileWhenItCannotReplaceIt) {
  const std::string target = dir.file("folder");
  std::filesystem::create_directory(target);
  EXPECT_THROW(WriteFileAtomically(target, "x"), FileRefused);
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"folder"});
}

// Inputs that the pages refuse, that leave calculations without results or
// that stretch the drawings: a sheet still comes out, in both formats, with
// no number that is not one.
TEST_F(ReportTest, OddInputsStillGiveASheet) {
  const std::vector<std::vector<std::string>> cases = {
      {"pri_layers=0"},
      {"vac_min=abc"},
      {"bw=1e308", "h=1e-308"},
      {"ns=100000", "sec_layers=1"},
      {"vac_max=1e300"},
      {"vac_min=269", "vac_max=88"},
      {"sec_awg=40"},
      {"pri_parallel=2.5"},
      {"vac=50"},
      {"po_rated=1e-30", "rds_on=1e30"},
  };
  int n = 0;
  for (const auto& settings : cases) {
    std::string what;
    for (const auto& s : settings) what += s + " ";
    for (const char* ext : {".html", ".pdf"}) {
      std::vector<std::string> args;
      for (const auto& s : settings) {
        args.push_back("--set");
        args.push_back(s);
      }
      const std::string path = dir.file(std::to_string(++n) + ext);
      args.push_back("--out");
      args.push_back(path);
      const Outcome r = Report(args);
      EXPECT_TRUE(r.code == 0 || r.code == 1) << what << r.err;
      const std::string bytes = ReadFile(path);
      ASSERT_FALSE(bytes.empty()) << what << ext;
      if (std::string(ext) == ".pdf") {
        EXPECT_NE(ui::testing::PdfText(path).find("Build sheet"), std::string::npos) << what;
      } else {
        for (const char* bad : {"=\"nan", "=\"inf", "=\"-nan", "=\"-inf", ">nan<", ">inf<"}) {
          EXPECT_EQ(bytes.find(bad), std::string::npos) << what << bad;
        }
      }
    }
  }
}

TEST(SheetSource, LossCurveWalksPageOnesInputRange) {
  const Design d = RunDesign({});
  const ui::BuildSheet sheet = ui::SheetOfDesign(d, {});
  const auto& curve = sheet.lossCurve;
  ASSERT_EQ(curve.vac.size(), ui::kLossCurvePoints);
  EXPECT_DOUBLE_EQ(curve.vac.front(), 88);
  EXPECT_DOUBLE_EQ(curve.vac.back(), 269);
  ASSERT_EQ(curve.series.size(), LossPlot::AllSeries().size());
  EXPECT_EQ(curve.chosenVacText, "88");
  // The walk at 88 V is the typical run: its total loss is the sheet's.
  ASSERT_TRUE(curve.series.back().watts.front());
  EXPECT_DOUBLE_EQ(*curve.series.back().watts.front(), 7.56);
  // Each point is the walk a sweep of the AC input gives.
  const SweepPlan plan =
      PlanSweep("vac", "88", "269", ShortText((269.0 - 88.0) / (ui::kLossCurvePoints - 1)));
  const std::vector<Design> sweep = RunSweep(plan, {}, 2);
  ASSERT_GE(sweep.size(), ui::kLossCurvePoints - 1);
  for (std::size_t i = 0; i + 1 < ui::kLossCurvePoints; i += 6) {
    const std::string* total = sweep[i].text(ui::WindowId::Loss, ui::C(ui::L::TotalLoss));
    ASSERT_TRUE(total && curve.series.back().watts[i]);
    EXPECT_DOUBLE_EQ(*curve.series.back().watts[i], *ToDouble(*total)) << i;
  }
  ASSERT_EQ(sheet.lossBars.size(), 5u);
  EXPECT_EQ(sheet.lossBars.back().value, corvane::testing::TypicalTextOf("total_loss"));
  EXPECT_TRUE(sheet.lossBars.back().total);
}

TEST(SheetSource, WindingLinesInWindingOrder) {
  const ui::BuildSheet sheet = ui::SheetOfDesign(RunDesign({{FindKey("pri_parallel"), "2"}}), {});
  ASSERT_EQ(sheet.winding.size(), 3u);
  EXPECT_EQ(sheet.winding[0].winding, "Primary");
  EXPECT_EQ(sheet.winding[0].parallel, "2");
  EXPECT_EQ(sheet.winding[1].wire, "AWG 29 triple-insulated");
  EXPECT_EQ(sheet.winding[2].winding, "Auxiliary");
  EXPECT_EQ(sheet.winding[2].turns, "6");
  ASSERT_TRUE(sheet.bobbin);
  // Two wires a primary turn: 54 turns, 108 primary circles.
  EXPECT_EQ(std::count_if(sheet.bobbin->wires.begin(), sheet.bobbin->wires.end(),
                          [](const auto& c) { return c.winding == 0; }),
            108);
}

}  // namespace
}  // namespace corvane::cli

namespace corvane::cli {
namespace {

Outcome Command(std::vector<std::string> args) {
  std::ostringstream out, err;
  Outcome r;
  r.code = RunCommandLine(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The transformer construction sheet's inputs on the command line: report and
// design --save take them, checked; a design file keeps them through
// --design and --save; the other commands refuse them, naming the key.
TEST_F(ReportTest, TheConstructionSheetsInputsOnTheCommandLine) {
  const std::string html = dir.file("sheet.html"), file = dir.file("sheet.corvane"),
                    again = dir.file("again.corvane");
  Outcome r = Report({"--core", "PQ 26/20", "--material", "N87", "--set", "author=A. Vendor", "--set",
                      "hipot_voltage=4242", "--out", html});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string page = ReadFile(html);
  EXPECT_NE(page.find("<td>A. Vendor</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>4242 V AC RMS for 60 s, no breakdown</td>"), std::string::npos);

  r = Command({"design", "--set", "lp_tolerance=7.5", "--set", "pin_count=10", "--save", file});
  ASSERT_EQ(r.code, 0) << r.err;
  const ui::DesignFileReading saved = ui::OpenDesignFile(file, ui::DesignInputs());
  ASSERT_TRUE(saved.ok()) << saved.reason;
  std::vector<ui::KeyText> expected = {{"lp_tolerance", "7.5"}, {"pin_count", "10"}};
  EXPECT_EQ(saved.design.inputs, expected);
  // Through --design and --save, with one more on top.
  r = Command({"design", "--design", file, "--set", "revision=C", "--save", again});
  ASSERT_EQ(r.code, 0) << r.err;
  expected = {{"revision", "C"}, {"lp_tolerance", "7.5"}, {"pin_count", "10"}};
  EXPECT_EQ(ui::OpenDesignFile(again, ui::DesignInputs()).design.inputs, expected);
  r = Report({"--design", again, "--out", html});
  ASSERT_EQ(r.code, 0) << r.err;
  page = ReadFile(html);
  EXPECT_NE(page.find("Revision C"), std::string::npos);
  EXPECT_NE(page.find("0.48 mH \u00b17.5 % (0.444 to 0.516 mH)"), std::string::npos);
  EXPECT_NE(page.find("Pins 1 to 5 are the primary side, 6 to 10 the secondary side, of 10 (pin_count)."),
            std::string::npos);

  const struct {
    std::vector<std::string> args;
    const char* reason;
  } refused[] = {
      {{"report", "--set", "lp_tolerance=abc", "--out", html}, "lp_tolerance \"abc\" is not a number"},
      {{"report", "--set", "pin_count=1", "--out", html}, "pin_count \"1\" is outside 2 to 1000"},
      {{"design", "--set", "author=B"},
       "the transformer construction sheet's inputs go into the design file"},
      {{"sweep", "vac", "88", "90", "1", "--set", "author=B"},
       "author is an input of the transformer construction sheet: report and design --save take it"},
      {{"export", "--set", "varnish=none", "--out", dir.file("x.mas.json")},
       "varnish is an input of the transformer construction sheet"},
  };
  for (const auto& c : refused) {
    const Outcome o = Command(c.args);
    EXPECT_EQ(o.code, 2) << c.reason;
    EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
  }
}

}  // namespace
}  // namespace corvane::cli
