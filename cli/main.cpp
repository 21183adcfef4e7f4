// corvane-cli: the flyback wizard from the command line.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // A file-size limit then fails a write with EFBIG, which the program
  // reports, instead of killing it with the old file's temporary left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return corvane::cli::RunCommandLine(args, std::cout, std::cerr);
}
