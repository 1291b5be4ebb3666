// Where the open and save dialogs start: beside the project's own file, else in the folder used
// last, so a new project is not saved into whatever folder the editor was started from.
#pragma once

#include <QString>

namespace app {

// `name` as the dialog's initial file: a name with a folder stays as it is; a bare name
// ("NU.qfe") goes into `lastFolder` while that folder still exists.
QString DialogStart(const QString& name, const QString& lastFolder);

// The folder to remember after `file` was chosen, opened or saved.
QString FolderOf(const QString& file);

}  // namespace app
