// The display-free window: how the focus moves along the tab order and
// which focus-loss handlers run, and the text comparison its boxes use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wizard/window_model.h"

namespace corvane::ui {
namespace {

// Builds strings of 0 to 24 letters and compares each with an equal copy, with a string one
// character longer on either side, and with copies changed in a single place. The '#' is not among
// the letters used, so each changed copy really differs.
TEST(SameTextTest, TellsEveryLengthAndEveryPlaceApart) {
  for (std::size_t n = 0; n <= 24; ++n) {
    std::string a;
    for (std::size_t i = 0; i < n; ++i) a += static_cast<char>('a' + i);
    const std::string same = a;
    EXPECT_TRUE(SameText(a, same)) << n;
    EXPECT_FALSE(SameText(a, a + "x")) << n;
    EXPECT_FALSE(SameText(a + "x", a)) << n;
    for (std::size_t i = 0; i < n; ++i) {
      std::string other = a;
      other[i] = '#';
      EXPECT_FALSE(SameText(a, other)) << n << " at " << i;
    }
  }
}

// Two boxes and a button in the tab order, a third box outside it, and a
// box declared after the order was set.
class Window : public WindowModel {
 public:
  // The order names Late before that box exists, so the call order here is part of what is tested.
  explicit Window(Messages& m) : WindowModel(WindowId::Main, m) {
    for (const char* name : {"A", "B", "Outside"}) watch(addBox(name, "", true));
    addButton("Go", [] {});
    setTabOrder({"A", "Go", "B", "Late"});
    watch(addBox("Late", "", true));
  }
  std::vector<std::string> events;

 private:
  void watch(TextBox& b) {
    // Logs the focus at the moment the handler runs, which shows that it has already moved on by
    // then.
    b.onLostFocus = [this, &b] { events.push_back("left " + b.name() + ", focus on " + focused()); };
  }
};

class WindowModelTest : public testing::Test {
 protected:
  // Declared before the window, which is constructed with a reference to it.
  RecordedMessages messages;
  Window w{messages};
};

// Five tabs go A, Go, B, Late, A, Go but log four events, since the button has no handler. Going
// back wraps from A to Late.
TEST_F(WindowModelTest, TabWalksTheOrderAndEachBoxLeftRunsItsHandler) {
  EXPECT_EQ(w.focused(), "A");
  for (int i = 0; i < 5; ++i) w.tab();
  EXPECT_EQ(w.focused(), "Go");
  const std::vector<std::string> left = {"left A, focus on Go", "left B, focus on Late",
                                         "left Late, focus on A", "left A, focus on Go"};
  EXPECT_EQ(w.events, left);
  w.events.clear();
  w.backTab();
  w.backTab();
  w.backTab();
  EXPECT_EQ(w.focused(), "B");
  const std::vector<std::string> back = {"left A, focus on Late", "left Late, focus on B"};
  EXPECT_EQ(w.events, back);
}

TEST_F(WindowModelTest, FocusOutsideTheOrderOrOnItselfChangesNothing) {
  w.focus("B");
  w.events.clear();
  // The box that already has the focus, one outside the order, an unknown name and an empty name
  // are all ignored.
  for (const char* control : {"B", "Outside", "Missing", ""}) w.focus(control);
  EXPECT_EQ(w.focused(), "B");
  EXPECT_TRUE(w.events.empty());
  w.click("Go");
  EXPECT_EQ(w.focused(), "Go");
  EXPECT_EQ(w.events, std::vector<std::string>{"left B, focus on Go"});
}

// Late has the focus before the reset, yet no event for leaving it appears. The tab afterwards
// shows that the handlers are still attached.
TEST_F(WindowModelTest, ResetPutsTheFocusOnTheFirstControlWithoutHandlers) {
  w.focus("Late");
  w.events.clear();
  w.reset();
  EXPECT_EQ(w.focused(), "A");
  EXPECT_TRUE(w.events.empty());
  w.tab();
  EXPECT_EQ(w.events, std::vector<std::string>{"left A, focus on Go"});
}

}  // namespace
}  // namespace corvane::ui
