// The simulator's other roles: the device attached to a panel (it answers read requests with a
// value and takes the write-back), and a panel that presses a key of a project file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qf40::panelsim {

using Bytes = std::vector<std::uint8_t>;

// The attached device of the read-adjust-write: a request is answered with
// 02 '0' '1' 'R' '0' '1' V V 03, V V being the value as two hex characters; nine bytes with "W"
// at their fourth place are a write-back and are taken without an answer.
class AttachedDevice {
 public:
  explicit AttachedDevice(std::uint8_t value) : value_(value) {}
  struct Outcome {
    bool writeBack = false;
    Bytes answer;  // empty for a write-back
  };
  Outcome OnRequest(std::span<const std::uint8_t> request);

 private:
  std::uint8_t value_;
};

// Key K's TX bytes as a panel sends them: the count cell and as many data bytes as it says,
// the count cut to the 45 data cells.
std::optional<Bytes> PressedKeyFrame(const std::string& projectPath, int key, std::string& error);

}  // namespace qf40::panelsim
