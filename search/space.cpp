/*
 * Builds the axes of a search grid and converts between a point's number and what that point
 * stands for. Each axis builder packs its values into closures, so that ranges, lists, settings,
 * cores and materials are all handled through count, label and texts. Space decodes a candidate
 * into one index per axis, and fill turns those into the texts and parts a walk needs, while
 * setting axes take effect through analysisOf. WalkOrder numbers the same points with the axes
 * reordered, so a position has to be decoded by its own indices and not by Space's.
 */
#include "search/space.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/numeric_text.h"
#include "search/verdict.h"
#include "wizard/parts.h"

namespace corvane::search {

double RangeValue(double from, double step, std::size_t i) {
  const double v = from + static_cast<double>(i) * step;
  // A range through zero meets it as rounding noise (0.3 - 3 × 0.1 is about
  // -5.6E-17): where i × step cancels FROM to a billionth of both FROM and
  // the step, the value is zero, and never "-0". A value that is merely
  // small beside the step (FROM itself, 1E-12 by 0.5) stays what it is.
  if (v == 0 || (std::fabs(v) < std::fabs(step) * 1e-9 && std::fabs(v) <= std::fabs(from) * 1e-9)) return 0.0;
  return v;
}

int Axis::page() const {
  // An axis without fields, as a setting or material axis is, keeps this start value and so ranks
  // after the axes that reach a page.
  int first = kAfterPages;
  for (const flyback::FieldDesc* f : fields) first = std::min(first, static_cast<int>(f->page));
  return first;
}

Axis RangeAxis(const flyback::FieldDesc& key, double from, double step, std::size_t count) {
  Axis a;
  a.name = key.key;
  a.fields = {&key};
  a.count = count;
  a.label = [from, step](std::size_t j) { return ShortText(RangeValue(from, step, j)); };
  // The closure holds `key` by reference, so the field description must outlive the axis and its
  // copies. The text comes from the same expression as the label, so a listing shows what was
  // typed.
  a.texts = [&key, from, step](std::size_t j, std::vector<ui::Setting>& out) {
    out.push_back({&key, ShortText(RangeValue(from, step, j))});
  };
  return a;
}

Axis ListAxis(const flyback::FieldDesc& key, std::vector<std::string> values) {
  Axis a;
  a.name = key.key;
  a.fields = {&key};
  a.count = values.size();
  // Copies of the axis share one list, since copying a std::function copies its captures. The
  // count is read above because the move empties `values`.
  auto shared = std::make_shared<const std::vector<std::string>>(std::move(values));
  a.label = [shared](std::size_t j) { return (*shared)[j]; };
  a.texts = [&key, shared](std::size_t j, std::vector<ui::Setting>& out) {
    out.push_back({&key, (*shared)[j]});
  };
  return a;
}

Axis SettingAxis(std::string_view key, std::vector<std::string> texts) {
  Axis a;
  a.name = std::string(key);
  a.setting = std::string(key);
  a.count = texts.size();
  auto shared = std::make_shared<const std::vector<std::string>>(std::move(texts));
  a.label = [shared](std::size_t j) { return (*shared)[j]; };
  // Nothing is typed on the pages: analysisOf reads the value through label and hands it to the
  // setting.
  a.texts = [](std::size_t, std::vector<ui::Setting>&) {};
  return a;
}

Axis CoreAxis(std::vector<std::string> names) {
  Axis a;
  a.name = ui::kCoreKey;
  a.count = names.size();
  a.part = Axis::Part::Core;
  a.typedFirst = true;
  auto typed = std::make_shared<std::vector<std::vector<ui::Setting>>>();
  for (const std::string& n : names) {
    const catalogue::Shape* shape = ui::LookUpCore(n).shape;
    // An unknown name still gets an entry, an empty one, so that index j means the same core here
    // and in the names.
    typed->push_back(shape ? ui::CoreTexts(*shape) : std::vector<ui::Setting>{});
    for (const ui::Setting& s : typed->back()) {
      // The fields are the union over the cores without repeats, so page() and the walk order
      // account for a box that only some of the cores fill.
      if (std::find(a.fields.begin(), a.fields.end(), s.key) == a.fields.end()) a.fields.push_back(s.key);
    }
  }
  auto shared = std::make_shared<const std::vector<std::string>>(std::move(names));
  a.label = [shared](std::size_t j) { return (*shared)[j]; };
  a.texts = [typed](std::size_t j, std::vector<ui::Setting>& out) {
    out.insert(out.end(), (*typed)[j].begin(), (*typed)[j].end());
  };
  return a;
}

Axis MaterialAxis(std::vector<std::string> names) {
  Axis a;
  a.name = ui::kMaterialKey;
  a.count = names.size();
  a.part = Axis::Part::Material;
  auto shared = std::make_shared<const std::vector<std::string>>(std::move(names));
  a.label = [shared](std::size_t j) { return (*shared)[j]; };
  a.texts = [](std::size_t, std::vector<ui::Setting>&) {};
  return a;
}

std::uint64_t Space::count() const {
  std::uint64_t n = 1;
  for (const Axis& a : axes) n *= a.count;
  return n;
}

// Reads c as a mixed-radix number, last axis first. With counts 3, 4 and 5, candidate 37 gives 37
// % 5 = 2, then 7 % 4 = 3, then 1, so `at` is {1, 3, 2}. No axis may be empty, as its count is a
// divisor.
void Space::indices(Candidate c, std::vector<std::size_t>& at) const {
  at.resize(axes.size());
  for (std::size_t k = axes.size(); k-- > 0;) {
    at[k] = static_cast<std::size_t>(c % axes[k].count);
    c /= axes[k].count;
  }
}

// The inverse of indices: {1, 3, 2} with counts 3, 4 and 5 gives (1 × 4 + 3) × 5 + 2 = 37.
Candidate Space::candidate(const std::vector<std::size_t>& at) const {
  Candidate c = 0;
  for (std::size_t k = 0; k < axes.size(); ++k) c = c * axes[k].count + at[k];
  return c;
}

void Space::fill(const std::vector<std::size_t>& at, std::vector<ui::Setting>& out,
                 ui::PartChoice& chosen) const {
  // Both outputs are reset first, so a caller can reuse its buffers without texts or parts of the
  // previous candidate staying behind.
  out.clear();
  chosen = parts;
  for (std::size_t k = 0; k < axes.size(); ++k) {
    if (axes[k].typedFirst) axes[k].texts(at[k], out);
  }
  out.insert(out.end(), settings.begin(), settings.end());
  for (std::size_t k = 0; k < axes.size(); ++k) {
    if (!axes[k].typedFirst) axes[k].texts(at[k], out);
    // Outside the typedFirst test, because a core axis has typed its texts in the first loop but
    // still has to name its part here.
    if (axes[k].part == Axis::Part::Core) chosen.core = axes[k].label(at[k]);
    if (axes[k].part == Axis::Part::Material) chosen.material = axes[k].label(at[k]);
  }
}

std::vector<ui::Setting> Space::settingsOf(Candidate c) const {
  std::vector<std::size_t> at;
  indices(c, at);
  std::vector<ui::Setting> out;
  ui::PartChoice chosen;
  fill(at, out, chosen);
  return out;
}

ui::PartChoice Space::partsOf(Candidate c) const {
  std::vector<std::size_t> at;
  indices(c, at);
  std::vector<ui::Setting> out;
  ui::PartChoice chosen;
  fill(at, out, chosen);
  return chosen;
}

ui::Design Space::walk(Candidate c) const {
  std::vector<std::size_t> at;
  indices(c, at);
  std::vector<ui::Setting> out;
  ui::PartChoice chosen;
  fill(at, out, chosen);
  ui::Design d = ui::RunDesign(out);
  // The walk is given only the texts, so the parts are attached afterwards, where AnalysisOf looks
  // them up.
  d.parts = chosen;
  return d;
}

bool Space::variesAnalysis() const {
  return std::any_of(axes.begin(), axes.end(), [](const Axis& a) { return !a.setting.empty(); });
}

ui::AnalysisSettings Space::analysisOf(const std::vector<std::size_t>& at,
                                       const ui::AnalysisSettings& base) const {
  ui::AnalysisSettings out = base;
  for (std::size_t k = 0; k < axes.size(); ++k) {
    if (!axes[k].setting.empty()) out.set(axes[k].setting, axes[k].label(at[k]));
  }
  return out;
}

ui::AnalysisSettings Space::analysisOf(Candidate c, const ui::AnalysisSettings& base) const {
  std::vector<std::size_t> at;
  indices(c, at);
  return analysisOf(at, base);
}

std::vector<std::string> Space::labels(Candidate c) const {
  std::vector<std::size_t> at;
  indices(c, at);
  std::vector<std::string> out;
  for (std::size_t k = 0; k < axes.size(); ++k) out.push_back(axes[k].label(at[k]));
  return out;
}

// Keeps a pointer to the space, which must outlive this object and keep its axes as they are,
// since order_ holds indices into them.
WalkOrder::WalkOrder(const Space& space) : space_(&space) {
  for (std::size_t k = 0; k < space.axes.size(); ++k) order_.push_back(k);
  // By first page, and within page 3 the axes that reach the primary
  // winding's width before the others, so that a primary too wide for the
  // bobbin decides the secondaries after it.
  auto rank = [&](std::size_t k) {
    const Axis& a = space.axes[k];
    const bool primary = std::any_of(a.fields.begin(), a.fields.end(),
                                     [](const flyback::FieldDesc* f) { return ReachesPrimaryWidth(*f); });
    // Doubling the page leaves room for the tie-break: on page 3 (index 2) an axis reaching the
    // primary's width ranks 4 and the others 5, still below the next page's 6 or 7.
    return 2 * a.page() + (primary ? 0 : 1);
  };
  // Stable, so axes of equal rank keep the space's order among themselves.
  std::stable_sort(order_.begin(), order_.end(),
                   [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
}

// Decodes like Space::indices but takes the axes in walk order, storing each index at the axis's
// place in the space. With counts {3, 4} and order {1, 0}, position 5 gives 5 % 3 = 2 for axis 0
// and 1 for axis 1, which is candidate 2 × 4 + 1 = 9.
void WalkOrder::indices(std::uint64_t p, std::vector<std::size_t>& at) const {
  at.resize(order_.size());
  for (std::size_t k = order_.size(); k-- > 0;) {
    const std::size_t axis = order_[k];
    at[axis] = static_cast<std::size_t>(p % space_->axes[axis].count);
    p /= space_->axes[axis].count;
  }
}

std::uint64_t WalkOrder::positionOf(Candidate c) const {
  std::vector<std::size_t> at;
  space_->indices(c, at);
  std::uint64_t p = 0;
  // Re-encodes the space's indices in walk order: candidate 9 of that example is {2, 1}, hence 1 ×
  // 3 + 2 = 5.
  for (const std::size_t axis : order_) p = p * space_->axes[axis].count + at[axis];
  return p;
}

}  // namespace corvane::search
