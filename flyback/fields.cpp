/*
 * Maps each page to its title and descriptor table and searches those tables for a field, always
 * going through FieldsOf. Pointers returned by the searches refer into the static tables, so
 * callers keep them without owning them.
 */
#include "flyback/fields.h"

#include "flyback/electrical_fields.h"
#include "flyback/loss_fields.h"
#include "flyback/transformer_fields.h"
#include "flyback/winding_fields.h"

namespace corvane::flyback {

const char* PageTitle(Page page) {
  switch (page) {
    case Page::Electrical:
      return electrical::kPageTitle;
    case Page::Transformer:
      return transformer::kPageTitle;
    case Page::Winding:
      return winding::kPageTitle;
    case Page::Loss:
      return loss::kPageTitle;
  }
  // Reached only by a value outside the enum; with no default case, compilers can warn about an
  // unhandled page.
  return "";
}

std::span<const FieldDesc> FieldsOf(Page page) {
  switch (page) {
    case Page::Electrical:
      return electrical::kFields;
    case Page::Transformer:
      return transformer::kFields;
    case Page::Winding:
      return winding::kFields;
    case Page::Loss:
      return loss::kFields;
  }
  return {};
}

const FieldDesc* FindByKey(std::string_view key) {
  for (Page p : kPages) {
    for (const FieldDesc& f : FieldsOf(p)) {
      // Compares characters, not addresses, because key is a string_view.
      if (f.key == key) return &f;
    }
  }
  return nullptr;
}

const FieldDesc* FindByControl(Page page, std::string_view control) {
  for (const FieldDesc& f : FieldsOf(page)) {
    if (f.control == control) return &f;
  }
  return nullptr;
}

}  // namespace corvane::flyback
