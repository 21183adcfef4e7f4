/*
 * Derives what the drawings need from the kLossSeries table and the field descriptors: names, ids,
 * dash lengths and marker places. The methods keep no state, and dashArray builds on dashes, so
 * both read a pattern the same way.
 */
#include "sheet/loss_series.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace corvane::ui {

std::string LossSeries::name() const {
  const flyback::FieldDesc& f = flyback::loss::Describe(field);
  std::string description(f.descriptionText());
  if (f.symbolText().empty()) return description;
  // A capital second letter marks an abbreviation such as MOSFET, which keeps its first letter.
  // The casts matter because the character functions are undefined for negative values.
  if (description.size() > 1 && std::isupper(static_cast<unsigned char>(description[0])) &&
      !std::isupper(static_cast<unsigned char>(description[1]))) {
    description[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
  }
  return std::string(f.symbolText()) + ", " + description;
}

std::vector<double> LossSeries::dashes() const {
  // Numbers apart by blanks, read as written whatever the locale.
  std::vector<double> d;
  const std::string_view text = dash;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), v);
    // Stops at the first text that is not a number and keeps the lengths read so far.
    if (ec != std::errc()) break;
    d.push_back(v);
    at = static_cast<std::size_t>(end - text.data());
  }
  return d;
}

// The pattern "5 2.5" at a line width of 2 gives "10.00 5.00".
std::string LossSeries::dashArray(double lineWidth) const {
  std::string s;
  for (double d : dashes()) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d * lineWidth, std::chars_format::fixed, 2);
    s += (s.empty() ? "" : " ") + (ec == std::errc() ? std::string(buf, end) : std::string("1"));
  }
  return s;
}

std::vector<std::size_t> MarkedPoints(std::size_t series, std::size_t count) {
  std::vector<std::size_t> points;
  if (count == 0) return points;
  constexpr std::size_t kMarks = 8;
  // The spacing is at least the number of series, so their offsets differ: 80 points give a
  // spacing of 10 and offsets 0, 2, 4, 6 and 8. On a curve of three points the later series get no
  // marker.
  const std::size_t every = std::max<std::size_t>(kLossSeries.size(), count / kMarks);
  // Each series starts at its own fraction of the spacing.
  const std::size_t offset = every * series / kLossSeries.size();
  for (std::size_t i = offset; i < count; i += every) points.push_back(i);
  return points;
}

std::string LossSeries::id() const {
  return idOrNull ? std::string(idOrNull) : std::string(flyback::loss::Describe(field).symbolText());
}

std::string LossSeries::barName() const {
  const flyback::FieldDesc& f = flyback::loss::Describe(field);
  if (barNamedBySymbol) return std::string(f.symbolText());
  std::string_view description = f.descriptionText();
  constexpr std::string_view kLoss = " loss";
  // The strict comparison keeps a description from being cut to nothing.
  if (description.size() > kLoss.size() && description.substr(description.size() - kLoss.size()) == kLoss) {
    description.remove_suffix(kLoss.size());
  }
  return std::string(description);
}

}  // namespace corvane::ui
