/*
 * Checks two wound coils against a bobbin window, then lays them out as rectangles and circles.
 * Check runs on both windings before any geometry, and the first complaint ends the call with a
 * reason and no section. The casts and divisions that follow rely on those checks. The two
 * windings share one running depth, so the order of the loop decides which lies underneath.
 */
#include "flyback/bobbin_section.h"

#include <algorithm>
#include <cmath>

namespace corvane::flyback {

namespace {

// The upper limit keeps later casts to int in range; NaN and infinity fail at isfinite.
bool Whole(double v) { return std::isfinite(v) && v >= 1 && v <= 1e6 && v == std::floor(v); }
bool Positive(double v) { return std::isfinite(v) && v > 0; }

// Divides by `available`, so callers pass a positive figure: 20 available and 22 used gives -2 and
// -10 percent.
FitMargin Margin(double available, double used) {
  const double left = available - used;
  return {left, left / available * 100.0};
}

// Why the winding cannot be drawn, or empty.
std::string Check(const WindingBuild& w, const char* name) {
  const std::string n = name;
  if (!Whole(w.turns)) return n + " turns are not a whole number of at least 1";
  if (!Whole(w.layers)) return n + " layers are not a whole number of at least 1";
  if (!Whole(w.parallel)) return n + " parallel wires are not a whole number of at least 1";
  if (w.layers > kMaxSectionLayers) return n + " has more layers than can be drawn";
  if (!Positive(w.outerDiameter)) return n + " wire has no outer diameter";
  if (!Positive(w.widthPerTurn) || !Positive(w.windingWidth) || !Positive(w.build)) {
    return n + " winding width or build is not positive";
  }
  return {};
}

}  // namespace

// The remainder goes one turn each to the first layers: 10 turns on 4 layers give 3, 3, 2, 2.
// `layers` must not be 0, and with fewer turns than layers the last ones hold 0.
std::vector<int> TurnsOnLayers(int turns, int layers) {
  std::vector<int> on(static_cast<std::size_t>(layers), turns / layers);
  for (int i = 0; i < turns % layers; ++i) ++on[static_cast<std::size_t>(i)];
  return on;
}

BobbinSectionResult DrawBobbinSection(double bobbinWidth, double bobbinDepth, const WindingBuild& primary,
                                      const WindingBuild& secondary) {
  BobbinSectionResult result;
  if (!Positive(bobbinWidth) || !Positive(bobbinDepth)) {
    result.reason = "the bobbin width or depth is not positive";
    return result;
  }
  for (const auto& [w, name] : {std::pair{&primary, "the primary"}, std::pair{&secondary, "the secondary"}}) {
    result.reason = Check(*w, name);
    if (!result.reason.empty()) return result;
  }
  BobbinSection s;
  s.width = bobbinWidth;
  s.depth = bobbinDepth;
  s.primaryTriple = primary.tripleInsulated;
  s.secondaryTriple = secondary.tripleInsulated;
  s.primaryWidth = Margin(bobbinWidth, primary.windingWidth);
  s.secondaryWidth = Margin(bobbinWidth, secondary.windingWidth);
  s.depthLeft = Margin(bobbinDepth, primary.build + secondary.build);

  // Multiplied as doubles, since a million turns of a million wires would overflow an int.
  const double wires = primary.turns * primary.parallel + secondary.turns * secondary.parallel;
  const bool drawWires = wires <= kMaxSectionWires;
  double floor = 0;
  int index = 0;
  for (const WindingBuild* w : {&primary, &secondary}) {
    const int layers = static_cast<int>(w->layers);
    const std::vector<int> on = TurnsOnLayers(static_cast<int>(w->turns), layers);
    const double d = w->outerDiameter;
    s.windingWidth[static_cast<std::size_t>(index)] = w->windingWidth;
    for (int layer = 0; layer < layers; ++layer) {
      const double y = floor + layer * d;
      const int turns = on[static_cast<std::size_t>(layer)];
      // A bundle can be wider than its pitch, so the last turn may stick out: 3 turns at 1.0 with
      // 2 wires of 0.6 span max(3.0, 2.0 + 1.2) = 3.2.
      const double spanned =
          turns > 0 ? std::max(turns * w->widthPerTurn, (turns - 1) * w->widthPerTurn + w->parallel * d) : 0;
      s.layers.push_back({0, y, spanned, d, index, layer});
      if (!drawWires) continue;
      for (int turn = 0; turn < on[static_cast<std::size_t>(layer)]; ++turn) {
        for (int q = 0; q < static_cast<int>(w->parallel); ++q) {
          s.wires.push_back({turn * w->widthPerTurn + (q + 0.5) * d, y + d / 2, d / 2, index, layer, turn,
                             w->tripleInsulated});
        }
      }
    }
    // The next winding starts at the stated build, not at the sum of the layer heights.
    floor += w->build;
    ++index;
  }
  result.section = std::move(s);
  return result;
}

}  // namespace corvane::flyback
