/*
 * Builds fixture projects by starting a ProjectDocument with NewProject and writing each
 * FixtureKey straight into the document's key table in the store layout. SiteProject, FullProject
 * and EmptyProject only choose the keys and layout, and then hand them to Made. Made stores each
 * key and then keeps the list for tests to compare against. FileOf turns the finished document and
 * settings into the saved file.
 */
#include "sheet/sheet_fixtures.h"

#include <algorithm>

#include "model/cell_text.h"
#include "model/key_record.h"
#include "model/layouts.h"
#include "text/Cp950.h"

namespace sheet_fixtures {
namespace {

// This is the same value as FixtureKey's default lineSettings, so keys without their own settings
// match the project.
constexpr std::uint8_t kProjectLine = 0x58;

void PutCell(qf40::RecordView record, int cell, std::uint8_t value) {
  // Cells are addressed through DataCellOffset rather than as raw record offsets.
  record[qf40::DataCellOffset(cell)] = value;
}

// A store of the key as the editor writes it, then its name.
void Store(qf40::KeyTable& table, const FixtureKey& key, const qf40::ProjectSettings& settings) {
  const qf40::RecordView record = table.record(key.slot);
  std::fill(record.begin(), record.end(), std::uint8_t{0});
  // The record is cleared first, then bytes 2 to 111 are set to 0xFF. Any cell not written below
  // keeps that fill.
  std::fill(record.begin() + 2, record.begin() + 112, std::uint8_t{0xFF});
  record[qf40::field::kInUse] = 1;
  record[qf40::field::kSlotIndex] = static_cast<std::uint8_t>(key.slot);
  record[qf40::field::kLineSettings] = key.lineSettings;
  record[qf40::field::kRelayCode] = static_cast<std::uint8_t>(key.relayItem);
  record[qf40::field::kSendMode] = static_cast<std::uint8_t>(key.sendModeCode);
  record[qf40::field::kOptionCode] = key.rxUp ? 3 : 0;
  PutCell(record, qf40::kTxCountCell, static_cast<std::uint8_t>(key.tx.size()));
  for (std::size_t i = 0; i < key.tx.size(); ++i)
    PutCell(record, 1 + static_cast<int>(i), key.tx[i]);
  if (!key.rx1.empty()) {
    PutCell(record, qf40::kRxCount1Cell, static_cast<std::uint8_t>(key.rx1.size()));
    for (std::size_t i = 0; i < key.rx1.size(); ++i)
      PutCell(record, 49 + static_cast<int>(i), key.rx1[i]);
    // The second reply row mirrors the first, so both rows are exercised.
    PutCell(record, qf40::kRxCount2Cell, static_cast<std::uint8_t>(key.rx1.size()));
    for (std::size_t i = 0; i < key.rx1.size(); ++i)
      PutCell(record, 67 + static_cast<int>(i), key.rx1[i]);
  }
  auto number = [&](int cell, int value) {
    // A negative value (the FixtureKey default of -1) leaves the cell as the fill wrote it.
    if (value >= 0) PutCell(record, cell, static_cast<std::uint8_t>(value));
  };
  number(65, key.link1);
  number(84, key.scheduleTime);
  number(85, key.scheduleLink);
  number(94, key.delayTime);
  number(87, key.delayLink);
  record[qf40::field::kStoreMarker] = 0xFF;
  const std::string name = qf40::text::ToCp950(key.name);
  // The name is truncated to kKeyNameMaxText bytes after conversion to CP950.
  std::copy_n(name.begin(), std::min(name.size(), qf40::kKeyNameMaxText),
              record.begin() + qf40::field::kKeyName);
  // The global values, in every record as a store writes them.
  for (int slot = 0; slot < qf40::kSlotCount; ++slot) {
    // This loop rewrites every slot's global values on each store, both original and copy. With no
    // keys, as in EmptyProject, it never runs.
    const qf40::RecordView any = table.record(slot);
    any[qf40::field::kOnValue1] = any[qf40::field::kOnValue1Copy] =
        static_cast<std::uint8_t>(settings.onValue1);
    any[qf40::field::kOffValue] = any[qf40::field::kOffValueCopy] =
        static_cast<std::uint8_t>(settings.offValue);
    any[qf40::field::kOnValue2] = any[qf40::field::kOnValue2Copy] =
        static_cast<std::uint8_t>(settings.onValue2);
  }
}

std::vector<std::uint8_t> Ascii(const char* text) {
  std::vector<std::uint8_t> bytes;
  for (const char* c = text; *c; ++c) bytes.push_back(static_cast<std::uint8_t>(*c));
  return bytes;
}

Fixture Made(int layout, std::vector<FixtureKey> keys) {
  Fixture fixture;
  fixture.settings = FixtureSettings();
  fixture.document.NewProject(layout, kProjectLine);
  // NewProject prepared key 1; the stores below write every key they use whole.
  for (const FixtureKey& key : keys) Store(fixture.document.Table(), key, fixture.settings);
  // The move comes after the stores because the loop above reads the keys by reference.
  fixture.keys = std::move(keys);
  return fixture;
}

const char* const kRoomNames[] = {"大廳燈", "投影機", "布幕", "音量",   "會議室", "窗簾",
                                  "冷氣",   "麥克風", "電視", "場景一", "場景二", "全關"};

}  // namespace

qf40::ProjectSettings FixtureSettings() {
  return {.baud = 5,
          .dataBits = 0,
          .parity = 0,
          .stopBits = 1,
          .onValue1 = 1,
          .offValue = 0,
          .onValue2 = 2};
}

Fixture SiteProject(int layout) {
  std::vector<FixtureKey> keys;
  const int keyCount = qf40::Layout(layout).keyCount;
  for (int slot = 0; slot < keyCount; ++slot) {
    // Because of this skip, slot 1 is the one unused key that ExpectKeypadPicture should find
    // grey.
    if (slot == 1) continue;  // key 2 stays unused
    FixtureKey key;
    key.slot = slot;
    // For slot 0 this gives "大廳燈 1".
    key.name = QString::fromUtf8(kRoomNames[slot]) + QStringLiteral(" %1").arg(slot + 1);
    key.tx = Ascii(slot % 2 == 0 ? "PWR ON\r" : "VOL+\r");
    // The slot digit follows the text. Slot 0 gives "PWR ON\r0", which the sheet shows as 「PWR
    // ON·0」.
    key.tx.push_back(static_cast<std::uint8_t>(0x30 + slot));
    key.rx1 = Ascii("OK");
    key.link1 = 13 + slot;
    key.relayItem = slot % 9;
    key.sendModeCode = slot % 3 == 0 ? 1 : 26;
    key.rxUp = slot % 4 == 3;
    keys.push_back(key);
  }
  FixtureKey link;
  // The link key lives in slot 12 with schedule and delay values, which the sheet tests look for
  // as 時間30連結14.
  link.slot = 12;
  link.name = QStringLiteral("連結 燈光全開");
  link.tx = {0xA5, 0x01, 0xFF, 0x00};
  link.scheduleTime = 30;
  link.scheduleLink = 14;
  link.delayTime = 5;
  link.delayLink = 15;
  link.lineSettings = 0x77;  // 19200, even, 7 bits, 2 bits
  keys.push_back(link);
  return Made(layout, std::move(keys));
}

Fixture FullProject() {
  std::vector<FixtureKey> keys;
  const QString phrase = QStringLiteral(
      "會議室投影機電源開啟並降下布幕調整燈光亮度切換至簡報模式同時關閉窗簾開啟空調送風維持舒適溫"
      "度");
  for (int slot = 0; slot < qf40::kKeySlotCount; ++slot) {
    FixtureKey key;
    key.slot = slot;
    // 49 characters: 98 Big5 bytes, the longest name that fits; each key's differs.
    key.name =
        QStringLiteral("%1").arg(slot + 1, 2, 10, QLatin1Char('0')) + phrase.mid(slot % 3, 47);
    for (int i = 0; i < 45; ++i)
      key.tx.push_back(static_cast<std::uint8_t>((slot * 7 + i * 13) % 256));
    for (int i = 0; i < 15; ++i)
      key.rx1.push_back(static_cast<std::uint8_t>(0x41 + (slot + i) % 26));
    // The "% 63 + 1" keeps links in 1..63. Slot 62 gives (63 % 63) + 1 = 1.
    key.link1 = (slot + 1) % 63 + 1;
    key.relayItem = slot % 9;
    key.sendModeCode = slot % 2 == 0 ? 201 : 21;
    key.scheduleTime = slot;
    key.scheduleLink = (slot + 2) % 63 + 1;
    key.delayTime = 100 + slot;
    key.delayLink = (slot + 3) % 63 + 1;
    // Slots 0, 5, 10 and so on carry 0x77; all the others use the project's 0x58.
    key.lineSettings = slot % 5 == 0 ? 0x77 : 0x58;
    key.rxUp = slot % 2 == 1;
    keys.push_back(key);
  }
  return Made(11, std::move(keys));
}

Fixture EmptyProject(int layout) {
  return Made(layout, {});
}

qf40::ProjectFile FileOf(const Fixture& fixture) {
  // The settings are passed separately because the document itself holds only the key table.
  return fixture.document.ToFile(fixture.settings);
}

}  // namespace sheet_fixtures
