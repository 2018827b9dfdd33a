// The wave format record's 16 bytes, read and written field by field.
#include "platform/mm/waveformat.h"

#include "platform/kernel/bytes.h"

// Moves a wave format between its struct and a byte buffer at fixed offsets, so the struct's own
// padding never shows in the bytes.
bool WriteWaveFormat(const PCMWAVEFORMAT& format, void* bytes, std::size_t size) {
  if (!bytes || size < kWaveFormatBytes) return false;
  auto* b = static_cast<unsigned char*>(bytes);
  writeU16(b, format.wf.wFormatTag);
  writeU16(b + 2, format.wf.nChannels);
  writeU32(b + 4, format.wf.nSamplesPerSec);
  writeU32(b + 8, format.wf.nAvgBytesPerSec);
  writeU16(b + 12, format.wf.nBlockAlign);
  writeU16(b + 14, format.wBitsPerSample);
  return true;
}

// The values are taken as they stand: nothing checks that nAvgBytesPerSec agrees with the sample
// rate times nBlockAlign, so a caller that relies on it must check.
bool ReadWaveFormat(const void* bytes, std::size_t size, PCMWAVEFORMAT* format) {
  if (!bytes || !format || size < kWaveFormatBytes) return false;
  const auto* b = static_cast<const unsigned char*>(bytes);
  format->wf.wFormatTag = readU16(b);
  format->wf.nChannels = readU16(b + 2);
  format->wf.nSamplesPerSec = readU32(b + 4);
  format->wf.nAvgBytesPerSec = readU32(b + 8);
  format->wf.nBlockAlign = readU16(b + 12);
  format->wBitsPerSample = readU16(b + 14);
  return true;
}
