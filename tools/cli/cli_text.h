// Turning record bytes into the texts qf40-cli prints.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "model/project_file.h"
#include "project_summary.h"

namespace qf40::cli {

// Upper-case two-digit hex, bytes separated by one blank: "4D 33 30 35".
QString HexBytes(std::span<const std::uint8_t> bytes);

// Control characters written as \xNN, so that a name stays on one line.
QString Printable(const QString& text);

// Bytes taken as Latin-1 with control characters as \xNN ("M305", "M3\x00\x00").
QString PrintableBytes(std::span<const std::uint8_t> bytes);

// Model and menu caption of a layout, "M305 3 x 4 按鍵".
QString LayoutName(int layout);

// Which refusal a verdict is, as one word for scripts: "too-short", ...
QString VerdictWord(LoadVerdict verdict);

}  // namespace qf40::cli

namespace qf40::cli {

// "refused: shorter than 13732 bytes" and the like, from the model's own description.
QString RefusalText(const LoadedProject& loaded);

}  // namespace qf40::cli
