// Byte strings for tests: building them, patching little-endian fields, files in and out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qf40::test_support {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view text);
Bytes Sequence(std::size_t size, std::uint8_t first = 0);  // first, first + 1, ... wrapping
Bytes Concat(std::initializer_list<Bytes> parts);

// Patches at `offset`; a patch that does not fit throws std::out_of_range.
void PutText(std::span<std::uint8_t> bytes, std::size_t offset, std::string_view text);
void PutUint32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value);
std::uint32_t GetUint32(std::span<const std::uint8_t> bytes, std::size_t offset);

// Reading a missing file gives no bytes; a failed write throws.
Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace qf40::test_support
