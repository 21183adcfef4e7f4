// The drawings of the build sheet as plain vector shapes, so that the SVG of
// the HTML sheet and the QPainter of the PDF sheet draw the very same lines:
// the power-stage schematic, the bobbin cross-section, the loss budget bars
// and the losses against the AC input.
//
// A figure has its own units, x to the right and y downwards; a renderer
// scales it to the room it gets, keeping its aspect.
#pragma once

#include <string>
#include <vector>

#include "sheet/build_sheet.h"

namespace corvane::ui {

struct Colour {
  unsigned char r = 0, g = 0, b = 0;
  bool none = false;
  static Colour None() { return {0, 0, 0, true}; }
  static Colour Hex(std::string_view text);  // "#rrggbb"; black when malformed
  std::string hex() const;                   // "#rrggbb" or "none"
};

struct Pen {
  Colour colour;
  double width = 1;
  bool dashed = false;
  // Dash and gap lengths in pen widths, in turn; empty for the common dash
  // when `dashed`, else a solid line.
  std::vector<double> dashes{};
  // The dash and gap lengths in pen widths; empty for a solid line.
  std::vector<double> pattern() const {
    if (!dashes.empty()) return dashes;
    if (dashed) return {4, 2.5};
    return {};
  }
};

struct Point {
  double x = 0, y = 0;
};

// A path of straight lines, quadratic and cubic curves and circular arcs.
// An arc runs around (cx, cy) with radius r from the angle `start` over
// `sweep` degrees, counter-clockwise on the page for a positive sweep, and
// first joins its starting point by a straight line.
struct PathStep {
  enum Kind { Move, Line, Quad, Cubic, Arc, Close } kind = Move;
  Point p[3];  // Move, Line: p[0]; Quad: control p[0], end p[1]; Cubic: p[0], p[1], end p[2]
  double cx = 0, cy = 0, r = 0, start = 0, sweep = 0;
};

struct Shape {
  enum Kind { Path, Rect, Circle, Text } kind = Path;
  Pen pen;                       // colour none: not stroked
  Colour fill = Colour::None();  // none: not filled
  std::vector<PathStep> path;
  double x = 0, y = 0, w = 0, h = 0;  // Rect: corner and size; Circle: centre and radius in w
  // Text: (x, y) is the baseline point that `anchor` names.
  std::string text;
  std::string subscript;
  double size = 10;  // the font's size in figure units
  enum Anchor { Start, Middle, End } anchor = Start;
  bool bold = false;
};

struct Figure {
  double width = 100, height = 100;
  std::vector<Shape> shapes;
  // What the figure shows, in words: its title, and the text alternative a
  // screen reader gives for it.
  std::string title;
  std::string description;

  void line(Point a, Point b, Pen pen);
  void polyline(const std::vector<Point>& points, Pen pen, Colour fill = Colour::None(), bool closed = false);
  void rect(double x, double y, double w, double h, Pen pen, Colour fill = Colour::None());
  void circle(Point c, double r, Pen pen, Colour fill = Colour::None());
  void path(std::vector<PathStep> steps, Pen pen, Colour fill = Colour::None());
  // `anchor` places the text; the baseline is at y.
  void text(Point at, std::string text, double size, Shape::Anchor anchor = Shape::Start, Colour colour = {},
            bool bold = false, std::string subscript = {});
  // A marker centred on `at`, `size` across, outlined in `colour` and filled
  // white, so that it stands out over any line.
  void marker(Point at, Marker kind, double size, Colour colour);
};

// The smallest text of the sheet's figures, in millimetres (8 pt); the
// subscripts of the schematic's names are the only smaller ones.
inline constexpr double kFigureTextMm = 8.0 * 25.4 / 72.0;

// The cap height of the sheet's typeface over its size: a text centred on a
// point has its baseline this half of its size below it.
inline constexpr double kCapHeight = 0.73;

// The flyback power stage the electrical parameters page shows: the mains
// through a bridge onto the bulk capacitor, the primary switched over its
// sense resistor, the secondary and auxiliary windings rectified.
Figure SchematicFigure();

// The bobbin window to scale with both windings, the used width and build
// against the available ones. `width` and `height` are the figure's room in
// the renderer's units; the drawing keeps its scale inside it.
Figure BobbinFigure(const flyback::BobbinSection& section, const std::string& bobbinName, double width,
                    double height);

// The loss budget as horizontal bars, the total last.
Figure LossBarsFigure(const std::vector<LossBar>& bars, double width, double height);

// The losses against the AC input: each series with its own dash and
// marker, the chosen input marked and labelled above the frame, and where
// the conduction mode changes.
Figure LossCurveFigure(const LossCurve& curve, double width, double height);

// Texts for numbers on the figures' axes and margins.
std::string FigureNumber(double value, int decimals);

}  // namespace corvane::ui
