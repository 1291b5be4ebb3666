// The inputs of export, import and diff: a bounded text file, and a project read from either a
// .qfe file or its JSON text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/project_file.h"
#include "project_json.h"

namespace qf40::cli {

// Far above any export (about 60 KiB, under 200 KiB with every name in bytes); keeps a wrong
// file from filling memory. The reader bounds the values inside it as well.
inline constexpr std::size_t kMaxJsonSize = 1024 * 1024;

struct TextFile {
  std::optional<std::string> text;
  std::string problem;  // why there is no text: "cannot be opened: ...", "larger than ..."
};
TextFile ReadTextFile(const std::string& path);

// A name ending in ".json" (any case) is JSON text; anything else a project file.
bool IsJsonName(const std::string& path);

struct ProjectSource {
  std::optional<ProjectFile> project;
  std::string refusal;                // the file cannot be read, or the editor refuses it
  std::vector<JsonProblem> problems;  // import refuses the JSON text
};
ProjectSource LoadProjectSource(const std::string& path);

// The project the editor holds after accepting a load.
ProjectFile ProjectOf(const LoadedProject& loaded);

}  // namespace qf40::cli
