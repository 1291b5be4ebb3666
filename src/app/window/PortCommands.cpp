// The port pop-up, the start-up port, a lost device, reopens, and the one port state they end in.
#include "app/window/PortCommands.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QSizePolicy>
#include <mutex>
#include <vector>

#include "app/ObjectNames.h"
#include "app/desktop/EditorSettings.h"
#include "app/dialogs/OtherPortDialog.h"
#include "app/texts/PortTexts.h"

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

QAction* AddCheckableItem(QMenu* menu, const QString& name, const QString& caption) {
  auto* item = new QAction(caption, menu);
  item->setObjectName(name);
  item->setCheckable(true);
  menu->addAction(item);
  return item;
}

}  // namespace

PortCommands::PortCommands(qf40::serial::SerialPort& port, Dialogs& dialogs,
                           EditorSettings& settings, std::function<QPoint()> underSettingsMenu,
                           QWidget* window)
    : QObject(window),
      port_(port),
      settings_(settings),
      underSettingsMenu_(std::move(underSettingsMenu)),
      window_(window),
      messageBoxes_(dialogs, window) {
  BuildPopup(window);
  status_ = new QLabel(window);
  status_->setObjectName(QString(names::kPortStatus));
}

PortCommands::~PortCommands() {
  port_.SetMessageSink({});
}

void PortCommands::BuildPopup(QWidget* window) {
  popup_ = new QMenu(window);
  popup_->setObjectName(QString(names::kPortPopup));
  for (int port = 1; port <= 8; ++port) {
    QAction* item =
        AddCheckableItem(popup_, QStringLiteral("COM%1").arg(port) + QStringLiteral("1"),
                         QStringLiteral("COM%1").arg(port));
    connect(item, &QAction::triggered, this, [this, port] { ChoosePort(port); });
    comItems_[port - 1] = item;
  }
  comItems_[0]->setChecked(true);
  closeItem_ = AddCheckableItem(popup_, QString(names::kClosePortItem), QStringLiteral("Close"));
  connect(closeItem_, &QAction::triggered, this, &PortCommands::ClosePort);
  // Any other serial device, beside the described items.
  popup_->addSeparator();
  otherItem_ =
      AddCheckableItem(popup_, QString(names::kOtherPortItem), QStringLiteral("其他連接埠..."));
  connect(otherItem_, &QAction::triggered, this, &PortCommands::ChooseOtherPort);
  popup_->setFont(window->font());
}

QWidget* PortCommands::StatusLabel() const {
  return status_;
}

// A start-up port whose device is missing is no error worth a box before the window: the status
// line says which device it was and how to choose another.
void PortCommands::OpenStartupPort() {
  const QString remembered = settings_.LastPort();
  if (!qEnvironmentVariableIsSet("QF40_COM1") && !remembered.isEmpty()) {
    comInHand_ = ComNumberOf(remembered);
    if (comInHand_ > 0) {
      port_.SetCurrentPortNumber(comInHand_);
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
    SetPortState(closeItem_, false,
                 app::PortMissingAtStartStatus(QFile::decodeName(opened.devicePath.c_str())));
    return;
  }
  for (const PortMessage& message : held) {
    QMetaObject::invokeMethod(
        this, [this, message] { ShowPortMessage(message); }, Qt::QueuedConnection);
  }
  ShowOpenResult(comInHand_, opened);
}

qf40::serial::MessageSink PortCommands::PortMessageSink() {
  // Messages of the port's receive thread must reach the user on this thread.
  return [this](const PortMessage& message) {
    QMetaObject::invokeMethod(
        this, [this, message] { ShowPortMessage(message); }, Qt::QueuedConnection);
  };
}

void PortCommands::ShowPortMessage(const PortMessage& message) {
  if (message.kind == PortMessage::Kind::DeviceLost) PortLost(message);
  messageBoxes_.Show(message);
}

void PortCommands::ShowPortMenu() {
  ShowPortToolTips();
  popup_->popup(PopupPlace());
}

void PortCommands::NoteMenuInput(bool byKeyboard) {
  menuByKeyboard_ = byKeyboard;
}

// Chosen with the mouse, the pop-up opens at the pointer; chosen from the keyboard, the pointer
// may be anywhere, so it opens where the settings menu did.
QPoint PortCommands::PopupPlace() const {
  return menuByKeyboard_ ? underSettingsMenu_() : QCursor::pos();
}

void PortCommands::ChoosePort(int portNumber) {
  port_.ClosePort();
  port_.SetCurrentPortNumber(portNumber);
  comInHand_ = portNumber;
  const OpenResult opened = port_.OpenPort(qf40::kPortDefaults);
  if (opened.Opened()) settings_.SetLastPort(QFile::decodeName(opened.devicePath.c_str()));
  ShowOpenResult(portNumber, opened);
}

void PortCommands::ClosePort() {
  port_.ClosePort();
  SetPortState(closeItem_, false, app::PortClosedStatus());
}

void PortCommands::ChooseOtherPort() {
  if (otherDialog_ == nullptr) {
    otherDialog_ = new app::OtherPortDialog(window_);
    connect(otherDialog_, &QDialog::accepted, this,
            [this] { OpenOtherPort(otherDialog_->ChosenPath()); });
  }
  otherDialog_->Propose(QFile::decodeName(port_.DevicePath().c_str()));
  otherDialog_->open();
}

void PortCommands::OpenOtherPort(const QString& path) {
  port_.ClosePort();
  comInHand_ = 0;
  const OpenResult opened =
      port_.OpenDevice(QFile::encodeName(path).toStdString(), qf40::kPortDefaults);
  if (opened.Opened()) settings_.SetLastPort(path);
  ShowOpenResult(0, opened);
}

// The same device again, so the item of the device in hand is the one to tick.
bool PortCommands::ReopenPort(const qf40::LineSettings& settings) {
  port_.ClosePort();
  const OpenResult opened = port_.OpenPort(settings);
  ShowOpenResult(comInHand_, opened);
  return opened.Opened();
}

// The device went away under the open port: the port counts as closed until the user chooses
// one again, so the next upload is not blamed on power or cable.
void PortCommands::PortLost(const PortMessage& message) {
  if (!port_.DeviceLost()) return;  // a port chosen since then is not the one that was lost
  SetPortState(closeItem_, false,
               app::PortLostStatus(QFile::decodeName(message.devicePath.c_str())));
}

// A COM item stays ticked when its device would not open, as the user chose it; a device chosen
// by path is ticked only while open: a path typed or listed a moment ago may be gone, and "載入"
// must not offer a port that is not there.
void PortCommands::ShowOpenResult(int comNumber, const OpenResult& opened) {
  const QString device = QFile::decodeName(opened.devicePath.c_str());
  QAction* ticked = comNumber > 0     ? comItems_[static_cast<std::size_t>(comNumber - 1)]
                    : opened.Opened() ? otherItem_
                                      : closeItem_;
  SetPortState(ticked, opened.Opened(),
               opened.Opened() ? app::PortOpenedStatus(comNumber, device)
                               : app::PortFailedStatus(comNumber, device, opened.failure));
}

void PortCommands::SetPortState(QAction* ticked, bool open, const QString& status) {
  for (QAction* item : comItems_) item->setChecked(item == ticked);
  closeItem_->setChecked(closeItem_ == ticked);
  otherItem_->setChecked(otherItem_ == ticked);
  emit PortOpenChanged(open);
  status_->setText(status);
  status_->setToolTip(status);
  ShowPortToolTips();
}

void PortCommands::ShowPortToolTips() {
  for (int port = 1; port <= 8; ++port) {
    comItems_[port - 1]->setToolTip(app::ComPortTip(port, DeviceOf(port)));
  }
  closeItem_->setToolTip(QStringLiteral("關閉連接埠"));
  const bool otherOpen = otherItem_->isChecked() && port_.IsOpen();
  otherItem_->setToolTip(
      app::OtherPortTip(otherOpen ? QFile::decodeName(port_.DevicePath().c_str()) : QString()));
  popup_->setToolTipsVisible(true);
}

}  // namespace app
