// The frame every small dialog of the editor shares: its name, caption, title-bar buttons, the
// window's font and a fixed client size.
#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace app {

void SetUpDialogFrame(QWidget& dialog, const QString& name, const QString& caption, QSize client);

}  // namespace app
