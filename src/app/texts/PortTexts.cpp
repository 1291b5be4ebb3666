// The window's sentences about its port.
#include "app/texts/PortTexts.h"

namespace app {

namespace {

using qf40::serial::OpenFailure;
using qf40::serial::PortMessage;

// The way out that PortMessageLines puts after every open or watch-thread failure.
const QString kChooseAnotherPort =
    QStringLiteral("請從「設定 > COM」選擇連接埠，或用「其他連接埠...」選擇裝置。");

// Each failure kind that has its own reason gets a sentence; None and Other fall through to the
// general "cannot open" text.
QString FailureText(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::NoSuchDevice:
      return QStringLiteral("找不到此裝置");
    case OpenFailure::InUse:
      return QStringLiteral("裝置正由其他程式使用中");
    case OpenFailure::PermissionDenied:
      return QStringLiteral("沒有開啟此裝置的權限，使用者須加入 dialout 群組");
    case OpenFailure::NotSerialDevice:
      return QStringLiteral("這不是序列埠裝置");
    case OpenFailure::UserTerminal:
      return QStringLiteral("這是使用者的終端機或主控台，不是序列埠");
    case OpenFailure::LineSettings:
      return QStringLiteral("裝置不接受這組傳輸設定");
    case OpenFailure::Thread:
      return QStringLiteral("無法啟動接收執行緒");
    case OpenFailure::None:
    case OpenFailure::Other:
      break;
  }
  return QStringLiteral("無法開啟此裝置");
}

// A COM number above zero goes in front with the path in brackets, so 3 and "/dev/ttyUSB0" give
// "COM3 (/dev/ttyUSB0)"; zero or less gives the path alone.
QString PortName(int comNumber, const QString& devicePath) {
  return comNumber > 0 ? QStringLiteral("COM%1 (%2)").arg(comNumber).arg(devicePath) : devicePath;
}

}  // namespace

QString OpenFailureLine(OpenFailure failure) {
  return QStringLiteral("原因：") + FailureText(failure);
}

// Open and watch-thread failures give the reason line, then the way out on a new line; a lost
// device names its path; out of memory and comm errors show the detail text alone.
QString PortMessageLines(const PortMessage& message) {
  switch (message.kind) {
    case PortMessage::Kind::OpenFailed:
    case PortMessage::Kind::WatchThreadFailed: {
      QString lines = OpenFailureLine(message.failure);
      // The system's own words say more than "cannot open" where no kind fits.
      if (message.failure == OpenFailure::Other && !message.detail.empty()) {
        lines += QStringLiteral(" (%1)").arg(QString::fromStdString(message.detail));
      }
      return lines + QStringLiteral("\n") + kChooseAnotherPort;
    }
    case PortMessage::Kind::DeviceLost:
      return QStringLiteral("連接埠已中斷: %1\n裝置接回後，請從「設定 > COM」再選擇連接埠。")
          .arg(QString::fromStdString(message.devicePath));
    case PortMessage::Kind::OutOfMemory:
    case PortMessage::Kind::CommError:
      break;
  }
  return QString::fromStdString(message.detail);
}

QString PortOpenedStatus(int comNumber, const QString& devicePath) {
  return QStringLiteral("連接埠: ") + PortName(comNumber, devicePath);
}

// Both parts fill one call to arg, so a "%" inside the port name is not taken as a placeholder for
// the reason.
QString PortFailedStatus(int comNumber, const QString& devicePath, OpenFailure failure) {
  return QStringLiteral("連接埠 %1 無法開啟：%2")
      .arg(PortName(comNumber, devicePath), FailureText(failure));
}

QString PortClosedStatus() {
  return QStringLiteral("連接埠: 已關閉");
}

QString PortMissingAtStartStatus(const QString& devicePath) {
  // Short, so that the way out still shows beside a long by-id name.
  return QStringLiteral("找不到連接埠裝置 %1，請從「設定 > COM」選擇連接埠或「其他連接埠...」。")
      .arg(devicePath);
}

QString PortLostStatus(const QString& devicePath) {
  return QStringLiteral("連接埠已中斷: %1。裝置接回後，請從「設定 > COM」再選擇連接埠。")
      .arg(devicePath);
}

// An empty device name means nothing is open, so the tip suggests a device instead of naming one.
QString OtherPortTip(const QString& openDevice) {
  return openDevice.isEmpty() ? QStringLiteral("選擇任何序列埠裝置，例如 USB 轉接器")
                              : QStringLiteral("目前開啟: %1").arg(openDevice);
}

// Unlike PortName, this always shows the number, with the path after a colon.
QString ComPortTip(int comNumber, const QString& devicePath) {
  return QStringLiteral("COM%1: %2").arg(comNumber).arg(devicePath);
}

}  // namespace app
