// Wave file writer and reader: RIFF "WAVE" with "fmt " and "data", through the multimedia file calls.
#include "audio/wavefile.h"

#include "platform/mm/waveformat.h"

#include <cstring>
#include <vector>

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

// mmioOpen takes a writable char pointer, so the name goes in as a zero-terminated copy and the
// caller's string stays untouched.
std::vector<char> Text(const std::string& name) {
  std::vector<char> text(name.begin(), name.end());
  text.push_back('\0');
  return text;
}

// A file that a recording may replace: none yet, an empty one, or a wave file.
bool Replaceable(const std::string& name) {
  std::vector<char> text = Text(name);
  HMMIO h = mmioOpen(text.data(), nullptr, MMIO_READ);
  if (!h) {
    MMIOINFO info;
    text = Text(name);
    // MMIO_EXIST answers 0 when there is no such file. One that exists but cannot be opened for
    // reading therefore counts as not replaceable.
    return mmioOpen(text.data(), &info, MMIO_EXIST) == 0;
  }
  char head[12];
  LONG n = mmioRead(h, head, sizeof head);
  mmioClose(h, 0);
  if (n == 0) return true;
  // The head must be complete: "RIFF", four size bytes that are not looked at, then "WAVE". A file
  // of 5 bytes or a failed read (-1) is refused.
  return n == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

}  // namespace

// --- TC_WaveSave ------------------------------------------------------------------

int TC_WaveSave::OpenFile(const std::string& name) {
  // The base class's close, not the one below: that would delete the earlier file if it had
  // received no buffer yet.
  if (hmmio) TC_WaveMMIOBase::CloseFile();
  written = 0;
  fileName = name;
  writeFailed = false;
  // This has to come before the open, because MMIO_CREATE cuts an existing file to nothing. After
  // a refusal no handle is open, so CloseFile cannot reach its delete.
  if (!Replaceable(name)) return 1;
  return TC_WaveMMIOBase::Open(name, MMIO_CREATE | MMIO_WRITE);
}

int TC_WaveSave::PreProcessFile(PCMWAVEFORMAT* format) {
  if (!format) return 1;
  riffChunk = MMCKINFO{};
  riffChunk.fccType = kWave;
  riffChunk.cksize = kRiffPlaceholder;
  // From here on ok carries the first failure along, and the later steps are skipped once it is
  // false.
  bool ok = mmioCreateChunk(hmmio, &riffChunk, MMIO_CREATERIFF) == 0;
  subChunk = MMCKINFO{};
  subChunk.ckid = kFmt;
  subChunk.cksize = kWaveFormatBytes;
  unsigned char bytes[kWaveFormatBytes];
  WriteWaveFormat(*format, bytes, sizeof bytes);
  ok = ok && mmioCreateChunk(hmmio, &subChunk, 0) == 0 &&
       mmioWrite(hmmio, reinterpret_cast<const char*>(bytes), 16) == 16 && mmioAscend(hmmio, &subChunk, 0) == 0;
  // The format chunk is finished, so its record is reused for "data". That chunk stays open on
  // return: samples are appended to it, and PostProcessFile needs both records as they are left
  // here.
  subChunk = MMCKINFO{};
  subChunk.ckid = kData;
  subChunk.cksize = kDataPlaceholder;
  ok = ok && mmioCreateChunk(hmmio, &subChunk, 0) == 0;
  // Without its header no sample goes into the file.
  if (!ok) writeFailed = true;
  return ok ? 0 : 1;
}

int TC_WaveSave::ProcessOneBuffer(WAVEHDR* header) {
  if (pauseFlag || !header) return 0;
  // Set before the write is tried: a recording that was offered a buffer keeps its file even if
  // the write failed, while a paused buffer does not count.
  written = 1;
  if (writeFailed) return 1;
  LONG count = static_cast<LONG>(header->dwBytesRecorded);
  LONG done = mmioWrite(hmmio, header->lpData, count);
  if (done == -1) {
    writeFailed = true;
    return 1;
  }
  if (done < count) {
    writeFailed = true;
    return 2;
  }
  return 0;
}

int TC_WaveSave::PostProcessFile() {
  // The inner chunk is closed first, because its pad byte belongs to the RIFF size. Each ascend
  // replaces the placeholder by the real size: 5 data bytes give 5 here and 42 for RIFF.
  if (mmioAscend(hmmio, &subChunk, 0) != 0) return 1;
  if (mmioAscend(hmmio, &riffChunk, 0) != 0) return 2;
  return 0;
}

int TC_WaveSave::CloseFile() {
  if (!hmmio) return 1;
  UINT rc = mmioClose(hmmio, 0);
  // The handle is given up even when the close failed; the code is then returned and the file is
  // not deleted.
  hmmio = 0;
  if (rc != 0) return static_cast<int>(rc);
  if (!written) {
    std::vector<char> text = Text(fileName);
    // The delete goes by name and waits until the handle is closed.
    mmioOpen(text.data(), nullptr, MMIO_DELETE);
  }
  return 0;
}

// --- TC_WaveLoad ------------------------------------------------------------------

int TC_WaveLoad::OpenFile(const std::string& name) {
  if (hmmio) TC_WaveMMIOBase::CloseFile();
  if (TC_WaveMMIOBase::Open(name, MMIO_READ)) return 255;
  PCMWAVEFORMAT scratch;
  // The qualified call runs this class's parser even if a derived class overrides it.
  if (TC_WaveLoad::PreProcessFile(&scratch)) {
    TC_WaveMMIOBase::CloseFile();
    return 254;
  }
  // The device's own PreProcessFile descends again from the start.
  if (mmioSeek(hmmio, 0, SEEK_SET) == -1) {
    TC_WaveMMIOBase::CloseFile();
    return 253;
  }
  return 0;
}

int TC_WaveLoad::PreProcessFile(PCMWAVEFORMAT* format) {
  riffChunk = MMCKINFO{};
  riffChunk.fccType = kWave;
  if (mmioDescend(hmmio, &riffChunk, nullptr, MMIO_FINDRIFF) != 0) return 1;
  subChunk = MMCKINFO{};
  subChunk.ckid = kFmt;
  if (mmioDescend(hmmio, &subChunk, &riffChunk, MMIO_FINDCHUNK) != 0) return 2;
  unsigned char bytes[kWaveFormatBytes];
  // A chunk of 14 bytes is not read at all, and a file cut inside the chunk gives a short count;
  // both end in 3. Of a 40-byte chunk the first 16 are read and the ascend steps over the other
  // 24.
  LONG got = subChunk.cksize < kWaveFormatBytes ? 0 : mmioRead(hmmio, reinterpret_cast<char*>(bytes), sizeof bytes);
  PCMWAVEFORMAT found;
  if (got < 0 || !ReadWaveFormat(bytes, static_cast<std::size_t>(got), &found)) return 3;
  // The caller's record is filled before "data" is looked for, so it has changed even when the
  // answer is 4.
  if (format) *format = found;
  bitsPerSample = found.wBitsPerSample;
  // A format chunk that cannot be stepped out of would leave the search for "data" inside it.
  if (mmioAscend(hmmio, &subChunk, 0) != 0) return 4;
  subChunk = MMCKINFO{};
  subChunk.ckid = kData;
  if (mmioDescend(hmmio, &subChunk, &riffChunk, MMIO_FINDCHUNK) != 0) return 4;
  return 0;
}

int TC_WaveLoad::ProcessOneBuffer(WAVEHDR* header) {
  if (!header) return 3;
  DWORD length = header->dwBufferLength;
  if (pauseFlag) {
    // Silence as long as a full buffer, so that the playback keeps its pace.
    std::memset(header->lpData, bitsPerSample == 8 ? 0x7F : 0x00, length);
    header->dwBytesRecorded = length;
    return 0;
  }
  // The read starts where the last one ended and is bounded by the end of the file, not by the
  // size of the data chunk.
  LONG done = mmioRead(hmmio, header->lpData, static_cast<LONG>(length));
  if (done == -1) {
    header->dwBytesRecorded = 0;
    return 3;
  }
  header->dwBytesRecorded = static_cast<DWORD>(done);
  if (done == 0) return 2;
  return static_cast<DWORD>(done) < length ? 1 : 0;
}
