/*
 * Works out transformer winding figures without keeping any state, so the functions can be called
 * in any order. Physical quantities must be finite and above zero; a figure that cannot be
 * computed comes back as an empty optional or vector, which callers must test first. Gauge choice
 * uses bare copper area, while layer fitting uses the thickness over the insulation. Pin
 * assignment reports per terminal instead, placing the given pins first and then filling the gaps.
 */
#include "flyback/winding_plan.h"

#include <cmath>
#include <numbers>

namespace corvane::flyback::vendor {

namespace {

bool Positive(double v) { return std::isfinite(v) && v > 0; }

double CopperArea(double bareMm) { return std::numbers::pi * bareMm * bareMm / 4; }  // mm²

const char* TerminalName(Terminal t) {
  switch (t) {
    case Terminal::PrimaryStart:
      return "the primary's start";
    case Terminal::PrimaryMiddle:
      return "the primary's middle";
    case Terminal::PrimaryFinish:
      return "the primary's finish";
    case Terminal::AuxStart:
      return "the auxiliary's start";
    case Terminal::AuxFinish:
      return "the auxiliary's finish";
    case Terminal::SecondaryStart:
      return "the secondary's start";
    case Terminal::SecondaryFinish:
      return "the secondary's finish";
    case Terminal::Count:
      break;
  }
  return "";
}

// The auxiliary's ends count as primary side, as would any terminal added later.
bool PrimarySide(Terminal t) { return t != Terminal::SecondaryStart && t != Terminal::SecondaryFinish; }

}  // namespace

std::vector<int> LayerTurns(int turns, int layers) {
  if (turns < 1 || layers < 1 || layers > turns) return {};
  std::vector<int> each(static_cast<std::size_t>(layers), turns / layers);
  // The remainder is below the layer count, so the index stays in range: 17 turns in 5 layers give
  // 4, 4, 3, 3, 3.
  for (int i = 0; i < turns % layers; ++i) ++each[static_cast<std::size_t>(i)];
  return each;
}

std::optional<double> CopperResistance20(double turns, double mtlMm, double bareMm, double parallel) {
  if (!Positive(turns) || !Positive(mtlMm) || !Positive(bareMm) || !Positive(parallel)) return std::nullopt;
  const double r = kCopperResistivity20 * turns * (mtlMm * 1e-3) / (parallel * CopperArea(bareMm) * 1e-6);
  // Positive inputs can still overflow, or a tiny diameter's area can underflow to zero.
  if (!std::isfinite(r)) return std::nullopt;
  return r;
}

std::optional<double> AlValue(double lpMilliHenry, double turns) {
  if (!Positive(lpMilliHenry) || !Positive(turns)) return std::nullopt;
  // Millihenries become nanohenries: 1 mH with 100 turns gives 1e6 / 1e4 = 100.
  const double al = lpMilliHenry * 1e6 / (turns * turns);
  if (!Positive(al)) return std::nullopt;
  return al;
}

std::optional<WireGauge> MagnetWire(int awg) {
  for (const WireGauge& g : kInsulatedWire) {
    if (g.awg == awg) return g;
  }
  return std::nullopt;
}

std::optional<AuxGauge> ChooseAuxGauge(double amps, double limit, int finest) {
  if (!Positive(amps) || !Positive(limit)) return std::nullopt;
  auto density = [&](const WireGauge& g) { return amps / CopperArea(g.bareDiameter); };
  // From the finest gauge of the table towards the thickest: the first that holds.
  for (auto it = kInsulatedWire.rbegin(); it != kInsulatedWire.rend(); ++it) {
    // The zero-diameter test comes first, keeping the density division finite.
    if (!Positive(it->bareDiameter) || density(*it) > limit) continue;
    // For 0.1 A at a limit of 5, AWG 35 runs at about 6.5 and AWG 34 at 4.97, so 34 is taken.
    if (it->awg <= finest) return AuxGauge{*it, density(*it), false};
    // The capped wire is thicker than the one that passed, so the limit still holds: 0.02 A at 5
    // passes at AWG 40 but gets AWG 36, at about 1.5.
    const auto capped = MagnetWire(finest);
    if (!capped) return std::nullopt;
    return AuxGauge{*capped, density(*capped), true};
  }
  return std::nullopt;
}

std::optional<LayerFit> FitLayers(int turns, double widthMm, double outerMm) {
  if (turns < 1 || !Positive(widthMm) || !Positive(outerMm)) return std::nullopt;
  // A hair's breadth of rounding is not a turn less: 7.8 / 0.3 is 26 turns.
  const double fits = std::floor(widthMm / outerMm + 1e-9);
  if (fits < 1) return std::nullopt;
  LayerFit f;
  // Comparing as doubles before the cast keeps a huge quotient out of int.
  f.perLayer = fits >= turns ? turns : static_cast<int>(fits);
  // Rounds up: 60 turns at 26 a layer give 85 / 26 = 3 layers.
  f.layers = (turns + f.perLayer - 1) / f.perLayer;
  return f;
}

std::array<int, 2> Halves(int turns) { return {turns - turns / 2, turns / 2}; }

std::array<PinOf, kTerminalCount> AssignPins(std::optional<int> pinCount, bool interleaved,
                                             const PinOverrides& given) {
  // An unused middle keeps pin 0 and an empty reason, so an empty reason alone does not mean
  // assigned.
  std::array<PinOf, kTerminalCount> pins{};
  auto used = [&](Terminal t) { return t != Terminal::PrimaryMiddle || interleaved; };
  // The pins given, checked against the count and against each other.
  for (std::size_t i = 0; i < kTerminalCount; ++i) {
    const auto t = static_cast<Terminal>(i);
    if (!used(t) || !given[i]) continue;
    const int p = *given[i];
    if (p < 1 || (pinCount && p > *pinCount)) {
      pins[i].missing = "pin " + std::to_string(p) + " is beyond the coil former's " +
                        (pinCount ? std::to_string(*pinCount) + " pins" : std::string("pins"));
      continue;
    }
    for (std::size_t j = 0; j < kTerminalCount; ++j) {
      // Comparing with the requests, not the results, refuses both sides of a clash whatever their
      // order.
      if (j != i && used(static_cast<Terminal>(j)) && given[j] == p) {
        pins[i].missing = "pin " + std::to_string(p) + " is given to " + TerminalName(t) + " and to " +
                          TerminalName(static_cast<Terminal>(j));
      }
    }
    if (pins[i].missing.empty()) pins[i].pin = p;
  }
  // The others, side by side in order.
  const int half = pinCount ? (*pinCount + 1) / 2 : 0;
  auto taken = [&](int p) {
    for (std::size_t j = 0; j < kTerminalCount; ++j) {
      // A refused request still reserves its pin, so a disputed pin never passes to a third
      // terminal.
      if (used(static_cast<Terminal>(j)) && given[j] == p) return true;
      if (pins[j].pin == p) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < kTerminalCount; ++i) {
    const auto t = static_cast<Terminal>(i);
    // A terminal whose request was refused keeps its reason and gets no substitute.
    if (!used(t) || given[i]) continue;
    if (!pinCount) {
      pins[i].missing = "the pin count is not known";
      continue;
    }
    // With 9 pins, half is 5: primary side 1 to 5, secondary 6 to 9.
    const int first = PrimarySide(t) ? 1 : half + 1;
    const int last = PrimarySide(t) ? half : *pinCount;
    for (int p = first; p <= last; ++p) {
      if (!taken(p)) {
        pins[i].pin = p;
        break;
      }
    }
    // With 4 pins and no interleaving, the primary takes 1 and 2, leaving both auxiliary ends this
    // message.
    if (!pins[i].assigned()) {
      pins[i].missing = std::string("the ") + (PrimarySide(t) ? "primary" : "secondary") + " side's " +
                        std::to_string(last - first + 1) + " pins (" + std::to_string(first) + " to " +
                        std::to_string(last) + ") are all taken";
    }
  }
  return pins;
}

}  // namespace corvane::flyback::vendor
