// The editor's side of the line, reduced to what the tests need: open a device, raw mode,
// write frames, read answers with time-outs.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace qf40::panelsim::test {

using namespace std::chrono_literals;

class PanelClient {
 public:
  explicit PanelClient(const std::string& devicePath);
  ~PanelClient();
  PanelClient(const PanelClient&) = delete;
  PanelClient& operator=(const PanelClient&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  void Send(const std::vector<std::uint8_t>& bytes);

  // Reads until `count` bytes have come or `timeout` passed; returns what came.
  std::vector<std::uint8_t> Receive(std::size_t count, std::chrono::milliseconds timeout = 10s);

  // Everything that arrives within `window` (for checking that nothing does).
  std::vector<std::uint8_t> ReceiveFor(std::chrono::milliseconds window);

  // True once the other end has hung up, within `timeout`.
  bool WaitForHangUp(std::chrono::milliseconds timeout = 10s);

 private:
  int fd_ = -1;
};

}  // namespace qf40::panelsim::test
