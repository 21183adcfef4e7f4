// The transformer construction sheet as two A4 pages of the HTML build sheet:
// its own style rules, and its two sections.
#pragma once

#include <string>

#include "sheet/vendor_sheet.h"

namespace corvane::ui {

// The style rules of the construction sheet's pages (body text 8.5 pt).
const char* VendorSheetStyle();

// The construction sheet's two pages, each a section that starts a printed page.
std::string VendorSheetHtml(const VendorSheet& sheet);

// The most lines of what the construction sheet lacks that its page lists; the
// rest is counted ("3 more not shown").
inline constexpr std::size_t kVendorMissingShown = 12;
std::string MoreNotShown(std::size_t count);

// What each of the construction sheet's two pages holds, under its title.
inline constexpr const char* kVendorPageTitles[] = {"title block, electrical diagram, electrical tests",
                                                    "bill of materials, winding instructions"};
// "Revision A, 2026-12-25 · page 2 of 2: materials, winding instructions"
std::string VendorPageLine(const VendorSheet& sheet, int page);

}  // namespace corvane::ui
