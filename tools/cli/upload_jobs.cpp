/*
 * Turns an upload command's files into checked NamedJob lists. LoadUploadJob opens one project as
 * the editor would and yields its table and frame values or a refusal text. JobsForPorts and
 * JobsForPlan copy such jobs out to devices, fill in each job's device, and refuse two names for
 * one device through FindRepeatedDevices. Either a complete job list comes back or every problem
 * comes back as a line ending in "nothing was sent", so no partial list reaches the caller.
 */
#include "upload_jobs.h"

#include <algorithm>

#include "cli_text.h"
#include "model/editor_session.h"
#include "model/list_items.h"
#include "model/project_document.h"
#include "model/upload_values.h"
#include "plan_file.h"
#include "port_choice.h"
#include "upload_plan.h"

namespace qf40::cli {
namespace {

// Paths and plan device words are raw bytes in the system's local encoding, so messages decode
// them that way.
QString Local(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes);
}

// Devices are gathered in job order, so every index and earlier in the result index `jobs`
// directly.
std::vector<RepeatedDevice> RepeatsAmong(const std::vector<NamedJob>& jobs) {
  std::vector<std::string> devices;
  devices.reserve(jobs.size());
  for (const NamedJob& named : jobs) devices.push_back(named.job.device);
  return FindRepeatedDevices(devices);
}

}  // namespace

std::variant<PanelJob, QString> LoadUploadJob(const std::string& path) {
  // The editor's open: the session decides what the table holds after the load and whether
  // "載入" may send it.
  const LoadedProject loaded = LoadProjectFile(path);
  EditorSession session;
  session.Load(path, loaded, static_cast<std::uint8_t>(kStartBaudItem));
  // An accepted file that the session still will not send is reported as lacking a keypad layout;
  // a rejected file keeps the loader's own refusal.
  if (!session.UploadEnabled()) {
    if (!loaded.accepted()) return RefusalText(loaded);
    return QStringLiteral(
        "refused: the panel header holds no keypad layout (the project was saved "
        "before a layout was chosen); choose one in the editor and save again");
  }
  const ProjectDocument& document = session.Document();
  const ProjectSettings shown = StartupSettings(document);
  // The device is left empty here; each caller fills it in per port or per plan line.
  return PanelJob{{},
                  document.Table(),
                  UploadFrameValues(document, {shown.onValue1, shown.offValue, shown.onValue2})};
}

std::variant<std::vector<NamedJob>, QStringList> JobsForPorts(
    const QString& file, const std::string& path,
    const std::vector<std::pair<QString, std::string>>& ports) {
  // The file is loaded once and its job is copied to every port.
  std::variant<PanelJob, QString> loaded = LoadUploadJob(path);
  if (const QString* refusal = std::get_if<QString>(&loaded)) {
    return QStringList{QStringLiteral("%1: %2; nothing was sent").arg(file, *refusal)};
  }
  std::vector<NamedJob> jobs;
  for (const auto& [text, raw] : ports) {
    NamedJob named{std::get<PanelJob>(loaded), text, file};
    named.job.device = DeviceOfPortArgument(text, raw);
    jobs.push_back(std::move(named));
  }
  QStringList problems;
  // Every repeat is reported, not just the first: with ports A, B, A the third names the first,
  // giving "--port A names the device of --port A again".
  for (const RepeatedDevice& repeat : RepeatsAmong(jobs)) {
    problems << QStringLiteral("--port %1 names the device of --port %2 again; nothing was sent")
                    .arg(jobs[repeat.index].device, jobs[repeat.earlier].device);
  }
  if (!problems.isEmpty()) return problems;
  return jobs;
}

std::variant<std::vector<NamedJob>, QStringList> JobsForPlan(const QString& planName,
                                                             const std::string& planPath) {
  const PlanText text = ReadPlanFile(planPath);
  if (!text.text) {
    return QStringList{QStringLiteral("%1: %2; nothing was sent")
                           .arg(planName, QString::fromStdString(text.problem))};
  }
  const ParsedPlan plan = ParsePlan(*text.text, planPath);
  std::vector<PlanProblem> problems = plan.problems;

  std::vector<NamedJob> jobs;
  jobs.reserve(plan.panels.size());
  for (const PlanLine& line : plan.panels) {
    const QString file = Local(line.file.string());
    std::variant<PanelJob, QString> loaded = LoadUploadJob(line.file.string());
    // A refused file still yields a placeholder job, so jobs stays one-to-one with plan.panels,
    // which the repeat check below indexes for line numbers.
    if (const QString* refusal = std::get_if<QString>(&loaded)) {
      problems.push_back({line.line, QStringLiteral("%1: %2").arg(file, *refusal).toStdString()});
      loaded = PanelJob{};  // the device is still checked against the others
    }
    NamedJob named{std::move(std::get<PanelJob>(loaded)), Local(line.device), file};
    named.job.device = DeviceOfPortArgument(named.device, line.device);
    jobs.push_back(std::move(named));
  }
  for (const RepeatedDevice& repeat : RepeatsAmong(jobs)) {
    problems.push_back(
        {plan.panels[repeat.index].line, QStringLiteral("device %1 is already on line %2")
                                             .arg(jobs[repeat.index].device)
                                             .arg(plan.panels[repeat.earlier].line)
                                             .toStdString()});
  }
  if (problems.empty() && jobs.empty()) problems.push_back({plan.lines, "the plan names no panel"});
  if (problems.empty()) return jobs;

  std::stable_sort(problems.begin(), problems.end(),
                   [](const PlanProblem& a, const PlanProblem& b) { return a.line < b.line; });
  QStringList lines;
  for (const PlanProblem& problem : problems) {
    lines << QStringLiteral("%1:%2: %3; nothing was sent")
                 .arg(planName)
                 .arg(problem.line)
                 .arg(QString::fromStdString(problem.message));
  }
  return lines;
}

}  // namespace qf40::cli
