// Whole wave files: the RIFF form "WAVE" with its "fmt " and "data" chunks, through the mmio calls.
#include "platform/mm/private/riffwave.h"

#include "platform/mm/waveformat.h"

#include <algorithm>

namespace telva {

// Reads a whole wave file into memory, or writes one piece by piece, through mmio handles. Reading
// takes the format, steps out of its chunk and then finds the samples; out stays untouched until
// both chunks are found. Writing starts with Create, which leaves the data chunk open inside the
// RIFF chunk for Write to append to, and Finish closes both.
std::string ReadWaveFile(const std::string& path, WaveSound* out, std::size_t maxBytes) {
  std::string name = path;
  HMMIO h = mmioOpen(name.data(), nullptr, MMIO_READ);
  if (!h) return "cannot open " + path;
  struct Closer {
    HMMIO h;
    ~Closer() { mmioClose(h, 0); }
  } closer{h};
  MMCKINFO riff;
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF) != 0) return path + " is no RIFF WAVE file";
  MMCKINFO fmt;
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK) != 0) return path + " has no \"fmt \" chunk";
  unsigned char bytes[kWaveFormatBytes];
  // A chunk below the needed length is not read at all and ends as too short; of a longer one only
  // the first bytes are read.
  LONG got = fmt.cksize < kWaveFormatBytes ? 0 : mmioRead(h, reinterpret_cast<char*>(bytes), sizeof bytes);
  PCMWAVEFORMAT format;
  if (got < 0 || !ReadWaveFormat(bytes, static_cast<std::size_t>(got), &format))
    return path + " has a short \"fmt \" chunk";
  // A format chunk that cannot be stepped out of would leave the search for "data" inside it.
  if (mmioAscend(h, &fmt, 0) != 0) return path + " has a \"fmt \" chunk longer than a file can be";
  MMCKINFO data;
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(h, &data, &riff, MMIO_FINDCHUNK) != 0) return path + " has no \"data\" chunk";
  out->format = format;
  LONG start = mmioSeek(h, 0, SEEK_CUR);
  LONG end = mmioSeek(h, 0, SEEK_END);
  if (start < 0 || end < start || mmioSeek(h, start, SEEK_SET) != start) return "cannot seek in " + path;
  // The chunk's stated size is not relied on: with cksize 1000 but 600 bytes left in the file, n
  // is 600.
  std::size_t n = std::min<std::size_t>({data.cksize, static_cast<std::size_t>(end - start), maxBytes});
  out->data.resize(n);
  if (n && mmioRead(h, out->data.data(), static_cast<LONG>(n)) != static_cast<LONG>(n))
    return "cannot read " + path;
  return "";
}

bool WaveFileWriter::Create(const std::string& path, const PCMWAVEFORMAT& format) {
  // A writer can be used again; without this the previous file's handle would be lost.
  Finish();
  std::string name = path;
  file_ = mmioOpen(name.data(), nullptr, MMIO_CREATE | MMIO_WRITE);
  if (!file_) return false;
  riff_ = MMCKINFO{};
  riff_.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  MMCKINFO fmt;
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  fmt.cksize = kWaveFormatBytes;
  unsigned char bytes[kWaveFormatBytes];
  WriteWaveFormat(format, bytes, sizeof bytes);
  data_ = MMCKINFO{};
  data_.ckid = mmioFOURCC('d', 'a', 't', 'a');
  // The format chunk must be closed before the data chunk is created, or the samples would be
  // nested inside it.
  bool ok = mmioCreateChunk(file_, &riff_, MMIO_CREATERIFF) == 0 && mmioCreateChunk(file_, &fmt, 0) == 0 &&
            mmioWrite(file_, reinterpret_cast<const char*>(bytes), 16) == 16 && mmioAscend(file_, &fmt, 0) == 0 &&
            mmioCreateChunk(file_, &data_, 0) == 0;
  if (!ok) {
    mmioClose(file_, 0);
    file_ = 0;
  }
  return ok;
}

bool WaveFileWriter::Write(const char* data, DWORD bytes) {
  if (!file_) return false;
  return bytes == 0 || mmioWrite(file_, data, static_cast<LONG>(bytes)) == static_cast<LONG>(bytes);
}

void WaveFileWriter::Finish() {
  if (!file_) return;
  // Inner chunk first: the RIFF size has to cover the finished data chunk.
  mmioAscend(file_, &data_, 0);
  mmioAscend(file_, &riff_, 0);
  mmioClose(file_, 0);
  file_ = 0;
}

}  // namespace telva
