// The frame every small dialog of the editor shares: its name, caption, title-bar buttons, the
// window's font and a fixed client size; and the one way they are shown modal.
#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace app {

void SetUpDialogFrame(QWidget& dialog, const QString& name, const QString& caption, QSize client);

// Where a modal dialog appears: where it was put, or centred over its owner's window.
enum class Placement { AsItIs, OverOwner };

// Shows `dialog` application-modal without a nested event loop: the windows below take no input
// until it is closed, and the caller returns at once.
void ShowModal(QWidget& dialog, Placement placement);

}  // namespace app
