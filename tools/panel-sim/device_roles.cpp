/*
 * Answers as the attached device of a read-adjust-write, and builds the TX bytes a key of a
 * project file would send, reading the project as 64 records of kRecordSize bytes.
 */
#include "device_roles.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace qf40::panelsim {

namespace {

constexpr std::size_t kWriteBackSize = 9;
constexpr std::size_t kRecordSize = 214;
constexpr std::size_t kTxStart = 8;
constexpr std::size_t kTxDataCells = 45;
constexpr std::size_t kTableSize = kRecordSize * 64;
constexpr int kLastKey = 63;

char HexDigit(int value) {
  // Only the low four bits pick the digit, so for 0x3A value_ >> 4 gives '3' and value_ gives 'A'.
  return "0123456789ABCDEF"[value & 0x0F];
}

}  // namespace

AttachedDevice::Outcome AttachedDevice::OnRequest(std::span<const std::uint8_t> request) {
  // Any request that is not a nine-byte write-back gets the read answer, whatever its other bytes.
  if (request.size() == kWriteBackSize && request[3] == 'W') return {true, {}};
  return {false,
          {0x02, '0', '1', 'R', '0', '1', static_cast<std::uint8_t>(HexDigit(value_ >> 4)),
           static_cast<std::uint8_t>(HexDigit(value_)), 0x03}};
}

std::optional<Bytes> PressedKeyFrame(const std::string& projectPath, int key, std::string& error) {
  if (key < 1 || key > kLastKey) {
    error = "--press wants a key from 1 to 63, not " + std::to_string(key);
    return std::nullopt;
  }
  std::ifstream file(projectPath, std::ios::binary);
  if (!file) {
    error = "cannot open the project " + projectPath;
    return std::nullopt;
  }
  const Bytes table((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (table.size() < kTableSize) {
    error = projectPath + " is too short to hold a key table";
    return std::nullopt;
  }
  // Key 2 with a count cell of 3: start is 214 + 8 = 222 and bytes 222 to 225 are returned; a
  // count of 50 is cut to 45, giving 46 bytes, and key 63 ends at byte 13321, inside the
  // 13696-byte table checked above.
  const std::size_t start = kRecordSize * static_cast<std::size_t>(key - 1) + kTxStart;
  const std::size_t count = table[start];
  if (count == 0xFF) {
    error = "key " + std::to_string(key) + " of " + projectPath + " has no TX bytes";
    return std::nullopt;
  }
  const std::size_t sent = 1 + std::min(count, kTxDataCells);
  return Bytes(table.begin() + static_cast<std::ptrdiff_t>(start),
               table.begin() + static_cast<std::ptrdiff_t>(start + sent));
}

}  // namespace qf40::panelsim
