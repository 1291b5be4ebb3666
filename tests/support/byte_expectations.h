// Byte-range expectations that say where two ranges part instead of printing both in full:
//   EXPECT_TRUE(SameBytes(pty.Read(frame.size()), frame));
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace qf40::test_support {

// Names what lies at an offset, such as "slot 3 offset 17" in a project file.
using PlaceOfOffset = std::function<std::string(std::size_t offset)>;

// Success when both ranges hold the same bytes; otherwise the sizes, the first differing
// offset (and its place), and both ranges in hex around it.
::testing::AssertionResult SameBytes(std::span<const std::uint8_t> actual,
                                     std::span<const std::uint8_t> expected,
                                     const PlaceOfOffset& place = {});

// Lines of 16 bytes in hex from `from` up to `to` (clipped to the range), each led by its offset.
std::string HexDump(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to);

}  // namespace qf40::test_support
