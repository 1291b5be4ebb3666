// Writes a key sheet fixture as a project file, for the scripts that draw the documentation.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sheet/sheet_fixtures.h"

// A kind other than "full" or "empty" yields the site project. "full" ignores the layout. Usage
// errors exit with 2 and a failed save exits with 1.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: sheet_fixture_file site|full|empty LAYOUT OUT.qfe\n");
    return 2;
  }
  const std::string kind = argv[1];
  // atoi gives 0 for text that is not a number, so such an argument selects layout 0.
  const int layout = std::atoi(argv[2]);
  if (layout < 0 || layout > 13) {
    std::fprintf(stderr, "sheet_fixture_file: no layout %s\n", argv[2]);
    return 2;
  }
  const sheet_fixtures::Fixture fixture = kind == "full"    ? sheet_fixtures::FullProject()
                                          : kind == "empty" ? sheet_fixtures::EmptyProject(layout)
                                                            : sheet_fixtures::SiteProject(layout);
  if (const auto failure = qf40::SaveProjectFile(argv[3], sheet_fixtures::FileOf(fixture))) {
    std::fprintf(stderr, "sheet_fixture_file: %s\n", failure->c_str());
    return 1;
  }
  return 0;
}
