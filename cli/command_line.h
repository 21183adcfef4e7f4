// The whole program corvane-cli: its commands, options, files and exit codes.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::cli {

// The whole program: runs the command line `args` (without the program
// name) and gives the exit code: 0 when every walk reached page 4 complete,
// 1 when a gate refused or a calculation could not complete, 2 for a usage
// error.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const char* Usage();
// A part as --core and --material take it (key "core" or "material"): its
// catalogue name, or an empty text for none; a name the catalogue does not
// know is a UsageError naming the closest ones.
std::string CheckedPartName(std::string_view key, const std::string& name);
// "corvane-cli 1.0.0".
const char* Version();

}  // namespace corvane::cli
