/*
 * TForm6 sets the line of the program's own serial port, starting from the port defaults. Storing
 * passes the chosen baud text to showBaud_ when one is set, closes the port, reopens it with the
 * settings the lists give, and closes the dialog. Cancel only closes it.
 */
#include "app/BandRate.h"

#include <QComboBox>
#include <QPushButton>

#include "serial/serial_port.h"

TForm6::TForm6(qf40::serial::SerialPort& port, QWidget* parent)
    : LineSettingsForm(QStringLiteral("Form6"), parent), port_(port) {
  connect(StoreButton(), &QPushButton::clicked, this, &TForm6::Button1Click);
  connect(CancelButton(), &QPushButton::clicked, this, &TForm6::Button2Click);
  FormCreate();
}

void TForm6::FormCreate() {
  SetLists(qf40::ListsOf(qf40::kPortDefaults));
}

void TForm6::Button1Click() {
  if (showBaud_) showBaud_(BaudList()->currentText());
  port_.ClosePort();
  // "2 bits" opens the line with two stop bits.
  if (const auto settings = qf40::SettingsOf(Lists())) port_.OpenPort(*settings);
  close();
}

void TForm6::Button2Click() {
  close();
}
