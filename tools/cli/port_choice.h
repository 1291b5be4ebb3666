// What a --port value names, and opening it: COM1 to COM8 are the editor's ports (their device
// as the window maps them), anything else is a device path.
#pragma once

#include <QString>
#include <string>

#include "model/line_settings.h"
#include "serial/serial_port.h"

namespace qf40::cli {

// The device a --port value or a plan's device names; `rawValue` is the argument's bytes as
// given.
std::string DeviceOfPortArgument(const QString& value, const std::string& rawValue);

// "cannot open DEVICE: REASON" for a failed open.
QString CannotOpenText(const serial::OpenResult& result);

// A sink that leaves a failed open to the caller (which says it once, from the OpenResult) and
// writes every other port message to stderr.
serial::MessageSink OpenFailuresToCaller();

}  // namespace qf40::cli
