// The one way a window tells the designer something: a modal box with an OK
// button. The Qt windows show it; tests and the batch calculator record it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::ui {

class Messages {
 public:
  virtual ~Messages() = default;
  // Returns when the designer has pressed OK.
  virtual void show(std::string_view text) = 0;
};

class RecordedMessages : public Messages {
 public:
  void show(std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

}  // namespace corvane::ui
