/*
 * Converts a project between its fixed-size file image and the in-memory ProjectFile and
 * LoadedProject values. Saving encodes the whole image with the constant signature and hands it to
 * SaveFileReplacing. Loading opens the path, refuses anything but a regular file, reads at most
 * kProjectFileSize bytes and passes them to DecodeProjectFile. The decoder reads whatever fields
 * are present and then settles the verdict. A refused load always carries a table of 0xFF bytes,
 * and DescribeVerdict turns any verdict into the one line the user sees.
 */
#include "model/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "model/header_templates.h"

namespace qf40 {

namespace {

// Least significant byte first: 0x01020304 is written as 04 03 02 01.
void PutLe32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Little-endian over zero: the bytes that are there, missing ones count as 0.
std::uint32_t GetLe32(const std::uint8_t* data, std::size_t available) {
  std::uint32_t value = 0;
  // Missing high bytes stay zero: with available 2 and bytes 34 12, the value is 0x1234.
  for (std::size_t i = 0; i < 4 && i < available; ++i) value |= std::uint32_t{data[i]} << (8 * i);
  return value;
}

// What a refused load leaves. One block fill: a byte loop is slow under fuzzing's tracing.
void FillRefused(KeyTable& table) {
  std::fill_n(table.bytes().data(), kTableSize, std::uint8_t{0xFF});
}

// Reads until `size` bytes or the end; false with errno set when a read fails.
bool ReadUpTo(int fd, std::uint8_t* data, std::size_t size, std::size_t& total) {
  // total counts every byte read so far, so a short read or an interrupted call continues where it
  // stopped; end of file ends the loop with fewer than size bytes and still returns true.
  total = 0;
  while (total < size) {
    const ssize_t got = ::read(fd, data + total, size - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

std::array<std::uint8_t, kProjectFileSize> EncodeProjectFile(const ProjectFile& project) {
  std::array<std::uint8_t, kProjectFileSize> image{};
  // The table takes the image's first bytes, and settings, mode word and signature go at their
  // fixed offsets; any byte in between stays zero from the value-initialised array.
  std::ranges::copy(project.table.bytes(), image.begin());
  const auto& s = project.settings;
  const std::array<std::int32_t, 7> values = {s.baud,     s.dataBits, s.parity,  s.stopBits,
                                              s.onValue1, s.offValue, s.onValue2};
  // The seven values go in ProjectSettings' field order, four bytes apiece; negative values keep
  // their two's-complement bits, so -1 becomes FF FF FF FF.
  for (std::size_t i = 0; i < values.size(); ++i) {
    PutLe32(image.data() + kSettingsOffset + 4 * i, static_cast<std::uint32_t>(values[i]));
  }
  PutLe32(image.data() + kFileModeOffset, project.fileMode);
  std::ranges::copy(kFileSignature, image.begin() + kSignatureOffset);
  return image;
}

std::optional<std::string> SaveProjectFile(const std::string& path, const ProjectFile& project) {
  return SaveFileReplacing(path, EncodeProjectFile(project));
}

LoadedProject DecodeProjectFile(const std::uint8_t* data, std::size_t size) {
  LoadedProject loaded;
  // A size above the file size is reported as the file size, since nothing past it is read.
  loaded.bytesRead = std::min(size, kProjectFileSize);
  // The block spans the 28 bytes from kSettingsOffset to kFileModeOffset, so it is read only when
  // every one of them is present.
  if (size >= kFileModeOffset) {
    const auto* block = data + kSettingsOffset;
    auto value = [&](int i) { return static_cast<std::int32_t>(GetLe32(block + 4 * i, 4)); };
    loaded.settings =
        ProjectSettings{value(0), value(1), value(2), value(3), value(4), value(5), value(6)};
  }
  // Even one byte past the settings block gives a mode word, with zero for the missing bytes: a
  // 13726-byte image holding 05 01 there yields 0x0105 and a signature of zeros, and is judged
  // TooShort.
  if (size > kFileModeOffset) {
    loaded.fileMode = GetLe32(data + kFileModeOffset, size - kFileModeOffset);
  }
  // Missing signature bytes stay 0, so the comparison below fails for them.
  for (std::size_t i = 0; i < 4 && kSignatureOffset + i < size; ++i) {
    loaded.signature[i] = data[kSignatureOffset + i];
  }
  const bool signatureOk = std::ranges::equal(loaded.signature, kFileSignature);
  // Length is judged first, so a short file is reported TooShort rather than WrongSignature.
  if (size < kProjectFileSize) {
    loaded.verdict = LoadVerdict::TooShort;
  } else if (!signatureOk) {
    loaded.verdict = LoadVerdict::WrongSignature;
  } else {
    loaded.verdict = LoadVerdict::Accepted;
  }
  // Only an accepted image gives its table; every other verdict leaves the table as 0xFF bytes.
  if (loaded.accepted()) {
    std::copy_n(data, kTableSize, loaded.table.bytes().begin());
  } else {
    FillRefused(loaded.table);
  }
  return loaded;
}

namespace {
// Groups errno values into the few problems the window explains; a missing path component
// (ENOTDIR) counts as a missing file, and any unlisted error is Other.
OpenProblem OpenProblemOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return OpenProblem::Missing;
    case EACCES:
    case EPERM:
      return OpenProblem::NoPermission;
    case EISDIR:
      return OpenProblem::Directory;
    case ELOOP:
      return OpenProblem::LinkLoop;
    default:
      return OpenProblem::Other;
  }
}
}  // namespace

LoadedProject LoadProjectFile(const std::string& path) {
  // Every refusal before decoding goes through here, giving the same all-0xFF table a refused
  // decode gives, with bytesRead 0, no settings and a zero signature.
  auto refuseUnopened = [](std::string reason, OpenProblem problem) {
    LoadedProject loaded;
    loaded.verdict = LoadVerdict::CannotOpen;
    loaded.reason = std::move(reason);
    loaded.openProblem = problem;
    std::ranges::fill(loaded.table.bytes(), 0xFF);
    return loaded;
  };
  // Non-blocking so that a named pipe without a writer cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Copied at once, so the message and the problem come from the same error.
    const int error = errno;
    return refuseUnopened(std::strerror(error), OpenProblemOf(error));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // Saved before close, which may change errno.
    const int error = errno;
    ::close(fd);
    return refuseUnopened(std::strerror(error), OpenProblemOf(error));
  }
  // Directories, pipes, devices and sockets are refused here, before any byte is read; the
  // non-blocking open is what lets a pipe reach this check.
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return S_ISDIR(info.st_mode)
               ? refuseUnopened("is a directory", OpenProblem::Directory)
               : refuseUnopened("is not a regular file", OpenProblem::NotRegularFile);
  }
  // The stamp comes from the open descriptor, so it describes the very file that is then read.
  const std::optional<FileStamp> stamp = StampOfOpenFile(fd);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::array<std::uint8_t, kProjectFileSize> image{};
  std::size_t size = 0;
  const bool readOk = ReadUpTo(fd, image.data(), image.size(), size);
  // Taken right after the read and before close; it is used only when readOk is false.
  const int readError = errno;
  ::close(fd);
  if (!readOk) {
    return refuseUnopened(std::string("read error: ") + std::strerror(readError),
                          OpenProblem::ReadError);
  }
  // Decoding sees just the bytes read, so a short file is judged by its real length and not by the
  // zeroed rest of the buffer.
  LoadedProject loaded = DecodeProjectFile(image.data(), size);
  loaded.stamp = stamp;
  return loaded;
}

std::string DescribeVerdict(const LoadedProject& loaded) {
  switch (loaded.verdict) {
    case LoadVerdict::Accepted:
      return "accepted";
    case LoadVerdict::CannotOpen:
      return "cannot be opened: " + loaded.reason;
    case LoadVerdict::TooShort:
      // The count shown is the number of bytes read, which for this verdict is below 13732.
      return "shorter than 13732 bytes (" + std::to_string(loaded.bytesRead) + " bytes)";
    case LoadVerdict::WrongSignature:
      return "wrong signature (not \"M305\")";
  }
  // Reached only for a value outside the listed verdicts, giving an empty line.
  return {};
}

}  // namespace qf40
