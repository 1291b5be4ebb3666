// PortCommands: the port the editor uses, chosen from the port pop-up, and what the window shows.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>

#include "app/window/PortMessageBoxes.h"
#include "app/window/PortReopener.h"
#include "serial/serial_port.h"

class QAction;
class QEvent;
class QLabel;
class QMenu;
class QWidget;

namespace app {

class Dialogs;

class EditorSettings;
class OtherPortDialog;

// Owns the port pop-up ("COM1".."COM8", "Close", "其他連接埠..."), the other-port dialog, the
// status line's port label and the boxes of the port's messages. Every change of the port ends in
// one state: the ticked item, whether there is a port to upload through, and the status text.
class PortCommands : public QObject, public PortReopener {
  Q_OBJECT

 public:
  // `window` parents the pop-up, the label, the dialog and the boxes. `underSettingsMenu` is the
  // screen point below the settings menu, where the pop-up opens after keyboard use.
  PortCommands(qf40::serial::SerialPort& port, Dialogs& dialogs, EditorSettings& settings,
               std::function<QPoint()> underSettingsMenu, QWidget* window);
  ~PortCommands() override;

  // The status line's port label, for the window to place.
  QWidget* StatusLabel() const;
  // The remembered port, unless this run was started on a port of its own (QF40_COM1); from then
  // on the port's messages come as boxes.
  void OpenStartupPort();
  // How the settings menu was last used decides where the pop-up opens.
  void NoteMenuInput(bool byKeyboard);

  bool ReopenPort(const qf40::LineSettings& settings) override;

 public slots:
  void ShowPortMenu();
  // "COM1".."COM8": closes the port in hand and opens COM<portNumber>.
  void ChoosePort(int portNumber);
  void ClosePort();
  // "其他連接埠...": any serial device, chosen from a list or typed.
  void ChooseOtherPort();

 signals:
  // After every change of the port: whether one is open to upload through.
  void PortOpenChanged(bool open);

 private:
  void BuildPopup(QWidget* window);
  void OpenOtherPort(const QString& path);
  void ShowPortMessage(const qf40::serial::PortMessage& message);
  qf40::serial::MessageSink PortMessageSink();
  void PortLost(const qf40::serial::PortMessage& message);
  // The state after an open of COM<comNumber>, or of a device by path when 0.
  void ShowOpenResult(int comNumber, const qf40::serial::OpenResult& opened);
  void SetPortState(QAction* ticked, bool open, const QString& status);
  void ShowPortToolTips();
  QPoint PopupPlace() const;

  qf40::serial::SerialPort& port_;
  EditorSettings& settings_;
  std::function<QPoint()> underSettingsMenu_;
  QWidget* window_;
  PortMessageBoxes messageBoxes_;
  // The COM number of the device the port opens, 0 for one chosen by path.
  int comInHand_ = 1;
  bool menuByKeyboard_ = false;  // how the settings menu was last used

  QMenu* popup_ = nullptr;              // PopupMenu2
  std::array<QAction*, 8> comItems_{};  // COM11..COM81
  QAction* closeItem_ = nullptr;        // N14
  QAction* otherItem_ = nullptr;        // "其他連接埠..."
  app::OtherPortDialog* otherDialog_ = nullptr;
  QLabel* status_ = nullptr;  // which device is open, or why none
};

}  // namespace app
