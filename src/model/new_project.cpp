#include "model/new_project.h"

#include <algorithm>

#include "model/header_templates.h"
#include "model/list_items.h"
#include "model/record_lifecycle.h"

namespace qf40 {

ProjectFile NewProject(int layout) {
  ProjectFile project;
  ClearProjectTable(project.table);

  // Applying the layout selects key 1 with the left button; nothing was current before.
  int current = -1;
  SelectKeyRecord(project.table, current, 0, MouseButton::Left, kStartBaudItem);
  ApplyHeaderTemplate(project.table, layout);

  // The three number boxes show key 1's global-value bytes.
  const auto key1 = project.table.record(0);
  project.settings = ProjectSettings{
      kStartBaudItem,         kStartDataBitsItem,     kStartParityItem,      kStartStopBitsItem,
      key1[field::kOnValue1], key1[field::kOffValue], key1[field::kOnValue2]};
  project.fileMode = 0;
  return project;
}

}  // namespace qf40
