// Choices for a session read from the fuzzer's input: one byte a choice (two
// for more than 256 options), a text as a byte that picks an edge text or
// gives the length of the raw bytes that follow. Past the end every choice
// is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/session_driver.h"

namespace corvane::fuzz {

class ByteChoices : public corvane::session::Choices {
 public:
  ByteChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool exhausted() const { return at_ >= size_; }

  std::size_t pick(std::size_t count) override {
    std::size_t value = next();
    if (count > 256) value = value << 8 | next();
    return value % count;
  }

  std::string text() override {
    const std::uint8_t selector = next();
    if (selector < 128) return session::EdgeTexts()[selector % session::EdgeTexts().size()];
    std::string raw;
    for (std::size_t n = selector % 24; n > 0 && !exhausted(); --n) raw.push_back(static_cast<char>(next()));
    return raw;
  }

 private:
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace corvane::fuzz
