// Main: TForm1, the editor window that owns the key table and every piece of editing state.
#pragma once

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>

#include "model/cell_text.h"
#include "model/key_fields.h"
#include "model/key_record.h"
#include "model/layouts.h"
#include "model/project_document.h"
#include "protocol/upload_frames.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFont;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

class Dialogs;
class TForm5;
class TForm2;
class TForm3;
class TForm4;
class TForm7;

#include "link/serial_link.h"
#include "protocol/clock.h"
#include "protocol/test_transmit.h"
#include "serial/serial_port.h"

namespace app {
class HexByteValidator;
class DecimalByteValidator;
}  // namespace app

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 678;
  static constexpr int kClientHeight = 553;
  static constexpr int kNameCellCount = qf40::kSlotCount;
  static constexpr int kKeyColourCount = qf40::kMaxKeys;

  static constexpr int kServiceClientHeight = 800;

  // Shipped: the fixed window the panels' users know. Service: the same window grown downward to
  // show the controls and menu items the shipped one hides, for a technician.
  enum class View { Shipped, Service };
  // The view a setting asks for: exactly "1" is the service view.
  static View ViewFromSetting(const QString& setting);

  // Runs the start-up sequence; the port must outlive the window.
  TForm1(qf40::serial::SerialPort& port, Dialogs& dialogs, QWidget* parent = nullptr,
         View view = View::Shipped);
  ~TForm1() override;

  // The hidden account dialog that Ctrl+Alt+W on the clear button shows.
  void SetAccountDialog(TForm7* dialog);
  // The upload dialog that "載入" shows.
  void SetUploadDialog(TForm5* dialog);

  // What the slot frames take from the window: the three box values as they read now, and
  // whether the project sends "OFF" and "2 ON" from them.
  qf40::protocol::SlotFrameValues UploadFrameValues() const;
  // The key's line-settings dialog, the test dialog and the on-screen keyboard.
  void SetLineSettingsDialog(TForm2* dialog) { lineSettingsDialog_ = dialog; }
  void SetTestDialog(TForm3* dialog) { testDialog_ = dialog; }
  void SetKeyboard(TForm4* keyboard) { keyboard_ = keyboard; }

  // What the dialogs use of the editor.
  qf40::serial::SerialPort& Port() { return port_; }
  // Record byte 3 of the current key; 0 while no key is current.
  std::uint8_t CurrentLineSettingsByte() const;
  // Writes record byte 3 of the current key and shows the key again; the project stays unchanged.
  void StoreLineSettingsByte(std::uint8_t value);
  // The hidden port baud list: its selected item's text, empty without a selection.
  QString PortBaudText() const;
  // An on-screen keyboard click: the label in ASCII mode, else the code in hex, into the focused
  // data cell, which then moves on by one.
  void TypeKeyboardKey(const QString& label, std::uint8_t code);

  // Editor state.
  qf40::KeyTable& KeyTable() { return document_.Table(); }
  const qf40::KeyTable& KeyTable() const { return document_.Table(); }
  int CurrentKey() const { return document_.CurrentKey(); }
  int FocusedCell() const { return focusedCell_; }
  int DisplayMode() const { return static_cast<int>(displayMode_); }
  bool Changed() const { return changed_; }
  bool CellsEdited() const { return cellsEdited_; }
  const QString& FileName() const { return fileName_; }
  static QString TitlePrefix();
  std::uint32_t FileMode() const { return document_.ModeWord(); }
  bool AdvancedOpen() const { return document_.AdvancedOpen(); }
  bool LoadedOk() const { return document_.LoadedOk(); }
  bool SignatureOk() const { return document_.SignatureOk(); }
  const std::array<std::uint8_t, 4>& RememberedSignature() const {
    return document_.RememberedSignature();
  }
  const qf40::KeyRecord& KeyClipboard() const { return keyClipboard_; }
  int KeyCount() const { return keyPositions_.keyCount; }
  const qf40::KeyPositions& KeyPositions() const { return keyPositions_; }
  const std::array<QColor, kKeyColourCount>& KeyCellColours() const { return keyCellColours_; }
  const std::array<QLineEdit*, kNameCellCount>& NameCells() const { return nameCells_; }
  const std::array<QLineEdit*, qf40::kDataCellCount>& DataCells() const { return dataCells_; }

  static const QColor kSkyBlue;
  static const QColor kAqua;

 public slots:
  // Key selection, showing and storing.
  void SelectKey(QLineEdit* cell, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                 int y);
  void ShowKey();
  void StoreKey();
  void Button1Click() { StoreKey(); }
  void ClearProject();

  // Key operations.
  void Button2Click();
  void N4Click();
  void N8Click();
  void N12Click();
  void N15Click();
  void N16Click();
  void ComboBox8Change();

  // Display modes.
  void N161Click();
  void ASCII1Click();

  // Layouts: new project (File > New) and convert (Settings > Convert to) per layout.
  void ApplyLayout(int layout);
  void N1x21Click();
  void N1x31Click();
  void N2x31Click();
  void N2x41Click();
  void N3x31Click();
  void N3x41Click();
  void N1x13Click();
  void N1x23Click();
  void N1x33Click();
  void N2x23Click();
  void N2x33Click();
  void N2x43Click();
  void N3x33Click();
  void N3x43Click();
  void N1x22Click();
  void N1x32Click();
  void N2x32Click();
  void N2x42Click();
  void N3x32Click();
  void N3x42Click();
  void N1x14Click();
  void N1x24Click();
  void N1x34Click();
  void N2x24Click();
  void N2x34Click();
  void N2x44Click();
  void N3x34Click();
  void N3x44Click();
  void M305PictureMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void M705PictureMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

  // Project files.
  void N5Click();
  void N6Click();
  void N7Click();
  bool SaveProject();
  bool LoadProject();
  // Opens a file named on the command line, as "開啟舊檔" would after choosing it.
  void OpenProjectFile(const QString& path);
  // False when a failed save keeps the window open.
  bool FormClose();

  // Version box.
  void V1Click();

  // Port menu, upload, test functions and keyboard: wired here, behaviour comes with them.
  void COM1Click();
  void COM11Click();
  void COM21Click();
  void COM31Click();
  void COM41Click();
  void COM51Click();
  void COM61Click();
  void COM71Click();
  void COM81Click();
  void N14Click();
  void N3Click();
  void N9Click();
  void N11Click();
  void Button3MouseDown();
  void Button3MouseUp();
  void Timer1Timer();

 signals:
  // The window has closed; the program ends.
  void Closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Start-up (MainControls.cpp, MainMenus.cpp).
  void FormCreate();
  void BuildControls();
  void BuildVisibleArea(QWidget* client);
  void BuildHiddenStrip(QWidget* client);
  void BuildKeypadPictures(QWidget* client);
  void BuildCover(QWidget* client);
  void ShowServiceView();
  void BuildMenus();
  void BuildPopupMenus();
  void LookUpCells();
  void SetStartupSelections();
  void SetRunTimeCaptions();
  void InstallHandlers();
  void SetTabOrder();
  void SetFieldTips();

  // Event routing (MainEvents.cpp).
  bool NameCellEvent(QLineEdit* cell, QEvent* event);
  bool DataCellEvent(int cell, QEvent* event);
  bool PictureEvent(int layout, QEvent* event);

  // Cells (MainCells.cpp).
  bool Edit33KeyDown(int cell, QKeyEvent* event);
  void Edit33MouseDown(int cell);
  void Edit1KeyDown(QLineEdit* cell);
  void AdvanceFocus();
  void SwitchDisplayMode(qf40::DisplayMode mode);
  void ApplyCellRules(qf40::DisplayMode mode);
  void CheckBoxMouseUp(QCheckBox* box);

  // Helpers (MainKeys.cpp).
  qf40::KeyFields CollectKeyFields() const;
  qf40::LineSettingsLists TransmissionLists() const;
  void ShowKeyNames();
  void PaintCell(QLineEdit* cell, const QColor& colour);
  QColor WindowBackground() const;
  QColor WindowColour() const;
  void PlaceSelectionMarker();
  bool CurrentKeyValid() const;
  qf40::RecordView CurrentRecord();
  std::uint8_t PrepareLineSettings() const;
  void ShowSelection(Qt::MouseButton button, bool prepared);
  void ShowLayout(int layout, bool keyPrepared);

  // Test transmit (MainTest.cpp).
  void TestSend(bool fromTimer);
  qf40::protocol::TestSendInput TestSendInput() const;

  // Project helpers (MainProject.cpp).
  enum class SaveOutcome { Saved, Cancelled, Failed };
  // What became of unsaved changes before a command that would drop them.
  enum class Unsaved { None, Saved, Dropped, Stop };
  Unsaved SettleUnsavedChanges();
  void LoadProjectFrom(const QString& path);
  SaveOutcome SaveThroughDialog();
  qf40::ProjectSettings ShownSettings() const;
  void ClearCells();
  bool PrepareNewProject();
  void SetTitle();
  void UpdateUploadItem();
  void ShowCoverText(const QString& text);
  void SelectListItem(QComboBox* list, int item);
  void ShowPortMessage(const qf40::serial::PortMessage& message);

  // Port menu (MainPorts.cpp).
  void ChoosePort(int portNumber);
  void ShowPortToolTips();
  QString PortMessageDetail(const qf40::serial::PortMessage& message) const;

  // Layout helpers (MainLayouts.cpp).
  void NewProject(int layout);
  void ConvertProject(int layout);
  void PictureMouseDown(qf40::PanelModel model, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                        int x, int y);

  qf40::serial::SerialPort& port_;
  Dialogs& dialogs_;
  const View view_;
  // Port messages wait here so that their boxes come one after another.
  std::deque<qf40::serial::PortMessage> pendingPortMessages_;
  bool showingPortMessage_ = false;
  TForm7* accountDialog_ = nullptr;
  TForm5* uploadDialog_ = nullptr;
  TForm2* lineSettingsDialog_ = nullptr;
  TForm3* testDialog_ = nullptr;
  TForm4* keyboard_ = nullptr;

  // Test transmit over the program's port.
  qf40::SerialLink link_{port_};
  qf40::protocol::SteadyClock clock_;
  qf40::protocol::TestTransmitter transmitter_{link_, clock_};

  // State.
  qf40::ProjectDocument document_;
  int focusedCell_ = 0;
  qf40::DisplayMode displayMode_ = qf40::DisplayMode::Hex;
  bool changed_ = false;
  bool cellsEdited_ = false;
  QString fileName_;
  bool showsRefusedFile_ = false;  // fileName_ names a file the last load refused
  qf40::KeyRecord keyClipboard_{};
  qf40::KeyPositions keyPositions_;
  std::array<QColor, kKeyColourCount> keyCellColours_;

  // Controls.
  QWidget* client_ = nullptr;
  std::array<QLineEdit*, kNameCellCount> nameCells_{};
  std::array<QLineEdit*, qf40::kDataCellCount> dataCells_{};
  std::array<QComboBox*, 9> comboBoxes_{};  // ComboBox1..ComboBox8 at their numbers
  std::array<QCheckBox*, 5> checkBoxes_{};  // CheckBox1..CheckBox5
  QPushButton* button1_ = nullptr;
  QPushButton* button2_ = nullptr;
  QPushButton* button3_ = nullptr;
  QLineEdit* edit98_ = nullptr;
  QLineEdit* edit118_ = nullptr;
  std::array<QLineEdit*, 3> globalValueBoxes_{};  // Edit183, Edit184, Edit185
  QLabel* label7_ = nullptr;
  QLabel* label8_ = nullptr;
  QFrame* coverPanel_ = nullptr;
  QLabel* coverPicture_ = nullptr;
  QLabel* label64_ = nullptr;
  std::array<QLabel*, qf40::kLayoutCount> keypadPictures_{};
  QLabel* selectionMarker_ = nullptr;
  app::HexByteValidator* hexCellRule_ = nullptr;
  app::DecimalByteValidator* numberCellRule_ = nullptr;
  QTimer* timer1_ = nullptr;

  // Menus.
  QAction* uploadItem_ = nullptr;     // N3
  QAction* hexModeItem_ = nullptr;    // N161
  QAction* asciiModeItem_ = nullptr;  // ASCII1
  QMenu* keyPopup_ = nullptr;
  std::array<QAction*, 5> keyPopupItems_{};  // N4, N8, N12, N15, N16
  QMenu* portPopup_ = nullptr;
  std::array<QAction*, 8> portItems_{};  // COM11..COM81
  QAction* closePortItem_ = nullptr;     // N14
};
