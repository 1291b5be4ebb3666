// Unit5: TForm5, the upload dialog; the upload runs on a thread of its own and the dialog shows
// its status line and the slots acknowledged.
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
class TForm1;

class TForm5 : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 270;
  static constexpr int kClientHeight = 124;
  static constexpr int kTimerMs = 50;

  // The port and the clock must outlive the dialog.
  TForm5(TForm1& main, qf40::protocol::Port& port, qf40::protocol::Clock& clock);
  ~TForm5() override;

  // Shows the dialog application-modal without a nested event loop: the window below takes no
  // input until the dialog is closed.
  void ShowModal();

  bool HandshakePassed() const { return handshakePassed_; }
  bool Uploading() const { return worker_.joinable(); }

 public slots:
  void FormActivate();
  void Timer2Timer();
  void Timer3Timer();
  void Button1Click();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowStatus(const qf40::protocol::UploadReport& report);
  void EndUpload(const qf40::protocol::UploadReport& report);
  void StopWorker();

  TForm1& main_;
  qf40::protocol::Port& port_;
  qf40::protocol::Clock& clock_;

  QLabel* label1_ = nullptr;
  QProgressBar* progressBar1_ = nullptr;
  QPushButton* button1_ = nullptr;
  QTimer* timer2_ = nullptr;
  QTimer* timer3_ = nullptr;

  std::array<char, 10> identity_{};
  bool handshakePassed_ = false;
  // A close asked for while the upload runs: it stops after the frame in flight, then closes.
  bool closeWhenStopped_ = false;
  std::unique_ptr<qf40::protocol::UploadProgress> progress_;
  std::thread worker_;
};
