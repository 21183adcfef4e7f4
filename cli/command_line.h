// The whole program corvane-cli: its commands, options, files and exit codes.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::cli {

// The whole program: runs the command line `args` (without the program
// name) and gives the exit code: 0 when every walk reached page 4 complete,
// 1 when a gate refused or a calculation could not complete, 2 for a usage
// error.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const char* Usage();
// "corvane-cli 1.0.0".
const char* Version();

}  // namespace corvane::cli
