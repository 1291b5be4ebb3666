// The port menu of the main window and the upload it enables.
#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>

#include "app/FieldText.h"
#include "app/Main.h"
#include "app/MessageTexts.h"
#include "app/Unit5.h"
#include "model/hex_text.h"
#include "model/upload_values.h"
#include "serial/serial_port.h"

namespace {

// Builds the name of the environment variable checked for a port. For example, port 3 gives
// "QF40_COM3". PortMapping and ShowPortToolTips both use it, so the tooltip and the failure text
// name the same variable.
QString PortVariable(int portNumber) {
  return QStringLiteral("QF40_COM%1").arg(portNumber);
}

// Which device COM n is, and how to choose another.
QString PortMapping(int portNumber) {
  const QString device = QString::fromStdString(qf40::serial::DevicePathForPort(portNumber));
  const QString variable = PortVariable(portNumber);
  // qEnvironmentVariableIsEmpty is true for an unset or empty variable. In that case the text
  // suggests setting it; otherwise it says the path came from the variable.
  if (qEnvironmentVariableIsEmpty(variable.toLatin1().constData())) {
    return QStringLiteral(
               "COM%1 is %2. To use another device (a USB adapter, for example), start "
               "the editor with %3 set to its path, e.g. %3=/dev/ttyUSB0.")
        .arg(portNumber)
        .arg(device, variable);
  }
  return QStringLiteral("COM%1 is %2, as %3 says. Set %3 to another path to use another device.")
      .arg(portNumber)
      .arg(device, variable);
}

// Only an open failure gets the device mapping added to its detail.
bool IsOpenFailure(const qf40::serial::PortMessage& message) {
  return message.kind == qf40::serial::PortMessage::Kind::OpenFailed;
}

}  // namespace

void TForm1::SetUploadDialog(TForm5* dialog) {
  uploadDialog_ = dialog;
}

qf40::protocol::SlotFrameValues TForm1::UploadFrameValues() const {
  // Each of the three global boxes goes through ToCellText and NumberBoxInt. They are passed in
  // box order 0, 1, 2 together with the session's document.
  auto number = [this](int box) {
    return qf40::NumberBoxInt(app::ToCellText(globalValueBoxes_[box]->text()));
  };
  return qf40::UploadFrameValues(session_.Document(), {number(0), number(1), number(2)});
}

QString TForm1::PortMessageDetail(const qf40::serial::PortMessage& message) const {
  const QString reason = QString::fromStdString(message.detail);
  if (!IsOpenFailure(message)) return reason;
  const QString mapping = PortMapping(port_.CurrentPortNumber());
  // An empty reason leaves only the mapping, so no blank first line is shown.
  return reason.isEmpty() ? mapping : reason + QStringLiteral("\n") + mapping;
}

void TForm1::ShowPortToolTips() {
  // Ports 1..8 map to portItems_[0..7]. The tooltips are rebuilt each time the pop-up opens, so
  // they show the variables as they are now.
  for (int port = 1; port <= 8; ++port) {
    const QString device = QString::fromStdString(qf40::serial::DevicePathForPort(port));
    const QString variable = PortVariable(port);
    portItems_[port - 1]->setToolTip(
        qEnvironmentVariableIsEmpty(variable.toLatin1().constData())
            ? QStringLiteral("%1 (set %2 to use another device)").arg(device, variable)
            : QStringLiteral("%1 (from %2)").arg(device, variable));
  }
  closePortItem_->setToolTip(QStringLiteral("Close the port"));
  // QMenu hides action tooltips unless this is set.
  portPopup_->setToolTipsVisible(true);
}

void TForm1::COM1Click() {
  ShowPortToolTips();
  portPopup_->popup(PortPopupPlace());
}

// The chosen port's item is checked and every other item is cleared, including Close. portNumber
// must be 1..8 because it indexes portItems_ at portNumber - 1.
void TForm1::ChoosePort(int portNumber) {
  for (QAction* item : portItems_) item->setChecked(false);
  portItems_[static_cast<std::size_t>(portNumber - 1)]->setChecked(true);
  closePortItem_->setChecked(false);
  // The old port is closed before the number changes, then the new one is opened with the default
  // line settings.
  port_.ClosePort();
  port_.SetCurrentPortNumber(portNumber);
  port_.OpenPort(qf40::kPortDefaults);
  session_.PortChosen();
  // Must come after PortChosen, because the item's state comes from session_.UploadEnabled().
  UpdateUploadItem();
}

void TForm1::COM11Click() {
  ChoosePort(1);
}
void TForm1::COM21Click() {
  ChoosePort(2);
}
void TForm1::COM31Click() {
  ChoosePort(3);
}
void TForm1::COM41Click() {
  ChoosePort(4);
}
void TForm1::COM51Click() {
  ChoosePort(5);
}
void TForm1::COM61Click() {
  ChoosePort(6);
}
void TForm1::COM71Click() {
  ChoosePort(7);
}
void TForm1::COM81Click() {
  ChoosePort(8);
}

// Clears every port item and checks Close, then tells the session so the upload item is disabled
// or enabled again.
void TForm1::N14Click() {
  for (QAction* item : portItems_) item->setChecked(false);
  closePortItem_->setChecked(true);
  port_.ClosePort();
  session_.PortClosed();
  UpdateUploadItem();
}

void TForm1::AdoptPanelHeader(const qf40::KeyRecord& header) {
  RecordEdit(app::text::kPanelHeaderStep, [this, &header] { session_.AdoptPanelHeader(header); });
}

void TForm1::N3Click() {
  // Until SetUploadDialog has given a dialog, the upload item does nothing.
  if (uploadDialog_ != nullptr) uploadDialog_->ShowModal();
}
