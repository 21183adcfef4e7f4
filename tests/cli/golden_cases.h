// The command lines of the recorded outputs (tests/cli/golden/cases.txt):
// one a line, its arguments separated by tabs, with \t, \r, \n and \\ for a
// tab, a carriage return, a line end and a backslash inside an argument.
#pragma once

#include <string>
#include <vector>

namespace corvane::cli::testing {

inline std::vector<std::string> GoldenCaseArgs(const std::string& line) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      args.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char e = line[++i];
      args.back() += e == 't' ? '\t' : e == 'r' ? '\r' : e == 'n' ? '\n' : e;
    } else {
      args.back() += c;
    }
  }
  return args;
}

}  // namespace corvane::cli::testing
