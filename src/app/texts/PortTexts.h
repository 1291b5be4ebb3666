// What the window says about its port, in the window's language: the reason a box adds under a
// port message, and the port's line in the status bar.
#pragma once

#include <QString>

#include "serial/serial_port.h"

namespace app {

// "原因：找不到此裝置", one line per failure kind.
QString OpenFailureLine(qf40::serial::OpenFailure failure);
// The lines a port message's box shows under its own text; empty for a message that has none.
QString PortMessageLines(const qf40::serial::PortMessage& message);

// The status bar's port line. `comNumber` is 1..8 for a COM item, 0 for "其他連接埠...".
QString PortOpenedStatus(int comNumber, const QString& devicePath);
QString PortFailedStatus(int comNumber, const QString& devicePath,
                         qf40::serial::OpenFailure failure);
QString PortClosedStatus();
QString PortMissingAtStartStatus(const QString& devicePath);
QString PortLostStatus(const QString& devicePath);

// The tool tip of "其他連接埠..." and of a COM item.
QString OtherPortTip(const QString& openDevice);
QString ComPortTip(int comNumber, const QString& devicePath);

}  // namespace app
