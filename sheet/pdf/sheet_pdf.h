// The build sheet painted with QPainter: the same content as the HTML sheet
// on two A4 pages (four with the transformer construction sheet), as vector
// graphics with real text. Any paged device
// takes it: a QPdfWriter for the command line's PDF, the QPrinter of the
// windows' print dialog.
#pragma once

#include <QRectF>
#include <string>

#include "sheet/build_sheet.h"
#include "sheet/sheet_figure.h"

class QPagedPaintDevice;
class QPainter;

namespace corvane::ui {

// Paints every page on the device, which must not have a painter yet.
// False when the device cannot be painted on.
bool PaintBuildSheet(const BuildSheet& sheet, QPagedPaintDevice& device);

// The sheet as the bytes of an A4 PDF file. Needs a QGuiApplication.
std::string BuildSheetPdf(const BuildSheet& sheet);

// Paints the figure into `target` (device coordinates), keeping its aspect.
void PaintFigure(QPainter& painter, const Figure& figure, const QRectF& target);

}  // namespace corvane::ui
