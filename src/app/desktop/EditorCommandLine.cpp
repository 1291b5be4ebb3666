// qf40-editor's command line: options are judged here, Qt's own ones are gone by then.
#include "app/desktop/EditorCommandLine.h"

namespace app {

const char* const kEditorUsage = "Usage: qf40-editor [--help] [--version] [[--] FILE]\n";

const char* const kEditorHelp =
    "Usage: qf40-editor [--help] [--version] [[--] FILE]\n"
    "Edits and uploads the key tables of M305 and M705 keypad panels; FILE is a project (.qfe)\n"
    "that opens once the window is up.\n"
    "\n"
    "  -h, --help     this text\n"
    "  --version      the version\n"
    "  --             what follows is FILE, even when it begins with '-'\n"
    "\n"
    "Qt's own options (-style, -platform, -reverse, ...) are taken as Qt documents them.\n"
    "Environment: QF40_COM1 .. QF40_COM8 name the device of each COM item (default\n"
    "/dev/ttyS0 .. /dev/ttyS7); QF40_SERVICE=1 shows the service view; QF40_DEBUG=1 prints the\n"
    "serial port's diagnostic lines on stderr.\n";

// Reads the arguments once. Help and version return at once, even after an unknown option ("-x
// --help" gives Help). Unknown options and files are only judged after the loop, so an unknown
// option is reported ahead of a second file.
EditorCommandLine ParseEditorCommandLine(const std::vector<std::string>& arguments) {
  using Action = EditorCommandLine::Action;
  EditorCommandLine result;
  std::vector<std::string> files;
  std::string firstUnknown;
  // After the first "--", every argument is a file, including "-h" and a further "--".
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
      return {Action::Help, {}, {}};
    } else if (!optionsEnded && argument == "--version") {
      return {Action::Version, {}, {}};
    } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
      // Only the first unknown option goes into the message; later ones are dropped.
      if (firstUnknown.empty()) firstUnknown = argument;
    } else {
      files.push_back(argument);
    }
  }
  if (!firstUnknown.empty()) {
    return {Action::Refuse, {}, "unknown option '" + firstUnknown + "'"};
  }
  if (files.size() > 1) {
    // files[1] is the second file named. For "a.qfe b.qfe c.qfe" the message names b.qfe.
    return {Action::Refuse, {}, "one project file at a time ('" + files[1] + "' is a second)"};
  }
  // With no file, the result stays Run with an empty file.
  if (!files.empty()) result.file = files.front();
  return result;
}

}  // namespace app
