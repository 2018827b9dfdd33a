// Wave file writer and reader: the file objects that store a recording and feed a playback, as RIFF WAVE files.
#pragma once

#include "audio/plugins.h"

#include <string>

// Stores every recorded buffer; the file is deleted at the close when no buffer reached it.
class TC_WaveSave : public TC_WaveMMIOBase {
 public:
  static constexpr DWORD kDataPlaceholder = 1234;  // the data size until the chunk is closed
  // The RIFF size until the close: as if the data were the placeholder's.
  static constexpr DWORD kRiffPlaceholder = 4 + (8 + 16) + (8 + kDataPlaceholder);

  // 0 open, 1 failed. An existing file is replaced only when it is a wave
  // file (or empty): a recording never overwrites a file of another kind.
  int OpenFile(const std::string& name) override;
  // Writes the header up to the open "data" chunk; 1 when it could not be written.
  int PreProcessFile(PCMWAVEFORMAT* format) override;
  // 0 stored or skipped (paused), 1 write error, 2 short write. After a
  // failed write nothing more is stored, so the file holds whole buffers.
  int ProcessOneBuffer(WAVEHDR* header) override;
  // 0, 1 the data chunk not closed, 2 the RIFF chunk not closed.
  int PostProcessFile() override;
  int CloseFile() override;

  // Whether a write failed since OpenFile.
  bool WriteFailed() const { return writeFailed; }

 private:
  INT16 written = 1;
  std::string fileName;
  bool writeFailed = false;
};

// Fills playback buffers from a wave file and gives the device its format.
class TC_WaveLoad : public TC_WaveMMIOBase {
 public:
  // 0 open and valid, 255 open failed, 254 not a usable wave file, 253 seek failed.
  int OpenFile(const std::string& name) override;
  // 0 found, 1 no RIFF "WAVE", 2 no "fmt ", 3 fewer than 16 format bytes, 4 no "data".
  int PreProcessFile(PCMWAVEFORMAT* format) override;
  // 0 buffer full, 1 last part, 2 nothing left, 3 read error. Paused: a
  // buffer of silence.
  int ProcessOneBuffer(WAVEHDR* header) override;

 private:
  WORD bitsPerSample = 8;
};
