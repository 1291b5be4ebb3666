// The editor window: its build order, title and unsaved mark, port messages and closing.
#include "app/window/EditorWindow.h"
#include "app/texts/MessageTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QUndoStack>

#include "app/desktop/EditorSettings.h"
#include "app/desktop/FileNames.h"
#include "app/dialogs/AccountDialog.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/FieldText.h"
#include "app/texts/VersionInfo.h"
#include "app/window/RecoveryKeeper.h"
#include "model/list_items.h"
#include "serial/serial_port.h"

namespace app {

const QColor EditorWindow::kSkyBlue = KeyFieldsView::kSkyBlue;
const QColor EditorWindow::kAqua = KeyFieldsView::kAqua;

EditorWindow::EditorWindow(qf40::serial::SerialPort& port, qf40::protocol::Port& testPort,
                           qf40::protocol::Clock& clock, Dialogs& dialogs,
                           app::EditorSettings& settings, QWidget* parent, View view)
    : QMainWindow(parent),
      port_(port),
      dialogs_(dialogs),
      settings_(settings),
      view_(view),
      transmitter_(testPort, clock) {
  recovery_ = new app::RecoveryKeeper(
      [this](std::chrono::system_clock::time_point lastChange) {
        return RecoveryCopyNow(lastChange);
      },
      [this](const QString& text) { SayOnStatusLine(text); }, this);
  BuildControls();
  BuildMenus();
  BuildEditMenu();
  BuildFileCommands();
  BuildSheetCommands();
  BuildPopupMenus();
  BuildStatusLine();
  InstallHandlers();
  SetTabOrder();
  SetUpStartState();
  InstallKeyboardPaths();
  InstallKeyCommands();
  if (view_ == View::Service) ShowServiceView();
  fields_->SetFieldTips();
  recordedLists_ = TransmissionLists();
  // The client area never changes size; the menu bar sits above it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

EditorWindow::~EditorWindow() {
  port_.SetMessageSink({});
  settings_.OnWriteFailure({});
  // A stack emptied by its destructor still announces it: not to a window half torn down.
  if (undoStack_ != nullptr) undoStack_->disconnect(this);
}

QString EditorWindow::TitlePrefix() {
  return QString::fromUtf8(app::kWindowTitlePrefix);
}

void EditorWindow::SetAccountDialog(app::AccountDialog* dialog) {
  accountDialog_ = dialog;
}

void EditorWindow::SetUpStartState() {
  session_ = qf40::EditorSession();

  fields_->SelectStartItems();

  OpenStartupPort();

  SetTitle();

  coverPanel_->setGeometry(client_->rect());
  coverPicture_->setGeometry(client_->rect());
  coverText_->clear();
  coverPanel_->raise();
  coverPanel_->show();

  uploadItem_->setEnabled(false);
  fields_->ColourAllKeysSkyBlue();
  fields_->FillParityList();
}

void EditorWindow::SetTitle() {
  // "*" before the name while the project differs from its file.
  const QString mark = session_.Changed() ? QStringLiteral("*") : QString();
  setWindowTitle(TitlePrefix() + mark +
                 app::FileNameFromBytes(QByteArray::fromStdString(session_.FileName())));
  UpdateProjectItems();
  NoteUnsavedWork();
}

void EditorWindow::ShowPortMessage(const qf40::serial::PortMessage& message) {
  if (message.kind == qf40::serial::PortMessage::Kind::DeviceLost) PortLost(message);
  pendingPortMessages_.push_back(message);
  if (showingPortMessage_) return;  // the box on screen shows this one next
  showingPortMessage_ = true;
  while (!pendingPortMessages_.empty()) {
    const qf40::serial::PortMessage next = pendingPortMessages_.front();
    pendingPortMessages_.pop_front();
    auto icon = next.icon == qf40::serial::PortMessage::Icon::Error ? Dialogs::Icon::Error
                                                                    : Dialogs::Icon::Information;
    if (next.kind == qf40::serial::PortMessage::Kind::DeviceLost) icon = Dialogs::Icon::Warning;
    dialogs_.Message(this, QString::fromStdString(next.caption), QString::fromStdString(next.text),
                     icon, PortMessageDetail(next));
  }
  showingPortMessage_ = false;
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (!MayClose()) {
    event->ignore();
    return;
  }
  event->accept();
  // Saved, unchanged or answered "否": nothing is left to recover.
  recovery_->WorkChanged(false);
  emit Closed();
}

void EditorWindow::ShowVersion() {
  dialogs_.Message(this, app::text::kVersionTitle, app::VersionText(), Dialogs::Icon::Information);
}

}  // namespace app
