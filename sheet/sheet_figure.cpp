/*
 * Builds figures as lists of plain shapes and converts colours and numbers to text for them. Lines
 * and polylines become paths, and markers are composed from the circle, rectangle and polyline
 * calls, so a renderer has just four kinds of shape to handle. Each call appends to `shapes`,
 * which keeps the order of the calls.
 */
#include "sheet/sheet_figure.h"

#include <cmath>

#include "core/numeric_text.h"

namespace corvane::ui {

namespace {
constexpr Colour kWhiteMark{255, 255, 255};
}  // namespace

Colour Colour::Hex(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Any malformed text yields the default colour, an opaque black with `none` unset, so the shape
  // is still painted.
  if (text.size() != 7 || text[0] != '#') return {};
  int v[6];
  for (int i = 0; i < 6; ++i) {
    v[i] = digit(text[static_cast<std::size_t>(i) + 1]);
    if (v[i] < 0) return {};
  }
  // Two digits make a byte: "#1f80ff" gives 1 * 16 + 15 = 31, then 128 and 255.
  return {static_cast<unsigned char>(v[0] * 16 + v[1]), static_cast<unsigned char>(v[2] * 16 + v[3]),
          static_cast<unsigned char>(v[4] * 16 + v[5])};
}

std::string Colour::hex() const {
  if (none) return "none";
  static const char* digits = "0123456789abcdef";
  std::string s = "#";
  for (unsigned char c : {r, g, b}) {
    s += digits[c / 16];
    s += digits[c % 16];
  }
  return s;
}

void Figure::line(Point a, Point b, Pen pen) { polyline({a, b}, pen); }

void Figure::polyline(const std::vector<Point>& points, Pen pen, Colour fill, bool closed) {
  std::vector<PathStep> steps;
  for (std::size_t i = 0; i < points.size(); ++i) {
    PathStep s;
    // The first point starts the path and the others draw to it, so a single point gives a path
    // without any line.
    s.kind = i == 0 ? PathStep::Move : PathStep::Line;
    s.p[0] = points[i];
    steps.push_back(s);
  }
  if (closed) steps.push_back({PathStep::Close, {}});
  path(std::move(steps), pen, fill);
}

void Figure::rect(double x, double y, double w, double h, Pen pen, Colour fill) {
  Shape s;
  s.kind = Shape::Rect;
  s.pen = pen;
  s.fill = fill;
  s.x = x;
  s.y = y;
  s.w = w;
  s.h = h;
  shapes.push_back(std::move(s));
}

void Figure::circle(Point c, double r, Pen pen, Colour fill) {
  Shape s;
  s.kind = Shape::Circle;
  s.pen = pen;
  s.fill = fill;
  s.x = c.x;
  s.y = c.y;
  s.w = r;
  shapes.push_back(std::move(s));
}

void Figure::path(std::vector<PathStep> steps, Pen pen, Colour fill) {
  Shape s;
  s.kind = Shape::Path;
  s.pen = pen;
  s.fill = fill;
  s.path = std::move(steps);
  shapes.push_back(std::move(s));
}

void Figure::text(Point at, std::string text, double size, Shape::Anchor anchor, Colour colour, bool bold,
                  std::string subscript) {
  Shape s;
  s.kind = Shape::Text;
  s.x = at.x;
  s.y = at.y;
  s.text = std::move(text);
  s.subscript = std::move(subscript);
  s.size = size;
  s.anchor = anchor;
  s.fill = colour;
  s.bold = bold;
  shapes.push_back(std::move(s));
}

// Proportions follow `size`: at 10 the outline is 1.8 wide, the circle's radius 5 and the square's
// side 8.5. The outline is centred on the edge, so it adds half its width outside.
void Figure::marker(Point at, Marker kind, double size, Colour colour) {
  const Pen pen{colour, size * 0.18};
  const double h = size / 2;
  switch (kind) {
    case Marker::None:
      return;
    case Marker::Circle:
      circle(at, h, pen, kWhiteMark);
      return;
    case Marker::Square:
      rect(at.x - h * 0.85, at.y - h * 0.85, h * 1.7, h * 1.7, pen, kWhiteMark);
      return;
    case Marker::Triangle:
      polyline({{at.x, at.y - h * 1.1}, {at.x + h, at.y + h * 0.75}, {at.x - h, at.y + h * 0.75}}, pen,
               kWhiteMark, true);
      return;
    case Marker::Diamond:
      polyline({{at.x, at.y - h * 1.15}, {at.x + h, at.y}, {at.x, at.y + h * 1.15}, {at.x - h, at.y}}, pen,
               kWhiteMark, true);
      return;
  }
}

// Infinite and NaN values become "?". Just 0 and 2 decimals have a fixed pattern; any other count
// is ignored and the value goes to ShortText.
std::string FigureNumber(double value, int decimals) {
  if (!std::isfinite(value)) return "?";
  if (decimals == 2) return PatternText(value, Pattern::TwoDecimals);
  if (decimals == 0) return PatternText(value, Pattern::Whole);
  return ShortText(value);
}

}  // namespace corvane::ui
