// Upload frames as an editor sends them, written out here on their own so the tests do not
// take the simulator's word for what a frame is.
#pragma once

#include <cstdint>

#include "support/bytes.h"

namespace qf40::panelsim::test {

using test_support::Bytes;
using test_support::Concat;
using test_support::ToBytes;

inline Bytes HandshakeFrame() {
  Bytes frame = {0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xFE, 0x00, 'R', 'E', 'A', 'D', '-', 'E', '@'};
  frame.resize(116, 0xFF);
  return frame;
}

// A slot that is not in use: its index, then 0xFF up to byte 111, then the global values.
inline Bytes EmptySlotFrame(std::uint8_t slot) {
  Bytes frame = {0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xF4, slot};
  frame.resize(112, 0xFF);
  frame.insert(frame.end(), {0x00, 0x01, 0x01, 0xFF});
  return frame;
}

// A slot in use whose data bytes happen to contain the start of another frame.
inline Bytes UsedSlotFrame(std::uint8_t slot) {
  Bytes frame = {0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xF4, slot, 0x78, 0x00, 0x01,
                 0x00, 0xFF, 0x06, 0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xFE};
  frame.resize(112, 0xFF);
  frame.insert(frame.end(), {0x00, 0x01, 0x01, 0xFF});
  return frame;
}

// The identity a handshake answer carries (header bytes 9..18).
inline Bytes Identity(const Bytes& answer) {
  return Bytes(answer.begin() + 7, answer.begin() + 17);
}

}  // namespace qf40::panelsim::test
