// The physical analysis on the command line (--analysis): its figures as
// keys of their own role beside the pages' keys, in the JSON values, the
// readable report, the keyed sweep CSV and the key tables; its settings as
// inputs; its failed checks under --strict.
#pragma once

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

// The rows `keys --analysis` adds: the settings (role "analysis input")
// and the figures (role "analysis"), as text rows of seven cells
// (key, page, box, label, unit, default, role) or JSON objects.
std::vector<std::vector<std::string>> AnalysisKeyRows();
void WriteAnalysisKeysJson(std::ostream& out);

// "3 physical checks failed: …" for --strict; empty when none failed.
std::string FailedChecksLine(const flyback::analysis::Analysis& a);

}  // namespace corvane::cli
