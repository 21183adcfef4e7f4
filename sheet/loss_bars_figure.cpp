// The loss budget as horizontal bars.

#include "sheet/sheet_figure.h"

#include <algorithm>
#include <cmath>

#include "sheet/figure_ink.h"

namespace corvane::ui {

// The loss budget.

Figure LossBarsFigure(const std::vector<LossBar>& bars, double width, double height) {
  Figure f;
  f.width = width;
  f.height = height;
  const double text = kFigureTextMm * 1.02;
  f.title = "Loss budget";
  f.text({0, text}, f.title, text, Shape::Start, kInk, true);
  if (bars.empty())
    f.text({0, text * 2.6}, "Not drawn: the walk did not reach page 4", text, Shape::Start, kRed);
  // Names end left of the bars and values follow them; a width of 100 leaves 51 for the longest
  // bar.
  const double nameRoom = 32, valueRoom = 17;
  const double barRoom = width - nameRoom - valueRoom;
  // Stays 0 when no bar has a positive finite number, and then no bar is drawn and nothing is
  // divided by it.
  double most = 0;
  for (const auto& b : bars) {
    if (b.watts && std::isfinite(*b.watts)) most = std::max(most, *b.watts);
  }
  const double top = text * 1.8;
  // Rows shrink below 7 when the height is short: ten bars in 50 get 5 each.
  const double pitch = bars.empty() ? 1 : std::min(7.0, (height - top) / bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const auto& b = bars[i];
    const double y = top + i * pitch;
    f.text({nameRoom - 1.5, y + pitch * 0.5 + text * kCapHeight / 2}, b.name, text, Shape::End, kInk,
           b.total);
    double length = 0;
    // With 51 of room and a largest loss of 3 W, 1.5 W gives 25.5. The cap holds an infinite value
    // to the full room.
    if (b.watts && most > 0 && *b.watts > 0) length = barRoom * std::min(1.0, *b.watts / most);
    if (length > 0) {
      f.rect(nameRoom, y + pitch * 0.15, length, pitch * 0.7, {Colour::None()}, Colour::Hex(b.colour));
    }
    f.text({nameRoom + length + 1.2, y + pitch * 0.5 + text * kCapHeight / 2}, b.value + " " + b.unit, text,
           Shape::Start, kInk, b.total);
  }
  f.line({nameRoom, top}, {nameRoom, top + pitch * bars.size()}, {kInk, 0.25});
  f.description = f.title + (bars.empty() ? ": not drawn, the walk did not reach page 4" : ":");
  // Uses the shown texts, so a bar without a number is listed too.
  for (std::size_t i = 0; i < bars.size(); ++i) {
    f.description += (i ? ", " : " ") + bars[i].name + " " + bars[i].value + " " + bars[i].unit;
  }
  return f;
}

}  // namespace corvane::ui
