// Fuzz target: the JSON importer. Whatever it accepts must export to a text that imports to
// the same project and exports to the same text again.
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "project_json.h"

using qf40::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qf40::cli::JsonImport imported = qf40::cli::ImportProjectJson(text);
  Check(imported.project.has_value() == imported.problems.empty(),
        "a project exactly when there is no problem");
  for (const qf40::cli::JsonProblem& problem : imported.problems) {
    Check(problem.line >= 1 && !problem.message.empty(), "every problem has a line and a text");
  }
  if (!imported.project) return 0;

  const std::string exported = qf40::cli::ExportProjectJson(*imported.project);
  const qf40::cli::JsonImport again = qf40::cli::ImportProjectJson(exported);
  Check(again.project.has_value(), "an export imports");
  Check(qf40::EncodeProjectFile(*again.project) == qf40::EncodeProjectFile(*imported.project),
        "an export imports to the same project");
  Check(qf40::cli::DiffProjects(*imported.project, *again.project).empty(),
        "diff sees no difference");
  Check(qf40::cli::ExportProjectJson(*again.project) == exported, "export is stable");
  return 0;
}
