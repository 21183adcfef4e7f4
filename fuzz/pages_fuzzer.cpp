// The wizard's windows without a display, driven by arbitrary bytes decoded
// into a designer's actions: texts typed or pasted into a box of the window
// that takes input, focus moves by click and by Tab, clicks on buttons, menu
// entries and labels, and closing the About box or a window. After every
// action the session's invariants are checked (fuzz/session_driver.h); a
// closed program starts a new session on the remaining bytes.
//
// With CORVANE_FUZZ_TRACE set, every action is printed as it runs, which
// turns a crashing input into the sequence of actions that reproduces it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/byte_choices.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/session_driver.h"

namespace {

using corvane::fuzz::ByteChoices;

// Enough for every path through the pages, and short enough that the
// fuzzer keeps its pace.
constexpr int kMaxActions = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool trace = std::getenv("CORVANE_FUZZ_TRACE") != nullptr;
  ByteChoices choices(data, size);
  auto begin = [] {
    auto s = std::make_unique<corvane::session::Session>();
    if (trace) {
      std::fprintf(stderr, "new session\n");
      s->trace = [](const std::string& line) { std::fprintf(stderr, "  %s\n", line.c_str()); };
    }
    return s;
  };
  auto session = begin();
  for (int n = 0; n < kMaxActions && !choices.exhausted(); ++n) {
    if (session->ended()) session = begin();
    const std::string problem = session->step(choices);
    if (!problem.empty()) corvane::fuzz::Fail(problem + "\nafter the actions\n" + session->log());
  }
  return 0;
}
