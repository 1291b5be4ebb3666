// The key sheet laid out on pages and painted: the same pages for a PDF file and a printer.
#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QRectF>

#include "sheet/KeySheet.h"

class QPagedPaintDevice;

namespace sheet {

QPageSize PageSizeOf(Paper paper);

// Where page 1 shows the keypad picture, in points from the page's top-left corner; empty when
// the sheet has no keypad. The picture keeps its proportions inside.
QRectF KeypadPlace(const KeySheet& sheet);
// The scale from keypad picture pixels to points inside KeypadPlace.
double KeypadScale(const KeySheet& sheet);

// How many pages the sheet takes on the device's page size.
int PageCount(QPagedPaintDevice& device, const KeySheet& sheet);

// Paints every page on `device`, whose painter origin must be the page's top-left corner (a
// QPdfWriter without margins, a QPrinter set to full page). The page size is the device's.
void PaintKeySheet(QPagedPaintDevice& device, const KeySheet& sheet);

// The sheet as a PDF document on the sheet's paper; the fonts are embedded.
QByteArray KeySheetPdf(const KeySheet& sheet);

}  // namespace sheet
