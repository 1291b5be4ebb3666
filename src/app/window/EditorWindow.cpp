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
#include "app/window/KeypadView.h"
#include "app/window/PortCommands.h"
#include "app/window/ProjectCommands.h"
#include "app/window/TestTransmitPanel.h"
#include "model/list_items.h"
#include "serial/serial_port.h"

namespace app {

const QColor EditorWindow::kSkyBlue = QColor(166, 202, 240);
const QColor EditorWindow::kAqua = QColor(0, 255, 255);

EditorWindow::EditorWindow(qf40::serial::SerialPort& port, qf40::protocol::Port& testPort,
                           qf40::protocol::Clock& clock, Dialogs& dialogs,
                           app::EditorSettings& settings, QWidget* parent, View view)
    : QMainWindow(parent), port_(port), dialogs_(dialogs), settings_(settings), view_(view) {
  testPanel_ = new app::TestTransmitPanel(
      testPort, clock,
      {.input = [this] { return TestSendInput(); },
       .lists =
           [this] {
             qf40::LineSettingsLists lists = TransmissionLists();
             lists.baud = portBaudList_->currentIndex();  // the test sends go at the port's baud
             return lists;
           },
       .sendModeItem = [this] { return sendModeList_->currentIndex(); }},
      this);
  project_ = new app::ProjectCommands(session_, *this, dialogs_, settings_, this);
  BuildControls();
  actions_ = new app::EditorActions(this);
  ConnectActions();
  BuildEditMenu();
  BuildFileCommands();
  actions_->BuildSheetItems();
  BuildPopupMenus();
  ports_ = new app::PortCommands(
      port_, dialogs_, settings_, [this] { return actions_->SettingsMenuPlace(); }, this);
  connect(ports_, &app::PortCommands::PortOpenChanged, this, &EditorWindow::NotePortOpen);
  connect(actions_, &app::EditorActions::SettingsMenuUsed, ports_, &app::PortCommands::NoteMenuInput);
  BuildStatusLine();
  InstallHandlers();
  SetTabOrder();
  SetUpStartState();
  InstallKeyboardPaths();
  InstallKeyCommands();
  if (view_ == View::Service) ShowServiceView();
  SetFieldTips();
  project_->TakeShownListsAsRecorded();
  // The client area never changes size; the menu bar sits above it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

EditorWindow::~EditorWindow() {
  settings_.OnWriteFailure({});
  // A history emptied by its destructor still announces it: not to a window half torn down.
  if (project_ != nullptr) project_->disconnect(this);
}

void EditorWindow::SetAccountDialog(app::AccountDialog* dialog) {
  accountDialog_ = dialog;
}

void EditorWindow::SetUpStartState() {
  session_ = qf40::EditorSession();

  LookUpCells();
  SetStartupSelections();

  // What the user changes in the key's fields is lost on leaving the key unless it is stored.
  auto noteEdit = [this] {
    session_.NoteKeyEdited();
    NoteUnsavedWork();
  };
  for (QLineEdit* cell : dataCells_) connect(cell, &QLineEdit::textEdited, this, noteEdit);
  for (QLineEdit* box : globalValueBoxes_) connect(box, &QLineEdit::textEdited, this, noteEdit);
  for (QComboBox* list : {relayList_, sendModeList_, readStepList_}) {
    connect(list, &QComboBox::activated, this, noteEdit);
  }
  for (QCheckBox* box : optionBoxes_) connect(box, &QCheckBox::clicked, this, noteEdit);

  ports_->OpenStartupPort();

  project_->ShowProjectState();

  keypad_->FitCoverToClient();
  keypad_->ShowCover(QString());

  actions_->EnableUpload(false);
  keyCellColours_.fill(kSkyBlue);

  auto* parity = parityList_;
  const QSignalBlocker quiet(parity);  // filling the list is not a user's choice
  parity->clear();
  for (const char* item : qf40::kParityItems) parity->addItem(app::FromUtf8(item));
  parity->setPlaceholderText(app::FromUtf8(qf40::kParityItems[0]));
  // The text stands for a choice, so it reads like one rather than like a hint.
  QPalette parityPalette = parity->palette();
  parityPalette.setColor(QPalette::PlaceholderText, parityPalette.color(QPalette::Text));
  parity->setPalette(parityPalette);
  SelectListItem(parity, -1);
}

void EditorWindow::closeEvent(QCloseEvent* event) {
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
