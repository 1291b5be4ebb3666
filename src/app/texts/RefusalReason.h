// Why a project file was refused, as a line for the user under the version-error text.
#pragma once

#include <QString>

#include "model/project_file.h"

namespace app {

QString RefusalReason(const qf40::LoadedProject& loaded);

}  // namespace app
