// blendo.dat: the saved volumes of the auxiliary devices, read and written field by field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/*
 * Little-endian: mode (u32, 0 when written), count (u32, the number of
 * devices when written), then one 4-byte volume for each device that had
 * volume control then, in device order.
 */
struct TBlendoFile {
  std::uint32_t mode = 0;
  std::uint32_t count = 0;
  std::vector<std::uint32_t> volumes;
};

// At most this many volumes are taken from a file: more is no mixer's.
constexpr std::size_t kBlendoMaxVolumes = 256;

enum class TBlendoRead { Ok, NoFile, Damaged };

// Reads the mode alone (what the dialog's set-up needs).
TBlendoRead ReadBlendoMode(const char* path, std::uint32_t* mode);
// Reads the whole file. Damaged: shorter than its header, a volume cut
// short, or more volumes than kBlendoMaxVolumes; nothing is taken then.
TBlendoRead ReadBlendoFile(const char* path, TBlendoFile* file);
// Writes beside the file and replaces it only when every byte was written;
// false leaves an existing file as it was.
bool WriteBlendoFile(const char* path, const TBlendoFile& file);
