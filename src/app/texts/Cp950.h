// Key names are held as code page 950 (Big5) bytes; the widgets show them as Unicode.
#pragma once

#include "text/Cp950.h"

namespace app {

using qf40::text::FromCp950;
using qf40::text::ToCp950;

}  // namespace app
