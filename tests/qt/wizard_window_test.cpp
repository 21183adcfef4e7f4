// The whole wizard through its real windows: the typical run from the main
// window to the loss budget, and each page's checks, messages and moves.
#include <QLabel>
#include <QTest>

#include "tests/qt/widget_harness.h"
#include "tests/support/typical_texts.h"

namespace corvane::ui {

using corvane::testing::TypicalTextOf;

// The tests start from the typical design, change a figure or two with real keys and compare the
// shown texts. Each builds its own harness, so no typed value or recorded message carries over to
// the next test or data row.
class WizardWindowTest : public QObject {
  Q_OBJECT

 private:
  static bool walkTo(WidgetHarness& h, int page) { return h.walkTo(page); }

  // A failed check returns from this helper alone: the calling test goes on to its next page and
  // is still reported as failed. The box name serves as the message when a box is not found.
  static void expectTexts(WidgetHarness& h, WindowId id,
                          const std::vector<std::pair<const char*, const char*>>& texts) {
    for (const auto& [box, text] : texts) {
      QLineEdit* edit = h.box(id, box);
      QVERIFY2(edit, box);
      QCOMPARE(edit->text(), QString(text));
    }
  }

  // Tab moves the focus out of the box, which is what sets off the checks that wait for leaving
  // it.
  static void leaveByTab(QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Tab); }

 private slots:
  void typicalRunShowsEveryFigure() {
    WidgetHarness h;
    // Walking to page 4 opens the three pages before it as well. Their boxes are read below
    // although those windows are hidden by then.
    QVERIFY(walkTo(h, 4));
    expectTexts(h, WindowId::Electrical,
                {{C(E::VsMax), TypicalTextOf(E::VsMax)},
                 {C(E::VsMinRated), TypicalTextOf(E::VsMinRated)},
                 {C(E::VsMinSurge), TypicalTextOf(E::VsMinSurge)},
                 {C(E::IoRated), TypicalTextOf(E::IoRated)},
                 {C(E::IoSurge), TypicalTextOf(E::IoSurge)}});
    expectTexts(h, WindowId::Transformer,
                {{C(T::N1), TypicalTextOf(T::N1)},
                 {C(T::N2), TypicalTextOf(T::N2)},
                 {C(T::N3), TypicalTextOf(T::N3)},
                 {C(T::NMin), TypicalTextOf(T::NMin)},
                 {C(T::NMax), TypicalTextOf(T::NMax)},
                 {C(T::CriticalBulk), TypicalTextOf(T::CriticalBulk)},
                 {C(T::CriticalDuty), TypicalTextOf(T::CriticalDuty)},
                 {C(T::Inductance), TypicalTextOf(T::Inductance)},
                 {C(T::PrimaryTurns), TypicalTextOf(T::PrimaryTurns)},
                 {C(T::SecondaryTurns), TypicalTextOf(T::SecondaryTurns)},
                 {C(T::AuxTurns), TypicalTextOf(T::AuxTurns)},
                 {C(T::AirGap), TypicalTextOf(T::AirGap)},
                 {C(T::FluxSwing), TypicalTextOf(T::FluxSwing)}});
    expectTexts(h, WindowId::Winding,
                {{C(W::PriTurns), TypicalTextOf(W::PriTurns)},
                 {C(W::SecTurns), TypicalTextOf(W::SecTurns)},
                 {C(W::WindingArea), "28.08"},
                 {C(W::PriWindingWidth), TypicalTextOf(W::PriWindingWidth)},
                 {C(W::SecWindingWidth), TypicalTextOf(W::SecWindingWidth)},
                 {C(W::PriBuild), TypicalTextOf(W::PriBuild)},
                 {C(W::SecBuild), TypicalTextOf(W::SecBuild)},
                 {C(W::PriResistance), TypicalTextOf(W::PriResistance)},
                 {C(W::SecResistance), TypicalTextOf(W::SecResistance)}});
    expectTexts(h, WindowId::Loss,
                {{C(L::VsMin), TypicalTextOf(L::VsMin)},
                 {C(L::Dpri), TypicalTextOf(L::Dpri)},
                 {C(L::Dsec), TypicalTextOf(L::Dsec)},
                 {C(L::MosfetLoss), TypicalTextOf(L::MosfetLoss)},
                 {C(L::SenseLoss), TypicalTextOf(L::SenseLoss)},
                 {C(L::PriWireLoss), TypicalTextOf(L::PriWireLoss)},
                 {C(L::TotalPriLoss), TypicalTextOf(L::TotalPriLoss)},
                 {C(L::SecWindingLoss), TypicalTextOf(L::SecWindingLoss)},
                 {C(L::TotalSecLoss), TypicalTextOf(L::TotalSecLoss)},
                 {C(L::TotalLoss), TypicalTextOf(L::TotalLoss)}});
    QCOMPARE(h.find<QLabel>(WindowId::Loss, "Label27")->text(), QString("CCM"));
    QVERIFY(h.messages().isEmpty());
  }

  // The messages are compared letter for letter, spaces included. The refused 5 gives way to 3.73,
  // halfway between 2.77 and 4.69, while an accepted 4 is rewritten with two decimals as 4.00. The
  // last row shows that the lower bound counts as inside.
  void turnsRatioCheckOnLeaving_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("left");
    QTest::newRow("OutsideTheRange") << "5"
                                     << "Type The Correct Value between  2.77to  4.69"
                                     << "3.73";
    QTest::newRow("InsideTheRange") << "4"
                                    << ""
                                    << "4.00";
    QTest::newRow("AtTheLowerBound") << "2.77"
                                     << ""
                                     << "2.77";
  }

  void turnsRatioCheckOnLeaving() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, left);
    WidgetHarness h;
    QVERIFY(walkTo(h, 2));
    QLineEdit* n = h.box(WindowId::Transformer, C(T::TurnsRatio));
    h.replaceText(n, typed);
    leaveByTab(n);
    // An empty message column stands for no message at all, which is an empty list and not a list
    // holding one empty string.
    QCOMPARE(h.messages(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(n->text(), left);
    // The focus went on to the next box in tab order.
    QVERIFY(h.activeWindow(WindowId::Transformer));
    // The window was made active again just before this, since a message box takes the activation
    // and hasFocus() is true only in the active window.
    QVERIFY(h.box(WindowId::Transformer, C(T::VacCritical))->hasFocus());
  }

  void leavingForNextRunsTheCheckFirst() {
    WidgetHarness h;
    QVERIFY(walkTo(h, 2));
    h.replaceText(h.box(WindowId::Transformer, C(T::TurnsRatio)), "5");
    // No Tab is sent here: the press on the button takes the focus from the box, so the check and
    // its message come before the move to the next page.
    QTest::mouseClick(h.button(WindowId::Transformer, "Command3"), Qt::LeftButton);
    QCOMPARE(h.messages(), QStringList{"Type The Correct Value between  2.77to  4.69"});
    QCOMPARE(h.box(WindowId::Transformer, C(T::TurnsRatio))->text(), QString("3.73"));
    QCOMPARE(h.flow().visible(), WindowId::Winding);  // the click still follows after OK
    QVERIFY(!h.shell().view(WindowId::Transformer)->isVisible());
  }

  void transformerChecks_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("left");
    QTest::newRow("VdsBelowTheBulkVoltage") << C(T::VdsMax) << "400"
                                            << "Pls Type The Correct Vds Value"
                                            << "650";
    QTest::newRow("VacCriticalWithoutRealBulk") << C(T::VacCritical) << "20"
                                                << "Can't Work At This Mode, Pls Retype This Value"
                                                << "90";
    // Unlike in the two rows above, the typed value stays: the message warns about 0.71 but
    // nothing replaces it. The leading space belongs to the expected text.
    QTest::newRow("BmaxTooBig") << C(T::Bmax) << "0.71"
                                << " This Value Is Too Big"
                                << "0.71";
  }

  void transformerChecks() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, left);
    WidgetHarness h;
    QVERIFY(walkTo(h, 2));
    // Read before the typing, as the reference for the VacCritical row.
    const QString criticalBulk = h.box(WindowId::Transformer, C(T::CriticalBulk))->text();
    QLineEdit* edit = h.box(WindowId::Transformer, box.toUtf8().constData());
    h.replaceText(edit, typed);
    leaveByTab(edit);
    QCOMPARE(h.messages(), QStringList{message});
    QCOMPARE(edit->text(), left);
    if (box == C(T::VacCritical)) {
      // The replacement recalculates nothing until the design runs again.
      QCOMPARE(h.box(WindowId::Transformer, C(T::CriticalBulk))->text(), criticalBulk);
      // Three values are in play in this row: 20 was typed, the box now shows 90, and the state
      // still holds 140 from before the typing.
      QCOMPARE(h.flow().state().VacCritical, 140.0f);
    }
  }

  void hintLabelShowsItsMessage() {
    WidgetHarness h;
    QVERIFY(walkTo(h, 2));
    auto* label = h.find<QLabel>(WindowId::Transformer, "Label10(0)");
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(h.messages(), QStringList{"The maximum Vds value of Mosfet which you choosen"});
  }

  void windingFitTest_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Each row makes one bobbin dimension too small for the typical winding, and the message tells
    // which of the two failed.
    QTest::newRow("NarrowBobbin") << C(W::BobbinWidth) << "3.9"
                                  << "Pls Retype Pri Value, Make sure Wp<Width";
    QTest::newRow("ShallowBobbin") << C(W::BobbinDepth) << "2.6"
                                   << "Pls Retype Pri or Sec Value ,Make sure Ap<Depth";
  }

  void windingFitTest() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    WidgetHarness h;
    QVERIFY(walkTo(h, 3));
    h.replaceText(h.box(WindowId::Winding, box.toUtf8().constData()), typed);
    // The depth box takes effect when it is left: here for the Next button.
    QTest::mouseClick(h.button(WindowId::Winding, "Command2"), Qt::LeftButton);
    // Exactly one message is expected, so the partial texts typed on the way, such as 3 before
    // 3.9, must raise none. The page then stays where it is, because a winding that does not fit
    // holds back the Next button.
    QCOMPARE(h.messages(), QStringList{message});
    QCOMPARE(h.flow().visible(), WindowId::Winding);
  }

  void leavingTheDepthBoxRewritesTheArea() {
    WidgetHarness h;
    QVERIFY(walkTo(h, 3));
    // The area is width times depth. With the new width and the old depth of 3.6 it is 7.85 x 3.6
    // = 28.26, the figure expected before the depth box is left.
    h.replaceText(h.box(WindowId::Winding, C(W::BobbinWidth)), "7.85");
    QLineEdit* depth = h.box(WindowId::Winding, C(W::BobbinDepth));
    h.replaceText(depth, "3.65");
    // The width recalculates at once; the typed depth waits for the box to be left.
    QCOMPARE(h.box(WindowId::Winding, C(W::WindingArea))->text(), QString("28.26"));
    leaveByTab(depth);
    // Now the typed depth counts too: 7.85 x 3.65 = 28.6525, shown as 28.65.
    QCOMPARE(h.box(WindowId::Winding, C(W::WindingArea))->text(), QString("28.65"));
  }

  void unavailableSecondaryGauge() {
    WidgetHarness h;
    QVERIFY(walkTo(h, 3));
    QLineEdit* gauge = h.box(WindowId::Winding, C(W::SecGauge));
    h.replaceText(gauge, "35");
    leaveByTab(gauge);
    QCOMPARE(h.messages(), QStringList{"Pls Retype AWG Value"});
    QCOMPARE(gauge->text(), QString("26"));
    QCOMPARE(h.box(WindowId::Winding, C(W::SecOuterDiameter))->text(),
             QString("0.7"));  // gauge 26's outer diameter
    // The replacement gauge reaches the state along with the box and the diameter, unlike the
    // replaced VacCritical on page 2, where the state keeps its earlier value.
    QCOMPARE(h.flow().state().AwgSec, 26.0f);
  }

  void vacChangesOnlyTheModeUntilLeft() {
    WidgetHarness h;
    QVERIFY(walkTo(h, 4));
    QLineEdit* vac = h.box(WindowId::Loss, C(L::Vac));
    h.focusByClick(vac);
    // The click lands near the left edge of the box, so End puts the cursor behind the text; the
    // added 0 then turns 88 into 880.
    QTest::keyClick(vac, Qt::Key_End);
    QTest::keyClicks(vac, "0");
    QCOMPARE(vac->text(), QString("880"));
    QCOMPARE(h.find<QLabel>(WindowId::Loss, "Label27")->text(), QString("DCM"));
    // The mode label has followed the key at once, but the calculated voltage still shows its
    // typical text until the Tab below leaves the box.
    QCOMPARE(h.box(WindowId::Loss, C(L::VsMin))->text(), QString(TypicalTextOf(L::VsMin)));
    leaveByTab(vac);
    QVERIFY(h.box(WindowId::Loss, C(L::Rsen))->hasFocus());  // Tab goes to Rsen
    QVERIFY(h.box(WindowId::Loss, C(L::VsMin))->text() != QString(TypicalTextOf(L::VsMin)));
  }

  void newRdsOnTakesEffectWhenVacIsLeft() {
    WidgetHarness h;
    QVERIFY(walkTo(h, 4));
    QCOMPARE(h.box(WindowId::Loss, C(L::MosfetLoss))->text(), QString(TypicalTextOf(L::MosfetLoss)));
    h.replaceText(h.box(WindowId::Loss, C(L::RdsOn)), "3.2");
    QCOMPARE(h.box(WindowId::Loss, C(L::MosfetLoss))->text(), QString(TypicalTextOf(L::MosfetLoss)));
    QLineEdit* vac = h.box(WindowId::Loss, C(L::Vac));
    h.focusByClick(vac);
    // Vac itself is not edited. Leaving it is enough to bring the new RdsOn of 3.2 into the loss,
    // which then reads 6.64.
    leaveByTab(vac);
    QCOMPARE(h.box(WindowId::Loss, C(L::MosfetLoss))->text(), QString("6.64"));
  }

  void firstShowingOfTheLossPageFollowsTheDesign() {
    WidgetHarness h;
    QVERIFY(walkTo(h, 1));
    h.replaceText(h.box(WindowId::Electrical, C(E::CBulk)), "220");
    // The remaining pages are clicked through by hand, because walkTo() would start again from the
    // main menu.
    QTest::mouseClick(h.button(WindowId::Electrical, "Command2"), Qt::LeftButton);
    QVERIFY(h.activeWindow(WindowId::Transformer));
    QTest::mouseClick(h.button(WindowId::Transformer, "Command3"), Qt::LeftButton);
    QVERIFY(h.activeWindow(WindowId::Winding));
    QTest::mouseClick(h.button(WindowId::Winding, "Command2"), Qt::LeftButton);
    QVERIFY(h.activeWindow(WindowId::Loss));
    // Page 4 is opened here for the first time, after the change on page 1. Its voltage has to
    // come from the design with 220 in CBulk and not from the typical texts.
    QCOMPARE(h.box(WindowId::Loss, C(L::VsMin))->text(), QString("104.44"));
  }

  void mainFromTheLastPageAndBack() {
    WidgetHarness h;
    QVERIFY(walkTo(h, 1));
    h.replaceText(h.box(WindowId::Electrical, C(E::VacMin)), "90");
    // Taken after 90 was typed, so this is the recalculated figure. It must be the same after the
    // trip through all four pages, the main window and the menu.
    const QString valley = h.box(WindowId::Electrical, C(E::VsMinRated))->text();
    QTest::mouseClick(h.button(WindowId::Electrical, "Command2"), Qt::LeftButton);
    QVERIFY(h.activeWindow(WindowId::Transformer));
    QTest::mouseClick(h.button(WindowId::Transformer, "Command3"), Qt::LeftButton);
    QVERIFY(h.activeWindow(WindowId::Winding));
    QTest::mouseClick(h.button(WindowId::Winding, "Command2"), Qt::LeftButton);
    QVERIFY(h.activeWindow(WindowId::Loss));
    QTest::mouseClick(h.button(WindowId::Loss, "Command2"), Qt::LeftButton);
    QVERIFY(h.activeWindow(WindowId::Main));
    h.triggerMenu("FB");
    QVERIFY(h.activeWindow(WindowId::Electrical));
    QCOMPARE(h.box(WindowId::Electrical, C(E::VacMin))->text(), QString("90"));
    QCOMPARE(h.box(WindowId::Electrical, C(E::VsMinRated))->text(), valley);
  }

  // The button has a different object name from page to page, and the same name can mean a move
  // elsewhere: Command1 is this button on page 2, while Command2 leads on from page 3.
  void designedByTamoChangesNothing_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::newRow("Page1") << 1 << "Command4";
    QTest::newRow("Page2") << 2 << "Command1";
    QTest::newRow("Page3") << 3 << "Command3";
    QTest::newRow("Page4") << 4 << "Command3";
  }

  void designedByTamoChangesNothing() {
    QFETCH(int, page);
    QFETCH(QString, button);
    WidgetHarness h;
    QVERIFY(walkTo(h, page));
    const WindowId id = h.flow().visible();
    // A copy and not a reference, so that the comparison after the click sets the old state
    // against the current one.
    const DesignState before = h.flow().state();
    QTest::mouseClick(h.button(id, button.toUtf8().constData()), Qt::LeftButton);
    // The harness records the request with the page it came from. Comparing the whole list also
    // proves that one click makes exactly one request.
    QCOMPARE(h.makerPageRequests(), std::vector<WindowId>{id});
    QVERIFY(h.flow().state() == before);
    QCOMPARE(h.flow().visible(), id);
    QVERIFY(h.messages().isEmpty());
  }
};

}  // namespace corvane::ui

// Supplies main() with a QApplication, which the real widgets need. The .moc include that follows
// is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(corvane::ui::WizardWindowTest)
#include "wizard_window_test.moc"
