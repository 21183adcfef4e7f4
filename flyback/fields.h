// The descriptor tables of all four pages together: what the batch
// calculator, the design files and the reports need to walk every field or
// find one by its key or its control name.
//
//   for (Page p : kPages)
//     for (const FieldDesc& f : FieldsOf(p)) ...   // every field, page by page, window order
//   FindByKey("vac_min")                          // a field by command-line key (keys are unique)
//   FindByControl(Page::Loss, control)            // a field by its window's control name
//   f.defaultText, f.symbolText(), f.unit ...     // see flyback/field.h
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "flyback/field.h"

namespace corvane::flyback {

inline constexpr std::array<Page, kPageCount> kPages = {Page::Electrical, Page::Transformer, Page::Winding,
                                                        Page::Loss};

// 1 to 4.
constexpr int PageNumber(Page page) { return static_cast<int>(page) + 1; }

// The page's title (`kPageTitle` of its table), as the reports name it.
const char* PageTitle(Page page);

// The fields of a page in the order its window shows them.
std::span<const FieldDesc> FieldsOf(Page page);

// nullptr when no field has the key or the control.
const FieldDesc* FindByKey(std::string_view key);
const FieldDesc* FindByControl(Page page, std::string_view control);

}  // namespace corvane::flyback
