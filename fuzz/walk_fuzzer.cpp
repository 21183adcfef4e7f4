// The batch walk on pages created once (ui::Walker) against the plain walk
// on a new flow (ui::RunDesign) on arbitrary bytes: each input gives a few
// designs walked one after another by the same walker, each either drawn
// as a designer would give it (fuzz/walk_compare.h) or any texts for any
// input fields, and now and then with the first pages of the design before
// (which the walker goes back to instead of walking). Every box text, the mode, every message and problem
// must be the plain walk's, byte for byte, both from the walker that runs
// page 4 directly (DirectLossPage) and from one that runs it through the
// page's handlers.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/byte_choices.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/walk_compare.h"

namespace {

using corvane::fuzz::ByteChoices;
using corvane::ui::Setting;

std::vector<Setting> AnySettings(ByteChoices& choices) {
  const auto& fields = corvane::session::InputFields();
  std::vector<Setting> settings;
  for (std::size_t n = choices.pick(16); n > 0 && !choices.exhausted(); --n) {
    settings.push_back({fields[choices.pick(fields.size())], choices.text()});
  }
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteChoices choices(data, size);
  corvane::ui::Walker walker;
  corvane::ui::Walker handlers;
  handlers.setDirect(false);
  std::vector<Setting> settings;
  for (int design = 0; design < 4 && !choices.exhausted(); ++design) {
    std::vector<Setting> fresh =
        choices.pick(2) ? corvane::session::DesignSettings(choices) : AnySettings(choices);
    settings = design > 0 && choices.pick(2)
                   ? corvane::session::SameFirstPages(settings, fresh, 1 + choices.pick(4))
                   : std::move(fresh);
    const corvane::ui::Design plain = corvane::ui::RunDesign(settings);
    for (corvane::ui::Walker* w : {&walker, &handlers}) {
      const std::string difference = corvane::session::FirstDifference(w->run(settings), plain);
      corvane::fuzz::Require(difference.empty(), [&] {
        return "design " + std::to_string(design + 1) + " of the input (" +
               (w == &walker ? "page 4 direct" : "page 4 by its handlers") +
               "):" + corvane::session::Described(settings) + "\n" + difference;
      });
    }
  }
  return 0;
}
