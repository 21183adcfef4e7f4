/*
 * Turns a design into the input of the physical analysis and runs it. Each page's fields are
 * matched by control name to their places among the page's boxes, and those places then pick the
 * field texts out of the design. The texts are viewed, not copied, so the design must stay
 * unchanged during the call.
 */
#include "wizard/design_analysis.h"

#include <algorithm>
#include <utility>

#include "flyback/loss_fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"

namespace corvane::ui {

namespace fa = flyback::analysis;

AnalysisChoice::AnalysisChoice() {
  // Defaults are copied in, so a later set() with an empty text leaves the setting empty rather
  // than restoring its default.
  for (std::size_t i = 0; i < settings.size(); ++i) settings[i] = fa::kSettings[i].defaultText;
}

bool AnalysisChoice::set(std::string_view key, std::string text) {
  const fa::SettingDesc* d = fa::FindSetting(key);
  if (!d) return false;
  settings[static_cast<std::size_t>(d->id)] = std::move(text);
  return true;
}

namespace {

// Where each field of a page stands among the page's boxes (PageBoxes()),
// npos for page 4's mode label; found once.
template <class F, std::size_t N>
std::array<std::size_t, N> PlacesOf(const std::array<flyback::FieldDesc, N>& fields, std::size_t page) {
  std::array<std::size_t, N> places{};
  const auto& boxes = PageBoxes()[page];
  for (std::size_t i = 0; i < N; ++i) {
    const auto at = std::find(boxes.begin(), boxes.end(), fields[i].control);
    places[i] = at == boxes.end() ? std::string::npos : static_cast<std::size_t>(at - boxes.begin());
  }
  return places;
}

// The page's texts by field id, viewing the design's texts.
template <class F, std::size_t N>
flyback::TextView<F> ViewOf(const Design& d, const std::array<std::size_t, N>& places, std::size_t page) {
  flyback::TextView<F> view;
  const auto& texts = d.texts[page];
  for (std::size_t i = 0; i < N; ++i) {
    if (places[i] == std::string::npos) {
      view.texts[i] = d.mode;
    } else if (places[i] < texts.size()) {
      view.texts[i] = texts[places[i]];
    }
  }
  return view;
}

}  // namespace

fa::Analysis AnalyseDesign(const Design& design, const AnalysisChoice& choice) {
  namespace ft = flyback::transformer;
  namespace fw = flyback::winding;
  namespace fl = flyback::loss;
  // Worked out on the first call and reused. Page numbers count from 0 here, so 1 is page 2.
  static const auto p2 = PlacesOf<ft::Field>(ft::kFields, 1);
  static const auto p3 = PlacesOf<fw::Field>(fw::kFields, 2);
  static const auto p4 = PlacesOf<fl::Field>(fl::kFields, 3);
  fa::Input in;
  const bool page1 = design.reached[0];
  in.state = page1 ? &design.state : nullptr;
  // Declared out here because the input keeps pointers to them until Analyse() returns.
  flyback::TextView<ft::Field> v2;
  flyback::TextView<fw::Field> v3;
  flyback::TextView<fl::Field> v4;
  // Each page needs the one before it: with pages 1, 3 and 4 reached but not 2, only the record is
  // passed and the later pointers are not set.
  if (page1 && design.reached[1]) {
    v2 = ViewOf<ft::Field>(design, p2, 1);
    in.transformer = &v2;
  }
  if (in.transformer && design.reached[2]) {
    v3 = ViewOf<fw::Field>(design, p3, 2);
    in.winding = &v3;
  }
  if (in.winding && design.reached[3]) {
    v4 = ViewOf<fl::Field>(design, p4, 3);
    in.loss = &v4;
  }
  in.core = choice.core;
  in.material = choice.material;
  for (std::size_t i = 0; i < fa::kSettingCount; ++i) in.settings[i] = choice.settings[i];
  return fa::Analyse(in);
}

}  // namespace corvane::ui
