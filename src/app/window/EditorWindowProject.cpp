// The project items' state and the settings a save writes, as shown.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "app/texts/FieldText.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeyFieldsView.h"
#include "app/window/KeypadView.h"
#include "model/hex_text.h"

namespace app {

// The settings are taken from the controls as shown, not from the document. values[0], [1] and [2]
// become onValue1, offValue and onValue2, in the same order UploadFrameValues reads them.
qf40::ProjectSettings EditorWindow::ShownSettings() const {
  const qf40::LineSettingsLists lists = TransmissionLists();
  const std::array<std::int32_t, 3> values = fields_->GlobalValues();
  return {.baud = lists.baud,
          .dataBits = lists.dataBits,
          .parity = lists.parity,
          .stopBits = lists.stopBits,
          .onValue1 = values[0],
          .offValue = values[1],
          .onValue2 = values[2]};
}

}  // namespace app
