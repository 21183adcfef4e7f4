/*
 * Checks how the window flow moves between its windows: which one is visible, when the program
 * counts as ended, and what a window keeps while it is hidden. Each test starts on the main window
 * of a fresh fixture, clicks controls by name, and reads the outcome from the flow and the
 * recorded messages. A host, where one is set, stands between a request to close and the end of
 * the program.
 */
#include "wizard/page_flow.h"

#include "tests/wizard/wizard_fixture.h"
#include "wizard/main_window.h"

namespace corvane::ui {
namespace {

class PageFlowTest : public WizardFixture {};

TEST_F(PageFlowTest, StartsOnTheMainWindowOnly) {
  EXPECT_EQ(flow.visible(), WindowId::Main);
  EXPECT_EQ(flow.window(WindowId::Electrical), nullptr);
}

TEST_F(PageFlowTest, EntriesWithoutActionChangeNothing) {
  for (const char* entry : {"FW", "zzkcl", "DWXXWH", "JSQ", "SL", "SYSM"}) {
    main().click(entry);
    EXPECT_EQ(flow.visible(), WindowId::Main) << entry;
    EXPECT_FALSE(flow.ended()) << entry;
  }
  EXPECT_EQ(flow.window(WindowId::Electrical), nullptr);
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(PageFlowTest, QuitEndsTheProgram) {
  main().click("FGX2");
  EXPECT_TRUE(flow.ended());
}

TEST_F(PageFlowTest, AboutBoxReturnsToTheMainWindow) {
  main().click("ABOUT");
  EXPECT_TRUE(flow.aboutOpen());
  flow.window(WindowId::About)->click("cmdOK");
  EXPECT_FALSE(flow.aboutOpen());
  EXPECT_FALSE(flow.ended());
  EXPECT_EQ(flow.visible(), WindowId::Main);
  main().click("ABOUT");
  flow.close(WindowId::About);  // its close box
  EXPECT_FALSE(flow.ended());
}

TEST_F(PageFlowTest, MainAndFlybackReturnToPageOneAsItWasLeft) {
  WindowModel& page = openWizard();
  page.type(C(E::VacMin), "90");
  const std::string result = text(page, C(E::VsMinRated));
  page.click("Command3");
  EXPECT_EQ(flow.visible(), WindowId::Main);
  flow.state().VsMax = 1;  // showing again must not recompute
  main().click("FB");
  // The same model object comes back, so a reference such as `page` stays valid while its window
  // is hidden.
  EXPECT_EQ(&page1(), &page);
  EXPECT_EQ(text(page, C(E::VacMin)), "90");
  EXPECT_EQ(text(page, C(E::VsMinRated)), result);
  EXPECT_EQ(flow.state().VsMax, 1.0f);
}

TEST_F(PageFlowTest, ClosingAnyWindowEndsTheProgram) {
  openWizard().click("Command2");
  flow.close(WindowId::Transformer);
  EXPECT_TRUE(flow.ended());
}

// A host that keeps the program running (the windows, for unsaved changes)
// leaves every window as it was, for the close box and Quit alike.
TEST_F(PageFlowTest, AHostMayKeepTheProgramRunning) {
  // Counts the questions apart from the endings, so that a refused close can be told from one that
  // never reached the host.
  struct Keeping : WindowHost {
    bool keep = true;
    int asked = 0, ends = 0;
    bool mayEnd() override {
      ++asked;
      return !keep;
    }
    void endProgram() override { ++ends; }
  } host;
  flow.setHost(&host);
  openWizard().click("Command2");
  flow.close(WindowId::Transformer);
  main().click("FGX2");
  EXPECT_EQ(host.asked, 2);
  EXPECT_EQ(host.ends, 0);
  EXPECT_FALSE(flow.ended());
  // Quit was clicked on the main window while page 2 was showing; the refusal must not bring the
  // main window forward.
  EXPECT_EQ(flow.visible(), WindowId::Transformer);
  host.keep = false;
  flow.close(WindowId::Transformer);
  EXPECT_TRUE(flow.ended());
  EXPECT_EQ(host.ends, 1);
  flow.close(WindowId::Main);  // ended: nothing is asked again
  EXPECT_EQ(host.asked, 3);
  // The host is a local of this test, but the flow belongs to the fixture and outlives it, so the
  // pointer is withdrawn before the host is destroyed.
  flow.setHost(nullptr);
}

TEST_F(PageFlowTest, MakerPageLeavesThePageUnchanged) {
  WindowModel& page = openWizard();
  const DesignState before = flow.state();
  page.click("Command4");
  EXPECT_EQ(openedFrom, std::vector<WindowId>{WindowId::Electrical});
  EXPECT_EQ(flow.state(), before);
  EXPECT_EQ(flow.visible(), WindowId::Electrical);
}

}  // namespace
}  // namespace corvane::ui
