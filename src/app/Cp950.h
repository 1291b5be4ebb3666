// Key names are held as code page 950 (Big5) bytes; the widgets show them as Unicode.
#pragma once

#include <QString>
#include <string>

namespace app {

// Characters Big5 cannot hold become "?".
std::string ToCp950(const QString& text);
QString FromCp950(const std::string& bytes);

}  // namespace app
