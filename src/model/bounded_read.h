// Reading a small file that comes from outside (a settings file, a list): only a regular file of
// a sane size is read, so a device, a named pipe or a huge file can neither hang nor flood us.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qf40 {

enum class BoundedReadProblem { None, Missing, NotRegularFile, TooLarge, Unreadable };

struct BoundedRead {
  BoundedReadProblem problem = BoundedReadProblem::None;
  std::vector<std::uint8_t> bytes;  // the whole file when problem is None
  std::string reason;               // what the system said, for Unreadable
};

// Links are followed; the open never blocks (a named pipe without a writer) and never makes a
// terminal the controlling one.
BoundedRead ReadBoundedRegularFile(const std::string& path, std::size_t limit);

}  // namespace qf40
