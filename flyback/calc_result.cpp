/*
 * Finds a box's text by name, throwing if absent; the reference points into the caller's map.
 */
#include "flyback/calc_result.h"

#include <stdexcept>

namespace corvane::flyback {

const std::string& TextOf(const BoxTexts& boxes, std::string_view box) {
  auto it = boxes.find(box);
  if (it == boxes.end()) throw std::logic_error("no box named " + std::string(box));
  return it->second;
}

}  // namespace corvane::flyback
