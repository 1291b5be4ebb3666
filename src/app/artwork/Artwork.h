// Artwork drawn at run time: the keypad pictures, the selection marker, the start-up cover and
// the emblem.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>

class QPainter;

namespace artwork {

// The panel front of a layout (0..13) at its model's picture size, transparent outside the body.
// Key i (i < key count) is a raised button covering exactly the box the picture hit test finds
// it in, labelled i + 1. Throws std::out_of_range for any other layout number.
QPixmap KeypadPicture(int layout);
// The same panel front as vector drawing in picture coordinates, for any paint device (a page
// of the key sheet); the painter's state is left as it was. Throws like KeypadPicture. Paper
// leaves out the translucent sheen and glow, which a PDF page would print opaque.
enum class KeypadMedium { Screen, Paper };
void PaintKeypad(QPainter& painter, int layout, KeypadMedium medium);
// Key `key`'s box (0-based) in picture coordinates; empty for a key the layout does not have.
QRect KeypadKeyBox(int layout, int key);

// A translucent frame of the given size to lay over the current key; null for an empty size.
QPixmap SelectionMarker(int width, int height);

// The start-up picture of the cover panel. Its vertical middle band stays light and plain,
// because the cover's message line is centred over it.
QPixmap CoverPicture(QSize size);

// The program's emblem, square, transparent around the panel: the desktop icon and Image1.
// A QImage, so that a build step can draw it without a window system. Null for size <= 0.
QImage AppEmblem(int size);
// The icon of a project file (.qfe) in a file manager: a sheet with a turned-down corner carrying
// the emblem. Square, a QImage like the emblem. Null for size <= 0.
QImage ProjectDocumentIcon(int size);
// The on-screen keyboard of a layer (0 lower-case letters, 1 upper case), every key drawn over
// exactly the box its hit test finds it in, with its label.
QPixmap KeyboardPicture(int layer);
// The layer toggle: a capital and a small A.
QPixmap LayerTogglePicture(int width, int height);

}  // namespace artwork
