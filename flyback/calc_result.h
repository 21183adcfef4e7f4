// What a calculation of the wizard gives back: the texts it writes, in the
// order it writes them, and the design record as the run leaves it.
//
// Calculations are pure. They read the page's box texts and the record and
// either give a CalcResult, or fail (std::nullopt) and change nothing, so the
// page keeps showing its last good results. A page applies a result by
// taking its record and then writing each text into its box, in order; each
// write raises that box's change handling, exactly as typing does.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/design_state.h"

namespace corvane::flyback {

// The texts of a page's boxes by control name, such as "Text1(0)".
using BoxTexts = std::map<std::string, std::string, std::less<>>;

struct BoxWrite {
  std::string box;
  std::string text;
  friend bool operator==(const BoxWrite&, const BoxWrite&) = default;
};

struct CalcResult {
  std::vector<BoxWrite> writes;  // in the order the calculation writes them
  DesignState state;             // the record after the run

  // The text last written into `box`, or nullptr when the run does not write it.
  const std::string* textOf(std::string_view box) const {
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
      if (it->box == box) return &it->text;
    }
    return nullptr;
  }
};

// The text of a box the calculation needs; a missing box is a programming
// error of the caller.
const std::string& TextOf(const BoxTexts& boxes, std::string_view box);

}  // namespace corvane::flyback
