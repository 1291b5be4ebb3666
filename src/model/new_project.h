// The project a freshly started editor holds after File > New > model > layout.
#pragma once

#include "model/project_file.h"

namespace qf40 {

// Cleared table, key 1 prepared by the selection a layout makes, slot 63 = the layout's
// template; the start-up list selections and the numbers the boxes then show.
ProjectFile NewProject(int layout);

}  // namespace qf40
