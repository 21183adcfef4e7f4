// The cross-section of the bobbin window with both windings, to scale, as
// geometry: the window and each layer as rectangles, each wire as a circle,
// all in millimetres, and how much room the windings leave.
//
// Coordinates: x runs along the bobbin width from its left flange, y runs
// from the bobbin floor (the side of the core's centre leg) outwards. The
// primary is wound first, on the floor; the secondary on top of it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace corvane::flyback {

// One winding as the winding page sized it; every figure as its box shows it.
struct WindingBuild {
  double turns = 0;          // whole turns
  double layers = 0;         // whole layers
  double turnsPerLayer = 0;  // the page's turns per layer
  double outerDiameter = 0;  // over the insulation, mm
  double parallel = 0;       // wires wound together as one turn
  double widthPerTurn = 0;   // mm
  double windingWidth = 0;   // the used width of a layer, mm
  double build = 0;          // the depth of the winding, mm
  bool tripleInsulated = false;
};

struct SectionRect {
  double x = 0, y = 0, width = 0, height = 0;
  int winding = 0;  // 0 primary, 1 secondary
  int layer = 0;    // from the floor, 0 first
};

struct SectionCircle {
  double cx = 0, cy = 0, r = 0;
  int winding = 0;
  int layer = 0;
  int turn = 0;  // of its layer, from the left flange
  bool tripleInsulated = false;
};

// Room left by the windings: in millimetres and as a share of the bobbin
// figure. Negative when a winding does not fit.
struct FitMargin {
  double mm = 0;
  double percent = 0;
};

struct BobbinSection {
  double width = 0;  // the bobbin window
  double depth = 0;
  std::vector<SectionRect> layers;       // primary layers first, each spanning its whole turns
  std::array<double, 2> windingWidth{};  // the winding width each winding's page box shows
  std::vector<SectionCircle> wires;      // empty when there are too many to draw
  FitMargin primaryWidth;                // bobbin width less the primary winding width
  FitMargin secondaryWidth;              // bobbin width less the secondary winding width
  FitMargin depthLeft;                   // bobbin depth less both builds
  bool primaryTriple = false;
  bool secondaryTriple = false;
};

inline constexpr int kMaxSectionLayers = 200;
inline constexpr int kMaxSectionWires = 20000;

// The cross-section, or the reason it cannot be drawn: a figure that is not
// positive, layers, turns or parallel wires that are not whole numbers, or
// more layers than can be drawn. The turns are spread over the layers as
// evenly as they go, the fuller layers first; each turn is `parallel` wires
// side by side, one width per turn from the next. Each layer spans the whole
// turns wound on it and is one outer diameter high, so the layers of a
// winding stack up to its build; the winding width the page computes (turns
// per layer, a fraction, times the width per turn) is kept beside them, and
// the fit margins are taken from it. Beyond kMaxSectionWires no circle is
// given.
struct BobbinSectionResult {
  std::optional<BobbinSection> section;
  std::string reason;
};
BobbinSectionResult DrawBobbinSection(double bobbinWidth, double bobbinDepth, const WindingBuild& primary,
                                      const WindingBuild& secondary);

// The number of turns on each layer, the fuller layers first.
std::vector<int> TurnsOnLayers(int turns, int layers);

}  // namespace corvane::flyback
