// ISDN call-audio adapters: the dispatch filter, the provider of received blocks, and the recorder that mixes both directions.
#include "tones/sivtrix.h"

#include "audio/waveout.h"
#include "line/kabloer.h"
#include "platform/kernel/bytes.h"
#include "trace/zorb.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace sivtrix {

namespace {

constexpr BYTE kToggleFlip = 255;  // each direction's toggle goes 0, 255, 0, ...
constexpr BYTE kSilence8 = 0x80;   // an unsigned 8-bit sample at rest

}  // namespace

// --- TCIsdnWaveSave ------------------------------------------------------------

TCIsdnWaveSave::TCIsdnWaveSave() : trace(std::make_unique<TC_Zorbal>("IsdnWaveSave")) { Trace("DeQs Created"); }

TCIsdnWaveSave::~TCIsdnWaveSave() {
  recorded.clear();
  received.clear();
  Trace("DeQs deleted");
}

void TCIsdnWaveSave::Trace(const char* text) { trace->Write(text); }

std::unique_ptr<TCAudioBuffer> TCIsdnWaveSave::NewBuffer(const char* data, DWORD length, BYTE toggle) {
  std::unique_ptr<TCAudioBuffer> buffer(new (std::nothrow) TCAudioBuffer);
  if (!buffer) return nullptr;
  if (data && length) std::memcpy(buffer->data, data, length);
  buffer->length = data ? length : 0;
  buffer->toggle = toggle;
  return buffer;
}

int TCIsdnWaveSave::PreProcessFile(PCMWAVEFORMAT* format) {
  int rc = TC_WaveSave::PreProcessFile(format);
  if (format) waveFormat = *format;
  // The toggles are this recording's: a recording that ended out of step
  // leaves nothing that would keep the next one from pairing.
  recorded.clear();
  received.clear();
  recordedToggle = receivedToggle = 0;
  if (waveFormat.wBitsPerSample != 8 && waveFormat.wBitsPerSample != 16)
    trace->Printf("PreProcessFile: %i bits per sample are not mixed", static_cast<int>(waveFormat.wBitsPerSample));
  return rc;
}

int TCIsdnWaveSave::ProcessOneBuffer(WAVEHDR* header) {
  if (pauseFlag || !header) return 0;
  if (recorded.size() > kMaxWaiting) return 1;
  if (header->dwBytesRecorded > TCAudioBuffer::kBytes) return 2;
  std::unique_ptr<TCAudioBuffer> buffer = NewBuffer(header->lpData, header->dwBytesRecorded, recordedToggle);
  if (!buffer) return 3;
  recorded.push_back(std::move(buffer));

  int rc = 0;
  if (!received.empty() && recorded.front()->toggle == received.front()->toggle) {
    std::unique_ptr<TCAudioBuffer> mine = std::move(recorded.front());
    recorded.pop_front();
    std::unique_ptr<TCAudioBuffer> theirs = std::move(received.front());
    received.pop_front();
    rc = SaveBuffer(Mix(mine.get(), theirs.get()));
  }
  recordedToggle ^= kToggleFlip;
  return rc;
}

int TCIsdnWaveSave::ProcessAdditionalBuffer(char* data, DWORD length) {
  if (pauseFlag || received.size() > kMaxWaiting) return 1;
  if (data && length > TCAudioBuffer::kBytes) return 3;
  std::unique_ptr<TCAudioBuffer> buffer = NewBuffer(data, length, receivedToggle);
  if (!buffer) return 2;
  received.push_back(std::move(buffer));
  // Pairs are mixed only when a recorded buffer arrives.
  receivedToggle ^= kToggleFlip;
  return 0;
}

TCAudioBuffer* TCIsdnWaveSave::Mix(TCAudioBuffer* a, TCAudioBuffer* b) {
  if (!a || !b) return nullptr;
  const DWORD length = std::min(a->length, TCAudioBuffer::kBytes);
  // Only b's own bytes are read: a shorter b ends in silence.
  const DWORD theirs = std::min(b->length, TCAudioBuffer::kBytes);
  switch (waveFormat.wBitsPerSample) {
    case 8:
      for (DWORD i = 0; i < length; ++i) {
        const unsigned x = static_cast<unsigned char>(a->data[i]);
        const unsigned y = i < theirs ? static_cast<unsigned char>(b->data[i]) : kSilence8;
        a->data[i] = static_cast<char>((x + y) / 2);
      }
      return a;
    case 16:
      for (DWORD i = 0; i + 1 < length; i += 2) {
        const std::int32_t x = readI16(a->data + i);
        const std::int32_t y = i + 1 < theirs ? readI16(b->data + i) : 0;
        writeI16(a->data + i, static_cast<std::int16_t>((x + y) / 2));
      }
      return a;
    default:
      return nullptr;
  }
}

int TCIsdnWaveSave::SaveBuffer(TCAudioBuffer* buffer) {
  if (pauseFlag || !buffer) return 0;
  // The writer's own store: it marks the file written (so that it is kept at
  // the close) and stops storing after a failed write.
  WAVEHDR header;
  header.lpData = buffer->data;
  header.dwBufferLength = TCAudioBuffer::kBytes;
  header.dwBytesRecorded = buffer->length;
  return TC_WaveSave::ProcessOneBuffer(&header);
}

// --- TCIsdnBufferProvider ------------------------------------------------------

TCIsdnBufferProvider::TCIsdnBufferProvider(const PCMWAVEFORMAT& format, TCIsdnWaveSave* recorder)
    : waveFormat(format), recorder(recorder) {}

int TCIsdnBufferProvider::GetWaveFormat(PCMWAVEFORMAT* format) {
  if (format) *format = waveFormat;
  return 0;
}

int TCIsdnBufferProvider::Start() {
  nextHeader = 0;
  return 0;
}

int TCIsdnBufferProvider::Done(WAVEHDR*) { return 0; }
int TCIsdnBufferProvider::Closed() { return 0; }

int TCIsdnBufferProvider::AddBuffer(char* data, UINT16 length) {
  if (!data) length = 0;
  if (waveOut) {
    const UINT16 headers = GetMaxWaveHdrs();
    WAVEHDR* header = headers ? GetHeader(nextHeader % headers) : nullptr;
    // Headers come back in the order they were written: the next one is
    // free once the driver has handed it back (or never had it).
    const bool back = header && (header->dwFlags & WHDR_PREPARED) && !(header->dwFlags & WHDR_INQUEUE);
    if (back) {
      const DWORD room = static_cast<DWORD>(std::max<LONG>(waveOut->GetBufferLength(), 0));
      const DWORD take = std::min<DWORD>(length, room);
      if (take) std::memcpy(header->lpData, data, take);
      header->dwBytesRecorded = take;
      PutBuffer(header);
      nextHeader = static_cast<INT16>((nextHeader + 1) % headers);
    }
  }
  if (recorder) recorder->ProcessAdditionalBuffer(data, length);
  return 0;
}

// --- TCDispatchFilter ----------------------------------------------------------

TCDispatchFilter::TCDispatchFilter(TC_Kabloer* layer) : layer(layer) {}

int TCDispatchFilter::Calculate(WAVEHDR* header) {
  if (!header) return 0;
  if (!layer) return 1;
  return layer->PutData(header->lpData, static_cast<unsigned short>(header->dwBytesRecorded & 0xFFFF)) ? 1 : 0;
}

}  // namespace sivtrix
