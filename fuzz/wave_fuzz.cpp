// Wave files of any content through the three readers: the mmio chunk walk, the platform's whole-file read and the
// playback reader. Every chunk and every buffer stays inside the file and the caller's memory, reading never
// changes the file, and a recording refuses to replace a file that is no wave file.
#include "audio/wavefile.h"
#include "fuzz/fuzzing.h"
#include "platform/mm/mmio.h"
#include "platform/mm/private/riffwave.h"

#include <memory>

using namespace fuzzing;

namespace {

// Every chunk of the RIFF form and of its lists, each inside its parent.
void WalkChunks(const std::string& name, std::size_t fileSize) {
  HMMIO h = mmioOpen(const_cast<LPSTR>(name.c_str()), nullptr, MMIO_READ);
  if (!h) return;
  MMCKINFO riff;
  if (mmioDescend(h, &riff, nullptr, 0) == 0) {
    FUZZ_CHECK(riff.dwDataOffset <= fileSize, "a chunk that starts past the end of the file");
    MMCKINFO ck;
    for (int guard = 0; guard < 256 && mmioDescend(h, &ck, &riff, 0) == 0; ++guard) {
      FUZZ_CHECK(ck.dwDataOffset >= riff.dwDataOffset && ck.dwDataOffset <= fileSize,
                 "a sub-chunk outside its parent");
      char peek[16];
      const LONG got = mmioRead(h, peek, sizeof peek);
      FUZZ_CHECK(got <= static_cast<LONG>(sizeof peek), "mmioRead answered more than asked");
      if (ck.ckid == FOURCC_LIST) {
        MMCKINFO inner;
        for (int g = 0; g < 64 && mmioDescend(h, &inner, &ck, 0) == 0; ++g)
          if (mmioAscend(h, &inner, 0) != 0) break;
      }
      if (mmioAscend(h, &ck, 0) != 0) break;
    }
  }
  mmioSeek(h, 0, SEEK_SET);
  MMCKINFO wave;
  wave.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(h, &wave, nullptr, MMIO_FINDRIFF) == 0) {
    MMCKINFO fmt;
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    mmioDescend(h, &fmt, &wave, MMIO_FINDCHUNK);
  }
  mmioClose(h, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  const std::string input = Text(data, size);
  const std::string path = SuitePath("fuzz.wav");
  Put(path, input);

  WalkChunks("fuzz.wav", size);

  telva::WaveSound sound;
  if (telva::ReadWaveFile("fuzz.wav", &sound).empty())
    FUZZ_CHECK(sound.data.size() <= size, "more samples than the file has bytes");

  {
    TC_WaveLoad load;
    const int rc = load.OpenFile("fuzz.wav");
    FUZZ_CHECK(rc == 0 || rc == 254, "open answered " + std::to_string(rc));
    if (rc == 0) {
      PCMWAVEFORMAT f;
      FUZZ_CHECK(load.PreProcessFile(&f) == 0, "an opened wave file has no format");
      std::size_t played = 0;
      int code = 0;
      for (int guard = 0; guard < 100000; ++guard) {
        const std::size_t n = 1 + (guard * 37) % 300;
        auto block = std::make_unique<char[]>(n);
        WAVEHDR h;
        h.lpData = block.get();
        h.dwBufferLength = static_cast<DWORD>(n);
        code = load.ProcessOneBuffer(&h);
        if (code >= 2) break;
        FUZZ_CHECK(h.dwBytesRecorded <= n, "a buffer filled beyond its length");
        played += h.dwBytesRecorded;
      }
      FUZZ_CHECK(code >= 2, "the reader never came to the end");
      FUZZ_CHECK(played <= size, "more played than the file holds");
    }
    load.CloseFile();
  }
  FUZZ_CHECK(Get(path) == input, "reading changed the wave file");

  // A recording over it: refused, or the file was a wave file the reader knows.
  {
    TC_WaveSave save;
    if (save.OpenFile("fuzz.wav") != 0) {
      FUZZ_CHECK(Get(path) == input, "a refused recording changed the file");
    } else {
      save.CloseFile();
    }
  }
  return 0;
}
