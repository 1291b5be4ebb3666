// Reopens the port with the line settings chosen in the test dialog.
#include "app/dialogs/PortLineSettingsDialog.h"

#include <QComboBox>
#include <QPushButton>

#include "app/ObjectNames.h"
#include "app/window/PortReopener.h"

namespace app {

PortLineSettingsDialog::PortLineSettingsDialog(PortReopener& port, QWidget* parent)
    : LineSettingsDialog(app::object_names::line_settings::kPortDialog, parent), port_(port) {
  connect(StoreButton(), &QPushButton::clicked, this, &PortLineSettingsDialog::StoreSettings);
  connect(CancelButton(), &QPushButton::clicked, this, &PortLineSettingsDialog::Cancel);
  SetLists(qf40::ListsOf(qf40::kPortDefaults));
}

void PortLineSettingsDialog::StoreSettings() {
  if (showBaud_) showBaud_(BaudList()->currentText());
  // "2 bits" opens the line with two stop bits. Without a baud the port stays as it is.
  if (const auto settings = qf40::SettingsOf(Lists())) port_.ReopenPort(*settings);
  close();
}

void PortLineSettingsDialog::Cancel() {
  close();
}

}  // namespace app
