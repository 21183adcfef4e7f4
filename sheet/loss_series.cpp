#include "sheet/loss_series.h"

#include <cctype>

namespace corvane::ui {

std::string LossSeries::name() const {
  const flyback::FieldDesc& f = flyback::loss::Describe(field);
  std::string description(f.descriptionText());
  if (f.symbolText().empty()) return description;
  if (description.size() > 1 && std::isupper(static_cast<unsigned char>(description[0])) &&
      !std::isupper(static_cast<unsigned char>(description[1]))) {
    description[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
  }
  return std::string(f.symbolText()) + ", " + description;
}

std::string LossSeries::id() const {
  return idOrNull ? std::string(idOrNull) : std::string(flyback::loss::Describe(field).symbolText());
}

std::string LossSeries::barName() const {
  const flyback::FieldDesc& f = flyback::loss::Describe(field);
  if (barNamedBySymbol) return std::string(f.symbolText());
  std::string_view description = f.descriptionText();
  constexpr std::string_view kLoss = " loss";
  if (description.size() > kLoss.size() && description.substr(description.size() - kLoss.size()) == kLoss) {
    description.remove_suffix(kLoss.size());
  }
  return std::string(description);
}

}  // namespace corvane::ui
