// The outputs of walks: JSON, a readable report, the key tables and CSV rows.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/analysis_output.h"
#include "cli/keys.h"
#include "wizard/analysis_settings.h"

namespace corvane::cli {

// Outputs. Texts are written exactly, with bytes that are not UTF-8 replaced
// by U+FFFD so that every output stays valid UTF-8.
std::string JsonString(std::string_view text);  // quoted and escaped
// With `analysis` (--analysis), the physical analysis of the design with
// those settings too: its figures in "values" after the pages' keys, and its
// member "analysis" (cli/analysis_output.h).
void WriteJson(std::ostream& out, const Design& design, const ui::AnalysisSettings* analysis = nullptr);
// The parts a design names with their figures, as a JSON object, and as
// the lines of the readable report; a design that names none has neither.
std::string PartsJson(const ui::PartChoice& parts);
std::vector<std::string> PartsLines(const ui::PartChoice& parts);
void WriteReport(std::ostream& out, const Design& design, const ui::AnalysisSettings* analysis = nullptr);
// With `analysis`, the analysis's settings and figures after the parts.
void WriteKeys(std::ostream& out, bool analysis = false);
void WriteKeysJson(std::ostream& out, bool analysis = false);

// The number a box's text reads as: the strict conversion the calculations
// use, of the text without its trailing line end ("7.8\r\n" reads as 7.8);
// empty for a text that is no number ("CCM", "abc", "").
std::optional<double> ValueOf(std::string_view text);
// The text without one trailing "\r\n", "\n" or "\r".
std::string_view WithoutLineEnd(std::string_view text);
// The shortest JSON number that reads back as exactly `value` (finite).
std::string JsonNumber(double value);

// The JSON object of every key of a design, inputs and results, each as
// {"text": …, "value": …, "unit": …}, one per line after `indent`.
std::string JsonValues(const Design& design, std::string_view indent);

// The sweep's CSV, one record per physical line.
//   Columns::Keys (the default): "swept" (the value of the swept key), one
//   column per key (AllKeys(): inputs and results, named by key), the
//   messages joined with " | ", then "feasible": 1 when the design is a
//   feasible candidate of a design search (search::Feasible: page 4
//   reached, every calculation complete, no message shown), else 0. A cell is the text without its trailing
//   line end, any other line break written as the two characters \n, and a text that a spreadsheet would run
//   as a formula (starting with "=", "@", or a
//   "+" or "-" that does not begin a number) prefixed with "'".
//   Columns::Exact: the swept key, one column per box named window.control
//   with the boxes' exact texts (line ends quoted), then the messages.
// Pages a walk did not reach give empty cells. The rows are pure functions
// of their point, safe to call from any thread.
enum class Columns { Keys, Exact };
inline constexpr const char* kSweptColumn = "swept";
// The column of a varied key in a grid's CSV: "swept_vac".
std::string GridColumn(const Key& key);
std::string GridColumn(std::string_view name);  // of a key or a part
std::string CsvField(std::string_view text);    // RFC 4180 quoting only
std::string CsvCell(std::string_view text);     // one line, guarded, quoted
// CsvCell(text) appended to `out`, without a temporary for a plain text.
void AppendCsvCell(std::string& out, std::string_view text);
std::string CsvHeader(const Key& key, Columns columns);
// The same with the swept key's column of Columns::Keys named `swept` in
// place of "swept" (a grid names each varied key's column "swept_KEY", so
// that no name stands twice beside the key columns).
std::string CsvHeader(const Key& key, Columns columns, std::string_view swept);
// The same for the swept key or part `name`.
// With `analysis` (key columns only), the analysis's columns follow the
// sweep's own (AnalysisCsvHeader), and each row's cells of the design
// analysed with those settings.
std::string CsvHeader(std::string_view name, Columns columns, std::string_view swept, bool analysis = false);
std::string CsvRow(const std::string& value, const Design& design, Columns columns,
                   const ui::AnalysisSettings* analysis = nullptr);
// The same row appended to `out`, by a writer that keeps each page's cells
// while the page's number stays (Design::pageStamps): a sweep of a later
// page's key formats only the pages its points walk. One writer serves one
// thread. With `analysis`, append gives the number of the row's failed
// physical checks (0 without). The feasible column judges the physical
// checks with the analysis's settings, else with `settings` (those the
// command line and the design file gave), else with the design's own.
class CsvRowWriter {
 public:
  explicit CsvRowWriter(Columns columns, const ui::AnalysisSettings* analysis = nullptr,
                        const ui::AnalysisSettings* settings = nullptr)
      : columns_(columns), analysis_(analysis), settings_(settings) {}
  std::size_t append(std::string& out, std::string_view value, const Design& design);

 private:
  // The cells of page p, each after its comma.
  void appendPage(std::string& out, std::size_t p, const Design& design) const;

  Columns columns_;
  const ui::AnalysisSettings* analysis_;
  const ui::AnalysisSettings* settings_;
  AnalysisCsvWriter analysisCells_;
  std::array<std::uint64_t, flyback::kPageCount> stamps_{};
  std::array<std::string, flyback::kPageCount> cells_;
};
// The key columns of Columns::Keys, each after a comma: every key, the
// messages and "feasible"; and a design's cells in them.
inline constexpr const char* kFeasibleColumn = "feasible";
std::string CsvKeyHeader();
std::string CsvKeyCells(const Design& design);
void WriteCsvHeader(std::ostream& out, const Key& key, Columns columns = Columns::Keys);
void WriteCsvRow(std::ostream& out, const std::string& value, const Design& design,
                 Columns columns = Columns::Keys);

}  // namespace corvane::cli
