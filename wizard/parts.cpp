/*
 * Turns catalogue names into parts and a core's figures into box texts, which then take one of two
 * ways. A walk without windows gets them as settings placed ahead of the given ones; a flow with
 * windows gets them typed page by page. Both ways drop a core whose lookup fails without reporting
 * it, so the reason has to be asked of PartsRefusal first.
 */
#include "wizard/parts.h"

#include <array>
#include <cmath>

#include "core/numeric_text.h"
#include "core/utf8.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"

namespace corvane::ui {

namespace cat = corvane::catalogue;
namespace fb = flyback;

namespace {

std::string Closest(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

// A figure as the designer types it: rounded to `step` of the box's unit.
std::string Typed(double value, double step) { return ShortText(std::round(value / step) * step); }

}  // namespace

CoreLookup LookUpCore(std::string_view name) {
  const cat::Shape* s = cat::FindShape(name);
  if (!s) {
    return {nullptr, "unknown core " + QuotedForMessage(name, '\'') +
                         " (the closest: " + Closest(cat::ClosestShapeNames(name)) + ")"};
  }
  // A shape can be in the catalogue and still be refused; the message then shows the catalogue's
  // name for it, not the text looked up.
  if (!s->usable)
    return {nullptr, "core " + QuotedForMessage(s->name, '\'') + " has no figures: " + s->reason};
  return {s, {}};
}

MaterialLookup LookUpMaterial(std::string_view name) {
  const cat::Material* m = cat::FindMaterial(name);
  if (!m) {
    return {nullptr, "unknown material " + QuotedForMessage(name, '\'') +
                         " (the closest: " + Closest(cat::ClosestMaterialNames(name)) + ")"};
  }
  return {m, {}};
}

// An empty name is no choice and passes. The material is looked up only once the core has passed,
// so one reason comes back even when both fail.
std::string PartsRefusal(const PartChoice& parts) {
  if (!parts.core.empty()) {
    if (CoreLookup c = LookUpCore(parts.core); !c.shape) return c.reason;
  }
  if (!parts.material.empty()) {
    if (MaterialLookup m = LookUpMaterial(parts.material); !m.material) return m.reason;
  }
  return {};
}

std::vector<Setting> CoreTexts(const cat::Shape& shape) {
  using T = fb::transformer::Field;
  using W = fb::winding::Field;
  // The catalogue's metres become the boxes' millimetres before rounding: an ae of 0.00011857
  // gives 118.57, which is 1185.7 steps of 0.1, rounded to 1186 and so 118.6.
  std::vector<Setting> texts = {
      {&fb::transformer::Describe(T::Ae), Typed(shape.ae * 1e6, 0.1)},
      {&fb::winding::Describe(W::BobbinName), std::string(shape.name)},
  };
  if (shape.bobbin) {
    texts.push_back({&fb::winding::Describe(W::BobbinWidth), Typed(shape.bobbin->bw * 1e3, 0.01)});
    texts.push_back({&fb::winding::Describe(W::BobbinDepth), Typed(shape.bobbin->h * 1e3, 0.01)});
    texts.push_back({&fb::winding::Describe(W::MeanTurnLength), Typed(shape.bobbin->mtl * 1e3, 0.1)});
  }
  return texts;
}

std::vector<Setting> WithParts(const PartChoice& parts, const std::vector<Setting>& settings) {
  std::vector<Setting> all;
  if (!parts.core.empty()) {
    if (const cat::Shape* s = LookUpCore(parts.core).shape) all = CoreTexts(*s);
  }
  // The order matters: ByPage in the walk keeps the last text given for a field, so the explicit
  // settings must follow the core's.
  all.insert(all.end(), settings.begin(), settings.end());
  return all;
}

Design RunDesign(const PartChoice& parts, const std::vector<Setting>& settings) {
  Design d = RunDesign(WithParts(parts, settings));
  d.parts = parts;
  return d;
}

void ChooseParts(PageFlow& flow, const PartChoice& parts) {
  // Noted before the lookup, so a material alone, or a core that fails it, is still recorded.
  flow.parts() = parts;
  const cat::Shape* core = parts.core.empty() ? nullptr : LookUpCore(parts.core).shape;
  if (!core) return;
  std::array<std::vector<std::pair<std::string, std::string>>, fb::kPageCount> byPage;
  for (const Setting& t : CoreTexts(*core)) {
    byPage[static_cast<std::size_t>(t.key->page)].emplace_back(t.key->control, t.text);
  }
  for (fb::Page p : fb::kPages) {
    auto& texts = byPage[static_cast<std::size_t>(p)];
    if (texts.empty()) continue;
    if (WindowModel* w = flow.window(WindowOf(p))) {
      w->typeInTabOrder(texts);
    } else {
      // Each page is visited once, so its texts can be moved out.
      flow.typeAtFirstShowing(WindowOf(p), std::move(texts));
    }
  }
}

}  // namespace corvane::ui
