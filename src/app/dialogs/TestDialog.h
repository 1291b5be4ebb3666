// The test dialog: it stands in for the device a panel talks to and shows what arrives and what
// it answers.
#pragma once

#include <QDialog>
#include <memory>
#include <span>

#include "protocol/chunk_matcher.h"
#include "protocol/clock.h"
#include "protocol/port.h"

class QLineEdit;
class QPushButton;
class QTextEdit;

namespace app {

class TestDialogReceiver;
class PortLineSettingsDialog;
class PortReopener;
class TestDialogAccess;

class TestDialog : public QDialog {
  Q_OBJECT

 public:
  // The dialog answers on `port` and keeps time on `clock`; both must outlive it.
  TestDialog(TestDialogAccess& editor, qf40::protocol::Port& port, qf40::protocol::Clock& clock,
             QWidget* parent = nullptr);
  ~TestDialog() override;

  void SetBaudDialog(PortLineSettingsDialog* dialog) { baudDialog_ = dialog; }
  // Where the link is the editor's port, the editor reopens it at the dialog's baud; without
  // one the dialog opens its link itself.
  void SetPortReopener(PortReopener* reopener) { reopener_ = reopener; }
  // Shows the dialog application-modal without a nested event loop; starts the receive thread.
  void ShowModal();
  // The baud box; the baud dialog writes the chosen baud here.
  void SetBaudText(const QString& text);
  bool Receiving() const { return receiver_ != nullptr; }

  // Synchronized steps of the receive thread.
  void ShowArriving(std::span<const std::uint8_t> chunk);
  void MatchChunk(std::span<const std::uint8_t> chunk, const qf40::protocol::ChunkAnswer& answer);

 public slots:
  // Empties the key box, the received bytes and the reply for the next frame.
  void ClearView();
  void ShowBaudDialog();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape closes the dialog as its close box does, stopping the receive thread.
  void reject() override;

 private:
  // Opens the port at the shown baud and starts the receive thread.
  void StartReceiving();
  // Stops the thread and puts the port back to its defaults.
  void StopReceiving();
  void OpenLink(const qf40::LineSettings& settings);
  void AppendBytes(std::span<const std::uint8_t> bytes);
  QString ByteText(std::uint8_t byte) const;

  TestDialogAccess& editor_;
  qf40::protocol::Port& link_;
  qf40::protocol::Clock& clock_;
  PortLineSettingsDialog* baudDialog_ = nullptr;
  PortReopener* reopener_ = nullptr;
  std::unique_ptr<TestDialogReceiver> receiver_;

  QLineEdit* keyBox_ = nullptr;
  QLineEdit* baudBox_ = nullptr;
  QLineEdit* replyBox_ = nullptr;
  QTextEdit* received_ = nullptr;
};

}  // namespace app
