#include "upload_jobs.h"

#include <fstream>
#include <iterator>

#include "cli_text.h"
#include "model/editor_session.h"
#include "model/list_items.h"
#include "model/project_document.h"
#include "model/upload_values.h"
#include "port_choice.h"
#include "upload_plan.h"

namespace qf40::cli {
namespace {

QString Local(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes);
}

// The index of the first job whose device repeats an earlier one (`earlier`).
std::optional<std::size_t> RepeatAmong(const std::vector<NamedJob>& jobs, std::size_t& earlier) {
  std::vector<std::string> devices;
  for (const NamedJob& named : jobs) devices.push_back(named.job.device);
  const std::optional<RepeatedDevice> repeat = FindRepeatedDevice(devices);
  if (!repeat) return std::nullopt;
  earlier = repeat->earlier;
  return repeat->index;
}

}  // namespace

std::variant<PanelJob, QString> LoadUploadJob(const std::string& path) {
  // The editor's open: the session decides what the table holds after the load and whether
  // "載入" may send it.
  const LoadedProject loaded = LoadProjectFile(path);
  EditorSession session;
  session.Load(path, loaded, static_cast<std::uint8_t>(kStartBaudItem));
  if (!session.UploadEnabled()) {
    if (!loaded.accepted()) return RefusalText(loaded);
    return QStringLiteral(
        "refused: the panel header holds no keypad layout (the project was saved "
        "before a layout was chosen); choose one in the editor and save again");
  }
  const ProjectDocument& document = session.Document();
  const ProjectSettings shown = StartupSettings(document);
  return PanelJob{{},
                  document.Table(),
                  UploadFrameValues(document, {shown.onValue1, shown.offValue, shown.onValue2})};
}

std::variant<std::vector<NamedJob>, QString> JobsForPorts(
    const QString& file, const std::string& path,
    const std::vector<std::pair<QString, std::string>>& ports) {
  std::variant<PanelJob, QString> loaded = LoadUploadJob(path);
  if (const QString* refusal = std::get_if<QString>(&loaded)) {
    return QStringLiteral("%1: %2; nothing was sent").arg(file, *refusal);
  }
  std::vector<NamedJob> jobs;
  for (const auto& [text, raw] : ports) {
    NamedJob named{std::get<PanelJob>(loaded), text, file};
    named.job.device = DeviceOfPortArgument(text, raw);
    jobs.push_back(std::move(named));
  }
  std::size_t earlier = 0;
  if (const auto repeat = RepeatAmong(jobs, earlier)) {
    return QStringLiteral("--port %1 names the device of --port %2 again; nothing was sent")
        .arg(jobs[*repeat].device, jobs[earlier].device);
  }
  return jobs;
}

std::variant<std::vector<NamedJob>, QString> JobsForPlan(const QString& planName,
                                                         const std::string& planPath) {
  std::ifstream in(planPath, std::ios::binary);
  if (!in) return QStringLiteral("%1: cannot be read; nothing was sent").arg(planName);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto problem = [&](int line, const QString& what) {
    return QStringLiteral("%1:%2: %3; nothing was sent").arg(planName).arg(line).arg(what);
  };

  const auto parsed = ParsePlan(text, planPath);
  if (const PlanProblem* bad = std::get_if<PlanProblem>(&parsed)) {
    return problem(bad->line, QString::fromStdString(bad->message));
  }
  const auto& lines = std::get<std::vector<PlanLine>>(parsed);
  std::vector<NamedJob> jobs;
  for (const PlanLine& line : lines) {
    const QString file = Local(line.file.string());
    std::variant<PanelJob, QString> loaded = LoadUploadJob(line.file.string());
    if (const QString* refusal = std::get_if<QString>(&loaded)) {
      return problem(line.line, QStringLiteral("%1: %2").arg(file, *refusal));
    }
    NamedJob named{std::move(std::get<PanelJob>(loaded)), Local(line.device), file};
    named.job.device = DeviceOfPortArgument(named.device, line.device);
    jobs.push_back(std::move(named));
  }
  std::size_t earlier = 0;
  if (const auto repeat = RepeatAmong(jobs, earlier)) {
    return problem(lines[*repeat].line, QStringLiteral("device %1 is already on line %2")
                                            .arg(jobs[*repeat].device)
                                            .arg(lines[earlier].line));
  }
  return jobs;
}

}  // namespace qf40::cli
