// The panels of an upload command, each with the table and frame values its file gives, checked
// before anything is sent.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "link/site_upload.h"

namespace qf40::cli {

// What the editor's "載入" sends for the file at `path` after opening it; the refusal otherwise.
std::variant<PanelJob, QString> LoadUploadJob(const std::string& path);

// A panel with the names the user gave, for the progress lines and the summary.
struct NamedJob {
  PanelJob job;
  QString device;
  QString file;
};

// One file to every device of `ports` (the text and raw bytes of each --port); every problem
// otherwise, one a line.
std::variant<std::vector<NamedJob>, QStringList> JobsForPorts(
    const QString& file, const std::string& path,
    const std::vector<std::pair<QString, std::string>>& ports);

// The panels of the plan at `planPath`; otherwise every problem, as "PLAN:LINE: problem" in the
// order of the lines.
std::variant<std::vector<NamedJob>, QStringList> JobsForPlan(const QString& planName,
                                                             const std::string& planPath);

}  // namespace qf40::cli
