// The problems of a walked design, each naming its page and the field to
// blame: a calculation whose last run did not complete (or was skipped for
// an empty box), a Next that refused. Worded from the rows of the
// calculations' table and from the page itself, for every page alike.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "flyback/calculations.h"
#include "wizard/page_flow.h"
#include "wizard/page_support.h"
#include "wizard/window_model.h"

namespace corvane::ui {

// The last outcome of each calculation of the page being walked.
class LastOutcomes : public CalcLog {
 public:
  void record(WindowId, const CalcOutcome& outcome) override { last_[outcome.calc] = outcome; }
  // The last outcome of the row `calc` (its place in flyback::calc::kAll).
  const std::optional<CalcOutcome>& of(std::size_t calc) const { return last_[calc]; }
  void clear() { last_ = {}; }

 private:
  std::array<std::optional<CalcOutcome>, flyback::calc::kCount> last_;
};

// The page's calculations whose last run did not complete, in the order of
// the calculations' table.
void AddProblems(WindowId page, const WindowModel& w, const LastOutcomes& log,
                 std::vector<std::string>& problems);
// The same for a page walked without its window (wizard/loss_direct.h),
// whose calculations are never skipped.
void AddProblems(WindowId page, std::nullptr_t, const LastOutcomes& log, std::vector<std::string>& problems);

// Why the Next button of the wizard page `w` kept the walk on it.
std::string GateProblem(const WizardPage& w);

}  // namespace corvane::ui
