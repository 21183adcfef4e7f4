// The transformer construction sheet painted with QPainter: the same two pages
// as the HTML sheet's, body text 8.5 pt, on any paged device.
#pragma once

#include "sheet/vendor_sheet.h"

class QPagedPaintDevice;
class QPainter;

namespace corvane::ui {

// Paints the construction sheet's two pages, the first on the device's current
// page, the second on a new one. False when the device takes no new page.
bool PaintVendorSheet(QPainter& painter, QPagedPaintDevice& device, const VendorSheet& sheet);

}  // namespace corvane::ui
