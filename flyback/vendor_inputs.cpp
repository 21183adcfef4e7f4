/*
 * Checks a vendor input's text against its row in kInputs and gives the text in force. Problem
 * tests encoding, then emptiness, then kind, so the later tests can rely on the earlier ones;
 * numbers go through NumberOf before the whole-number and range tests. Texts keeps just what was
 * set and falls back to the table's default when read.
 */
#include "flyback/vendor_inputs.h"

#include <cmath>

#include "core/numeric_text.h"
#include "core/utf8.h"

namespace corvane::flyback::vendor {

namespace {

// A text input's longest text, in characters: a line of the title block.
constexpr std::size_t kLongestText = 200;

std::string Range(const InputDesc& d) {
  const std::string unit = *d.unit ? std::string(" ") + d.unit : std::string();
  return ShortText(d.low) + unit + " to " + ShortText(d.high) + unit;
}

}  // namespace

const InputDesc* FindInput(std::string_view key) {
  for (const InputDesc& d : kInputs) {
    if (key == d.key) return &d;
  }
  return nullptr;
}

std::optional<double> NumberOf(std::string_view text) {
  const auto v = ToDouble(text);
  // NaN has to stop here: it compares false with both limits, so the range test in Problem would
  // let it through.
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::string Problem(const InputDesc& d, std::string_view text) {
  const std::string named = std::string(d.key) + " " + QuotedForMessage(text);
  if (FirstInvalidUtf8(text) != std::string_view::npos) return named + " is not UTF-8";
  if (text.empty()) return d.whenEmpty ? std::string() : std::string(d.key) + " may not be empty";
  if (d.kind == Kind::Text) {
    for (const char c : text) {
      // Without the cast, a signed char makes the bytes of non-ASCII letters negative, and they
      // would count as control characters.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        return named + " holds a line end or a control character";
    }
    if (Utf8Characters(text).size() > kLongestText) {
      return named + " is longer than " + std::to_string(kLongestText) + " characters";
    }
    return {};
  }
  const auto v = NumberOf(text);
  if (!v) return named + " is not a number";
  if (d.kind == Kind::Whole && *v != std::floor(*v)) return named + " is not a whole number";
  if (*v < d.low || *v > d.high) return named + " is outside " + Range(d);
  return {};
}

std::string_view Texts::text(Input i) const {
  const auto& g = given_[static_cast<std::size_t>(i)];
  // A text set to empty still counts as set and hides the default.
  return g ? std::string_view(*g) : std::string_view(Describe(i).defaultText);
}

bool Texts::anySet() const {
  for (const auto& g : given_) {
    if (g) return true;
  }
  return false;
}

}  // namespace corvane::flyback::vendor
