// A project as reviewable JSON text and back, and the field-by-field comparison of two
// projects. The one mapping between record bytes and named fields that export, import and diff
// all use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json_writer.h"
#include "model/project_file.h"

namespace qf40::cli {

inline constexpr std::string_view kJsonFormatName = "qf40-project";
inline constexpr int kJsonFormatVersion = 1;

// The text of a project: always the same text for the same project, keys in slot order, one
// field a line, data bytes as hex, key names as text plus their raw bytes wherever the text
// does not give them back exactly.
std::string ExportProjectJson(const ProjectFile& project);

// The members of one slot object of that text: "slot", then every field of the record in the
// order and form export writes them.
void WriteSlotFields(json::Writer& out, int slot, ConstRecordView record);

struct JsonProblem {
  int line = 0;
  int column = 0;       // 0 when the line is the place
  std::string message;  // names the slot and field: "slot 5 (key 6), field \"TxData\": ..."
};

struct JsonImport {
  std::optional<ProjectFile> project;  // only when there is no problem at all
  std::vector<JsonProblem> problems;   // in line order
};

// Reads the text of ExportProjectJson back. Anything else is a problem: syntax errors, missing,
// unknown or duplicate fields, wrong types, values out of range, hex of the wrong length, key
// names that code page 950 cannot hold.
JsonImport ImportProjectJson(std::string_view text);

struct FieldDifference {
  std::string place;  // "slot 0 (key 1)", "slot 63 (panel header)", "settings", "" for the file
  std::string field;  // the field's name in the JSON text ("TxData", "KeyMap[3]", "baud")
  std::string before;
  std::string after;  // both as the JSON text writes them
};

// Every field whose bytes differ: keys in slot order, then the settings, then the mode word.
std::vector<FieldDifference> DiffProjects(const ProjectFile& before, const ProjectFile& after);

}  // namespace qf40::cli
