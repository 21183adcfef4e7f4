/*
 * Builds the catalogue of core shapes from the raw tables and finds shapes by name, alias or
 * folded name. TheCatalogue() does this once, on first use: Build computes each row's geometry,
 * and only a shape that has one goes on to receive coil formers, from the data or derived from its
 * window. The name maps hold indices into the finished list, which nothing alters later, so
 * pointers from FindShape stay valid.
 */
#include "catalogue/shapes.h"

#include <algorithm>
#include <map>

#include "catalogue/coil_formers.h"
#include "catalogue/core_methods.h"
#include "catalogue/names.h"

namespace corvane::catalogue {

namespace {

// Whether two shapes of one family have the same dimensions but for the
// centre hole H, which one of them has and the other has not.
bool SameButTheHole(const raw::Tables& data, const raw::Shape& a, const raw::Shape& b) {
  if (std::string_view(a.family) != b.family) return false;
  const auto dimsA = data.shape_dimensions.subspan(a.first_dimension, a.dimension_count);
  const auto dimsB = data.shape_dimensions.subspan(b.first_dimension, b.dimension_count);
  const auto isHole = [](const raw::Dimension& d) { return std::string_view(d.letter) == "H"; };
  // The two counts add up to 1 only when one shape has an H and the other has none; 0 or 2 means
  // the hole is not the difference.
  if (std::count_if(dimsA.begin(), dimsA.end(), isHole) + std::count_if(dimsB.begin(), dimsB.end(), isHole) !=
      1) {
    return false;
  }
  const auto others = [&](std::span<const raw::Dimension> dims) {
    return static_cast<std::size_t>(
        std::count_if(dims.begin(), dims.end(), [&](const raw::Dimension& d) { return !isHole(d); }));
  };
  // Without equal counts, dimensions that only b has would go unnoticed, since the check below
  // walks through a's letters alone.
  if (others(dimsA) != others(dimsB)) return false;
  const Dimensions inB(dimsB);
  return std::all_of(dimsA.begin(), dimsA.end(), [&](const raw::Dimension& d) {
    if (isHole(d)) return true;
    const auto v = inB.get(d.letter);
    // Compared exactly, with no tolerance: any difference in a nominal figure makes it another
    // core.
    return v && *v == NominalOf(d);
  });
}

Shape Build(const raw::Tables& data, const raw::Shape& row) {
  Shape s;
  s.name = row.name;
  s.family = row.family;
  s.subtype = row.subtype;
  s.line = row.line;
  for (const char* a : data.aliases.subspan(row.first_alias, row.alias_count)) s.aliases.emplace_back(a);
  s.dimensions = data.shape_dimensions.subspan(row.first_dimension, row.dimension_count);
  const CoreResult core = ComputeCore(row.family, Dimensions(s.dimensions));
  // A shape without geometry leaves here with its figures at 0 and no coil former.
  if (!core.geometry) {
    s.reason = core.reason;
    return s;
  }
  const CoreGeometry& g = *core.geometry;
  s.usable = true;
  s.ae = g.effective.ae;
  s.le = g.effective.le;
  s.ve = g.effective.ve;
  s.amin = g.effective.amin;
  s.c1 = g.effective.c1;
  s.window = g.window;
  s.envelope = g.envelope;
  s.round_centre_leg = g.leg.round;
  // The formers made for this shape; where the data has none, those made
  // for the same core with a centre hole (RM 8 for RM 8/I), which fit it
  // as well: the hole is all that differs.
  std::string_view formersOf = row.name;
  // This asks only whether the data names a former for the shape, not whether one fits. If all of
  // its own are rejected, the former is derived from the window rather than borrowed from the core
  // with or without the hole.
  const bool own = std::any_of(data.bobbins.begin(), data.bobbins.end(),
                               [&](const raw::Bobbin& b) { return std::string_view(b.shape) == row.name; });
  if (!own) {
    for (const raw::Shape& other : data.shapes) {
      if (&other != &row && SameButTheHole(data, row, other)) {
        formersOf = other.name;
        break;
      }
    }
  }
  std::optional<CoilFormer> standard;
  for (const raw::Bobbin& b : data.bobbins) {
    if (std::string_view(b.shape) != formersOf) continue;
    // Read against this shape's own geometry g, even when the former is listed for the other core.
    const FormerResult f =
        ReadFormer(b, data.bobbin_dimensions.subspan(b.first_dimension, b.dimension_count), g);
    if (!f.former) {
      s.rejected_bobbins.push_back({b.name, f.reason});
      continue;
    }
    s.bobbins.push_back(*f.former);
    // A former with no maker counts as standard, and the first that fits is kept; later ones still
    // join the list.
    if (!standard && *b.maker == '\0') standard = f.former;
  }
  if (standard) {
    s.bobbin = standard;
  } else if (!s.bobbins.empty()) {
    s.bobbin = s.bobbins.front();
  } else {
    const FormerResult f = DeriveFormer(g);
    s.bobbin = f.former;
    s.bobbin_note = f.former ? "no coil former of the data fits: derived from the window" : f.reason;
  }
  // A derived former is left out because its note is already set above.
  if (s.bobbin && !s.bobbin->derived && formersOf != row.name) {
    s.bobbin_note =
        "the data's coil formers for " + std::string(formersOf) + ", the same core with a centre hole";
  }
  return s;
}

struct Catalogue {
  std::vector<Shape> shapes;
  std::map<std::string_view, std::size_t> byName;  // names and aliases
  std::map<std::string, std::size_t> byFolded;     // only those that name one shape
};

const Catalogue& TheCatalogue() {
  static const Catalogue catalogue = [] {
    Catalogue c;
    const raw::Tables& data = raw::Data();
    c.shapes.reserve(data.shapes.size());
    for (const raw::Shape& row : data.shapes) c.shapes.push_back(Build(data, row));
    std::map<std::string, int> foldedUse;
    for (std::size_t i = 0; i < c.shapes.size(); ++i) {
      const Shape& s = c.shapes[i];
      // emplace keeps an existing entry, so when two shapes claim one name or alias, the earlier
      // row holds it.
      c.byName.emplace(s.name, i);
      for (std::string_view a : s.aliases) c.byName.emplace(a, i);
    }
    for (const auto& [name, i] : c.byName) {
      const std::string f = Folded(name);
      auto [it, fresh] = c.byFolded.emplace(f, i);
      // SIZE_MAX marks a folded name shared by different shapes; two spellings of one shape keep
      // their index. The mark stays until all names are seen, because erasing it at once would let
      // a third name claim the entry again.
      if (!fresh && it->second != i) it->second = SIZE_MAX;
    }
    std::erase_if(c.byFolded, [](const auto& entry) { return entry.second == SIZE_MAX; });
    return c;
  }();
  return catalogue;
}

}  // namespace

double NominalOf(const raw::Dimension& d) {
  // Both limits outrank a stated nominal: 9.8 mm and 10.2 mm give 10 mm whatever the nominal says.
  if ((d.given & raw::kMinimum) && (d.given & raw::kMaximum)) return (d.minimum + d.maximum) / 2;
  if (d.given & raw::kNominal) return d.nominal;
  return (d.given & raw::kMinimum) ? d.minimum : d.maximum;
}

std::optional<double> Shape::dimension(std::string_view letter) const {
  return Dimensions(dimensions).get(letter);
}

std::span<const Shape> Shapes() { return TheCatalogue().shapes; }

const Shape* FindShape(std::string_view name) {
  const Catalogue& c = TheCatalogue();
  // The exact name goes first, so a shape whose folded name was dropped as ambiguous is still
  // found by its full spelling.
  if (const auto it = c.byName.find(name); it != c.byName.end()) return &c.shapes[it->second];
  if (const auto it = c.byFolded.find(Folded(name)); it != c.byFolded.end()) return &c.shapes[it->second];
  return nullptr;
}

std::vector<std::string_view> ClosestShapeNames(std::string_view name, std::size_t count) {
  // Suggestions come from main names only; aliases are not ranked.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Shape& s : Shapes()) out.push_back(s.name);
    return out;
  }();
  return Closest(name, names, count);
}

}  // namespace corvane::catalogue
