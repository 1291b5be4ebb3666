/*
 * Helpers that build byte vectors, patch and read little-endian fields, and read or write whole
 * files. Every patch and read at an offset first goes through CheckFits, which throws
 * std::out_of_range instead of touching bytes past the end.
 */
#include "support/bytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qf40::test_support {
namespace {

// Written as length > size - offset so that offset + length cannot overflow. An offset equal to
// the size with length 0 passes.
void CheckFits(std::size_t size, std::size_t offset, std::size_t length) {
  if (offset > size || length > size - offset) {
    throw std::out_of_range("patch of " + std::to_string(length) + " bytes at " +
                            std::to_string(offset) + " past the end of " + std::to_string(size));
  }
}

}  // namespace

Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

Bytes Sequence(std::size_t size, std::uint8_t first) {
  Bytes bytes(size);
  // Wraps modulo 256: first 250 with size 10 gives 250 to 255, then 0 to 3.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

void PutText(std::span<std::uint8_t> bytes, std::size_t offset, std::string_view text) {
  CheckFits(bytes.size(), offset, text.size());
  for (char c : text) bytes[offset++] = static_cast<std::uint8_t>(c);
}

void PutUint32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  CheckFits(bytes.size(), offset, 4);
  // Least significant byte first: 0x12345678 is stored as 78 56 34 12.
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetUint32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  CheckFits(bytes.size(), offset, 4);
  std::uint32_t value = 0;
  // Each byte is widened to 32 bits before shifting, so the shifts by 24 keep their high bits.
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{bytes[offset + i]} << (8 * i);
  return value;
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields equal iterators and so an empty vector.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so that a failure to open or to write throws.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace qf40::test_support
