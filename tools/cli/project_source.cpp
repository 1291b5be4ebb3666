/*
 * Turns a path into a project. A name ending in .json is read as bounded text and handed to the
 * JSON import; any other name goes to the project-file loader. LoadProjectSource fills either
 * refusal or the import's project and problems, and ProjectOf copies what an accepted load holds.
 */
#include "project_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace qf40::cli {

TextFile ReadTextFile(const std::string& path) {
  // Non-blocking open so that a named pipe without a writer cannot hang; reads then block.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {std::nullopt, std::string("cannot be opened: ") + std::strerror(errno)};
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return {std::nullopt, "cannot be opened: is a directory"};
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string text;
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A read cut short by a signal is retried rather than reported.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Saved before close, which may itself change errno.
      const int error = errno;
      ::close(fd);
      return {std::nullopt, std::string("read error: ") + std::strerror(error)};
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // Checked after each append, so reading stops at most one buffer past the limit instead of
    // taking in the whole file.
    if (text.size() > kMaxJsonSize) {
      ::close(fd);
      return {std::nullopt, "larger than " + std::to_string(kMaxJsonSize / 1024) +
                                " KiB, so not a project export"};
    }
  }
  ::close(fd);
  return {std::move(text), {}};
}

bool IsJsonName(const std::string& path) {
  constexpr std::string_view kExtension = ".json";
  if (path.size() < kExtension.size()) return false;
  // Only the file's characters are lowercased, since the extension already is: "A.JSON" matches.
  return std::ranges::equal(
      path.substr(path.size() - kExtension.size()), kExtension,
      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

ProjectFile ProjectOf(const LoadedProject& loaded) {
  ProjectFile project;
  project.table = loaded.table;
  // Without settings read, the project keeps ProjectFile's default settings.
  if (loaded.settings) project.settings = *loaded.settings;
  project.fileMode = loaded.fileMode;
  return project;
}

ProjectSource LoadProjectSource(const std::string& path) {
  ProjectSource source;
  if (!IsJsonName(path)) {
    const LoadedProject loaded = LoadProjectFile(path);
    if (loaded.accepted()) {
      source.project = ProjectOf(loaded);
    } else {
      source.refusal = "refused: " + DescribeVerdict(loaded);
    }
    return source;
  }
  TextFile file = ReadTextFile(path);
  if (!file.text) {
    source.refusal = file.problem;
    return source;
  }
  JsonImport imported = ImportProjectJson(*file.text);
  // Passed on as they are: a project comes only with no problems, and refusal stays empty on this
  // path.
  source.project = std::move(imported.project);
  source.problems = std::move(imported.problems);
  return source;
}

}  // namespace qf40::cli
