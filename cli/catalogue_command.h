// corvane-cli cores and corvane-cli materials: the catalogue's core shapes
// (with their coil formers) and power ferrites, filtered, as a table, JSON or
// CSV.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_options.h"

namespace corvane::cli {

// The filters of the two listings, checked; figures in the units the
// listings show (mm, mm^2, mm^3, mT).
struct CatalogueFilter {
  std::vector<std::string> families;  // any of them; none: every family
  std::optional<double> minAe, maxAe, minVe, maxVe;
  std::vector<std::string> makers;
  std::optional<double> minBsat;  // at 100 degrees C
  bool all = false;               // the shapes without figures too
};

// Reads the filters' texts of the options (a UsageError names the option).
CatalogueFilter FilterOf(const Options& o);

int CoresCommand(const Options& o, std::ostream& out, std::ostream& err);
int MaterialsCommand(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
