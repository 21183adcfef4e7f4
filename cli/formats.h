// The outputs of walks: JSON, a readable report, the key tables and CSV rows.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/walk.h"

namespace corvane::cli {

// Outputs. Texts are written exactly, with bytes that are not UTF-8 replaced
// by U+FFFD so that every output stays valid UTF-8.
std::string JsonString(std::string_view text);  // quoted and escaped
void WriteJson(std::ostream& out, const Design& design);
void WriteReport(std::ostream& out, const Design& design);
void WriteKeys(std::ostream& out);
void WriteKeysJson(std::ostream& out);

// The swept value, one column per box of the JSON named window.control, then
// the messages joined with " | ". Pages a walk did not reach give empty cells.
std::string CsvField(std::string_view text);
void WriteCsvHeader(std::ostream& out, const Key& key);
void WriteCsvRow(std::ostream& out, const std::string& value, const Design& design);

}  // namespace corvane::cli
