// Whole wave files for the platform's own use: read one into memory, write one block by block (platform-internal).
#pragma once

#include "platform/mm/mmsystem.h"

#include <string>
#include <vector>

namespace telva {

struct WaveSound {
  PCMWAVEFORMAT format;
  std::vector<char> data;
};

// Reads a RIFF WAVE file (a DOS path) with its first 16 "fmt " bytes and
// its "data" samples, at most maxBytes of them; answers "" or why it cannot.
std::string ReadWaveFile(const std::string& path, WaveSound* out, std::size_t maxBytes = 64u << 20);

// Writes a wave file as samples arrive; the sizes are fixed by Finish (and the destructor).
class WaveFileWriter {
 public:
  WaveFileWriter() = default;
  ~WaveFileWriter() { Finish(); }
  WaveFileWriter(const WaveFileWriter&) = delete;
  WaveFileWriter& operator=(const WaveFileWriter&) = delete;

  bool Create(const std::string& path, const PCMWAVEFORMAT& format);
  bool Write(const char* data, DWORD bytes);
  void Finish();
  bool IsOpen() const { return file_ != 0; }

 private:
  HMMIO file_ = 0;
  MMCKINFO riff_;
  MMCKINFO data_;
};

}  // namespace telva
