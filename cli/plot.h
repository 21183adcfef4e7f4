// The SVG plot of page 4's loss budget over a sweep.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/keys.h"
#include "flyback/loss_fields.h"
#include "sheet/loss_series.h"

namespace corvane::cli {

// Page 4's loss budget against the swept key. A point that is not complete
// is a gap in every line. Each series has a dash pattern and a marker of
// its own (ui::kLossSeries), and a dashed line marks where page 4's
// conduction mode changes between two points, halfway.
class LossPlot {
 public:
  using Series = ui::LossSeries;
  static const std::array<Series, 5>& AllSeries();

  explicit LossPlot(const Key& key);
  void add(double x, const Design& design);
  void write(std::ostream& out) const;

 private:
  const Key& key_;
  std::vector<double> x_;
  std::array<std::vector<double>, 5> y_;  // NaN marks a gap; never written
  // Per point, the conduction mode: an index into modes_, 0 for none.
  std::vector<unsigned char> mode_;
  std::vector<std::string> modes_{""};
  std::size_t gaps_ = 0;
};

}  // namespace corvane::cli
