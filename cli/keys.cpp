#include "cli/keys.h"

namespace corvane::cli {

const std::vector<const Key*>& Keys() {
  static const std::vector<const Key*> keys = [] {
    std::vector<const Key*> all;
    for (flyback::Page p : flyback::kPages) {
      for (const flyback::FieldDesc& f : flyback::FieldsOf(p)) {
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

}  // namespace corvane::cli
