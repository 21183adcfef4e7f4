// The HTML build sheet in a real browser: headless Chromium prints the
// typical run's sheet to PDF on six A4 pages (two of the classic figures,
// two of the physical analysis, two of the transformer construction sheet) with
// every value, without an
// error and without asking for anything outside the file. Its network log
// shows every request the page makes; a page that does ask for an outside
// picture shows that the log would tell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "cli/keys.h"
#include "sheet/sheet_html.h"
#include "sheet/vendor_html.h"
#include "tests/cli/vendor_oracle.h"
#include "tests/sheet/sheet_checks.h"

namespace corvane::cli {
namespace {

using ui::testing::Quote;
using ui::testing::ReadFile;
using ui::testing::RunShell;
using ui::testing::ScratchDir;

struct Printed {
  int status = -1;
  std::string pdf;
  std::string log;                 // Chromium's standard error
  std::set<std::string> requests;  // every URL in the network log
  bool logged = false;             // the network log was written
};

// Chromium's own background services, which it calls whatever the page;
// the host resolver rules below keep even those from leaving the machine.
bool OwnService(const std::string& url) {
  std::size_t start = url.rfind("http://", 0) == 0 ? 7 : url.rfind("https://", 0) == 0 ? 8 : 0;
  if (start == 0) return false;
  const std::size_t end = url.find_first_of(":/?", start);
  const std::string host =
      "." + url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  for (const char* own : {".google.com", ".googleapis.com", ".gvt1.com", ".gstatic.com"}) {
    const std::string o = own;
    if (host.size() >= o.size() && host.compare(host.size() - o.size(), o.size(), o) == 0) return true;
  }
  return false;
}

Printed PrintToPdf(const std::string& html) {
  Printed p;
  p.pdf = html.substr(0, html.size() - 5) + ".pdf";
  const std::string profile = html + ".profile";
  const std::string netlog = html + ".netlog.json";
  std::string command =
      "timeout -k 10 120 chromium --headless --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync "
      "--disable-dev-shm-usage --no-pdf-header-footer --enable-logging=stderr "
      "--host-resolver-rules='MAP * ~NOTFOUND' "
      "--user-data-dir=" +
      Quote(profile) + " --log-net-log=" + Quote(netlog) + " --print-to-pdf=" + Quote(p.pdf) + " ";
  if (geteuid() == 0) command += "--no-sandbox ";
  command += Quote("file://" + html) + " 2>" + Quote(html + ".stderr");
  p.status = RunShell(command).status;
  p.log = ReadFile(html + ".stderr");
  // The log may end without its closing brackets when Chromium stops; the
  // addresses are read from its text.
  const std::string log = ReadFile(netlog);
  p.logged = log.find("\"logEventTypes\"") != std::string::npos;
  const std::string key = "\"url\":\"";
  for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    const std::size_t begin = at + key.size();
    const std::size_t end = log.find('"', begin);
    if (end == std::string::npos) break;
    p.requests.insert(log.substr(begin, end - begin));
  }
  return p;
}

// Lines of Chromium's log about the page: console messages, refused loads,
// script errors, failed requests.
std::string PageComplaints(const std::string& log) {
  std::string found;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    for (const char* sign : {"CONSOLE", "Refused to", "Uncaught", "net::ERR_", "Failed to load"}) {
      if (line.find(sign) != std::string::npos) {
        found += line + "\n";
        break;
      }
    }
  }
  return found;
}

class ReportBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(RunShell("command -v chromium >/dev/null && command -v pdftotext >/dev/null").status, 0)
        << "chromium and poppler-utils are needed (scripts/install-deps.sh installs them)";
  }
  ScratchDir dir;
};

TEST_F(ReportBrowserTest, ChromiumPrintsTheTypicalSheetOnA4Pages) {
  const std::string html = dir.file("typical.html");
  ASSERT_EQ(RunShell(std::string(CORVANE_CLI) + " report --out " + Quote(html)).status, 0);
  const Printed p = PrintToPdf(html);
  ASSERT_EQ(p.status, 0) << p.log;
  EXPECT_EQ(PageComplaints(p.log), "");
  // Two pages of the classic figures, then the physical analysis and the
  // transformer construction sheet.
  EXPECT_EQ(ui::testing::SheetPagesFault(p.pdf), "");
  EXPECT_NE(RunShell("pdfinfo " + Quote(p.pdf)).out.find("(A4)"), std::string::npos);
  const std::string text = ui::testing::PdfText(p.pdf);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(ui::testing::Joined(ui::testing::MissingValues(text, RunDesign({}))), "");
  EXPECT_NE(text.find("Winding instructions"), std::string::npos);
  EXPECT_NE(text.find("Cross-section of EE28"), std::string::npos);
  EXPECT_NE(text.find("Physical analysis"), std::string::npos);
  EXPECT_NE(text.find("How each figure is computed"), std::string::npos);

  // The page asked for itself and nothing else.
  ASSERT_TRUE(p.logged) << "no network log";
  std::string outside;
  for (const std::string& u : p.requests) {
    if (u != "file://" + html && !OwnService(u)) outside += u + "\n";
  }
  EXPECT_EQ(outside, "");
}

// Printed by the browser, the sheet's text is nowhere below 8 pt (but the
// schematic's subscripts), also in DCM with its 15-digit Dsec and with a
// refused input, on two A4 pages with every value.
TEST_F(ReportBrowserTest, ChromiumPrintsTheSheetAtEightPointsAtLeast) {
  for (const char* set : {"vac=100", "vac=200", "n=10"}) {
    SCOPED_TRACE(set);
    const std::string html = dir.file(std::string("legible-") + set + ".html");
    ASSERT_EQ(RunShell(std::string(CORVANE_CLI) + " report --set " + set + " --out " + Quote(html)).status,
              0);
    const Printed p = PrintToPdf(html);
    ASSERT_EQ(p.status, 0) << p.log;
    EXPECT_EQ(ui::testing::Joined(ui::testing::SmallWords(p.pdf)), "");
    EXPECT_EQ(ui::testing::SheetPagesFault(p.pdf), "");
    const std::string text = ui::testing::PdfText(p.pdf);
    const std::string key(set, std::string_view(set).find('='));
    const std::string value = std::string_view(set).substr(key.size() + 1).data();
    EXPECT_EQ(ui::testing::Joined(ui::testing::MissingValues(text, RunDesign({{FindKey(key), value}}))), "");
  }
}

// The sheet of a design that names catalogue parts keeps its classic
// figures on two pages, its materials list with them.
TEST_F(ReportBrowserTest, ChromiumPrintsASheetWithCatalogueParts) {
  const std::string html = dir.file("etd.html");
  ASSERT_EQ(
      RunShell(std::string(CORVANE_CLI) + " report --core 'ETD 29/16/10' --material N87 --out " + Quote(html))
          .status,
      0);
  const Printed p = PrintToPdf(html);
  ASSERT_EQ(p.status, 0) << p.log;
  EXPECT_EQ(PageComplaints(p.log), "");
  EXPECT_EQ(ui::testing::SheetPagesFault(p.pdf), "");
  const std::string text = ui::testing::PdfText(p.pdf);
  EXPECT_NE(text.find("Materials"), std::string::npos);
  EXPECT_NE(text.find("Bsat(100 \u00b0C) 390 mT"), std::string::npos);
  EXPECT_NE(text.find("Cross-section of ETD 29/16/10"), std::string::npos);
}

// The transformer construction sheets of the typical design and of random
// complete designs on catalogue cores, printed by Chromium in one document:
// each on its two pages, every row of its tables as the design's JSON, its
// parts, its analysis and its inputs give it.
TEST_F(ReportBrowserTest, ChromiumPrintsEveryFigureOfTheTransformerConstructionSheet) {
  namespace ct = corvane::cli::testing;
  std::vector<ct::VendorCase> cases;
  cases.push_back(ct::MakeVendorCase("typical on PQ 26/20", {"PQ 26/20", "N87"}, {}, {}));
  std::mt19937_64 random(20261226);
  const char* const cores[] = {"PQ 26/20", "PQ 32/20", "ETD 29/16/10", "E 25/13/7", "ETD 39/20/13"};
  const char* const materials[] = {"N87", "3C95", "PC95"};
  auto set = [](const char* key, std::string text) { return Setting{FindKey(key), std::move(text)}; };
  for (int tries = 0; cases.size() < 16 && tries < 2000; ++tries) {
    const std::string po = std::to_string(10 + random() % 80);
    const std::vector<Setting> settings = {set("vo_rated", std::to_string(5 + random() % 44)),
                                           set("po_rated", po),
                                           set("po_surge", std::to_string(std::stoi(po) * 3 / 2)),
                                           set("pri_layers", std::to_string(1 + random() % 4)),
                                           set("pri_awg", std::to_string(26 + random() % 8)),
                                           set("sec_layers", std::to_string(1 + random() % 3)),
                                           set("sec_awg", std::to_string(20 + random() % 10)),
                                           set("sec_parallel", std::to_string(1 + random() % 3))};
    flyback::vendor::Texts texts;
    texts.set(flyback::vendor::Input::Author, "Q. Tester");
    texts.set(flyback::vendor::Input::LpTolerance, std::to_string(5 + random() % 11));
    if (random() % 2) texts.set(flyback::vendor::Input::PinCount, std::to_string(8 + 2 * (random() % 4)));
    ui::AnalysisChoice analysis;
    if (random() % 2) analysis.set("winding_order", flyback::analysis::kOrderInterleaved);
    ct::VendorCase c = ct::MakeVendorCase("random " + std::to_string(cases.size()),
                                          {cores[random() % std::size(cores)], materials[random() % 3]},
                                          settings, texts, analysis);
    if (c.design.complete()) cases.push_back(std::move(c));
  }
  ASSERT_EQ(cases.size(), 16u);
  // The first design's whole sheet, the others' construction sheets after it.
  std::string page = ui::BuildSheetHtml(cases[0].sheet);
  std::string more;
  for (std::size_t i = 1; i < cases.size(); ++i) more += ui::VendorSheetHtml(*cases[i].sheet.vendor);
  page.insert(page.rfind("</body>"), more);
  const std::string html = dir.file("vendor.html");
  std::ofstream(html, std::ios::binary) << page;
  const Printed p = PrintToPdf(html);
  ASSERT_EQ(p.status, 0) << p.log;
  EXPECT_EQ(PageComplaints(p.log), "");
  EXPECT_EQ(ui::testing::Joined(ui::testing::SmallWords(p.pdf)), "");
  // The first sheet's pages, then two for each further construction sheet.
  const int pages = ui::testing::PdfPages(p.pdf);
  const int firstSheet = pages - 2 * static_cast<int>(cases.size() - 1);
  ASSERT_GE(firstSheet, 5);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const int first = firstSheet - 1 + 2 * static_cast<int>(i);
    const auto text = RunShell("pdftotext -raw -f " + std::to_string(first) + " -l " +
                               std::to_string(first + 1) + " " + Quote(p.pdf) + " - 2>/dev/null");
    ASSERT_EQ(text.status, 0);
    const std::string flat = ct::Flattened(text.out);
    // Each construction sheet starts its own page, and takes two.
    EXPECT_EQ(flat.rfind("Transformer construction sheet: ", 0), 0u) << flat.substr(0, 80);
    const auto second = RunShell("pdftotext -raw -f " + std::to_string(first + 1) + " -l " +
                                 std::to_string(first + 1) + " " + Quote(p.pdf) + " - 2>/dev/null");
    EXPECT_EQ(ct::Flattened(second.out).rfind("Transformer construction sheet: ", 0), 0u);
    std::string missing;
    for (const std::string& row : ct::VendorOracle(cases[i]).rows().rows) {
      if (flat.find(row) == std::string::npos) missing += "\n  " + row;
    }
    EXPECT_EQ(missing, "");
  }
}

TEST_F(ReportBrowserTest, TheNetworkLogShowsAPageThatAsksOutside) {
  const std::string html = dir.file("probe.html");
  {
    std::ofstream out(html);
    out << "<!DOCTYPE html><html><body><p>probe</p><img "
           "src=\"http://sheet-probe.invalid/x.png\"></body></html>";
  }
  const Printed p = PrintToPdf(html);
  ASSERT_EQ(p.status, 0) << p.log;
  ASSERT_TRUE(p.logged);
  EXPECT_EQ(p.requests.count("http://sheet-probe.invalid/x.png"), 1u);
}

}  // namespace
}  // namespace corvane::cli
