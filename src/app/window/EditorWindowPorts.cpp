// The port menu of the main window, the port it opens at start, and the upload it enables.
#include <QAction>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QStatusBar>
#include <mutex>
#include <vector>

#include "app/ObjectNames.h"
#include "app/desktop/EditorSettings.h"
#include "app/dialogs/OtherPortDialog.h"
#include "app/dialogs/UploadDialog.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/texts/PortTexts.h"
#include "app/window/EditorWindow.h"
#include "model/hex_text.h"
#include "model/upload_values.h"
#include "serial/serial_port.h"

namespace names = app::object_names;

namespace app {

namespace {

using qf40::serial::OpenFailure;
using qf40::serial::OpenResult;
using qf40::serial::PortMessage;

QString DeviceOf(int portNumber) {
  return QFile::decodeName(qf40::serial::DevicePathForPort(portNumber).c_str());
}

// The COM item whose device `path` is, or 0 when none is.
int ComNumberOf(const QString& path) {
  for (int port = 1; port <= 8; ++port) {
    if (DeviceOf(port) == path) return port;
  }
  return 0;
}

}  // namespace

void EditorWindow::SetUploadDialog(app::UploadDialog* dialog) {
  uploadDialog_ = dialog;
}

qf40::protocol::SlotFrameValues EditorWindow::UploadFrameValues() const {
  const std::array<std::int32_t, 3> values = fields_->GlobalValues();
  return qf40::UploadFrameValues(session_.Document(), {values[0], values[1], values[2]});
}

QString EditorWindow::PortMessageDetail(const qf40::serial::PortMessage& message) const {
  return app::PortMessageLines(message);
}

qf40::serial::MessageSink EditorWindow::PortMessageSink() {
  // Messages of the port's receive thread must reach the user on this thread.
  return [this](const PortMessage& message) {
    QMetaObject::invokeMethod(
        this, [this, message] { ShowPortMessage(message); }, Qt::QueuedConnection);
  };
}

void EditorWindow::BuildStatusLine() {
  QStatusBar* line = statusBar();
  line->setObjectName(QString(names::kStatusLine));
  line->setSizeGripEnabled(false);
  // A long text is cut, never allowed to widen the fixed window; its tool tip holds it whole.
  auto addLabel = [line](const QString& name, int stretch) {
    auto* label = new QLabel(line);
    label->setObjectName(name);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(label, stretch);
    return label;
  };
  portStatus_ = addLabel(QString(names::kPortStatus), 3);
  noteStatus_ = addLabel(QString(names::kNoteStatus), 2);
  noteStatus_->setText(settings_.Note());
  noteStatus_->setToolTip(settings_.Note());
  noteStatus_->setVisible(!settings_.Note().isEmpty());
  settings_.OnWriteFailure([this](const QString& note) {
    noteStatus_->setText(note);
    noteStatus_->setToolTip(note);
    noteStatus_->show();
  });
}

void EditorWindow::ShowPortStatus(const QString& text) {
  portStatus_->setText(text);
  portStatus_->setToolTip(text);
}

void EditorWindow::TickPortItem(QAction* item) {
  for (QAction* port : portItems_) port->setChecked(port == item);
  closePortItem_->setChecked(closePortItem_ == item);
  otherPortItem_->setChecked(otherPortItem_ == item);
}

// The remembered port, unless this run was started on a port of its own (QF40_COM1). A start-up
// port whose device is missing is no error worth a box before the window: the status line says
// which device it was and how to choose another.
void EditorWindow::OpenStartupPort() {
  const QString remembered = settings_.LastPort();
  int comNumber = 1;
  if (!qEnvironmentVariableIsSet("QF40_COM1") && !remembered.isEmpty()) {
    comNumber = ComNumberOf(remembered);
    if (comNumber > 0) {
      port_.SetCurrentPortNumber(comNumber);
    } else {
      port_.SelectDevicePath(QFile::encodeName(remembered).toStdString());
    }
  }

  std::mutex heldMutex;
  std::vector<PortMessage> held;
  port_.SetMessageSink([&](const PortMessage& message) {
    std::lock_guard lock(heldMutex);
    held.push_back(message);
  });
  const OpenResult opened = port_.OpenPort(qf40::kPortDefaults);
  port_.SetMessageSink(PortMessageSink());  // no call of the holding sink runs after this

  if (opened.failure == OpenFailure::NoSuchDevice) {
    TickPortItem(closePortItem_);
    session_.PortClosed();
    ShowPortStatus(app::PortMissingAtStartStatus(QFile::decodeName(opened.devicePath.c_str())));
    return;
  }
  for (const PortMessage& message : held) {
    QMetaObject::invokeMethod(
        this, [this, message] { ShowPortMessage(message); }, Qt::QueuedConnection);
  }
  const bool otherFailed = comNumber == 0 && !opened.Opened();
  TickPortItem(otherFailed     ? closePortItem_
               : comNumber > 0 ? portItems_[static_cast<std::size_t>(comNumber - 1)]
                               : otherPortItem_);
  // A COM item stays ticked when its device is busy, but there is nothing to upload through.
  if (!opened.Opened()) session_.PortClosed();
  ShowOpenOutcome(comNumber, opened);
}

void EditorWindow::ShowOpenOutcome(int comNumber, const qf40::serial::OpenResult& opened) {
  const QString device = QFile::decodeName(opened.devicePath.c_str());
  ShowPortStatus(opened.Opened() ? app::PortOpenedStatus(comNumber, device)
                                 : app::PortFailedStatus(comNumber, device, opened.failure));
  ShowPortToolTips();
}

void EditorWindow::ShowPortToolTips() {
  for (int port = 1; port <= 8; ++port) {
    portItems_[port - 1]->setToolTip(app::ComPortTip(port, DeviceOf(port)));
  }
  closePortItem_->setToolTip(QStringLiteral("關閉連接埠"));
  const bool otherOpen = otherPortItem_->isChecked() && port_.IsOpen();
  otherPortItem_->setToolTip(
      app::OtherPortTip(otherOpen ? QFile::decodeName(port_.DevicePath().c_str()) : QString()));
  portPopup_->setToolTipsVisible(true);
}

void EditorWindow::ShowPortMenu() {
  ShowPortToolTips();
  portPopup_->popup(PortPopupPlace());
}

void EditorWindow::ChoosePort(int portNumber) {
  TickPortItem(portItems_[static_cast<std::size_t>(portNumber - 1)]);
  port_.ClosePort();
  port_.SetCurrentPortNumber(portNumber);
  const OpenResult opened = port_.OpenPort(qf40::kPortDefaults);
  // The item stays ticked either way; "載入" only while the port is really open.
  if (opened.Opened()) {
    session_.PortChosen();
  } else {
    session_.PortClosed();
  }
  UpdateUploadItem();
  if (opened.Opened()) settings_.SetLastPort(QFile::decodeName(opened.devicePath.c_str()));
  ShowOpenOutcome(portNumber, opened);
}

void EditorWindow::ClosePort() {
  TickPortItem(closePortItem_);
  port_.ClosePort();
  session_.PortClosed();
  UpdateUploadItem();
  ShowPortStatus(app::PortClosedStatus());
}

void EditorWindow::ChooseOtherPort() {
  if (otherPortDialog_ == nullptr) {
    otherPortDialog_ = new app::OtherPortDialog(this);
    connect(otherPortDialog_, &QDialog::accepted, this,
            [this] { OpenOtherPort(otherPortDialog_->ChosenPath()); });
  }
  otherPortDialog_->Propose(QFile::decodeName(port_.DevicePath().c_str()));
  otherPortDialog_->open();
}

// Opens as a COM item does, but only a device that opened is ticked: a path typed or listed a
// moment ago may be gone, and "載入" must not offer a port that is not there.
void EditorWindow::OpenOtherPort(const QString& path) {
  TickPortItem(nullptr);
  port_.ClosePort();
  const OpenResult opened =
      port_.OpenDevice(QFile::encodeName(path).toStdString(), qf40::kPortDefaults);
  if (opened.Opened()) {
    TickPortItem(otherPortItem_);
    session_.PortChosen();
    settings_.SetLastPort(path);
  } else {
    TickPortItem(closePortItem_);
    session_.PortClosed();
  }
  UpdateUploadItem();
  ShowOpenOutcome(0, opened);
}

// The device went away under the open port: the port counts as closed until the user chooses
// one again, so the next upload is not blamed on power or cable.
void EditorWindow::PortLost(const qf40::serial::PortMessage& message) {
  if (!port_.DeviceLost()) return;  // a port chosen since then is not the one that was lost
  TickPortItem(closePortItem_);
  session_.PortClosed();
  UpdateUploadItem();
  ShowPortStatus(app::PortLostStatus(QFile::decodeName(message.devicePath.c_str())));
}

void EditorWindow::AdoptPanelHeader(const qf40::KeyRecord& header) {
  RecordEdit(app::text::kPanelHeaderStep, [this, &header] { session_.AdoptPanelHeader(header); });
}

QString EditorWindow::UploadDevice() const {
  return QFile::decodeName(port_.DevicePath().c_str());
}

void EditorWindow::ShowUploadDialog() {
  // The panel gets what the fields show: typed cells are stored or dropped first.
  if (uploadDialog_ == nullptr || !SettleKeyEdit() || !session_.UploadEnabled()) return;
  uploadDialog_->ShowModal();
}

}  // namespace app
