#include "app/dialogs/PortLineSettingsDialog.h"

#include <QComboBox>
#include <QPushButton>

#include "serial/serial_port.h"

PortLineSettingsDialog::PortLineSettingsDialog(qf40::serial::SerialPort& port, QWidget* parent)
    : LineSettingsDialog(QStringLiteral("Form6"), parent), port_(port) {
  connect(StoreButton(), &QPushButton::clicked, this, &PortLineSettingsDialog::Button1Click);
  connect(CancelButton(), &QPushButton::clicked, this, &PortLineSettingsDialog::Button2Click);
  FormCreate();
}

void PortLineSettingsDialog::FormCreate() {
  SetLists(qf40::ListsOf(qf40::kPortDefaults));
}

void PortLineSettingsDialog::Button1Click() {
  if (showBaud_) showBaud_(BaudList()->currentText());
  port_.ClosePort();
  // "2 bits" opens the line with two stop bits.
  if (const auto settings = qf40::SettingsOf(Lists())) port_.OpenPort(*settings);
  close();
}

void PortLineSettingsDialog::Button2Click() {
  close();
}
