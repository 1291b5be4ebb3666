// The upload dialog: the upload runs on a thread of its own and the dialog shows its status line
// and the slots acknowledged.
#pragma once

#include <QDialog>
#include <memory>
#include <thread>

#include "protocol/clock.h"
#include "protocol/port.h"
#include "protocol/upload_progress.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace app {

class Dialogs;

class UploadSource;

class UploadDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 270;
  static constexpr int kClientHeight = 124;
  static constexpr int kTimerMs = 50;

  // The source, the port and the clock must outlive the dialog.
  UploadDialog(UploadSource& source, qf40::protocol::Port& port, qf40::protocol::Clock& clock,
               Dialogs& dialogs, QWidget* parent);
  ~UploadDialog() override;

  // Shows the dialog application-modal without a nested event loop: the window below takes no
  // input until the dialog is closed.
  void ShowModal();

  bool HandshakePassed() const { return handshakePassed_; }
  bool Uploading() const { return worker_.joinable(); }

 public slots:
  // The first tick after showing: starts the upload's thread.
  void StartUpload();
  // Every tick while the upload runs: shows what it reports, and its end.
  void PollUpload();
  // The OK button after the end.
  void Acknowledge();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Each time the dialog is shown: a fresh handshake and both ticks started.
  void PrepareUpload();
  void ShowStatus(const qf40::protocol::UploadReport& report);
  void EndUpload(const qf40::protocol::UploadReport& report);
  void StopWorker();
  // The status line, the bar and the OK button one under another, as tall as the text needs.
  void LayOutStatus();
  void AskToStop();

  UploadSource& source_;
  qf40::protocol::Port& port_;
  qf40::protocol::Clock& clock_;
  Dialogs& dialogs_;

  QLabel* statusLine_ = nullptr;
  QProgressBar* slotCount_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QTimer* startTimer_ = nullptr;
  QTimer* pollTimer_ = nullptr;
  bool statusFontSet_ = false;

  std::array<char, 10> identity_{};
  QString device_;  // the upload's device, named if it goes away
  bool handshakePassed_ = false;
  bool askingToStop_ = false;
  std::unique_ptr<qf40::protocol::UploadProgress> progress_;
  std::thread worker_;
};

}  // namespace app
