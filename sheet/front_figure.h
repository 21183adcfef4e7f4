// The Pareto front of a design search as a figure: the front's designs as
// a staircase of one figure against another, and the best-ranked designs
// marked with their rank. The command line writes it as SVG, the windows'
// search dialog paints it.
#pragma once

#include <string>
#include <vector>

#include "sheet/sheet_figure.h"

namespace corvane::ui {

struct FrontChart {
  std::string title;
  std::string xLabel;  // with its unit
  std::string yLabel;
  std::vector<Point> front;  // by rising x (falling y)
  struct Marked {
    Point at;
    std::string label;  // the rank
    bool onFront = false;
  };
  std::vector<Marked> marked;
  std::string note;  // below the title: what was searched, or why nothing is drawn
};

Figure FrontFigure(const FrontChart& chart, double width, double height);

// The figure as a self-contained SVG file.
std::string FigureSvgFile(const Figure& figure, double widthMm, double heightMm);

}  // namespace corvane::ui
