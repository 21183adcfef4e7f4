/*
 * Builds the fourth and last wizard page, which shows the operating point, the losses of the
 * primary and secondary sides, and their total. MakeLossPageView creates the PageWindow and places
 * the controls from top to bottom through its ControlBuilder. AddRows lays out the regular rows of
 * both sides, while controls with their own position, colour or font are placed by single calls.
 * The box names and the caption Label27 must match kLoss, which the accessible names and the
 * copied page are built from.
 */
#include "ui/widgets/views.h"

namespace corvane::ui {
namespace {

const QColor kRed(192, 0, 0);

// A row of the page: the label that names a box, an optional description
// beside it, and the box.
struct Row {
  const char* symbolName;
  int symbolLeft, symbolTop, symbolWidth;
  const char* symbol;
  const char* descriptionName;  // nullptr when the row has none
  const char* description;
  const char* box;
  int boxLeft, boxTop, boxWidth, boxHeight;
};

// Labels are 255 high and the boxes passed here 375, with the box top 120 above the label top, so
// both end on the same line: Rds(100) at 1560 + 255 and its box at 1440 + 375 both reach 1815. A
// new row should keep that offset.
void AddRows(ControlBuilder& c, std::initializer_list<Row> rows) {
  for (const Row& r : rows) {
    c.label(r.symbolName, r.symbolLeft, r.symbolTop, r.symbolWidth, 255, r.symbol);
    // The description has a fixed left edge of 1080, so it suits only rows whose symbol stands in
    // the left column, where the symbol ends at 120 + 735 = 855. The result rows further right
    // pass nullptr.
    if (r.descriptionName) c.label(r.descriptionName, 1080, r.symbolTop, 2415, 255, r.description);
    c.box(r.box, r.boxLeft, r.boxTop, r.boxWidth, r.boxHeight, r.symbol);
  }
}

}  // namespace

std::unique_ptr<TopLevelView> MakeLossPageView(PageFlow& flow, WindowModel& model) {
  auto page = std::make_unique<PageWindow>(flow, model, "Tamo-Flyback_Step4", 10110, 6630);
  ControlBuilder& c = page->controls();

  // Operating point.
  c.label("Label1(13)", 3000, 0, 4215, 255, "4 Transformer Worst Case Loss analysis")->setFont(SimSun(10.5));
  c.button("Command3", 7680, 120, 2175, 255, "Designed by Tamo");
  c.coloured(c.label("Label23", 120, 360, 975, 255, "Vac\r\n"), kHeadingGreen);
  c.box("Text30(0)", 1200, 345, 975, 270, "Vac\r\n");
  // A caption and not a box, and it gets no text here. PageAsTsv reads it through hasCaption and
  // lists it under the name Mode.
  c.caption("Label27", 2400, 360, 735, 255);
  c.label("Label10(0)", 120, 720, 735, 255, "Vsmin\r\n");
  c.label("Label1(12)", 1080, 720, 2415, 255, "Min bulk vol@rated load\r\n");
  c.box("Text18(3)", 3720, 600, 975, 390, "Vsmin\r\n");
  // Placed by single calls because AddRows would put the description at 1080, and this one stands
  // at 6000.
  c.label("Label2(2)", 5040, 720, 735, 255, "Dpri\r\n");
  c.label("Label1(3)", 6000, 720, 2415, 255, "operating duty cycle\r\n");
  c.box("Text19(1)", 8640, 600, 975, 375, "Dpri\r\n");
  c.line(0, 1080, 10080, 1080);  // Line1

  // Primary side.
  c.coloured(c.label("Label25", 120, 1200, 1575, 255, "Primary side\r\n"), kHeadingGreen);
  AddRows(c, {
                 {"Label10(1)", 120, 1560, 735, "Rds(100)\r\n", "Label1(4)", "MOSFET Rds(on) at 100deg\r\n",
                  "Text18(1)", 3720, 1440, 975, 375},
                 {"Label2(0)", 120, 2040, 735, "Rsen\r\n", "Label1(2)", "Primary sensing resistor \r\n",
                  "Text19(0)", 3720, 1920, 975, 375},
                 {"Label3(0)", 120, 2520, 735, "Ipri(rms)\r\n", "Label1(1)", "RMS primary current\r\n",
                  "Text20(1)", 3720, 2400, 975, 375},
                 {"Label5", 5040, 1320, 975, "Ilave\r\n", nullptr, nullptr, "Text1", 6240, 1200, 975, 375},
                 {"Label7", 5040, 1800, 975, "ΔIL\r\n", nullptr, nullptr, "Text2", 6240, 1680, 975, 375},
                 {"Label18", 5040, 2280, 975, "Ilmax\r\n", nullptr, nullptr, "Text10", 6240, 2160, 975, 375},
                 {"Label8", 7440, 1320, 975, "Pmosfet", nullptr, nullptr, "Text3", 8640, 1200, 975, 375},
                 {"Label9", 7440, 1800, 975, "Psense", nullptr, nullptr, "Text4", 8640, 1680, 975, 375},
                 {"Label17", 7440, 2280, 975, "Ppri_wire", nullptr, nullptr, "Text9", 8640, 2160, 975, 375},
             });
  // The totals have no symbol, so the description serves as the label and as the caption handed to
  // the box. Their rows in kLoss have an empty symbol for the same reason.
  c.coloured(c.label("Label1(5)", 5400, 2880, 2415, 255, "Total pri con loss\r\n"), kHighlightOrange);
  c.box("Text6", 8280, 2760, 975, 375, "Total pri con loss\r\n");
  c.line(4920, 1200, 4920, 4920);   // Line3, inputs from results
  // The two halves meet at 4920, on the vertical Line3, and form one rule; the left one starts
  // beyond the page's left edge.
  c.line(-5160, 3360, 4920, 3360);  // Line2, left half of the rule between the sides
  c.line(4920, 3360, 9960, 3360);   // Line4, its right half

  // Secondary side.
  c.coloured(c.label("Label24", 120, 3480, 1575, 255, "Secondary side\r\n"), kHeadingGreen);
  AddRows(c, {
                 {"Label10(2)", 120, 3840, 735, "Dsec\r\n", "Label1(10)", "Sec operating duty\r\n",
                  "Text22(2)", 3720, 3720, 975, 375},
                 {"Label2(1)", 120, 4320, 735, "Isec(rms)\r\n", "Label1(9)", "RMS secondary current\r\n",
                  "Text24(2)", 3720, 4200, 975, 375},
                 {"Label19", 120, 4800, 735, "Isec ave\r\n", "Label1(6)", "Sec inductor current\r\n",
                  "Text14", 3720, 4680, 975, 375},
                 {"Label16", 5160, 3600, 975, "ΔIL\r\n", nullptr, nullptr, "Text13", 6360, 3480, 975, 375},
                 {"Label12", 5160, 4080, 975, "Ilmax\r\n", nullptr, nullptr, "Text7", 6360, 3960, 975, 375},
                 {"Label15", 7560, 3600, 975, "Po/p", nullptr, nullptr, "Text12", 8760, 3480, 975, 375},
                 {"Label14", 7560, 4080, 975, "Psec_wire", nullptr, nullptr, "Text11", 8760, 3960, 975, 375},
             });
  c.coloured(c.label("Label1(0)", 5400, 4680, 2415, 255, "Total Sec con loss\r\n"), kHighlightOrange);
  c.box("Text5", 8280, 4560, 975, 375, "Total Sec con loss\r\n");
  // Continues Line3 downwards, overlapping it from 4800 to 4920, so the divider runs unbroken from
  // 1200 to 5400.
  c.line(4920, 4800, 4920, 5400);  // Line6

  // Total and navigation.
  QLabel* total = c.coloured(c.label("Label1(7)", 1680, 5400, 3135, 615, "Total loss\r\n"), kRed);
  total->setFont(SimSun(18));
  // The box takes the same large font as its label and is 615 high to make room for it, against
  // 375 for the side totals.
  c.box("Text8", 5760, 5400, 1575, 615, "Total loss\r\n")->setFont(SimSun(18));
  c.button("Command1", 240, 6120, 1215, 375, "Prev");
  c.label("Label22", 4440, 6360, 855, 255, "Page 4/4");
  c.button("Command2", 8640, 6120, 1215, 375, "Main");
  c.finish();
  return page;
}

}  // namespace corvane::ui
