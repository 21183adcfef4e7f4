/*
 * Supplies starting texts for the electrical page's twelve input boxes, keyed by control name, as
 * a new map per call.
 */
#include "flyback/defaults.h"

namespace corvane::flyback {

BoxTexts ElectricalDefaults() {
  return {{"Text1(0)", "88"},  {"Text2(10)", "269"},  {"Text3(9)", "47"},   {"Text4(8)", "32"},
          {"Text5(7)", "60"},  {"Text6(6)", "100"},   {"Text7(5)", "0.01"}, {"Text8(4)", "10"},
          {"Text9(3)", "100"}, {"Text10(2)", "0.85"}, {"Text11(1)", "3.5"}, {"Text12(11)", "150"}};
}

}  // namespace corvane::flyback
