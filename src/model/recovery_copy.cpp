/*
 * Encodes and decodes a recovery copy, a snapshot of the editor: project bytes, current key,
 * display mode, save flag, file name, typed cell texts and the time of the last change. The file
 * holds a magic, a version, a payload length and a CRC-32, then the payload. The writer checks a
 * copy by the same rules the reader applies, so a copy it writes reads back to the same value.
 * Decoding checks the header in a fixed order before ReadPayload walks the payload with a Reader
 * whose failure is sticky. Reading from disk is bounded by kMaxRecoveryCopySize, and writing goes
 * through SaveFileReplacing.
 */
#include "model/recovery_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "model/file_replace.h"

namespace qf40 {

namespace {

// After the magic come the version, payload length and checksum, four little-endian bytes each;
// the payload starts at kRecoveryHeaderSize.
constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kLengthOffset = 12;
constexpr std::size_t kChecksumOffset = 16;
// 2200-01-01 00:00 UTC. The system clock counts nanoseconds in 64 bits, which end in 2262.
constexpr std::int64_t kLatestChangeMs = 7258118400000;

// The common reflected CRC-32. Because crc is inverted on entry and on exit, passing a previous
// result continues it, so checking the header and then the payload equals one CRC over both.
std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  // Built once, on first use; entry n is byte n after eight shift-and-reduce steps.
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  crc = ~crc;
  for (const std::uint8_t byte : bytes) crc = kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

class Writer {
 public:
  // Every multi-byte value is appended least significant byte first.
  void Bytes(std::span<const std::uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  void U8(std::uint8_t value) { out_.push_back(value); }
  void U16(std::uint16_t value) { Le(value, 2); }
  void U32(std::uint32_t value) { Le(value, 4); }
  // Negative values keep their two's-complement bits.
  void I64(std::int64_t value) { Le(static_cast<std::uint64_t>(value), 8); }
  std::vector<std::uint8_t>& Out() { return out_; }

 private:
  void Le(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::vector<std::uint8_t> out_;
};

// Reads the payload front to back; any read past its end leaves it failed for good.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Failed() const { return failed_; }
  bool AtEnd() const { return !failed_ && at_ == bytes_.size(); }
  std::span<const std::uint8_t> Take(std::size_t size) {
    // at_ never exceeds the size, so the subtraction cannot wrap; once failed, every later Take
    // returns an empty span.
    if (failed_ || bytes_.size() - at_ < size) {
      failed_ = true;
      return {};
    }
    const auto taken = bytes_.subspan(at_, size);
    at_ += size;
    return taken;
  }
  std::uint64_t Le(std::size_t size) {
    const auto taken = Take(size);
    std::uint64_t value = 0;
    // Assembles from the last byte taken down to the first, so bytes 34 12 give 0x1234; a failed
    // Take yields 0.
    for (std::size_t i = taken.size(); i > 0; --i) value = value << 8 | taken[i - 1];
    return value;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// Needs four bytes at offset; callers check the size first.
std::uint32_t Le32At(std::span<const std::uint8_t> file, std::size_t offset) {
  return std::uint32_t{file[offset]} | std::uint32_t{file[offset + 1]} << 8 |
         std::uint32_t{file[offset + 2]} << 16 | std::uint32_t{file[offset + 3]} << 24;
}

ReadRecovery Refused(RecoveryVerdict verdict, std::string reason) {
  return {verdict, std::move(reason), std::nullopt};
}

// Unicode scalar values: at most U+10FFFF and not a surrogate.
bool ValidCodePoint(std::uint32_t c) {
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Applies the limits ReadPayload enforces before any byte is written, so any copy that passes can
// be read back.
std::optional<std::string> CheckEncodable(const RecoveryCopy& copy) {
  if (copy.fileName.empty() || copy.fileName.size() > kMaxRecoveryFileNameSize ||
      copy.fileName.find('\0') != std::string::npos) {
    return "the file name is empty, too long or holds a NUL";
  }
  if (copy.currentKey < -1 || copy.currentKey >= kSlotCount) return "no such current key";
  // The project bytes must decode as an accepted project file, as the reader requires.
  if (!DecodeProjectFile(copy.project.data(), copy.project.size()).accepted()) {
    return "the project bytes are not a project file";
  }
  if (copy.typedCells.size() > std::size_t{kSlotCount} * kDataCellCount)
    return "too many typed cells";
  // Each (key, cell) pair may appear once; the reader refuses repeats as well.
  std::set<std::pair<int, int>> seen;
  for (const TypedCell& typed : copy.typedCells) {
    if (!KeyTable::ValidSlot(typed.key) || typed.cell < 0 || typed.cell >= kDataCellCount) {
      return "a typed cell outside the table";
    }
    if (!seen.emplace(typed.key, typed.cell).second) return "a typed cell given twice";
    if (typed.text.size() > kMaxTypedCellLength) return "a typed cell's text is too long";
    if (!std::ranges::all_of(typed.text, [](char32_t c) { return ValidCodePoint(c); })) {
      return "a typed cell holds no text";
    }
  }
  return std::nullopt;
}

std::vector<std::uint8_t> Payload(const RecoveryCopy& copy) {
  Writer out;
  // A clock set before 1970 or beyond 2200 still gives a copy, dated at the nearest end.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(copy.lastChange.time_since_epoch());
  // Stored as milliseconds since the epoch.
  out.I64(std::clamp<std::int64_t>(millis.count(), 0, kLatestChangeMs));
  out.U8(static_cast<std::uint8_t>(copy.displayMode));
  // A missing current key is stored as 0xFF; a slot takes one byte.
  out.U8(copy.currentKey < 0 ? 0xFF : static_cast<std::uint8_t>(copy.currentKey));
  out.U8(copy.savesInPlace ? 1 : 0);
  // The name is stored with a length prefix and without a terminator.
  out.U16(static_cast<std::uint16_t>(copy.fileName.size()));
  out.Bytes(
      std::span(reinterpret_cast<const std::uint8_t*>(copy.fileName.data()), copy.fileName.size()));
  out.Bytes(copy.project);
  // The count comes first. Each cell then gives its key, its cell, its text length and four bytes
  // per character, so a three-character text takes 16 bytes.
  out.U16(static_cast<std::uint16_t>(copy.typedCells.size()));
  for (const TypedCell& typed : copy.typedCells) {
    out.U8(static_cast<std::uint8_t>(typed.key));
    out.U8(static_cast<std::uint8_t>(typed.cell));
    out.U16(static_cast<std::uint16_t>(typed.text.size()));
    for (const char32_t c : typed.text) out.U32(static_cast<std::uint32_t>(c));
  }
  // Moves the buffer out of the Writer instead of copying it.
  return std::move(out.Out());
}

std::optional<TypedCell> ReadTypedCell(Reader& in) {
  TypedCell typed;
  // All three reads happen before a single check, because a failed read only returns 0; a cell
  // read from one byte cannot be negative, so only its upper bound is tested.
  typed.key = static_cast<int>(in.Le(1));
  typed.cell = static_cast<int>(in.Le(1));
  const std::size_t length = in.Le(2);
  if (in.Failed() || !KeyTable::ValidSlot(typed.key) || typed.cell >= kDataCellCount ||
      length > kMaxTypedCellLength) {
    return std::nullopt;
  }
  // Reserved only after the length has passed its bound, so a damaged length cannot demand a large
  // allocation.
  typed.text.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<std::uint32_t>(in.Le(4));
    if (in.Failed() || !ValidCodePoint(c)) return std::nullopt;
    typed.text.push_back(static_cast<char32_t>(c));
  }
  return typed;
}

// Version 1's payload; every field is checked, so a good copy encodes to the same bytes.
std::optional<RecoveryCopy> ReadPayload(std::span<const std::uint8_t> payload, std::string& why) {
  // Records the reason for the caller and gives an empty result.
  auto refuse = [&why](const char* text) {
    why = text;
    return std::nullopt;
  };
  Reader in(payload);
  RecoveryCopy copy;
  // A stored value of 2^63 or more turns negative here, and the range check refuses it.
  const auto millis = static_cast<std::int64_t>(in.Le(8));
  const auto mode = in.Le(1);
  const auto key = in.Le(1);
  const auto inPlace = in.Le(1);
  const auto nameSize = in.Le(2);
  const auto name = in.Take(nameSize);
  const auto project = in.Take(kProjectFileSize);
  // One check covers every read above, because the Reader's failure is sticky.
  if (in.Failed()) return refuse("its fields run past its end");
  if (millis < 0 || millis > kLatestChangeMs)
    return refuse("the time of its last change is impossible");
  if (mode > 1) return refuse("unknown display mode");
  if (inPlace > 1) return refuse("unknown save flag");
  // 0xFF stands for no current key; any other value must be a valid slot.
  if (key != 0xFF && !KeyTable::ValidSlot(static_cast<int>(key))) {
    return refuse("no such current key");
  }
  copy.lastChange = std::chrono::system_clock::time_point(std::chrono::milliseconds(millis));
  copy.displayMode = static_cast<DisplayMode>(mode);
  copy.currentKey = key == 0xFF ? -1 : static_cast<int>(key);
  copy.savesInPlace = inPlace == 1;
  copy.fileName.assign(name.begin(), name.end());
  if (copy.fileName.empty() || copy.fileName.size() > kMaxRecoveryFileNameSize ||
      copy.fileName.find('\0') != std::string::npos) {
    return refuse("bad file name");
  }
  std::ranges::copy(project, copy.project.begin());
  // The same test the writer applies, so an altered project block is refused.
  if (!DecodeProjectFile(copy.project.data(), copy.project.size()).accepted()) {
    return refuse("its project bytes are no project file");
  }
  // If the payload ends right after the project bytes this reads 0, and the failed Reader then
  // fails the AtEnd test below.
  const std::size_t count = in.Le(2);
  std::set<std::pair<int, int>> seen;
  for (std::size_t i = 0; i < count; ++i) {
    auto typed = ReadTypedCell(in);
    if (!typed) return refuse("a bad typed cell");
    if (!seen.emplace(typed->key, typed->cell).second) {
      return refuse("a typed cell given twice");
    }
    copy.typedCells.push_back(std::move(*typed));
  }
  // AtEnd is false after any failed read and whenever bytes are left over; either case refuses the
  // copy.
  if (!in.AtEnd()) return refuse("bytes after its last field");
  return copy;
}

}  // namespace

// Covers the version and length words and then the payload, but neither the magic nor the checksum
// field itself, so the encoder's zero placeholder does not matter. A file shorter than the header
// gives 0.
std::uint32_t RecoveryChecksum(std::span<const std::uint8_t> file) {
  if (file.size() < kRecoveryHeaderSize) return 0;
  const std::uint32_t header =
      Crc32(0, file.subspan(kVersionOffset, kChecksumOffset - kVersionOffset));
  return Crc32(header, file.subspan(kRecoveryHeaderSize));
}

std::optional<std::vector<std::uint8_t>> EncodeRecoveryCopy(const RecoveryCopy& copy,
                                                            std::string* reason) {
  auto fail = [&](std::string why) {
    if (reason != nullptr) *reason = "cannot keep a recovery copy: " + why;
    return std::nullopt;
  };
  if (auto problem = CheckEncodable(copy)) return fail(*problem);
  const std::vector<std::uint8_t> payload = Payload(copy);
  // The bound matches the decoder's length check, so any copy written passes it.
  if (payload.size() > kMaxRecoveryCopySize - kRecoveryHeaderSize) return fail("it is too large");

  Writer out;
  out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(kRecoveryMagic.data()),
                      kRecoveryMagic.size()));
  out.U32(kRecoveryVersion);
  out.U32(static_cast<std::uint32_t>(payload.size()));
  // A placeholder for the checksum, patched below once the whole file exists.
  out.U32(0);
  out.Bytes(payload);
  std::vector<std::uint8_t>& file = out.Out();
  const std::uint32_t checksum = RecoveryChecksum(file);
  // Stored little-endian like the other header words.
  for (int i = 0; i < 4; ++i)
    file[kChecksumOffset + i] = static_cast<std::uint8_t>(checksum >> (8 * i));
  return std::move(file);
}

ReadRecovery DecodeRecoveryCopy(std::span<const std::uint8_t> file) {
  // Only as many magic bytes as the file holds are compared. A file that starts right but stops
  // early is therefore Truncated, and a wrong start is Damaged at any length. An empty file
  // compares nothing and is Truncated.
  const std::size_t magicSize = std::min(file.size(), kRecoveryMagic.size());
  if (std::memcmp(file.data(), kRecoveryMagic.data(), magicSize) != 0) {
    return Refused(RecoveryVerdict::Damaged, "not a recovery copy");
  }
  if (file.size() < kRecoveryHeaderSize) return Refused(RecoveryVerdict::Truncated, "cut short");
  const std::uint32_t version = Le32At(file, kVersionOffset);
  const std::uint32_t length = Le32At(file, kLengthOffset);
  // Checked before the size comparisons, so a length no copy can have is reported as damage and
  // not as a cut.
  if (length > kMaxRecoveryCopySize - kRecoveryHeaderSize) {
    return Refused(RecoveryVerdict::Damaged, "its length field is beyond any copy");
  }
  if (file.size() < kRecoveryHeaderSize + length) {
    return Refused(RecoveryVerdict::Truncated, "cut short");
  }
  if (file.size() > kRecoveryHeaderSize + length) {
    return Refused(RecoveryVerdict::Damaged, "longer than its length field says");
  }
  // The checksum is tested before the version, so a corrupted version field reads as damage and
  // not as a future format.
  if (RecoveryChecksum(file) != Le32At(file, kChecksumOffset)) {
    return Refused(RecoveryVerdict::Damaged, "its checksum does not match");
  }
  // Newer versions are left unread; every other nonzero version goes to ReadPayload.
  if (version > kRecoveryVersion) {
    return Refused(RecoveryVerdict::FutureVersion,
                   "written by a newer version (format " + std::to_string(version) + ")");
  }
  if (version == 0) return Refused(RecoveryVerdict::Damaged, "format 0 does not exist");
  std::string why;
  auto copy = ReadPayload(file.subspan(kRecoveryHeaderSize), why);
  if (!copy) return Refused(RecoveryVerdict::Damaged, why);
  return {RecoveryVerdict::Good, "", std::move(copy)};
}

ReadRecovery ReadRecoveryCopy(const std::string& path) {
  // O_NOFOLLOW makes the open fail when the final component is a symbolic link, and O_NONBLOCK
  // keeps a FIFO from blocking the open; fstat then refuses anything that is not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Refused(RecoveryVerdict::CannotOpen, std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Refused(RecoveryVerdict::Damaged, "not a regular file");
  }
  // One byte beyond the bound tells a file too large from one just large enough.
  const auto expected = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
  // A negative st_size counts as 0.
  std::vector<std::uint8_t> bytes(std::min(expected, kMaxRecoveryCopySize) + 1);
  std::size_t size = 0;
  // Reads until the buffer is full or the file ends, resuming after EINTR.
  while (size < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return Refused(RecoveryVerdict::CannotOpen, std::strerror(error));
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // A size above the bound means the extra byte arrived.
  if (size > kMaxRecoveryCopySize) return Refused(RecoveryVerdict::Damaged, "too large");
  bytes.resize(size);
  // The buffer is cut to what was read, so a file shorter than st_size meets the decoder's length
  // checks.
  return DecodeRecoveryCopy(bytes);
}

// Returns the encoder's reason when the copy cannot be encoded, and otherwise whatever
// SaveFileReplacing returns.
std::optional<std::string> WriteRecoveryCopy(const std::string& path, const RecoveryCopy& copy) {
  std::string reason;
  const auto file = EncodeRecoveryCopy(copy, &reason);
  if (!file) return reason;
  return SaveFileReplacing(path, *file);
}

}  // namespace qf40
