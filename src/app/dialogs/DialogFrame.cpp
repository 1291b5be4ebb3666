#include "app/dialogs/DialogFrame.h"

#include <QFont>
#include <QWidget>

namespace app {

void SetUpDialogFrame(QWidget& dialog, const QString& name, const QString& caption, QSize client) {
  dialog.setObjectName(name);
  dialog.setWindowTitle(caption);
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  QFont dialogFont(QStringLiteral("WenQuanYi Zen Hei"));
  dialogFont.setPixelSize(12);
  dialog.setFont(dialogFont);
  dialog.setFixedSize(client);
}

}  // namespace app
