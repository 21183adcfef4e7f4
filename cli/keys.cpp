/*
 * Lists the fields of the wizard's pages in one fixed order and finds a design's text by its place
 * in that order. The lists are built on first use and then shared by all callers. KeyPlaces is
 * built from AllKeys entry by entry, so an index k means the same field in both, and KeyText
 * relies on that.
 */
#include "cli/keys.h"

#include <algorithm>

#include "cli/text_support.h"

namespace corvane::cli {

const std::vector<const Key*>& Keys() {
  static const std::vector<const Key*> keys = [] {
    std::vector<const Key*> all;
    for (flyback::Page p : flyback::kPages) {
      for (const flyback::FieldDesc& f : flyback::FieldsOf(p)) {
        // The list keeps the field's address, so FieldsOf must hand out descriptions that last as
        // long as the list.
        if (f.role == flyback::Role::Input) all.push_back(&f);
      }
    }
    return all;
  }();
  return keys;
}

const std::vector<const Key*>& AllKeys() {
  static const std::vector<const Key*> keys = [] {
    std::vector<const Key*> all;
    for (flyback::Page p : flyback::kPages) {
      for (const flyback::FieldDesc& f : flyback::FieldsOf(p)) all.push_back(&f);
    }
    return all;
  }();
  return keys;
}

const char* RoleName(const Key& key) { return key.role == flyback::Role::Input ? "input" : "result"; }

const Key* FindKey(std::string_view name) {
  const flyback::FieldDesc* f = flyback::FindByKey(name);
  return f && f->role == flyback::Role::Input ? f : nullptr;
}

std::string NotAnInput(std::string_view name) {
  // Meant for a name FindKey has refused: any key found here is called a result, without a look at
  // its role.
  if (const Key* result = flyback::FindByKey(name)) {
    return ui::NamedField(*result) + " is a result: --set takes an input (corvane-cli keys lists them)";
  }
  return "unknown key " + Shown(name) + " (corvane-cli keys lists them)";
}

namespace {

// Where each key's text stands in a Design: its page and its place among
// the page's boxes (npos for page 4's mode label), found once.
struct Place {
  std::size_t page, box;
};
const std::vector<Place>& KeyPlaces() {
  static const std::vector<Place> places = [] {
    std::vector<Place> all;
    for (const Key* k : AllKeys()) {
      const std::size_t p = static_cast<std::size_t>(k->page);
      const auto& boxes = PageBoxes()[p];
      const auto at = std::find(boxes.begin(), boxes.end(), k->control);
      all.push_back(
          {p, at == boxes.end() ? std::string::npos : static_cast<std::size_t>(at - boxes.begin())});
    }
    return all;
  }();
  return places;
}

}  // namespace

// k must be below AllKeys().size().
const std::string* KeyText(const Design& design, std::size_t k) {
  const Place& at = KeyPlaces()[k];
  if (!design.reached[at.page]) return nullptr;
  if (at.box == std::string::npos) return &design.mode;
  const auto& texts = design.texts[at.page];
  // A page with fewer texts than boxes gives nullptr, like a page not reached.
  return at.box < texts.size() ? &texts[at.box] : nullptr;
}

}  // namespace corvane::cli
