// corvane-cli: the flyback wizard from the command line.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/standard_output.h"
#include "core/atomic_file.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // A file-size limit then fails a write with EFBIG, which the program
  // reports, instead of killing it with the old file's temporary left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  // Ctrl+C, SIGTERM and SIGHUP remove the temporaries of unfinished files
  // before the program ends of the signal.
  corvane::RemoveTemporariesOnSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  corvane::cli::DescriptorOutput standardOutput(1);
  std::ostream out(&standardOutput);
  return corvane::cli::RunCommandLine(args, out, std::cerr);
}
