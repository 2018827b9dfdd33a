// Whole wave files: the RIFF form "WAVE" with its "fmt " and "data" chunks, through the mmio calls.
#include "platform/riffwave.h"

#include <algorithm>

namespace telva {
namespace {

// Wave files are read and written as a RIFF form with the format in a 16 byte "fmt " chunk and the
// samples in a "data" chunk. ReadWaveFile walks these chunks in order and returns an error text,
// empty on success. WaveFileWriter works in three steps: Create writes the headers and leaves the
// data chunk open, Write appends samples to it, and Finish closes the chunks and the file.
WORD U16(const unsigned char* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD U32(const unsigned char* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}
void Put16(unsigned char* p, WORD v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, DWORD v) {
  // Lowest byte first: the value 16 becomes the bytes 16, 0, 0, 0.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

// Fields are taken one by one at fixed offsets, so the result does not depend on the host's byte
// order or structure padding.
PCMWAVEFORMAT FormatFromBytes(const unsigned char b[16]) {
  PCMWAVEFORMAT f;
  f.wf.wFormatTag = U16(b);
  f.wf.nChannels = U16(b + 2);
  f.wf.nSamplesPerSec = U32(b + 4);
  f.wf.nAvgBytesPerSec = U32(b + 8);
  f.wf.nBlockAlign = U16(b + 12);
  f.wBitsPerSample = U16(b + 14);
  return f;
}

void FormatToBytes(const PCMWAVEFORMAT& f, unsigned char b[16]) {
  Put16(b, f.wf.wFormatTag);
  Put16(b + 2, f.wf.nChannels);
  Put32(b + 4, f.wf.nSamplesPerSec);
  Put32(b + 8, f.wf.nAvgBytesPerSec);
  Put16(b + 12, f.wf.nBlockAlign);
  Put16(b + 14, f.wBitsPerSample);
}

std::string ReadWaveFile(const std::string& path, WaveSound* out, std::size_t maxBytes) {
  // mmioOpen takes a writable name, so it gets a copy.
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
  // A longer chunk is accepted: its first 16 bytes are used, and ascending skips the rest.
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
  // The chunk's stated size may exceed what the file holds. With 1000 stated, 600 left and a limit
  // of 4096, 600 bytes are read.
  std::size_t n = std::min<std::size_t>({data.cksize, static_cast<std::size_t>(end - start), maxBytes});
  out->data.resize(n);
  if (n && mmioRead(h, out->data.data(), static_cast<LONG>(n)) != static_cast<LONG>(n))
    return "cannot read " + path;
  return "";
}

bool WaveFileWriter::Create(const std::string& path, const PCMWAVEFORMAT& format) {
  // A file still open from an earlier Create is completed first.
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
  // The order fixes the file's layout. The RIFF and data chunks stay open, as their sizes are not
  // known yet.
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
  // Ascending writes the final size into the chunk's header, so the inner chunk is closed before
  // the RIFF form around it.
  mmioAscend(file_, &data_, 0);
  mmioAscend(file_, &riff_, 0);
  mmioClose(file_, 0);
  file_ = 0;
}

}  // namespace telva
