// What a drop onto the editor window opens: the first project file among the dropped items.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QMimeData;

namespace app {

struct DroppedProject {
  QString file;     // the project to open; empty when the drop holds none
  QString problem;  // why nothing can be opened, for the user
};

// A drop of files or links, which the window takes instead of a cell taking it as text.
bool OffersFiles(const QMimeData& data);

// The first local .qfe file that is not a folder; otherwise what is wrong with the first item.
DroppedProject ChooseDroppedProject(const QList<QUrl>& urls);

}  // namespace app
