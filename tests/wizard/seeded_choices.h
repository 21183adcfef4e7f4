// What the randomized tests of the pages share: a designer's choices drawn
// from a seeded generator (each test gives its own texts), and the seeds and
// counts they take from the environment to run longer or otherwise.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <random>

#include "fuzz/session_driver.h"

namespace corvane::session {

// The number in the environment variable `name`, else `fallback`.
inline std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  if (!value || !*value) return fallback;
  return std::strtoull(value, nullptr, 10);
}

class SeededChoices : public Choices {
 public:
  explicit SeededChoices(std::uint64_t seed) : random_(seed) {}
  std::size_t pick(std::size_t count) override {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }

 private:
  std::mt19937_64 random_;
};

}  // namespace corvane::session
