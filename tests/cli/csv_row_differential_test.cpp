// The CSV row against a straightforward reference built cell by cell from
// CsvCell and CsvField: every character equal, for real walks over random
// settings and for made-up designs whose texts hold every character that a
// cell quotes, flattens, guards or mends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/analysis_output.h"
#include "cli/formats.h"
#include "cli/keys.h"
#include "search/verdict.h"
#include "wizard/parts.h"

namespace corvane::cli {
namespace {

std::string JoinedMessages(const Design& design) {
  std::string joined;
  for (std::size_t i = 0; i < design.messages.size(); ++i) {
    if (i > 0) joined += " | ";
    joined += design.messages[i];
  }
  return joined;
}

std::string ReferenceRow(const std::string& value, const Design& design, Columns columns,
                         const ui::AnalysisSettings& settings = {}) {
  std::string out;
  if (columns == Columns::Exact) {
    out = CsvField(value);
    for (std::size_t p = 0; p < kPages.size(); ++p) {
      for (std::size_t i = 0; i < PageBoxes()[p].size(); ++i) {
        out += ',';
        if (design.reached[p]) out += CsvField(design.texts[p][i]);
      }
      if (kPages[p] == ui::WindowId::Loss) {
        out += ',';
        if (design.reached[p]) out += CsvField(design.mode);
      }
    }
    return out + ',' + CsvField(JoinedMessages(design)) + '\n';
  }
  out = CsvCell(value);
  for (const Key* k : AllKeys()) {
    out += ',';
    if (const std::string* text = design.text(*k)) out += CsvCell(*text);
  }
  // A design is feasible when complete, without messages, and no check of
  // its physical analysis fails (with the analysis's settings the sweep gave).
  ui::AnalysisChoice choice;
  choice.settings = settings;
  const bool feasible =
      design.complete() && design.messages.empty() && search::AnalysisOf(design, choice).failedChecks() == 0;
  return out + ',' + CsvCell(JoinedMessages(design)) + ',' + (feasible ? "1" : "0") + '\n';
}

// The analysis's cells cell by cell: each setting's text, then each figure
// but the notes as `text` gives it, empty when not available.
std::string ReferenceAnalysisCells(const Design& design, const ui::AnalysisSettings& settings) {
  namespace fa = flyback::analysis;
  const fa::Analysis a = AnalysisOf(design, settings);
  std::string out;
  for (std::size_t i = 0; i < fa::kSettingCount; ++i) out += ',' + CsvCell(settings.text(i));
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    if (q.id != fa::Quantity::Notes) out += ',' + CsvCell(a.text(q.id));
  }
  return out;
}

// Pieces a random text is made of: numbers, signs, formula starts, line
// ends, commas, quotes, multibyte and broken UTF-8.
const std::vector<std::string> kPieces = {"",  "0",  "3.13", "-5", "+3",   "-2e-3", "1E-05",    "-",  "+",
                                          "=", "@",  "x",    "A1", ",",    "\"",    "\r",       "\n", "\r\n",
                                          " ", "\t", "µ",    "Ω",  "\xff", "\xc3",  "\xe2\x82", "|",  "'"};

std::string RandomText(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> count(0, 4), piece(0, kPieces.size() - 1);
  std::string text;
  for (std::size_t n = count(random); n > 0; --n) text += kPieces[piece(random)];
  return text;
}

void ExpectSameRows(const std::string& value, const Design& design) {
  for (const Columns columns : {Columns::Keys, Columns::Exact}) {
    ASSERT_EQ(CsvRow(value, design, columns), ReferenceRow(value, design, columns))
        << "swept value '" << value << "'";
  }
}

TEST(CsvRowDifferential, MadeUpDesignsGiveTheReferenceRow) {
  std::mt19937 random(20261224);
  std::bernoulli_distribution half(0.5);
  std::uniform_int_distribution<int> messages(0, 3);
  for (int n = 0; n < 20'000; ++n) {
    Design design;
    for (std::size_t p = 0; p < kPages.size(); ++p) {
      design.reached[p] = half(random);
      if (!design.reached[p]) continue;
      for (std::size_t i = 0; i < PageBoxes()[p].size(); ++i) design.texts[p].push_back(RandomText(random));
    }
    if (design.reached[kPages.size() - 1]) design.mode = RandomText(random);
    for (int m = messages(random); m > 0; --m) design.messages.push_back(RandomText(random));
    ExpectSameRows(RandomText(random), design);
  }
}

// A cell is read eight characters at a time: a character that a cell
// quotes or mends at any place of a long text, and long plain texts, come
// out as CsvCell has them.
TEST(CsvRowDifferential, LongCellsGiveTheReferenceCell) {
  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> plain(0x20, 0x7e);
  for (std::size_t length = 1; length <= 40; ++length) {
    for (const std::string odd : {",", "\"", "\r", "\n", "\xc3\xa9", "\xff", "\x80", "+", "="}) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
          char c = static_cast<char>(plain(random));
          if (c == ',' || c == '"') c = 'x';
          text += c;
        }
        const std::string plainText = text;
        text.insert(at, odd);
        for (const std::string& t : {plainText, text}) {
          std::string out = "a";
          AppendCsvCell(out, t);
          ASSERT_EQ(out, "a" + CsvCell(t)) << "text '" << t << "'";
        }
      }
    }
  }
}

TEST(CsvRowDifferential, WalksOverRandomSettingsGiveTheReferenceRow) {
  std::mt19937 random(1224);
  const auto& keys = AllKeys();
  std::vector<const Key*> inputs;
  for (const Key* k : keys) {
    if (k->role == flyback::Role::Input) inputs.push_back(k);
  }
  ASSERT_FALSE(inputs.empty());
  std::uniform_int_distribution<std::size_t> which(0, inputs.size() - 1);
  std::uniform_real_distribution<double> scale(-2.0, 4.0);
  std::bernoulli_distribution odd(0.1);
  ui::Walker walker;
  for (int n = 0; n < 2'000; ++n) {
    const Key* key = inputs[which(random)];
    const double base = ValueOf(key->defaultText).value_or(1.0);
    const std::string text = odd(random) ? RandomText(random) : ShortText(base * scale(random));
    ExpectSameRows(text, walker.run({{key, text}}));
  }
}

// A sweep's row writer keeps each page's cells while the walker keeps the
// page's number: along sweeps of keys of every page (each point's walk
// going back over the first pages, or walking them all again to the same
// or to other texts), with odd texts and other settings between them,
// every row is the reference row of its design.
// The same with the analysis's columns, whose writer keeps the texts of
// the figures, checks and settings that stay from row to row: along sweeps
// of every page's keys, on no part or on catalogue cores and materials (a
// thermal balance or a runaway, saturation), the analysis's settings
// changed between sweeps (a current-density limit that the windings meet,
// texts that are no numbers), every row the reference.
TEST(CsvRowDifferential, AWriterKeepingTheAnalysisCellsAlongSweepsGivesTheReferenceRow) {
  std::mt19937 random(20261226);
  std::vector<const Key*> inputs;
  for (const Key* k : AllKeys()) {
    if (k->role == flyback::Role::Input) inputs.push_back(k);
  }
  const std::vector<ui::PartChoice> parts = {
      {}, {"ETD 29/16/10", "N87"}, {"ETD 34/17/11", "N97"}, {"E 25/13/7", "3C95"}, {"", "N87"}};
  const std::vector<std::pair<std::string, std::string>> settingTexts = {
      {"j_limit", "60"},  {"j_limit", "25"},      {"clamp_ratio", "1.2"},         {"t_ambient", "25"},
      {"t_ambient", "x"}, {"insulation", "0.5"},  {"winding_order", "P/2-S-P/2"}, {"clamp_ratio", "0.9"},
      {"j_limit", "-1"},  {"insulation", "1e-30"}};
  std::uniform_int_distribution<std::size_t> which(0, inputs.size() - 1), part(0, parts.size() - 1),
      setting(0, settingTexts.size() - 1), count(0, 3);
  std::uniform_real_distribution<double> scale(0.2, 3.0);
  std::bernoulli_distribution odd(0.05), same(0.2);
  ui::Walker walker;
  ui::AnalysisSettings settings;
  CsvRowWriter writer(Columns::Keys, &settings);
  std::size_t rows = 0, withChecks = 0;
  for (int sweep = 0; sweep < 80; ++sweep) {
    settings = {};
    for (std::size_t n = count(random); n > 0; --n) {
      const auto& [key, text] = settingTexts[setting(random)];
      settings.set(key, text);
    }
    const ui::PartChoice chosen = parts[part(random)];
    const Key* key = sweep % 2 ? FindKey("vac") : inputs[which(random)];
    const double base = ValueOf(key->defaultText).value_or(1.0) * scale(random);
    std::string text = ShortText(base);
    for (int i = 0; i < 60; ++i) {
      if (!same(random)) text = odd(random) ? RandomText(random) : ShortText(base * (1 + 0.001 * i));
      const std::vector<Setting> point = ui::WithParts(chosen, {{key, text}});
      const Design& design = walker.run(chosen, point);
      std::string row = "x";
      writer.append(row, text, design);
      const std::string plain = ReferenceRow(text, design, Columns::Keys, settings);
      ASSERT_EQ(row,
                "x" + plain.substr(0, plain.size() - 1) + ReferenceAnalysisCells(design, settings) + '\n')
          << key->key << " = '" << text << "', sweep " << sweep << ", point " << i << ", core '"
          << chosen.core << "'";
      ++rows;
      withChecks += AnalysisOf(design, settings).failedChecks() > 0;
    }
  }
  EXPECT_EQ(rows, 80u * 60u);
  EXPECT_GT(withChecks, rows / 4);
}

TEST(CsvRowDifferential, AWriterKeepingPagesCellsAlongSweepsGivesTheReferenceRow) {
  std::mt19937 random(20261225);
  std::vector<const Key*> inputs;
  for (const Key* k : AllKeys()) {
    if (k->role == flyback::Role::Input) inputs.push_back(k);
  }
  std::uniform_int_distribution<std::size_t> which(0, inputs.size() - 1);
  std::uniform_real_distribution<double> scale(0.2, 3.0);
  std::bernoulli_distribution odd(0.05), other(0.3);
  ui::Walker walker;
  CsvRowWriter keys(Columns::Keys), exact(Columns::Exact);
  std::size_t kept = 0;
  for (int sweep = 0; sweep < 60; ++sweep) {
    const Key* key = inputs[which(random)];
    std::vector<Setting> fixed;
    if (other(random)) {
      const Key* o = inputs[which(random)];
      fixed.push_back({o, ShortText(ValueOf(o->defaultText).value_or(1.0) * scale(random))});
    }
    const double base = ValueOf(key->defaultText).value_or(1.0) * scale(random);
    for (int i = 0; i < 100; ++i) {
      std::vector<Setting> point = fixed;
      const std::string text = odd(random) ? RandomText(random) : ShortText(base * (1 + 0.001 * i));
      point.push_back({key, text});
      const auto rowsAreTheReference = [&](const Design& design) {
        for (auto [writer, columns] : {std::pair{&keys, Columns::Keys}, std::pair{&exact, Columns::Exact}}) {
          std::string row = "x";
          writer->append(row, text, design);
          ASSERT_EQ(row, "x" + ReferenceRow(text, design, columns))
              << key->key << " = '" << text << "', sweep " << sweep << ", point " << i;
        }
      };
      const Design& design = walker.run(point);
      rowsAreTheReference(design);
      if (i % 10 == 0) {
        // The same point walked again keeps every page's number.
        const std::array<std::uint64_t, flyback::kPageCount> before = design.pageStamps;
        const Design& again = walker.run(point);
        for (std::size_t p = 0; p < kPages.size(); ++p) kept += again.pageStamps[p] == before[p];
        rowsAreTheReference(again);
      }
    }
  }
  EXPECT_EQ(kept, 60u * 10u * kPages.size());
}

}  // namespace
}  // namespace corvane::cli
