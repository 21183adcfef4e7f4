/*
 * Builds the third wizard page, with the bobbin at the top, the primary winding below it and the
 * secondary winding at the bottom, inputs at the left and results at the right of each winding. As
 * on the transformer page, two tables describe the labels and boxes, and MakeWindingPageView walks
 * them, passing each new label to Style. Buttons and rules are added by single calls before finish
 * closes the page. Box names must match kWinding, whose side column tells the equal symbols of the
 * two windings apart.
 */
#include "ui/widgets/views.h"

namespace corvane::ui {
namespace {

// Look, LabelRow, BoxRow, kLabels, kBoxes and Style also exist in the transformer page with
// different contents. The unnamed namespace keeps the two sets apart; compiling both sources as
// one unit would make them clash.
enum class Look {
  Plain,        // the window's own colours
  Transparent,  // the two bare-diameter labels
  Green,        // the bobbin and winding headings
  Orange,       // the figures the fit test and page 4 use
  Title,        // the page title, SimSun 10.5 pt
};

struct LabelRow {
  const char* name;
  int left, top, width, height;
  const char* caption;
  Look look;
};

// Symbols such as layer, AWG and Wt appear once per winding, so a caption does not identify a row;
// the name does, as with Label3(0) and Label3(1) for the two gauges.
const LabelRow kLabels[] = {
    // Heading and bobbin
    {"Label1(13)", 3840, 0, 3375, 255, "3 Transformer Winding Desing", Look::Title},
    {"Label23", 240, 360, 975, 255, "Bobbin ", Look::Green},
    {"Label10(0)", 240, 720, 735, 255, "bw\r\n", Look::Plain},
    {"Label1(12)", 1200, 720, 2415, 255, "Bobbin width (mm)\r\n", Look::Plain},
    {"Label2(2)", 240, 1200, 735, 255, "Aw\r\n", Look::Plain},
    {"Label1(3)", 1200, 1200, 2415, 255, "Winding area (mm2)", Look::Plain},
    {"Label3(4)", 5280, 720, 735, 255, "H\r\n", Look::Plain},
    {"Label1(5)", 6240, 720, 2415, 255, "Bobbin depth (mm)\r\n", Look::Plain},
    {"Label4(6)", 5280, 1200, 735, 255, "MTL\r\n", Look::Plain},
    {"Label1(7)", 6240, 1200, 2415, 255, "Mean turn length (mm)\r\n", Look::Plain},
    {"Label22", 4680, 6240, 855, 255, "Page 3/4", Look::Plain},
    // Primary winding, inputs
    {"Label25", 240, 1680, 3255, 255, "Primary Winding (Insulated wire)", Look::Green},
    {"Label10(1)", 240, 2040, 735, 255, "Np", Look::Plain},
    {"Label1(4)", 1200, 2040, 2415, 255, "Primary turns \r\n", Look::Plain},
    {"Label2(0)", 240, 2520, 735, 255, "layer\r\n", Look::Plain},
    {"Label1(2)", 1200, 2520, 2415, 255, "No. of layer \r\n", Look::Plain},
    {"Label3(0)", 240, 3000, 735, 255, "AWG\r\n", Look::Plain},
    {"Label1(1)", 1200, 3000, 2415, 255, "Primary wire gauge\r\n", Look::Plain},
    {"Label4(0)", 240, 3480, 735, 255, "np1\r\n", Look::Plain},
    {"Label1(0)", 1200, 3480, 2415, 255, "No. of parallel wire\r\n", Look::Plain},
    // Primary winding, results
    {"Label6", 5160, 1800, 975, 255, "Np(layer)\r\n", Look::Plain},
    {"Label8", 7560, 1800, 975, 255, "Dpri\r\n", Look::Plain},
    {"Label7", 5160, 2280, 975, 255, "Dout(pri)\r\n", Look::Plain},
    {"Label9", 7560, 2280, 975, 255, "Din(pri)\r\n", Look::Transparent},
    {"Label18", 5160, 2760, 975, 255, "Wt", Look::Plain},
    {"Label17", 7560, 2760, 975, 255, "Wp(<width)", Look::Orange},
    {"Label5", 5160, 3360, 975, 255, "Ap(<depth)", Look::Orange},
    {"Label11", 7560, 3360, 975, 255, "Ohm\r\n", Look::Orange},
    // Secondary winding, inputs; the turns and gauge captions follow the
    // primary section's
    {"Label24", 240, 3960, 3255, 255, "Secondary Winding(Triple wire)", Look::Green},
    {"Label10(2)", 240, 4320, 735, 255, "Ns", Look::Plain},
    {"Label1(10)", 1200, 4320, 2415, 255, "Secondary turns \r\n", Look::Plain},
    {"Label2(1)", 240, 4800, 735, 255, "layer\r\n", Look::Plain},
    {"Label1(9)", 1200, 4800, 2415, 255, "No. of layer \r\n", Look::Plain},
    {"Label3(1)", 240, 5280, 735, 255, "AWG\r\n", Look::Plain},
    {"Label1(8)", 1200, 5280, 2415, 255, "Secondary wire gauge\r\n", Look::Plain},
    {"Label4(1)", 240, 5760, 735, 255, "np1\r\n", Look::Plain},
    {"Label1(6)", 1200, 5760, 2415, 255, "No. of parallel wire\r\n", Look::Plain},
    // Secondary winding, results
    {"Label19", 5160, 4080, 975, 255, "Ns(layer)\r\n", Look::Plain},
    {"Label15", 7560, 4080, 975, 255, "Dsec", Look::Plain},
    {"Label16", 5160, 4560, 975, 255, "Dout(sec)", Look::Plain},
    {"Label14", 7560, 4560, 975, 255, "Din(sec)\r\n", Look::Transparent},
    {"Label12", 5160, 5040, 975, 255, "Wt", Look::Plain},
    {"Label13", 7560, 5040, 975, 255, "Wp(<width)", Look::Orange},
    {"Label20", 5160, 5640, 975, 255, "Ap(<depth)", Look::Orange},
    {"Label21", 7560, 5640, 975, 255, "Ohm\r\n", Look::Orange},
};

// Carries width and height, unlike the row type of the transformer page, because two bobbin boxes
// differ in height from the rest: 270 for the name and 390 for bw, against 375.
struct BoxRow {
  const char* name;
  int left, top, width, height;
  const char* label;  // the caption of the label that names the box
};

// The last column has to equal the caption in kLabels, including line ends and the blank in
// "Bobbin ". Apart from the bobbin name, a box starts 120 above its label; at the usual height of
// 375 both then end together, as for Np with 1920 + 375 = 2040 + 255 = 2295. Both windings hand
// over the same text for a shared symbol, so Text20(1) and Text20(2) both pass "AWG\r\n", and only
// the side in kWinding separates them.
const BoxRow kBoxes[] = {
    // Bobbin
    {"Text18(0)", 1320, 345, 975, 270, "Bobbin "},
    {"Text18(3)", 3840, 600, 975, 390, "bw\r\n"},
    {"Text19(1)", 3840, 1080, 975, 375, "Aw\r\n"},
    {"Text20(0)", 8880, 600, 975, 375, "H\r\n"},
    {"Text21(3)", 8880, 1080, 975, 375, "MTL\r\n"},
    // Primary winding
    {"Text18(1)", 3840, 1920, 975, 375, "Np"},
    {"Text19(0)", 3840, 2400, 975, 375, "layer\r\n"},
    {"Text20(1)", 3840, 2880, 975, 375, "AWG\r\n"},
    {"Text21(0)", 3840, 3360, 975, 375, "np1\r\n"},
    {"Text1", 6360, 1680, 975, 375, "Np(layer)\r\n"},
    {"Text3", 8760, 1680, 975, 375, "Dpri\r\n"},
    {"Text2", 6360, 2160, 975, 375, "Dout(pri)\r\n"},
    {"Text4", 8760, 2160, 975, 375, "Din(pri)\r\n"},
    {"Text10", 6360, 2640, 975, 375, "Wt"},
    {"Text9", 8760, 2640, 975, 375, "Wp(<width)"},
    {"Text5", 6360, 3240, 975, 375, "Ap(<depth)"},
    {"Text6", 8760, 3240, 975, 375, "Ohm\r\n"},
    // Secondary winding
    {"Text22(2)", 3840, 4200, 975, 375, "Ns"},
    {"Text19(2)", 3840, 4680, 975, 375, "layer\r\n"},
    {"Text20(2)", 3840, 5160, 975, 375, "AWG\r\n"},
    {"Text21(1)", 3840, 5640, 975, 375, "np1\r\n"},
    {"Text14", 6360, 3960, 975, 375, "Ns(layer)\r\n"},
    {"Text12", 8760, 3960, 975, 375, "Dsec"},
    {"Text13", 6360, 4440, 975, 375, "Dout(sec)"},
    {"Text11", 8760, 4440, 975, 375, "Din(sec)\r\n"},
    {"Text7", 6360, 4920, 975, 375, "Wt"},
    {"Text8", 8760, 4920, 975, 375, "Wp(<width)"},
    {"Text15", 6360, 5520, 975, 375, "Ap(<depth)"},
    {"Text16", 8760, 5520, 975, 375, "Ohm\r\n"},
};

// Sets only what the Look calls for on a label fresh from the builder. With no default, a compiler
// that checks enum switches can report a Look that was added without a case.
void Style(ControlBuilder& c, QLabel* label, Look look) {
  switch (look) {
    // Plain asks for an opaque background explicitly; a label left alone, as in the Transparent
    // case, does not get one.
    case Look::Plain:
      c.opaque(label);
      break;
    case Look::Transparent:
      break;
    case Look::Green:
      c.coloured(label, kHeadingGreen);
      break;
    case Look::Orange:
      c.coloured(label, kHighlightOrange);
      break;
    // Opaque here, while the Title of the transformer page sets just the font.
    case Look::Title:
      c.opaque(label);
      label->setFont(SimSun(10.5));
      break;
  }
}

}  // namespace

std::unique_ptr<TopLevelView> MakeWindingPageView(PageFlow& flow, WindowModel& model) {
  auto page = std::make_unique<PageWindow>(flow, model, "Tamo-Flyback_Step3", 10110, 6540);
  ControlBuilder& c = page->controls();

  // The label is created as an argument of Style, so it exists before its look is applied. No
  // label is made clickable on this page.
  for (const LabelRow& r : kLabels)
    Style(c, c.label(r.name, r.left, r.top, r.width, r.height, r.caption), r.look);
  // Position and size both come from the row, so a box can be resized in the table without
  // touching this loop.
  for (const BoxRow& r : kBoxes) c.box(r.name, r.left, r.top, r.width, r.height, r.label);

  c.button("Command3", 7800, 120, 2175, 255, "Designed by Tamo");
  // Here Command1 is Prev and Command2 is Next, while on page 2 those are Command2 and Command3. A
  // button's name has meaning only together with its page.
  c.button("Command1", 240, 6120, 1215, 375, "Prev");
  c.button("Command2", 8640, 6120, 1215, 375, "Next");

  c.line(0, 1560, 10080, 1560);     // Line1: the bobbin above the windings
  // Two pieces that meet at 5040 and form one rule at 3840; the first starts beyond the left edge.
  // It lies between the last primary row, whose box ends at 3360 + 375 = 3735, and the secondary
  // heading at 3960.
  c.line(-5040, 3840, 5040, 3840);  // Line2 and
  c.line(5040, 3840, 10080, 3840);  // Line4: the primary above the secondary
  // The two pieces overlap from 5280 to 5400 and give one divider from 1680 to 6120, which starts
  // below the bobbin rule at 1560.
  c.line(5040, 1680, 5040, 5400);   // Line3 and
  c.line(5040, 5280, 5040, 6120);   // Line6: the inputs beside the results
  // Comes after the last control, as on the other three pages, so a control added later belongs
  // above this call.
  c.finish();
  return page;
}

}  // namespace corvane::ui
