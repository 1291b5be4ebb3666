// EditorWindow: the editor window that owns the key table and every piece of editing state.
#pragma once

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

#include "app/window/EditorAccess.h"
#include "app/window/KeyFieldsView.h"
#include "model/cell_text.h"
#include "model/editor_session.h"
#include "model/key_fields.h"
#include "model/key_record.h"
#include "model/layouts.h"
#include "model/recovery_folder.h"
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
class QUndoStack;

class Dialogs;

#include "protocol/clock.h"
#include "protocol/port.h"
#include "protocol/test_transmit.h"
#include "serial/serial_port.h"

namespace app {
class AccountDialog;
class EditorSettings;
class KeyLineSettingsDialog;
class OnScreenKeyboard;
class TestDialog;
class UploadDialog;
class OtherPortDialog;
class RecoveryKeeper;

}  // namespace app

namespace sheet {
struct KeySheet;
}

namespace app {

class EditorWindow : public QMainWindow,
                     public app::KeyLineSettingsAccess,
                     public app::TestDialogAccess,
                     public app::KeyboardTarget,
                     public app::UploadSource {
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
  bool LoadProject();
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
  // "COM1".."COM8": closes the port in hand and opens COM<portNumber>.
  void ChoosePort(int portNumber);
  void ClosePort();
  // "其他連接埠...": any serial device, chosen from a list or typed.
  void ChooseOtherPort();
  void ShowUploadDialog();
  void ShowTestDialog();
  void ShowKeyboard();
  void SendPressed();
  void SendReleased();
  void RepeatSend();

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
  void BuildKeypadPictures(QWidget* client);
  void BuildCover(QWidget* client);
  void ShowServiceView();
  void PutStripInScrollArea();
  void BuildMenus();
  void BuildPopupMenus();
  // Ticks the convert item of the layout in hand, none before a layout.
  void TickLayoutInHand();
  void InstallHandlers();
  void SetTabOrder();

  // Event routing (EditorWindowEvents.cpp).
  bool PictureEvent(int layout, QEvent* event);
  bool SendButtonEvent(QEvent* event);

  // Cells (EditorWindowCells.cpp).
  void FinishRename(int slot, const QString& name);
  void ApplyCellRules(qf40::DisplayMode mode);

  // Helpers (EditorWindowKeys.cpp).
  qf40::LineSettingsLists TransmissionLists() const;
  // Selects the four lists' items and takes them as the lists in hand.
  void ShowTransmissionLists(const qf40::LineSettingsLists& lists);
  void ShowKeyNames();
  // Selects the key of `slot` as a press of `button` on its name cell does.
  void SelectSlot(int slot, Qt::MouseButton button);
  void PlaceSelectionMarker();
  bool CurrentKeyValid() const;
  qf40::ConstRecordView CurrentRecord() const;
  std::uint8_t PrepareLineSettings() const;
  void ShowSelection(Qt::MouseButton button, bool prepared);
  void ShowLayout(int layout, bool keyPrepared);
  void ShowLayoutPicture(int layout);
  void PaintSelection();

  // Test transmit (EditorWindowTest.cpp).
  void TestSend(bool fromTimer);

  // Project helpers (EditorWindowProject.cpp).
  enum class SaveOutcome { Saved, Cancelled, Failed };
  // What became of unsaved changes before a command that would drop them.
  enum class Unsaved { None, Saved, Dropped, Stop };
  Unsaved SettleUnsavedChanges();
  void LoadProjectFrom(const QString& path);
  SaveOutcome SaveThroughDialog();
  // Before a layout (or a file) there is nothing to save: says so, true.
  bool RefuseSaveWithoutProject();
  qf40::ProjectSettings ShownSettings() const;
  void ClearCells();
  bool PrepareNewProject();
  void SetTitle();
  // Desktop habits around project files (EditorWindowFileCommands.cpp).
  void BuildFileCommands();
  void BuildSheetCommands();
  sheet::KeySheet StoredKeySheet() const;
  // Into the project's own file without a dialog; a project without one asks where.
  SaveOutcome SaveInPlaceOrAsk();
  // `inPlace`: into the project's own file, chosen by no dialog.
  SaveOutcome SaveTo(const QString& path, bool inPlace = false);
  void RememberProjectFile(const QString& path);
  QString DialogStartFor(const std::string& name) const;
  // A drop of files anywhere on the window, cells included; false for any other event.
  bool FileDropEvent(QEvent* event);
  void FocusFirstCell();
  void NoteKeysOutside(int layout);
  // Typed cells not stored: store (true unless the store was refused), drop (true) or stay.
  bool SettleKeyEdit();
  // Runs a change to the table as one undoable step named `what`.
  void RecordEdit(const QString& what, const std::function<void()>& change);
  void RestoreEdit(const qf40::SessionSnapshot& snapshot);
  void AfterUndoOrRedo();
  // A fresh history: after new, open and a display-mode switch the steps before are gone.
  void ForgetEdits();
  QString KeyNumberText() const;
  void BuildEditMenu();
  void UpdateUploadItem();
  // "儲存檔案", "另存新檔..." and "載入" as the project allows.
  void UpdateProjectItems();
  void ShowCoverText(const QString& text);
  void ShowPortMessage(const qf40::serial::PortMessage& message);

  // Port menu (EditorWindowPorts.cpp).
  void ShowPortToolTips();
  QString PortMessageDetail(const qf40::serial::PortMessage& message) const;
  qf40::serial::MessageSink PortMessageSink();
  void BuildStatusLine();
  void OpenStartupPort();
  void OpenOtherPort(const QString& path);
  // Ticks `item` alone among the port items; nullptr ticks none.
  void TickPortItem(QAction* item);
  void ShowOpenOutcome(int comNumber, const qf40::serial::OpenResult& opened);
  void ShowPortStatus(const QString& text);
  void PortLost(const qf40::serial::PortMessage& message);

  // Key commands beside the key pop-up (EditorWindowKeyCommands.cpp).
  void InstallKeyCommands();
  void EnableKeyItems();
  bool KeyMenuFromKeyboard(QLineEdit* cell, QEvent* event);

  // Keyboard paths (EditorWindowNavigation.cpp).
  void InstallKeyboardPaths();
  void SelectNeighbourKey(int step);
  void NoteMenuInput(const QEvent* event);
  QPoint PortPopupPlace() const;

  // Crash recovery (EditorWindowRecovery.cpp).
  void NoteUnsavedWork();
  qf40::RecoveryCopy RecoveryCopyNow(std::chrono::system_clock::time_point lastChange) const;
  void OfferLeftover(qf40::LeftoverCopy leftover);
  void RecoverProject(const qf40::RecoveryCopy& copy);
  void SayOnStatusLine(const QString& text);

  // Layout helpers (EditorWindowLayouts.cpp).

  qf40::serial::SerialPort& port_;
  Dialogs& dialogs_;
  app::EditorSettings& settings_;
  const View view_;
  // Port messages wait here so that their boxes come one after another.
  std::deque<qf40::serial::PortMessage> pendingPortMessages_;
  bool showingPortMessage_ = false;
  app::AccountDialog* accountDialog_ = nullptr;
  app::UploadDialog* uploadDialog_ = nullptr;
  app::KeyLineSettingsDialog* lineSettingsDialog_ = nullptr;
  app::TestDialog* testDialog_ = nullptr;
  app::OnScreenKeyboard* keyboard_ = nullptr;

  qf40::protocol::TestTransmitter transmitter_;

  // State.
  qf40::EditorSession session_;
  int shownLayout_ = -1;
  QUndoStack* undoStack_ = nullptr;
  QMenu* recentFilesMenu_ = nullptr;
  QString keysOutsideNote_;  // the status line's note of the last conversion
  // The transmission lists as the last undo step left them, where a list change's step starts.
  qf40::LineSettingsLists recordedLists_;
  QAction* undoItem_ = nullptr;
  QAction* redoItem_ = nullptr;
  qf40::KeyPositions keyPositions_;

  // Controls.
  QWidget* client_ = nullptr;
  QPushButton* sendButton_ = nullptr;
  QLineEdit* testResult_ = nullptr;
  QFrame* coverPanel_ = nullptr;
  QLabel* coverPicture_ = nullptr;
  QLabel* coverText_ = nullptr;
  std::array<QLabel*, qf40::kLayoutCount> keypadPictures_{};
  QLabel* selectionMarker_ = nullptr;
  QTimer* repeatTimer_ = nullptr;

  // Menus.
  QAction* uploadItem_ = nullptr;     // N3
  QAction* hexModeItem_ = nullptr;    // N161
  QAction* asciiModeItem_ = nullptr;  // ASCII1
  QMenu* keyPopup_ = nullptr;
  std::array<QAction*, 5> keyPopupItems_{};  // N4, N8, N12, N15, N16
  QMenu* portPopup_ = nullptr;
  std::array<QAction*, 8> portItems_{};  // COM11..COM81
  QAction* closePortItem_ = nullptr;     // N14
  QMenu* fileMenu_ = nullptr;            // File1
  QMenu* newProjectMenu_ = nullptr;      // New1, the layouts under "開新檔案"
  QAction* saveItem_ = nullptr;          // N7
  QAction* saveAsItem_ = nullptr;        // "另存新檔..."
  QAction* exitItem_ = nullptr;          // "結束"
  QMenu* editMenu_ = nullptr;            // "編輯", beside the described menus
  QAction* testItem_ = nullptr;          // N9, service view only
  QMenu* modeMenu_ = nullptr;            // N10, service view only
  QAction* keyboardItem_ = nullptr;      // N11, service view only
  QMenu* settingsMenu_ = nullptr;        // Setup1
  bool portMenuByKeyboard_ = false;      // how the settings menu was last used
  QAction* otherPortItem_ = nullptr;     // "其他連接埠..."
  app::OtherPortDialog* otherPortDialog_ = nullptr;
  QLabel* portStatus_ = nullptr;  // the status line's port: which device is open, or why none
  QLabel* noteStatus_ = nullptr;  // what start-up noticed, such as a settings file it ignored
  // Parts.
  app::KeyFieldsView* fields_ = nullptr;
  app::RecoveryKeeper* recovery_ = nullptr;
};

}  // namespace app
