// Little-endian fields of byte records and files: 16-bit and 32-bit values, one byte at a time.
#pragma once

#include <cstdint>
#include <cstdio>

// --- In memory: the record's bytes at the field's place -------------------------------

inline void writeU16(void* out, std::uint16_t v) {
  auto* b = static_cast<unsigned char*>(out);
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
}

inline std::uint16_t readU16(const void* in) {
  const auto* b = static_cast<const unsigned char*>(in);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline void writeI16(void* out, std::int16_t v) { writeU16(out, static_cast<std::uint16_t>(v)); }

inline std::int16_t readI16(const void* in) { return static_cast<std::int16_t>(readU16(in)); }

inline void writeU32(void* out, std::uint32_t v) {
  auto* b = static_cast<unsigned char*>(out);
  writeU16(b, static_cast<std::uint16_t>(v));
  writeU16(b + 2, static_cast<std::uint16_t>(v >> 16));
}

inline std::uint32_t readU32(const void* in) {
  const auto* b = static_cast<const unsigned char*>(in);
  return readU16(b) | (static_cast<std::uint32_t>(readU16(b + 2)) << 16);
}

// --- On a stdio file: false when the file took or gave fewer bytes --------------------

inline bool writeU16(std::FILE* f, std::uint16_t v) {
  unsigned char b[2];
  writeU16(b, v);
  return std::fwrite(b, 1, 2, f) == 2;
}

inline bool readU16(std::FILE* f, std::uint16_t& v) {
  unsigned char b[2];
  if (std::fread(b, 1, 2, f) != 2) return false;
  v = readU16(b);
  return true;
}

inline bool writeI16(std::FILE* f, std::int16_t v) { return writeU16(f, static_cast<std::uint16_t>(v)); }

inline bool readI16(std::FILE* f, std::int16_t& v) {
  std::uint16_t u;
  if (!readU16(f, u)) return false;
  v = static_cast<std::int16_t>(u);
  return true;
}

inline bool writeU32(std::FILE* f, std::uint32_t v) {
  unsigned char b[4];
  writeU32(b, v);
  return std::fwrite(b, 1, 4, f) == 4;
}

inline bool readU32(std::FILE* f, std::uint32_t& v) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  v = readU32(b);
  return true;
}
