/*
 * Reduces names to a form without case, spaces or tabs, and ranks a list of names by edit distance
 * to a wanted one. Closest folds both sides first, because EditDistance itself compares characters
 * exactly.
 */
#include "catalogue/names.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace corvane::catalogue {

std::string Folded(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ' ' || c == '\t') continue;
    // toupper takes an unsigned char value; a negative char passed directly would be undefined
    // behaviour.
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  // Turning an empty text into the first j characters of b takes j insertions. One row is enough,
  // as diagonal saves the cell about to be overwritten.
  std::iota(row.begin(), row.end(), 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string_view> Closest(std::string_view name, std::span<const std::string_view> names,
                                      std::size_t count) {
  const std::string wanted = Folded(name);
  std::vector<std::pair<std::size_t, std::string_view>> ranked;
  ranked.reserve(names.size());
  for (std::string_view n : names) ranked.emplace_back(EditDistance(wanted, Folded(n)), n);
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < ranked.size() && out.size() < count; ++i) out.push_back(ranked[i].second);
  return out;
}

}  // namespace corvane::catalogue
