// Projects for the key sheet's tests, benchmark and documentation pictures, made through the
// project document as the editor makes them.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "model/project_document.h"
#include "model/project_file.h"

namespace sheet_fixtures {

// What the fixtures put into a key, for the tests to look for on the sheet.
struct FixtureKey {
  int slot = 0;
  QString name;
  std::vector<std::uint8_t> tx;
  std::vector<std::uint8_t> rx1;
  int link1 = -1;
  int relayItem = 0;
  int sendModeCode = 1;
  int scheduleTime = -1, scheduleLink = -1, delayTime = -1, delayLink = -1;
  std::uint8_t lineSettings = 0x58;  // 9600, none, 8 bits, 1 bit: the project's
  bool rxUp = false;
};

struct Fixture {
  qf40::ProjectDocument document;
  qf40::ProjectSettings settings;
  std::vector<FixtureKey> keys;  // the keys in use
};

// 9600, none, 8 bits, 1 bit; 1 ON 1, OFF 0, 2 ON 2.
qf40::ProjectSettings FixtureSettings();

// A commissioned site on `layout`: the keypad's keys named and sending text commands, but for
// key 2, which is left unused; a few link keys beyond the keypad.
Fixture SiteProject(int layout);
// Layout 11 with all 63 keys in use: names of 49 Chinese characters (98 bytes), 45 TX bytes,
// both replies full, links, schedules and delays, some keys on line settings of their own.
Fixture FullProject();
// A new project on `layout` with nothing stored.
Fixture EmptyProject(int layout);

// The project file of a fixture, as the editor would save it.
qf40::ProjectFile FileOf(const Fixture& fixture);

}  // namespace sheet_fixtures
