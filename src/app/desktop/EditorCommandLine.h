// What qf40-editor's command line asks for: a project file to open, help, the version, or a
// refusal with the reason.
#pragma once

#include <string>
#include <vector>

namespace app {

struct EditorCommandLine {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  std::string file;     // Run: the project to open, empty for none
  std::string problem;  // Refuse: what is wrong, for the usage message
};

// `arguments` come without the program name. "-h"/"--help" and "--version" win wherever they
// stand before "--"; any other argument beginning with '-' there is refused, as is a second file.
EditorCommandLine ParseEditorCommandLine(const std::vector<std::string>& arguments);

extern const char* const kEditorUsage;
extern const char* const kEditorHelp;

}  // namespace app
