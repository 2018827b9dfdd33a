// Whole wave files: the RIFF form "WAVE" with its "fmt " and "data" chunks, through the mmio calls.
#include "platform/mm/private/riffwave.h"

#include "platform/kernel/bytes.h"

#include <algorithm>

namespace telva {

PCMWAVEFORMAT FormatFromBytes(const unsigned char b[16]) {
  PCMWAVEFORMAT f;
  f.wf.wFormatTag = readU16(b);
  f.wf.nChannels = readU16(b + 2);
  f.wf.nSamplesPerSec = readU32(b + 4);
  f.wf.nAvgBytesPerSec = readU32(b + 8);
  f.wf.nBlockAlign = readU16(b + 12);
  f.wBitsPerSample = readU16(b + 14);
  return f;
}

void FormatToBytes(const PCMWAVEFORMAT& f, unsigned char b[16]) {
  writeU16(b, f.wf.wFormatTag);
  writeU16(b + 2, f.wf.nChannels);
  writeU32(b + 4, f.wf.nSamplesPerSec);
  writeU32(b + 8, f.wf.nAvgBytesPerSec);
  writeU16(b + 12, f.wf.nBlockAlign);
  writeU16(b + 14, f.wBitsPerSample);
}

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
  unsigned char bytes[16];
  if (fmt.cksize < 16 || mmioRead(h, reinterpret_cast<char*>(bytes), 16) != 16)
    return path + " has a short \"fmt \" chunk";
  mmioAscend(h, &fmt, 0);
  MMCKINFO data;
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(h, &data, &riff, MMIO_FINDCHUNK) != 0) return path + " has no \"data\" chunk";
  out->format = FormatFromBytes(bytes);
  LONG start = mmioSeek(h, 0, SEEK_CUR);
  LONG end = mmioSeek(h, 0, SEEK_END);
  if (start < 0 || end < start || mmioSeek(h, start, SEEK_SET) != start) return "cannot seek in " + path;
  std::size_t n = std::min<std::size_t>({data.cksize, static_cast<std::size_t>(end - start), maxBytes});
  out->data.resize(n);
  if (n && mmioRead(h, out->data.data(), static_cast<LONG>(n)) != static_cast<LONG>(n))
    return "cannot read " + path;
  return "";
}

bool WaveFileWriter::Create(const std::string& path, const PCMWAVEFORMAT& format) {
  Finish();
  std::string name = path;
  file_ = mmioOpen(name.data(), nullptr, MMIO_CREATE | MMIO_WRITE);
  if (!file_) return false;
  riff_ = MMCKINFO{};
  riff_.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  MMCKINFO fmt;
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  fmt.cksize = 16;
  unsigned char bytes[16];
  FormatToBytes(format, bytes);
  data_ = MMCKINFO{};
  data_.ckid = mmioFOURCC('d', 'a', 't', 'a');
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
  mmioAscend(file_, &data_, 0);
  mmioAscend(file_, &riff_, 0);
  mmioClose(file_, 0);
  file_ = 0;
}

}  // namespace telva
