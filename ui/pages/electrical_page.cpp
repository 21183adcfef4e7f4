#include "ui/pages/electrical_page.h"

#include "core/numeric_text.h"
#include "flyback/electrical.h"
#include "ui/pages/page_flow.h"
#include "ui/pages/page_support.h"

namespace corvane::ui {

ElectricalPage::ElectricalPage(PageFlow& flow, Messages& messages)
    : WindowModel(WindowId::Electrical, messages), flow_(flow) {
  const flyback::BoxTexts defaults = flyback::ElectricalDefaults();
  // Input boxes in tab order; each is the only member of its array.
  const char* inputs[] = {"Text1(0)", "Text11(1)", "Text10(2)", "Text9(3)", "Text8(4)",  "Text7(5)",
                          "Text6(6)", "Text5(7)",  "Text4(8)",  "Text3(9)", "Text2(10)", "Text12(11)"};
  for (const char* name : inputs) {
    TextBox& b = addBox(name, defaults.at(name), true);
    const std::string n = name;
    if (n == flyback::kEfficiencyBox) {
      b.onChange = [this, &b] { changedBounded(b, 1, true, "This value should be smaller than 1", "0.85"); };
    } else if (n == flyback::kTBridgeBox) {
      b.onChange = [this, &b] { changedBounded(b, 5, false, "This value should be smaller than 5", "3.5"); };
    } else if (n == flyback::kPoRatedBox) {
      b.onChange = [this, &b] { changedBounded(b, 150, false, "pls type value between 0-150", "60"); };
    } else {
      b.onChange = [this, &b] { changed(b); };
    }
  }
  for (const char* name : {flyback::kVsMaxBox, flyback::kVsMinRatedBox, flyback::kVsMinSurgeBox,
                           flyback::kIoRatedBox, flyback::kIoSurgeBox}) {
    addBox(name, "0", false);
  }
  addButton("Command1", [this] { calculate(); });
  addButton("Command2", [this] { next(); });
  addButton("Command3", [this] { flow_.move(WindowId::Electrical, WindowId::Main); });
  addButton("Command4", [this] { flow_.openMakerPage(WindowId::Electrical); });
  std::vector<std::string> order(std::begin(inputs), std::end(inputs));
  for (const char* b : {"Command1", "Command2", "Command3", "Command4"}) order.emplace_back(b);
  setTabOrder(order);
}

void ElectricalPage::load() {
  if (auto r = flyback::LoadElectricalParameters(BoxTextsOf(*this), flow_.state())) {
    Apply(*r, *this, flow_.state());
  }
}

void ElectricalPage::calculate() {
  if (auto r = flyback::CalcBulkVoltages(BoxTextsOf(*this), flow_.state(), inputIncomplete_)) {
    Apply(*r, *this, flow_.state());
  }
}

void ElectricalPage::changed(const TextBox& box) {
  if (!box.text().empty()) {
    // The calculation runs first and sees the flag as the previous change
    // left it: the first change after an emptied box only clears it.
    calculate();
    inputIncomplete_ = false;
  } else {
    inputIncomplete_ = true;
  }
}

void ElectricalPage::changedBounded(const TextBox& box, double bound, bool inclusive, const char* message,
                                    const char* replacement) {
  if (box.text().empty()) {
    inputIncomplete_ = true;
    return;
  }
  // A text that is not a number cannot be compared; it goes on to the
  // calculation, which keeps the last good results.
  const auto v = ToDouble(box.text());
  if (v && (inclusive ? *v >= bound : *v > bound)) {
    this->message(message);
    // The write-back raises this box's change again, which recalculates.
    this->box(box.name()).setText(replacement);
    return;
  }
  calculate();
  inputIncomplete_ = false;
}

void ElectricalPage::next() {
  const DesignState& s = flow_.state();
  if (s.IoRated != 0 && s.VsMax != 0 && s.VsMinSurge != 0) {
    flow_.move(WindowId::Electrical, WindowId::Transformer);
  } else {
    message(kGateMessage);
  }
}

}  // namespace corvane::ui
