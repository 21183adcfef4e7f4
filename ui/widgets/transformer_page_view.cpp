/*
 * Builds the second wizard page, with the converter inputs, the critical parameters, the limits of
 * the turns ratio and the two result groups. The layout is data: kLabels and kBoxes hold a row per
 * control, and MakeTransformerPageView walks them and hands each row to the ControlBuilder. Style
 * then gives a label the appearance its Look asks for, and labels that the model names as
 * clickable are marked as such. Buttons and rules follow, and finish closes the page. Box names
 * must match kTransformer, which supplies the accessible names and the copied page.
 */
#include <algorithm>
#include <string>

#include "ui/widgets/views.h"

namespace corvane::ui {
namespace {

// How a label is drawn, as a choice that Style turns into font and colour calls. The winding page
// has a Look of its own with other members and other effects, so a value cannot be carried over by
// its name.
enum class Look {
  Transparent,  // the left groups, the limits group
  Underlined,   // the underlined symbols of the left groups, 9 pt
  Heading,      // the green group headings, 10.5 pt
  Title,        // the page title, transparent, 10.5 pt
  Opaque,       // the result groups, on the window's own colour
  GroupTitle,   // the result groups' headings, opaque, 10.5 pt
  Orange,       // the turns and gap of the result groups
};

struct LabelRow {
  const char* name;
  int left, top, width, height;
  const char* caption;
  Look look;
};

// One row per label, in the order they are created. The name with its index is what
// clickableLabels is compared with, so renaming a row can cost the label its click. Indexes do not
// follow the position: Label1(12) stands in the first group and Label1(13) is the title.
const LabelRow kLabels[] = {
    // Converter Parameter Input
    {"Label1(1)", 0, 240, 3135, 255, "Converter Parameter Input", Look::Heading},
    {"Label10(0)", 240, 600, 735, 255, "Vds(max)\r\n", Look::Underlined},
    {"Label1(12)", 1200, 600, 2415, 255, "Max. Drain-source voltage\r\n", Look::Transparent},
    {"Label2(2)", 240, 1080, 735, 255, "K1", Look::Transparent},
    {"Label1(3)", 1200, 1080, 2415, 255, "Vds safety derating factor \r\n", Look::Transparent},
    {"Label3(4)", 240, 1560, 735, 255, "Vdo(max)\r\n", Look::Transparent},
    {"Label1(5)", 1200, 1560, 2415, 255, "Output rectifier PIV\r\n", Look::Transparent},
    {"Label4(6)", 240, 2040, 735, 255, "K2", Look::Transparent},
    {"Label1(7)", 1200, 2040, 2415, 255, "Rec safety derating factor\r\n", Look::Transparent},
    {"Label5(8)", 240, 2520, 735, 255, "Vd\r\n", Look::Transparent},
    {"Label1(9)", 1200, 2520, 2415, 255, "Rect forward voltage drop\r\n", Look::Transparent},
    {"Label110(10)", 240, 3000, 735, 255, "Dm\r\n", Look::Underlined},
    {"Label1(11)", 1200, 3000, 2415, 255, "Max. duty factor\r\n", Look::Transparent},
    // Critical Parameter
    {"Label1(23)", 0, 3480, 3135, 255, "Critical Parameter", Look::Heading},
    {"Label11(24)", 240, 3840, 735, 255, "N", Look::Transparent},
    {"Label1(25)", 1320, 3840, 2295, 255, "Type Your Turn Ratio", Look::Transparent},
    {"Label1(27)", 120, 4440, 975, 255, "Vaccritical \r\n", Look::Underlined},
    {"Label1(26)", 1320, 4440, 2295, 255, "AC for circical mode", Look::Transparent},
    {"Label11(0)", 240, 5040, 735, 255, "Ae\r\n", Look::Transparent},
    {"Label1(4)", 1320, 5040, 2295, 255, "Effective area(mm2)\r\n", Look::Transparent},
    {"Label1(0)", 120, 5640, 975, 255, "Bmax\r\n", Look::Underlined},
    {"Label1(2)", 1320, 5640, 2295, 255, "Max flux density(T)\r\n", Look::Transparent},
    {"Label16(28)", 120, 6240, 975, 255, "Vaux", Look::Transparent},
    {"Label1(24)", 1320, 6240, 2295, 255, "Auxiliary Output Voltage", Look::Transparent},
    // Title and the limits of the turns ratio
    {"Label1(13)", 3840, 0, 3375, 255, "2 Transformer Parameter Design", Look::Title},
    {"Label1(14)", 5280, 600, 735, 255, "N1<", Look::Transparent},
    {"Label1(15)", 6240, 600, 2415, 255, "Turn ratio limited by Vds\r\n", Look::Transparent},
    {"Label1(16)", 5280, 1080, 735, 255, "N2>", Look::Transparent},
    {"Label1(17)", 6240, 1080, 2415, 255, "Turn ratio limited by Vdo\r\n", Look::Transparent},
    {"Label1(18)", 5280, 1560, 735, 255, "N3<", Look::Transparent},
    {"Label1(19)", 6240, 1560, 2415, 255, "Turn ratio limited by Dm\r\n", Look::Transparent},
    {"Label1(22)", 5280, 2160, 735, 255, "Nmin", Look::Transparent},
    {"Label1(21)", 6240, 2160, 2415, 255, "Maximum Turns You Can Use", Look::Transparent},
    {"Label1(10)", 5280, 2640, 735, 255, "Nmax", Look::Transparent},
    {"Label1(20)", 6240, 2640, 2415, 255, "Minimum Turns You Can Use", Look::Transparent},
    // Decided by Normalload
    {"Label1(6)", 6360, 3480, 2775, 255, "Decided by Normalload", Look::GroupTitle},
    {"Label6", 5400, 3960, 975, 255, "Vscritical\r\n", Look::Opaque},
    {"Label8", 7800, 3960, 975, 255, "Lpri(mH)", Look::Opaque},
    {"Label7", 5400, 4440, 975, 255, "Dc (<0.5)\r\n", Look::Opaque},
    {"Label9", 7800, 4440, 975, 255, "Naux", Look::Orange},
    {"Label18", 5400, 4920, 975, 255, "K", Look::Opaque},
    {"Label17", 7800, 4920, 975, 255, "Nsec", Look::Orange},
    // Decided by Surgeload
    {"Label1(8)", 6120, 5400, 2775, 255, "Decided by Surgeload", Look::GroupTitle},
    {"Label12", 5400, 6000, 975, 255, "Npri\r\n", Look::Orange},
    {"Label14", 7800, 6000, 975, 255, "lg(mm)", Look::Orange},
    {"Label13", 5400, 6480, 975, 255, "ΔB(T)", Look::Opaque},
    {"Label15", 7800, 6480, 975, 255, "IL(ave)(A)", Look::Opaque},
    {"Label19", 4560, 6720, 855, 255, "Page 2/4", Look::Opaque},
};

// Has no width or height, because the boxes of this page share one size, 975 by 375, given where
// they are created.
struct BoxRow {
  const char* name;
  int left, top;
  const char* label;  // the caption of the label that names the box
};

// The last column repeats the caption from kLabels to the letter, line end and blanks included, as
// in "Vaccritical \r\n". The two are separate literals, so a caption changed there has to be
// changed here as well. Tops lie 120 above the label's, so that a 375-high box and its 255-high
// label end together: 480 + 375 = 600 + 255 = 855. Indexes are scattered here too: Text19(0),
// Text19(1) and Text19(2) belong to N2>, K1 and Nmin.
const BoxRow kBoxes[] = {
    {"Text18(0)", 3840, 480, "Vds(max)\r\n"},
    {"Text19(1)", 3840, 960, "K1"},
    {"Text20(0)", 3840, 1440, "Vdo(max)\r\n"},
    {"Text21(3)", 3840, 1920, "K2"},
    {"Text22(4)", 3840, 2400, "Vd\r\n"},
    {"Text23(5)", 3840, 2880, "Dm\r\n"},
    {"Text30(0)", 3840, 3720, "N"},
    {"Text31(1)", 3840, 4320, "Vaccritical \r\n"},
    {"Text32(1)", 3840, 4920, "Ae\r\n"},
    {"Text33(0)", 3840, 5520, "Bmax\r\n"},
    {"Text33(1)", 3840, 6120, "Vaux"},
    {"Text18(1)", 8880, 480, "N1<"},
    {"Text19(0)", 8880, 960, "N2>"},
    {"Text20(2)", 8880, 1440, "N3<"},
    {"Text19(2)", 8880, 2040, "Nmin"},
    {"Text20(1)", 8880, 2520, "Nmax"},
    {"Text1", 6600, 3840, "Vscritical\r\n"},
    {"Text3", 9000, 3840, "Lpri(mH)"},
    {"Text2", 6600, 4320, "Dc (<0.5)\r\n"},
    {"Text4", 9000, 4320, "Naux"},
    {"Text10", 6600, 4800, "K"},
    {"Text9", 9000, 4800, "Nsec"},
    {"Text5", 6600, 5880, "Npri\r\n"},
    {"Text7", 9000, 5880, "lg(mm)"},
    {"Text6", 6600, 6360, "ΔB(T)"},
    {"Text8", 9000, 6360, "IL(ave)(A)"},
};

// Changes a label that c.label has just made; what a case does not set stays as the builder left
// it. The switch has no default, so a compiler that checks enum switches can report a Look without
// a case.
void Style(ControlBuilder& c, QLabel* label, Look look) {
  switch (look) {
    // Nothing to do: the label keeps the look it was created with, while the opaque looks ask for
    // their background explicitly.
    case Look::Transparent:
      break;
    case Look::Underlined: {
      QFont font = SimSun(9);
      font.setUnderline(true);
      label->setFont(font);
      break;
    }
    case Look::Heading:
      c.coloured(label, kHeadingGreen);
      label->setFont(SimSun(10.5));
      break;
    case Look::Title:
      label->setFont(SimSun(10.5));
      break;
    case Look::Opaque:
      c.opaque(label);
      break;
    case Look::GroupTitle:
      c.opaque(label);
      label->setFont(SimSun(10.5));
      break;
    case Look::Orange: {
      c.coloured(label, kHighlightOrange);
      // Has to follow coloured. The palette is copied, only its text colour is replaced, and the
      // copy is set again, so the other colours the label has by then survive. The Orange of the
      // winding page has no such step.
      QPalette p = label->palette();
      p.setColor(QPalette::WindowText, Qt::black);  // &H00000000&
      label->setPalette(p);
      break;
    }
  }
}

}  // namespace

std::unique_ptr<TopLevelView> MakeTransformerPageView(PageFlow& flow, WindowModel& model) {
  auto page = std::make_unique<PageWindow>(flow, model, "Tamo-Flyback_Step2", 10185, 7335);
  ControlBuilder& c = page->controls();

  // Fetched once before the loop, as the list is searched again for each label.
  const std::vector<std::string> clickable = model.clickableLabels();
  for (const LabelRow& r : kLabels) {
    QLabel* label = c.label(r.name, r.left, r.top, r.width, r.height, r.caption);
    Style(c, label, r.look);
    // The list holds std::string, so the comparison is by text and not by pointer. A name in the
    // list that matches no row is ignored without notice.
    if (std::find(clickable.begin(), clickable.end(), r.name) != clickable.end()) c.clickable(label);
  }
  for (const BoxRow& r : kBoxes) c.box(r.name, r.left, r.top, 975, 375, r.label);

  // Button names are numbered per page: Command1 is the button at the top right here, Calculation
  // on page 1 and Prev on pages 3 and 4. Code that reacts to a name has to know the page.
  c.button("Command1", 7800, 120, 2175, 255, "Designed by Tamo");
  c.button("Command2", 120, 6840, 1215, 375, "Prev");
  c.button("Command3", 8880, 6840, 1215, 375, "Next");

  // Line1 and Line4 together make one rule across the page at 3360, overlapping between 4800 and
  // 5160; Line4 is given from right to left.
  c.line(0, 3360, 5160, 3360);      // Line1
  c.line(0, 1680, 0, 4440);         // Line2
  // Line3, Line6 and Line7 stand at 5040 and join into one divider from 480 to 6600, with an
  // overlap from 3120 to 3480. Moving it means changing all three.
  c.line(5040, 480, 5040, 3480);    // Line3
  c.line(10080, 3360, 4800, 3360);  // Line4
  c.line(10080, 0, 10080, 3480);    // Line5
  c.line(5040, 3120, 5040, 5400);   // Line6
  c.line(5040, 5400, 5040, 6600);   // Line7
  c.finish();
  return page;
}

}  // namespace corvane::ui
