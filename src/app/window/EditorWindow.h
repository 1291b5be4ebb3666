// EditorWindow: the thin editor window: it builds its parts in order, holds the session and
// turns what one part reports into what the others show.
#pragma once

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "app/window/EditorAccess.h"
#include "app/window/KeyFieldsView.h"
#include "app/window/PortReopener.h"
#include "app/window/ProjectView.h"
#include "model/cell_text.h"
#include "model/editor_session.h"
#include "model/key_fields.h"
#include "model/key_record.h"
#include "model/layouts.h"
#include "protocol/upload_frames.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFont;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

#include "protocol/clock.h"
#include "protocol/port.h"
#include "protocol/test_transmit.h"
#include "serial/serial_port.h"

namespace app {

class Dialogs;
class AccountDialog;
class EditorSettings;
class KeyLineSettingsDialog;
class OnScreenKeyboard;
class TestDialog;
class UploadDialog;
class PortCommands;
class ProjectCommands;
class EditorActions;
enum class KeyCommand;
class KeypadView;
class TestTransmitPanel;

}  // namespace app

namespace sheet {
struct KeySheet;
}

namespace app {

class EditorWindow : public QMainWindow,
                     public app::KeyLineSettingsAccess,
                     public app::TestDialogAccess,
                     public app::KeyboardTarget,
                     public app::UploadSource,
                     public app::ProjectView,
                     public app::PortReopener {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 678;
  static constexpr int kClientHeight = 553;
  static constexpr int kNameCellCount = qf40::kSlotCount;
  static constexpr int kKeyColourCount = qf40::kMaxKeys;

  static constexpr int kServiceClientHeight = 800;
  // What the service view shows of its strip at once; the rest scrolls, so that the window with
  // its title bar, menu bar and status line fits a 1366 x 768 screen.
  static constexpr int kServiceStripViewHeight = 120;

  // Shipped: the fixed window the panels' users know. Service: the same window grown downward to
  // show the controls and menu items the shipped one hides, for a technician.
  enum class View { Shipped, Service };
  // The view a setting asks for: exactly "1" is the service view.
  static View ViewFromSetting(const QString& setting);

  // Runs the start-up sequence. The port is the program's; the test transmit runs on `testPort`
  // and `clock`; `settings` is what is remembered between runs. All must outlive the window.
  EditorWindow(qf40::serial::SerialPort& port, qf40::protocol::Port& testPort,
               qf40::protocol::Clock& clock, Dialogs& dialogs, app::EditorSettings& settings,
               QWidget* parent = nullptr, View view = View::Shipped);
  ~EditorWindow() override;

  // The hidden account dialog that Ctrl+Alt+W on the clear button shows.
  void SetAccountDialog(app::AccountDialog* dialog);
  // The upload dialog that "載入" shows.
  void SetUploadDialog(app::UploadDialog* dialog);
  // The key's line-settings dialog, the test dialog and the on-screen keyboard.
  void SetLineSettingsDialog(app::KeyLineSettingsDialog* dialog) { lineSettingsDialog_ = dialog; }
  void SetTestDialog(app::TestDialog* dialog) { testDialog_ = dialog; }
  void SetKeyboard(app::OnScreenKeyboard* keyboard) { keyboard_ = keyboard; }

  // What the dialogs use of the editor.
  std::uint8_t CurrentLineSettingsByte() const override;
  void StoreLineSettingsByte(std::uint8_t value) override;
  const qf40::KeyTable& KeyTable() const override { return session_.Table(); }
  qf40::DisplayMode DisplayMode() const override { return session_.Mode(); }
  QString PortBaudText() const override;
  void TypeKeyboardKey(const QString& label, std::uint8_t code) override;
  qf40::protocol::SlotFrameValues UploadFrameValues() const override;
  void AdoptPanelHeader(const qf40::KeyRecord& header) override;
  QString UploadDevice() const override;
  bool ReopenPort(const qf40::LineSettings& settings) override;

  // The work in hand: project, marks, file name, display mode, clipboard.
  const qf40::EditorSession& Session() const { return session_; }
  static QString TitlePrefix();

  // What the window itself shows.
  int FocusedCell() const { return fields_->FocusedCell(); }
  int KeyCount() const { return keyPositions_.keyCount; }
  const qf40::KeyPositions& KeyPositions() const { return keyPositions_; }
  const std::array<QColor, kKeyColourCount>& KeyCellColours() const {
    return fields_->KeyCellColours();
  }
  const std::array<QLineEdit*, kNameCellCount>& NameCells() const { return fields_->NameCells(); }
  const std::array<QLineEdit*, qf40::kDataCellCount>& DataCells() const {
    return fields_->DataCells();
  }

  static const QColor kSkyBlue;
  static const QColor kAqua;

 public slots:
  // Key selection, showing and storing.
  void SelectKey(QLineEdit* cell, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                 int y);
  void ShowKey();
  void StoreKey();

  // Undo and redo of the changes to the table.
  void Undo();
  void Redo();

  // Key operations.
  void ClearKeyAsked();
  void ClearKeyFromMenu();
  void ShowKeyLineSettings();
  void StartRename();
  void CopyKey();
  void PasteKey();
  void TransmissionListsChanged();

  // Display modes: what switching asks first, then the cells in the new mode.
  void SwitchDisplayMode(qf40::DisplayMode mode);

  // Layouts: new project (File > New) and convert (Settings > Convert to) per layout.
  void ApplyLayout(int layout);
  void NewProject(int layout);
  void ConvertProject(int layout);
  // A press on the picture of `model` at (x, y) selects the key there, if any.
  void KeypadPicturePressed(qf40::PanelModel model, Qt::MouseButton button,
                            Qt::KeyboardModifiers shift, int x, int y);

  // Project files.
  void OpenProject();
  bool SaveProject();
  // Opens a file named on the command line, as "開啟舊檔" would after choosing it.
  void OpenProjectFile(const QString& path);
  // False when a failed save keeps the window open.
  bool MayClose();
  // Beside the described file items: "另存新檔..." always asks where; "結束" closes the window
  // (asking about unsaved changes); Ctrl+N starts a project of the layout in hand, or asks which.
  void SaveProjectAs();
  // The key sheet of what is stored, beside the file items.
  void ExportKeySheet();
  void PrintKeySheet();
  void ExitEditor();
  void NewWithLastLayout();
  // A project from "最近開啟的檔案" or a drop, after the question about unsaved changes.
  void OpenAfterQuestion(const QString& path);

  // Crash recovery, at start before anything else: takes this editor's place in `folder` and
  // asks about a copy left by an editor that no longer runs.
  void StartRecovery(const QString& folder);

  // Version box.
  void ShowVersion();

  // Port menu, upload, test functions and keyboard: wired here, behaviour comes with them.
  void ShowPortMenu();
  void ShowUploadDialog();
  void ShowTestDialog();
  void ShowKeyboard();

 signals:
  // The window has closed; the program ends.
  void Closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Start-up (EditorWindowControls.cpp, EditorWindowMenus.cpp).
  void SetUpStartState();
  void BuildControls();
  KeyFieldsView::Window FieldsWindow();
  void BuildTestSendControls(QWidget* client, int top);
  void ShowServiceView();
  void PutStripInScrollArea();
  // What the menus report, to the window's commands (EditorWindowMenus.cpp).
  void ConnectActions();
  void RunKeyCommand(app::KeyCommand command);
  void BuildPopupMenus();
  void InstallHandlers();
  void SetTabOrder();

  // Cells (EditorWindowCells.cpp).
  void FinishRename(int slot, const QString& name);
  void ApplyCellRules(qf40::DisplayMode mode);

  // Helpers (EditorWindowKeys.cpp).
  qf40::LineSettingsLists TransmissionLists() const;
  // Selects the four lists' items; an item a list does not have leaves it as it was.
  void ShowTransmissionLists(const qf40::LineSettingsLists& lists);
  void ShowKeyNames();
  // Selects the key of `slot` as a press of `button` on its name cell does.
  void SelectSlot(int slot, Qt::MouseButton button);
  bool CurrentKeyValid() const;
  qf40::ConstRecordView CurrentRecord() const;
  std::uint8_t PrepareLineSettings() const;
  void ShowSelection(Qt::MouseButton button, bool prepared);
  void ShowLayout(int layout, bool keyPrepared);
  void ShowLayoutPicture(int layout);
  void PaintSelection();

  // What the test send reads from the key's fields (EditorWindowTest.cpp).
  qf40::protocol::TestSendInput TestSendInput() const;

  // Project helpers (EditorWindowProject.cpp).
  qf40::ProjectSettings ShownSettings() const;
  // Desktop habits around project files (EditorWindowFileCommands.cpp).
  void BuildFileCommands();
  sheet::KeySheet StoredKeySheet() const;
  void NoteKeysOutside(int layout);
  // Typed cells not stored: store (true unless the store was refused), drop (true) or stay.
  bool SettleKeyEdit();
  // Runs a change to the table as one undoable step named `what`.
  void RecordEdit(const QString& what, const std::function<void()>& change);
  QString KeyNumberText() const;
  void BuildEditMenu();

  // Upload and status line (EditorWindowPorts.cpp).
  void BuildStatusLine();
  // The port's state as the port commands last showed it: "載入" only with a port open.
  void NotePortOpen(bool open);

  // Key commands beside the key pop-up (EditorWindowKeyCommands.cpp).
  void InstallKeyCommands();
  bool KeyMenuFromKeyboard(QLineEdit* cell, QEvent* event);

  // Keyboard paths (EditorWindowNavigation.cpp).
  void InstallKeyboardPaths();
  void SelectNeighbourKey(int step);

  // What the project commands use of the window (EditorWindowProjectView.cpp).
  void NoteUnsavedWork();
  bool SettleTypedCells() override;
  void ShowCurrentKey() override;
  void ClearKeyCells() override;
  void FocusFirstKeyCell() override;
  bool ShowsCurrentKey() const override;
  qf40::CellTexts ShownCells() const override;
  void ShowTypedCell(int cell, const qf40::CellText& text) override;
  qf40::LineSettingsLists ShownLists() const override;
  void ShowLists(const qf40::LineSettingsLists& lists) override;
  qf40::ProjectSettings ShownProjectSettings() const override;
  std::uint8_t NewKeyLineSettings() const override;
  void ShowAppliedLayout(int layout, bool keyPrepared) override;
  void ShowRestoredLayout(int layout) override;
  void ShowRestoredSelection() override;
  void ShowDisplayMode(qf40::DisplayMode mode) override;
  void HideCover() override;
  void ShowCover(const QString& text, const QString& tip, bool shown) override;
  bool CoverShown() const override;
  void ShowTitle(const QString& title) override;
  void ShowProjectItems() override;
  void ShowUploadItem() override;
  void ShowStatusNote(const QString& text) override;

  qf40::serial::SerialPort& port_;
  Dialogs& dialogs_;
  app::EditorSettings& settings_;
  const View view_;
  app::AccountDialog* accountDialog_ = nullptr;
  app::UploadDialog* uploadDialog_ = nullptr;
  app::KeyLineSettingsDialog* lineSettingsDialog_ = nullptr;
  app::TestDialog* testDialog_ = nullptr;
  app::OnScreenKeyboard* keyboard_ = nullptr;

  // State.
  qf40::EditorSession session_;
  int shownLayout_ = -1;
  QString keysOutsideNote_;  // the status line's note of the last conversion
  qf40::KeyPositions keyPositions_;

  // Controls.
  QWidget* client_ = nullptr;
  QLabel* noteStatus_ = nullptr;  // what start-up noticed, such as a settings file it ignored
  // Parts.
  app::ProjectCommands* project_ = nullptr;
  app::EditorActions* actions_ = nullptr;
  app::PortCommands* ports_ = nullptr;
  app::KeypadView* keypad_ = nullptr;
  app::TestTransmitPanel* testPanel_ = nullptr;
  app::KeyFieldsView* fields_ = nullptr;
};

}  // namespace app
