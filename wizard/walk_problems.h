// The problems of a walked design, each naming its page and the field to
// blame: a calculation whose last run did not complete, a page left with an
// empty box, a Next that refused.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "wizard/page_flow.h"
#include "wizard/page_support.h"
#include "wizard/window_model.h"

namespace corvane::ui {

// The Next button of a wizard page; nullptr for page 4, which has none.
const char* NextButton(WindowId page);

// The last outcome of each calculation of the page being walked.
class LastOutcomes : public CalcLog {
 public:
  void record(WindowId, const CalcOutcome& outcome) override {
    last_[static_cast<std::size_t>(outcome.calc)] = outcome;
  }
  const std::optional<CalcOutcome>& of(Calculation c) const { return last_[static_cast<std::size_t>(c)]; }
  void clear() { last_ = {}; }

 private:
  std::array<std::optional<CalcOutcome>, 7> last_;
};

// The page's calculations whose last run did not complete, in the order the
// page runs them.
void AddProblems(WindowId page, const WindowModel& w, const LastOutcomes& log,
                 std::vector<std::string>& problems);

// Why the Next button of `page` kept the walk on it.
std::string GateProblem(WindowId page, const WindowModel& w, const PageFlow& flow,
                        const std::vector<std::string>& messages);

}  // namespace corvane::ui
