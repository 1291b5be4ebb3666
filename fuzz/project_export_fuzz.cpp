// Fuzz target: any file the editor accepts comes back byte for byte from export then import.
// The input is the file, cut or padded to 13732 bytes and signed.
#include <algorithm>
#include <array>
#include <cstdint>

#include "fuzz_check.h"
#include "model/project_file.h"
#include "project_json.h"
#include "project_source.h"

using qf40::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, qf40::kProjectFileSize> file{};
  std::copy_n(data, std::min(size, file.size()), file.begin());
  std::copy_n("M305", 4, file.begin() + qf40::kSignatureOffset);

  const qf40::LoadedProject loaded = qf40::DecodeProjectFile(file.data(), file.size());
  Check(loaded.accepted(), "a signed file of 13732 bytes is accepted");
  const qf40::ProjectFile project = qf40::cli::ProjectOf(loaded);
  const qf40::cli::JsonImport imported =
      qf40::cli::ImportProjectJson(qf40::cli::ExportProjectJson(project));
  Check(imported.project.has_value(), "an export imports");
  Check(qf40::EncodeProjectFile(*imported.project) == file, "export then import is byte-exact");
  Check(qf40::cli::DiffProjects(project, *imported.project).empty(), "diff sees no difference");
  return 0;
}
