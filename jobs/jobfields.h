// Fields of the job file: 16-bit signed and 32-bit unsigned values, little-endian, one byte at a time.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <cstdio>

namespace jobfile {

inline bool writeI16(std::FILE* f, INT16 v) {
  const auto u = static_cast<std::uint16_t>(v);
  // Split as unsigned, so a negative value has a fixed pattern: -1 is written as FF FF.
  const unsigned char b[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
  return std::fwrite(b, 1, 2, f) == 2;
}

inline bool readI16(std::FILE* f, INT16& v) {
  unsigned char b[2];
  // A short read returns before the value is assigned, so the caller's variable keeps its content.
  if (std::fread(b, 1, 2, f) != 2) return false;
  v = static_cast<INT16>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
  return true;
}

inline bool writeU32(std::FILE* f, std::uint32_t v) {
  // Lowest byte first: 0x01020304 is written as 04 03 02 01.
  const unsigned char b[4] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
                              static_cast<unsigned char>((v >> 16) & 0xFF), static_cast<unsigned char>(v >> 24)};
  return std::fwrite(b, 1, 4, f) == 4;
}

inline bool readU32(std::FILE* f, std::uint32_t& v) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
      (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

}  // namespace jobfile
