// The project items' state and the settings a save writes, as shown.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "app/texts/FieldText.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeypadView.h"
#include "model/hex_text.h"

namespace app {

void EditorWindow::UpdateUploadItem() {
  actions_->EnableUpload(session_.UploadEnabled());
}

// Before a layout there is no project to save or to upload.
void EditorWindow::UpdateProjectItems() {
  actions_->ShowProjectState(session_.CanSave(), session_.UploadEnabled());
}

qf40::ProjectSettings EditorWindow::ShownSettings() const {
  const qf40::LineSettingsLists lists = TransmissionLists();
  return {.baud = lists.baud,
          .dataBits = lists.dataBits,
          .parity = lists.parity,
          .stopBits = lists.stopBits,
          .onValue1 = qf40::NumberBoxInt(app::ToCellText(onValue1Box()->text())),
          .offValue = qf40::NumberBoxInt(app::ToCellText(offValueBox()->text())),
          .onValue2 = qf40::NumberBoxInt(app::ToCellText(onValue2Box()->text()))};
}

}  // namespace app
