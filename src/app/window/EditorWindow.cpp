// The editor window: its build order and closing.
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
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

#include "app/desktop/EditorSettings.h"
#include "app/desktop/FileNames.h"
#include "app/dialogs/AccountDialog.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/FieldText.h"
#include "app/texts/VersionInfo.h"
#include "app/window/EditorActions.h"
#include "app/window/KeyFieldsView.h"
#include "app/window/KeypadView.h"
#include "app/window/PortCommands.h"
#include "app/window/ProjectCommands.h"
#include "app/window/TestTransmitPanel.h"
#include "model/list_items.h"
#include "serial/serial_port.h"

namespace app {

// Taken from the fields view, so the window and the key cells use the same colours.
const QColor EditorWindow::kSkyBlue = KeyFieldsView::kSkyBlue;
const QColor EditorWindow::kAqua = KeyFieldsView::kAqua;

// The parts are built in a fixed order. The test panel exists before BuildControls, because the
// fields view built there can call BuildTestSendControls, which uses the panel. The actions come
// after the controls they connect to, and the port commands come after the actions that give them
// their menu place.
EditorWindow::EditorWindow(qf40::serial::SerialPort& port, qf40::protocol::Port& testPort,
                           qf40::protocol::Clock& clock, Dialogs& dialogs,
                           app::EditorSettings& settings, QWidget* parent, View view)
    : QMainWindow(parent), port_(port), dialogs_(dialogs), settings_(settings), view_(view) {
  // These lambdas use fields_, which is null until BuildControls, so they must not run before it.
  testPanel_ =
      new app::TestTransmitPanel(testPort, clock,
                                 {.input = [this] { return TestSendInput(); },
                                  .lists = [this] { return fields_->TestSendLists(); },
                                  .sendModeItem = [this] { return fields_->SendModeItem(); }},
                                 this);
  project_ = new app::ProjectCommands(session_, *this, dialogs_, settings_, this);
  BuildControls();
  actions_ = new app::EditorActions(this);
  ConnectActions();
  BuildEditMenu();
  BuildFileCommands();
  actions_->BuildSheetItems();
  BuildPopupMenus();
  // The menu place is read from actions_ each time it is needed; actions_ is built by now.
  ports_ = new app::PortCommands(
      port_, dialogs_, settings_, [this] { return actions_->SettingsMenuPlace(); }, this);
  connect(ports_, &app::PortCommands::PortOpenChanged, this, &EditorWindow::NotePortOpen);
  connect(actions_, &app::EditorActions::SettingsMenuUsed, ports_,
          &app::PortCommands::NoteMenuInput);
  BuildStatusLine();
  InstallHandlers();
  SetTabOrder();
  // Runs after ports_ exists, because it opens the start-up port through it. It also replaces the
  // session with a fresh one.
  SetUpStartState();
  InstallKeyboardPaths();
  InstallKeyCommands();
  if (view_ == View::Service) ShowServiceView();
  fields_->SetFieldTips();
  // Runs last, after the start state and any service view have set the lists, so the lists as
  // shown become the recorded ones.
  project_->TakeShownListsAsRecorded();
  // The client area never changes size; the menu bar sits above it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

EditorWindow::~EditorWindow() {
  // The settings outlive the window, so their write-failure handler is emptied here.
  settings_.OnWriteFailure({});
  // A history emptied by its destructor still announces it: not to a window half torn down.
  if (project_ != nullptr) project_->disconnect(this);
}

void EditorWindow::SetAccountDialog(app::AccountDialog* dialog) {
  accountDialog_ = dialog;
}

void EditorWindow::SetUpStartState() {
  session_ = qf40::EditorSession();

  fields_->SelectStartItems();

  ports_->OpenStartupPort();

  project_->ShowProjectState();

  keypad_->FitCoverToClient();
  keypad_->ShowCover(QString());

  // "載入" stays off until NotePortOpen reports an open port.
  actions_->EnableUpload(false);
  fields_->ColourAllKeysSkyBlue();
  fields_->FillParityList();
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  // If the close is refused, the work is not settled and Closed is not emitted.
  if (!MayClose()) {
    event->ignore();
    return;
  }
  event->accept();
  // Saved, unchanged or answered "否": nothing is left to recover.
  project_->WorkSettled();
  emit Closed();
}

void EditorWindow::ShowVersion() {
  dialogs_.Message(this, app::text::kVersionTitle, app::VersionText(), Dialogs::Icon::Information);
}

}  // namespace app
