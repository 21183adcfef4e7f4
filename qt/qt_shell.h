// Puts the page flow on the screen: one Qt window per window model, created
// at its first showing and centred then, modal message boxes, the maker's
// web page through the desktop, and the end of the program.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "qt/views.h"
#include "wizard/page_flow.h"

namespace corvane::ui {

// A modal box with the application's title as caption and an OK button only.
class QtMessages : public Messages {
 public:
  void show(std::string_view text) override;
  static constexpr const char* kTitle = "Corvane";
};

// One request to the desktop to open the maker's web page; it does not wait
// and ignores the answer.
void OpenMakerPageOnDesktop(WindowId owner);

class QtShell : public WindowHost {
 public:
  explicit QtShell(PageFlow& flow);
  ~QtShell() override;

  void showWindow(WindowId id) override;
  void hideWindow(WindowId id) override;
  void showModal(WindowId id) override;
  bool mayEnd() override { return !confirmEnd || confirmEnd(); }
  void endProgram() override;

  // What ending the program does; the program quits the event loop at once.
  std::function<void()> onEnd;
  // Asked before a close ends the program; none ends it at once.
  std::function<bool()> confirmEnd;

  // The Qt window of a window model, or nullptr before its first showing.
  QWidget* view(WindowId id);

 private:
  PageFlow& flow_;
  std::array<std::unique_ptr<TopLevelView>, 6> views_;
  QPointer<QDialog> about_;
};

}  // namespace corvane::ui
