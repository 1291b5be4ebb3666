// How many columns a text takes on a terminal, for tables and progress lines that line up.
#pragma once

#include <QString>

namespace qf40::cli {

// East Asian wide and full-width characters take two columns, combining marks and controls none.
int TerminalWidth(const QString& text);

}  // namespace qf40::cli
