/*
 * Turns a walked design into the starting texts of a search form, and a form's texts into a search
 * job. The first path reads the design's figures to pick cores that suit its power and to set the
 * ranges of n and bmax. The second parses each field into an axis while it holds the product of
 * their counts within a limit, then adds the fixed settings, the objective and the front's
 * figures. It stops at the first text it cannot use and puts the reason in the plan's refusal.
 */
#include "search/search_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "catalogue/shapes.h"
#include "core/numeric_text.h"
#include "flyback/analysis.h"
#include "flyback/fields.h"
#include "wizard/parts.h"

namespace corvane::search {

namespace {

constexpr const char* kRequirementKeys[] = {"vds", "k1", "vdo", "k2", "vd", "dm", "vaux"};

// Treats an unknown key, a figure without a value and an infinite or NaN one alike, so callers
// need only test for presence.
std::optional<double> FigureOf(const ui::Design& d, const char* key) {
  const std::optional<Figure> f = FindFigure(key);
  if (!f) return std::nullopt;
  const std::optional<double> v = f->of(d);
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::string Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// Returns at least one part, even for empty text, so callers may take front(). Empty parts are
// kept: "a,,b" gives three, and PlanForm refuses the middle one.
std::vector<std::string> Split(std::string_view text, char by) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t at = text.find(by);
    parts.push_back(Trim(text.substr(0, at)));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The shortest text of a number, as a range's bounds are written.
std::string Short(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.12g", v);
  return buf;
}

// 10000000 as "10,000,000".
std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

struct Range {
  double from = 0, step = 1;
  std::size_t count = 0;
};

// FROM:TO:STEP, FROM:TO or one number; the same count of values a sweep's
// range gives.
bool ParseRange(std::string_view text, std::uint64_t most, Range& r, std::string& why) {
  const std::vector<std::string> parts = Split(text, ':');
  if (parts.size() > 3 || parts.front().empty()) {
    why = "is not FROM:TO:STEP";
    return false;
  }
  std::vector<double> v;
  for (const std::string& p : parts) {
    const auto x = ToDouble(p);
    if (!x || !std::isfinite(*x)) {
      why = "'" + p + "' is not a number";
      return false;
    }
    v.push_back(*x);
  }
  r.from = v[0];
  const double to = v.size() > 1 ? v[1] : v[0];
  r.step = v.size() > 2 ? v[2] : 1;
  if (r.step == 0) {
    why = "STEP must not be 0";
    return false;
  }
  if (to != r.from && (to > r.from) != (r.step > 0)) {
    why = "STEP leads away from TO";
    return false;
  }
  const double steps = (to - r.from) / r.step;
  // Tested before the cast below, since converting a double too large for size_t is undefined; a
  // tiny STEP can even make the quotient infinite.
  if (!std::isfinite(steps) || steps >= static_cast<double>(most)) {
    why = "has too many values";
    return false;
  }
  const double nearest = std::nearbyint(steps);
  // Rounding error must not drop the last value: a quotient of 2.9999999999 counts as 3 steps, so
  // 4 values. A range that does not end on a step stops short of TO: 0:1:0.3 has 3.33 steps and
  // gives 0, 0.3, 0.6 and 0.9.
  const double last = std::fabs(steps - nearest) <= 1e-9 + 1e-12 * steps ? nearest : std::floor(steps);
  r.count = static_cast<std::size_t>(last) + 1;
  return true;
}

}  // namespace

std::vector<const flyback::FieldDesc*> RequirementFields() {
  std::vector<const flyback::FieldDesc*> fields;
  for (const flyback::FieldDesc& f : flyback::FieldsOf(flyback::Page::Electrical)) {
    if (f.role == flyback::Role::Input) fields.push_back(&f);
  }
  for (const char* key : kRequirementKeys) fields.push_back(flyback::FindByKey(key));
  return fields;
}

// Estimates the core area times window area the power needs, or returns 0 when a figure is missing
// or not positive. With po_surge 60, efficiency 0.8, fsw 100 and bmax 0.3 it is 60 / (0.8 * 100e3
// * 0.3 * 6e6 * 0.25), about 1.67e-9.
double NeededAreaProduct(const ui::Design& walked) {
  const auto po = FigureOf(walked, "po_surge"), eta = FigureOf(walked, "efficiency"),
             fsw = FigureOf(walked, "fsw"), bmax = FigureOf(walked, "bmax");
  if (!po || !eta || !fsw || !bmax || *po <= 0 || *eta <= 0 || *fsw <= 0 || *bmax <= 0) return 0;
  constexpr double kCurrentDensity = 6e6;  // A/m2
  constexpr double kCopperFill = 0.25;
  const double ap = *po / (*eta * *fsw * 1e3 * *bmax * kCurrentDensity * kCopperFill);
  return std::isfinite(ap) ? ap : 0;
}

std::vector<std::string> CoresForPower(const ui::Design& walked) {
  const double need = NeededAreaProduct(walked);
  std::vector<std::string> names;
  for (const catalogue::Shape& s : catalogue::Shapes()) {
    if (!s.usable) continue;
    if (std::find_if(std::begin(kFormFamilies), std::end(kFormFamilies),
                     [&](const char* f) { return s.family == f; }) == std::end(kFormFamilies))
      continue;
    const double ap = s.ae * s.window.area;
    // A need of 0 means unknown and sets no size limit. Otherwise a core passes from one to eight
    // times the need, both ends included.
    if (need > 0 && (ap < need || ap > 8 * need)) continue;
    names.emplace_back(s.name);
  }
  return names;
}

SearchForm DefaultForm(const ui::Design& walked, const ui::PartChoice& parts) {
  SearchForm form;
  for (const std::string& name : CoresForPower(walked)) form.cores += (form.cores.empty() ? "" : ", ") + name;
  form.materials = parts.material.empty() ? "N87" : parts.material;
  const auto lo = FigureOf(walked, "n_min"), hi = FigureOf(walked, "n_max");
  if (lo && hi && *lo > 0 && *hi >= *lo) {
    // Moves the bounds inward to multiples of 0.5: n_min 4.3 and n_max 7.8 give 4.5:7.5:0.5. The
    // 1e-9 keeps a bound that rounding error put just past a multiple on that multiple.
    double from = std::ceil(*lo * 2 - 1e-9) / 2, to = std::floor(*hi * 2 + 1e-9) / 2;
    if (to < from) from = to = std::round(*lo + *hi) / 2;
    form.n = Short(from) + ":" + Short(to) + ":0.5";
  } else if (const auto n = FigureOf(walked, "n")) {
    form.n = Short(*n);
  } else {
    form.n = flyback::FindByKey("n")->defaultText;
  }
  // Page 2's Bmax is the peak flux at surge load: below the saturation
  // limit the analysis checks.
  double bmax = FigureOf(walked, "bmax").value_or(0.35);
  const ui::MaterialLookup material = ui::LookUpMaterial(Split(form.materials, ',').front());
  if (material.material && material.material->bsat_100 > 0) {
    // The 1e-9 puts bmax strictly under the limit, and rounding down to steps of 0.05 keeps it
    // there: a limit of 0.35 gives 0.3. Only the first listed material is looked at.
    bmax = std::min(bmax, flyback::analysis::kSaturationMargin * material.material->bsat_100 - 1e-9);
  }
  const double top = std::floor(bmax * 20 + 1e-9) / 20;
  form.bmax = top > 0.2 ? "0.2:" + Short(top) + ":0.05" : Short(std::max(0.05, top));
  // 20:34:2 is 8 values and 1:3:1 is 3, so these six texts alone stand for 8 * 8 * 3^4 = 5,184
  // combinations.
  form.priAwg = form.secAwg = "20:34:2";
  form.priLayers = form.secLayers = form.priParallel = form.secParallel = "1:3:1";
  form.objective = kFormObjectives[0];
  return form;
}

FormPlan PlanForm(const SearchForm& form, const std::vector<ui::Setting>& inputs, const ui::PartChoice& parts,
                  const ui::AnalysisSettings& analysis, std::uint64_t most) {
  FormPlan plan;
  SearchJob& job = plan.job;
  Space& space = job.space;
  space.parts = parts;
  std::uint64_t count = 1;
  // Returns a copy of the plan as far as it was built, so the job beside a refusal may be
  // incomplete.
  auto refuse = [&](std::string why) {
    plan.refusal = std::move(why);
    return plan;
  };
  for (const FormField& field : kFormFields) {
    const std::string& text = form.*field.text;
    const std::string label = field.label;
    if (Trim(text).empty()) return refuse(label + ": empty");
    Axis axis;
    if (field.list) {
      std::vector<std::string> names;
      for (const std::string& name : Split(text, ',')) {
        if (name.empty()) return refuse(label + ": an empty name in the list");
        if (field.key == ui::kCoreKey) {
          const ui::CoreLookup core = ui::LookUpCore(name);
          if (!core.shape) return refuse(label + ": " + core.reason);
          names.emplace_back(core.shape->name);
        } else {
          const ui::MaterialLookup material = ui::LookUpMaterial(name);
          if (!material.material) return refuse(label + ": " + material.reason);
          names.emplace_back(material.material->name);
        }
      }
      axis = field.key == ui::kCoreKey ? CoreAxis(std::move(names)) : MaterialAxis(std::move(names));
    } else {
      Range r;
      std::string why;
      if (!ParseRange(text, most, r, why)) return refuse(label + ": '" + Trim(text) + "' " + why);
      axis = RangeAxis(*flyback::FindByKey(field.key), r.from, r.step, r.count);
    }
    // Dividing avoids overflow of the product: with `most` 1,000,000 and `count` 300,000 the
    // quotient is 3, so an axis of 4 is refused and one of 3 makes 900,000.
    if (axis.count > most / count) {
      return refuse("the space has more than " + Grouped(most) + " candidates");
    }
    count *= axis.count;
    space.axes.push_back(std::move(axis));
  }
  plan.candidates = count;

  // The designer's inputs, but for those the axes give and page 3's turns.
  auto given = [&](const flyback::FieldDesc* f) {
    if (f->key == std::string_view("np") || f->key == std::string_view("ns")) return true;
    for (const Axis& a : space.axes) {
      if (std::find(a.fields.begin(), a.fields.end(), f) != a.fields.end()) return true;
    }
    return false;
  };
  for (const ui::Setting& s : inputs) {
    if (!given(s.key)) space.settings.push_back(s);
  }

  std::string objective = Trim(form.objective);
  // A leading minus asks for the highest value: "-efficiency" maximises efficiency. It is cut off
  // before the lookup, which gets the bare key.
  job.maximise = objective.starts_with('-');
  if (job.maximise) objective.erase(0, 1);
  const std::optional<Figure> f = FindFigure(objective);
  if (!f) return refuse("Objective: unknown figure '" + objective + "'");
  job.objective = *f;
  job.frontLoss = FindFigure("p_total_phys");
  job.frontSize = FindFigure("core_volume");
  job.analysis.settings = analysis;
  const auto top = ToDouble(Trim(form.top));
  // The last test refuses fractions such as 2.5, and also NaN, which slips through both range
  // comparisons.
  if (!top || *top < 1 || *top > 1000 || *top != std::floor(*top)) return refuse("Best: from 1 to 1000");
  job.top = static_cast<std::size_t>(*top);
  return plan;
}

}  // namespace corvane::search
