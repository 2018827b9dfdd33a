// The wave format record as a "fmt " chunk holds it: 16 bytes, little-endian, field by field.
#pragma once

#include "platform/mm/mmsystem.h"

#include <cstddef>

constexpr std::size_t kWaveFormatBytes = 16;  // a PCM "fmt " chunk's body

// Both answer false, touching nothing, when the buffer holds fewer than
// kWaveFormatBytes; bytes past the record (an extended chunk's) are left alone.
bool WriteWaveFormat(const PCMWAVEFORMAT& format, void* bytes, std::size_t size);
bool ReadWaveFormat(const void* bytes, std::size_t size, PCMWAVEFORMAT* format);
