// Call audio of any length and content through the ISDN adapters: received blocks into the playback ring and the
// recorder, recorded buffers into the recorder. Every block is copied within the ring's buffers, every answer is one
// the adapters have, no direction holds more than its limit, and the recording is a whole wave file holding exactly
// the pairs, mixed.
//
// Input: a byte of format (bits 0-1 the width: 8, 16, 24 or 4 bits; bit 2 stereo), a byte of buffer length
// (16 + n ms of the playback ring), then steps: a byte of kind (0 recorded, 1 received through the provider,
// 2 received without data, 3 pause switched), two bytes of length (little-endian), that many bytes.
#include "audio/waveout.h"
#include "fuzz/fuzzing.h"
#include "platform/kernel/bytes.h"
#include "tones/sivtrix.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

using namespace fuzzing;
using sivtrix::TCIsdnBufferProvider;
using sivtrix::TCIsdnWaveSave;

namespace {

constexpr unsigned kWidths[] = {8, 16, 24, 4};

// What the recording should hold: a pair is written whenever a recorded
// buffer finds a received block waiting, and mixes the two.
struct Expected {
  std::deque<std::string> recorded, received;
  std::string samples;
  bool written = false;
};

std::string Mixed(const std::string& a, const std::string& b, unsigned bits) {
  std::string out = a;
  if (bits == 8) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      const unsigned y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0x80u;
      out[i] = static_cast<char>((static_cast<unsigned char>(a[i]) + y) / 2);
    }
  } else {
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
      const int y = i + 1 < b.size() ? readI16(b.data() + i) : 0;
      writeI16(out.data() + i, static_cast<std::int16_t>((readI16(a.data() + i) + y) / 2));
    }
  }
  return out;
}

// A playback device that is never started: its ring is real (of a width it
// can hold), its driver is not there, so every header stays free and every
// write is refused.
class RingOnly : public TC_WaveOut {
 public:
  RingOnly(unsigned bits, unsigned channels, long ms)
      : TC_WaveOut(nullptr, bits >= 16 ? 16 : 8, 8000, static_cast<int>(channels), ms, WAVE_FORMAT_PCM) {
    for (int i = 0; i < GetMaxWaveHdrs(); ++i)
      if (WAVEHDR* h = GetHeader(i)) h->dwFlags = WHDR_PREPARED;
  }
};

class AttachedProvider : public TCIsdnBufferProvider {
 public:
  using TCIsdnBufferProvider::TCIsdnBufferProvider;
  void Attach(TC_WaveOut* device) { waveOut = device; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  if (size < 2) return 0;
  const unsigned bits = kWidths[data[0] & 3];
  const unsigned channels = data[0] & 4 ? 2 : 1;
  const long ringMs = 16 + data[1];
  PCMWAVEFORMAT format{};
  format.wf.wFormatTag = WAVE_FORMAT_PCM;
  format.wf.nChannels = static_cast<WORD>(channels);
  format.wf.nSamplesPerSec = 8000;
  format.wf.nBlockAlign = static_cast<WORD>(channels * (bits / 8));
  format.wf.nAvgBytesPerSec = 8000u * format.wf.nBlockAlign;
  format.wBitsPerSample = static_cast<WORD>(bits);

  const std::string path = SuitePath("sivtrix.wav");
  std::remove(path.c_str());
  auto recorder = std::make_unique<TCIsdnWaveSave>();
  FUZZ_CHECK(recorder->OpenFile("sivtrix.wav") == 0, "the recording could not be opened");
  PCMWAVEFORMAT kept = format;
  recorder->PreProcessFile(&kept);
  RingOnly device(bits, channels, ringMs);
  AttachedProvider provider(format, recorder.get());
  provider.Attach(&device);
  const DWORD room = static_cast<DWORD>(device.GetBufferLength());
  const bool mixes = bits == 8 || bits == 16;

  Expected expected;
  bool paused = false;
  int nextHeader = 0;
  for (std::size_t at = 2; at + 3 <= size;) {
    const int kind = data[at] & 3;
    const std::size_t want = readU16(data + at + 1);
    at += 3;
    const std::size_t length = std::min(want, size - at);
    // Exactly the block's bytes on the heap: a read past them is caught.
    auto bytes = std::make_unique<char[]>(length ? length : 1);
    std::memcpy(bytes.get(), data + at, length);
    const std::string block(bytes.get(), length);
    at += length;

    switch (kind) {
      case 0: {
        WAVEHDR h;
        h.lpData = bytes.get();
        h.dwBufferLength = h.dwBytesRecorded = static_cast<DWORD>(length);
        const std::size_t waiting = recorder->RecordedWaiting();
        const int rc = recorder->ProcessOneBuffer(&h);
        FUZZ_CHECK(rc >= 0 && rc <= 3, "recorded buffer answered " + std::to_string(rc));
        if (paused) {
          FUZZ_CHECK(rc == 0 && recorder->RecordedWaiting() == waiting, "a paused recorder queued");
        } else if (waiting > TCIsdnWaveSave::kMaxWaiting) {
          FUZZ_CHECK(rc == 1, "a full recorded queue took a buffer");
        } else if (length > sivtrix::TCAudioBuffer::kBytes) {
          FUZZ_CHECK(rc == 2, "a recorded buffer above 2048 bytes answered " + std::to_string(rc));
        } else {
          FUZZ_CHECK(rc == 0, "a recorded buffer answered " + std::to_string(rc));
          expected.recorded.push_back(block);
          if (!expected.received.empty()) {
            if (mixes) {
              expected.samples += Mixed(expected.recorded.front(), expected.received.front(), bits);
              expected.written = true;
            }
            expected.recorded.pop_front();
            expected.received.pop_front();
          }
        }
        break;
      }
      case 1:
      case 2: {
        char* given = kind == 1 ? bytes.get() : nullptr;
        const std::size_t waiting = recorder->ReceivedWaiting();
        WAVEHDR* header = device.GetHeader(nextHeader);
        FUZZ_CHECK(provider.AddBuffer(given, static_cast<UINT16>(length)) == 0, "AddBuffer answered non-zero");
        const std::size_t played = given ? std::min<std::size_t>(length, room) : 0;
        FUZZ_CHECK(header && header->dwBytesRecorded == played, "a header holds another length than the block");
        FUZZ_CHECK(std::memcmp(header->lpData, bytes.get(), played) == 0, "a header holds other bytes");
        nextHeader = (nextHeader + 1) % device.GetMaxWaveHdrs();
        const std::size_t taken = given ? length : 0;
        const bool queued = recorder->ReceivedWaiting() == waiting + 1;
        if (paused || waiting > TCIsdnWaveSave::kMaxWaiting || taken > sivtrix::TCAudioBuffer::kBytes) {
          FUZZ_CHECK(!queued, "a received block was queued that should have been refused");
        } else {
          FUZZ_CHECK(queued, "a received block was refused");
          expected.received.push_back(given ? block : std::string());
        }
        break;
      }
      default:
        paused = !paused;
        recorder->Pause(paused ? 1 : 0);
        break;
    }
    FUZZ_CHECK(recorder->RecordedWaiting() <= TCIsdnWaveSave::kMaxWaiting + 1, "too many recorded buffers wait");
    FUZZ_CHECK(recorder->ReceivedWaiting() <= TCIsdnWaveSave::kMaxWaiting + 1, "too many received blocks wait");
    FUZZ_CHECK(recorder->RecordedWaiting() == expected.recorded.size(), "recorded queue differs from the pairing");
    FUZZ_CHECK(recorder->ReceivedWaiting() == expected.received.size(), "received queue differs from the pairing");
  }
  recorder->Pause(0);
  FUZZ_CHECK(recorder->PostProcessFile() == 0, "the recording's chunks could not be closed");
  FUZZ_CHECK(recorder->CloseFile() == 0, "the recording could not be closed");
  recorder.reset();

  const std::string file = Get(path);
  if (!expected.written) {
    FUZZ_CHECK(file.empty(), "a recording without a pair left a file of " + std::to_string(file.size()) + " bytes");
    return 0;
  }
  const std::size_t n = expected.samples.size();
  FUZZ_CHECK(file.size() == 44 + n + (n & 1), "the recording is " + std::to_string(file.size()) + " bytes");
  FUZZ_CHECK(readU32(file.data() + 4) == file.size() - 8, "the RIFF size is not the file's");
  FUZZ_CHECK(readU32(file.data() + 40) == n, "the data size is not the samples'");
  FUZZ_CHECK(file.compare(44, n, expected.samples) == 0, "the recording holds other samples than the pairs' mix");
  return 0;
}
