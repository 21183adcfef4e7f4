// Looking parts up by name: names compared with letter case and spaces
// ignored, and the names closest to one that is not in the catalogue.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::catalogue {

// A name with letter case and spaces ignored.
std::string Folded(std::string_view name);

// The edit distance of two texts (insertions, deletions, replacements).
std::size_t EditDistance(std::string_view a, std::string_view b);

// Up to `count` of `names` closest to `name` when folded, the closest first
// (the earlier of two equally close).
std::vector<std::string_view> Closest(std::string_view name, std::span<const std::string_view> names,
                                      std::size_t count);

}  // namespace corvane::catalogue
