// The physical analysis on the command line (--analysis): its figures as
// keys of their own role beside the pages' keys, in the JSON values, the
// readable report, the keyed sweep CSV and the key tables; its settings as
// inputs; its failed checks under --strict.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "flyback/analysis.h"
#include "wizard/analysis_settings.h"
#include "wizard/design_analysis.h"
#include "wizard/walk.h"

namespace corvane::cli {

// The roles the key tables give them.
inline constexpr const char* kAnalysisInputRole = "analysis input";
inline constexpr const char* kAnalysisRole = "analysis";

// The analysis of a walk's design with the settings the command line and
// the design file gave (and the parts the design names).
flyback::analysis::Analysis AnalysisOf(const ui::Design& design, const ui::AnalysisSettings& settings);

// The members the JSON's "values" object gains, each after ",\n    ": the
// settings with their texts, then every figure: {"text": …, "value": …,
// "unit": …}, with "reason" for one not available.
void WriteAnalysisValues(std::ostream& out, const flyback::analysis::Analysis& a,
                         const ui::AnalysisSettings& settings);
// The JSON member "analysis" (without a comma): the settings, the core and
// material, every check row with its verdict, value, limit and text, the
// notes, and each figure's method and reference.
void WriteAnalysisMember(std::ostream& out, const ui::Design& design, const flyback::analysis::Analysis& a,
                         const ui::AnalysisSettings& settings);
// The readable report's section.
void WriteAnalysisReport(std::ostream& out, const ui::Design& design, const flyback::analysis::Analysis& a,
                         const ui::AnalysisSettings& settings);

// The keyed CSV's columns after the pages' keys: each setting, then every
// figure but the notes ("checks" joins the failed checks' reasons with
// " | "); each as ",name". A cell is the figure as `text` gives it, empty
// when not available.
const std::string& AnalysisCsvHeader();
void AppendAnalysisCsvCells(std::string& out, const flyback::analysis::Analysis& a,
                            const ui::AnalysisSettings& settings);

// The same cells by a writer that keeps each number's text while its value
// stays the same to the bit from one row to the next (along a sweep of page
// 4's Vac the figures of the low line, the surge load, the gap, the
// resistances at 100 °C, the leakage and the stresses do), each failed
// check's text while its value and limit stay, and the settings' cells
// while their texts stay, equal to
// AppendAnalysisCsvCells character for character (differential test). One
// writer serves one thread.
class AnalysisCsvWriter {
 public:
  void append(std::string& out, const flyback::analysis::Analysis& a, const ui::AnalysisSettings& settings);

 private:
  struct Kept {
    std::uint64_t bits = 0;
    std::uint8_t size = 0;  // 0: nothing kept
    char text[31] = {};
  };
  struct KeptCheck {
    flyback::analysis::CheckResult result;
    std::string text;
    bool valid = false;
  };
  std::array<Kept, flyback::analysis::kQuantityCount> kept_{};
  std::array<KeptCheck, flyback::analysis::kCheckCount> checks_{};
  // The settings' cells while their texts stay.
  bool settingsKept_ = false;
  std::array<std::string, ui::AnalysisSettings::kCount> settingsGiven_;
  std::string settingCells_;
};

// The rows `keys --analysis` adds: the settings (role "analysis input")
// and the figures (role "analysis"), as text rows of seven cells
// (key, page, box, label, unit, default, role) or JSON objects.
std::vector<std::vector<std::string>> AnalysisKeyRows();
void WriteAnalysisKeysJson(std::ostream& out);

// "3 physical checks failed: …" for --strict; empty when none failed.
std::string FailedChecksLine(const flyback::analysis::Analysis& a);

}  // namespace corvane::cli
