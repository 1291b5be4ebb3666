/*
 * Turns a --port value into a device path, and shapes how port messages reach the user when a
 * command opens a port.
 */
#include "port_choice.h"

#include <cstdio>

#include "cli_common.h"

namespace qf40::cli {

std::string DeviceOfPortArgument(const QString& value, const std::string& rawValue) {
  bool number = false;
  // Only "COM" followed by a number from 1 to 8 maps through the serial layer. Values such as
  // COM9, com1 or COMx fall back to the raw bytes as given.
  const int n = value.startsWith(QStringLiteral("COM")) ? value.mid(3).toInt(&number) : 0;
  if (number && n >= 1 && n <= 8) return serial::DevicePathForPort(n);
  return rawValue;
}

QString CannotOpenText(const serial::OpenResult& result) {
  return QStringLiteral("cannot open %1: %2")
      .arg(QString::fromLocal8Bit(result.devicePath), QString::fromStdString(result.reason));
}

serial::MessageSink OpenFailuresToCaller() {
  return [](const serial::PortMessage& message) {
    using Kind = serial::PortMessage::Kind;
    // Failed opens and failed watch threads are dropped here. Every other message goes to stderr,
    // with its detail after a dash when it has one.
    if (message.kind == Kind::OpenFailed || message.kind == Kind::WatchThreadFailed) return;
    const std::string line =
        message.text + (message.detail.empty() ? "" : " — ") + message.detail + '\n';
    std::fputs(line.c_str(), stderr);
  };
}

}  // namespace qf40::cli
