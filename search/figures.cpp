/*
 * Turns a key into a Figure and reads that figure's number out of a walked design. FindFigure
 * settles which source a key has (computed here, the physical analysis, or a box on a page) and
 * records it in the Figure, and Figure::of branches on that record for each design it is given.
 * Box texts pass through BoxText and NumberOf, and so do the inputs of the copper mass. A missing
 * input ends as nullopt, not as zero, so an incomplete design can't pass for a cheap one.
 */
#include "search/figures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "catalogue/shapes.h"
#include "core/numeric_text.h"
#include "flyback/winding_fields.h"

namespace corvane::search {

namespace fw = flyback::winding;

const std::array<OwnFigure, 3> kOwnFigures = {{
    {Own::CopperMass, "copper_mass", "g", "Copper mass of both windings",
     "turns x parallel wires x bare copper area x MTL x 8.96 g/cm3, both windings of page 3"},
    {Own::CoreVolume, "core_volume", "mm3", "Core volume",
     "the effective volume Ve of the design's catalogue core"},
    {Own::CostProxy, "cost_proxy", "", "Cost proxy", "the core's volume in cm3 plus the copper's mass in g"},
}};

// Removes one line end at most. The pair is tested first, because taking only the "\n" off
// "12\r\n" would leave "12\r" for the conversion.
std::optional<double> NumberOf(std::string_view text) {
  if (text.ends_with("\r\n")) {
    text.remove_suffix(2);
  } else if (text.ends_with('\n') || text.ends_with('\r')) {
    text.remove_suffix(1);
  }
  return ToDouble(text);
}

namespace {

// The place of a box in a Design.
bool Place(const flyback::FieldDesc& f, Figure& fig) {
  fig.page = static_cast<std::size_t>(f.page);
  if (f.role == flyback::Role::Caption) return false;
  const auto& boxes = ui::PageBoxes()[fig.page];
  const auto at = std::find(boxes.begin(), boxes.end(), f.control);
  if (at == boxes.end()) return false;
  // The index into PageBoxes also indexes Design::texts for that page, so both must keep the same
  // order.
  fig.box = static_cast<std::size_t>(at - boxes.begin());
  return true;
}

// The pointer refers into the design and is valid only while its texts stay unchanged.
const std::string* BoxText(const ui::Design& d, std::size_t page, std::size_t box) {
  if (!d.reached[page] || box >= d.texts[page].size()) return nullptr;
  return &d.texts[page][box];
}

// The number of a box of page 3 in a design.
std::optional<double> BoxNumber(const ui::Design& d, fw::Field field) {
  // Built on the first call and then shared; C++ makes this initialisation safe when several
  // threads arrive together.
  static const auto places = [] {
    std::array<std::size_t, static_cast<std::size_t>(fw::Field::Count)> at{};
    for (const flyback::FieldDesc& f : fw::kFields) {
      Figure fig;
      Place(f, fig);
      at[f.id] = fig.box;
    }
    return at;
  }();
  const std::string* text =
      BoxText(d, static_cast<std::size_t>(flyback::Page::Winding), places[static_cast<std::size_t>(field)]);
  return text ? NumberOf(*text) : std::nullopt;
}

std::optional<double> CopperMass(const ui::Design& d) {
  double sum = 0;
  for (const auto& [turns, diameter, parallel] :
       {std::array{fw::Field::PriTurns, fw::Field::PriBareDiameter, fw::Field::PriParallel},
        std::array{fw::Field::SecTurns, fw::Field::SecBareDiameter, fw::Field::SecParallel}}) {
    const auto n = BoxNumber(d, turns), dia = BoxNumber(d, diameter), par = BoxNumber(d, parallel);
    if (!n || !dia || !par || *n < 0 || *dia < 0 || *par < 0) return std::nullopt;
    // With 100 turns, one wire of 0.5 mm and an MTL of 50 mm: 19.63 mm2 of copper, 982 mm3, about
    // 8.8 g.
    sum += *n * *par * std::numbers::pi / 4 * *dia * *dia;
  }
  const auto mtl = BoxNumber(d, fw::Field::MeanTurnLength);
  if (!mtl || *mtl < 0) return std::nullopt;
  const double mass = sum * *mtl * kCopperDensity;
  // Finite inputs can still overflow when multiplied.
  if (!std::isfinite(mass)) return std::nullopt;
  return mass;
}

std::optional<double> CoreVolume(const ui::Design& d) {
  if (d.parts.core.empty()) return std::nullopt;
  const catalogue::Shape* shape = catalogue::FindShape(d.parts.core);
  if (!shape || !shape->usable) return std::nullopt;
  // A ve of 5e-6 gives 5000 mm3, which the cost proxy counts as 5.
  return shape->ve * 1e9;  // mm3
}

}  // namespace

std::optional<double> Figure::of(const ui::Design& d, const flyback::analysis::Analysis* a) const {
  // Tested first, since an analysis figure leaves own at None and would otherwise be read as a
  // box.
  if (quantity) {
    if (!a || !a->available(*quantity)) return std::nullopt;
    const double v = a->value(*quantity);
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
  }
  switch (own) {
    case Own::CopperMass:
      return CopperMass(d);
    case Own::CoreVolume:
      return CoreVolume(d);
    case Own::CostProxy: {
      const auto copper = CopperMass(d), core = CoreVolume(d);
      if (!copper || !core) return std::nullopt;
      return *core / 1000 + *copper;
    }
    case Own::None:
      break;
  }
  const std::string* text = BoxText(d, page, box);
  return text ? NumberOf(*text) : std::nullopt;
}

std::optional<Figure> FindFigure(std::string_view key) {
  for (const OwnFigure& o : kOwnFigures) {
    if (key == o.key) {
      Figure fig;
      fig.key = o.key;
      fig.unit = o.unit;
      fig.own = o.id;
      return fig;
    }
  }
  if (const auto* q = flyback::analysis::FindQuantity(key)) {
    namespace fa = flyback::analysis;
    // Returns at once, so the key is not tried as a box.
    if (q->kind != fa::Kind::Number && q->kind != fa::Kind::Count) return std::nullopt;
    Figure fig;
    fig.key = q->key;
    fig.unit = q->unit;
    fig.quantity = q->id;
    return fig;
  }
  const flyback::FieldDesc* f = flyback::FindByKey(key);
  if (!f) return std::nullopt;
  Figure fig;
  fig.key = f->key;
  fig.unit = f->unit;
  fig.field = f;
  // Captions are turned away here, having no box to read.
  if (!Place(*f, fig)) return std::nullopt;
  return fig;
}

}  // namespace corvane::search
