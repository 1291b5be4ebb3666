// The shared frame of the small dialogs and their modal showing.
#include "app/dialogs/DialogFrame.h"

#include <QFont>
#include <QWidget>

namespace app {

void SetUpDialogFrame(QWidget& dialog, const QString& name, const QString& caption, QSize client) {
  dialog.setObjectName(name);
  dialog.setWindowTitle(caption);
  // CustomizeWindowHint drops the default title-bar buttons, so only the title and a close button
  // remain.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  QFont dialogFont(QStringLiteral("WenQuanYi Zen Hei"));
  // The font size is set in pixels, so it does not change with the screen's DPI.
  dialogFont.setPixelSize(12);
  dialog.setFont(dialogFont);
  // A fixed size keeps the user from resizing the dialog.
  dialog.setFixedSize(client);
}

void ShowModal(QWidget& dialog, Placement placement) {
  if (placement == Placement::OverOwner) {
    // A dialog without a parent stays where it was put, even when OverOwner is asked for.
    if (QWidget* owner = dialog.parentWidget()) {
      const QRect frame = owner->window()->frameGeometry();
      // The two centres are matched. For example, an owner frame centred at (500, 400) and a 321 x
      // 233 dialog centred at (160, 116) move the dialog to (340, 284).
      dialog.move(frame.center() - dialog.rect().center());
    }
  }
  dialog.setWindowModality(Qt::ApplicationModal);
  // show() rather than exec(), so no nested event loop runs. raise() and activateWindow() then
  // bring the dialog in front and give it focus.
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

}  // namespace app
