// The portaudio wave driver: the sound card; its thread only copies samples and hands completions to the session.
#include "platform/kernel/session.h"
#include "platform/mm/wavedriver.h"

#include <portaudio.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

namespace telva {
namespace {

// Plays and records through the default sound card: submitted blocks wait in a queue, and the
// card's callback copies samples between the head block and the card's buffer. CardDriver answers
// the device questions and opens a CardStream, which starts the card at once and from then on
// shares its queue, head position and running flag with the card's thread under one lock. An
// output runs from the open, while an input drops what the card delivers until Run(true). Finished
// blocks are collected under the lock and reported through RunOnSchedulerThread once it is
// released.
bool Initialised() {
  static std::once_flag once;
  static bool ok = false;
  // Tried once per process: a failure is remembered, and later calls answer false without trying
  // again.
  std::call_once(once, [] { ok = Pa_Initialize() == paNoError; });
  return ok;
}

// A library that did not start and a missing device both give paNoDevice, so callers test one
// value.
PaDeviceIndex DefaultDevice(WaveDirection direction) {
  if (!Initialised()) return paNoDevice;
  return direction == WaveDirection::In ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice();
}

// Query and Open both build their parameters here, so a format is asked about exactly as it would
// be opened. On false, *p is untouched.
bool Parameters(WaveDirection direction, const PCMWAVEFORMAT& format, PaStreamParameters* p) {
  PaDeviceIndex device = DefaultDevice(direction);
  const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
  if (!info) return false;
  *p = PaStreamParameters{};
  p->device = device;
  p->channelCount = format.wf.nChannels;
  p->sampleFormat = format.wBitsPerSample == 8 ? paUInt8 : paInt16;
  p->suggestedLatency =
      direction == WaveDirection::In ? info->defaultLowInputLatency : info->defaultLowOutputLatency;
  return true;
}

class CardStream : public WaveStream {
 public:
  CardStream(const WaveOpenRequest& request)
      : direction_(request.direction),
        handle_(request.handle),
        frameBytes_(request.format.wf.nBlockAlign),
        silence_(request.format.wBitsPerSample == 8 ? 0x80 : 0x00),
        running_(request.direction == WaveDirection::Out) {}

  ~CardStream() override {
    if (stream_) {
      // After the close the card's thread calls no more.
      Pa_AbortStream(stream_);
      Pa_CloseStream(stream_);
    }
  }

  // On failure the caller drops the object, and the destructor closes whatever stream_ still
  // holds.
  MMRESULT Open(const PCMWAVEFORMAT& format) {
    PaStreamParameters p;
    if (!Parameters(direction_, format, &p)) return MMSYSERR_NOTENABLED;
    bool in = direction_ == WaveDirection::In;
    PaError rc = Pa_OpenStream(&stream_, in ? &p : nullptr, in ? nullptr : &p, format.wf.nSamplesPerSec,
                               paFramesPerBufferUnspecified, paNoFlag, &CardStream::Callback, this);
    if (rc != paNoError) {
      // Nothing was opened, so the destructor must find no stream to close.
      stream_ = nullptr;
      return rc == paSampleFormatNotSupported || rc == paInvalidSampleRate ? WAVERR_BADFORMAT
                                                                           : MMSYSERR_ALLOCATED;
    }
    if (Pa_StartStream(stream_) != paNoError) return MMSYSERR_NOTENABLED;
    return MMSYSERR_NOERROR;
  }

  void Submit(const WaveBlock& block) override {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back(block);
  }

  // A pause keeps the queue and headDone_, so the head block resumes at the byte where it stopped.
  void Run(bool run) override {
    std::lock_guard<std::mutex> guard(lock_);
    running_ = run;
  }

  // With three blocks of 4000 bytes and 1000 done in the first, the answers are 1000, 0 and 0.
  // Blocks that Copy has already finished are not among them.
  std::vector<WaveBlockReturn> Reset() override {
    // Under the lock the card's thread is not inside a block; after it, it finds none.
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<WaveBlockReturn> back;
    for (std::size_t i = 0; i < queue_.size(); ++i)
      back.push_back(WaveBlockReturn{queue_[i].tag, i == 0 ? headDone_ : 0});
    queue_.clear();
    headDone_ = 0;
    return back;
  }

 private:
  static int Callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* user) {
    // The card counts frames, Copy counts bytes: 256 frames of 16-bit stereo, 4 bytes each, make
    // 1024.
    static_cast<CardStream*>(user)->Copy(static_cast<const char*>(input), static_cast<char*>(output),
                                         frames * static_cast<unsigned long>(static_cast<CardStream*>(user)->frameBytes_));
    return paContinue;
  }

  // On the card's thread: samples into or out of the head blocks, nothing else.
  void Copy(const char* in, char* out, std::size_t bytes) {
    // A fixed array spares the card's thread an allocation; after 16 finished blocks the loop
    // stops for this call.
    constexpr std::size_t kMaxDone = 16;
    WaveBlockReturn done[kMaxDone];
    std::size_t doneCount = 0;
    {
      std::lock_guard<std::mutex> guard(lock_);
      std::size_t at = 0;
      while (running_ && at < bytes && !queue_.empty() && doneCount < kMaxDone) {
        WaveBlock& head = queue_.front();
        // If 1024 bytes are wanted and 500 remain in the head, those 500 finish it and the next
        // block supplies 524. A block of length zero finishes with nothing copied.
        std::size_t n = std::min<std::size_t>(bytes - at, head.length - headDone_);
        if (in) std::memcpy(head.data + headDone_, in + at, n);
        else std::memcpy(out + at, head.data + headDone_, n);
        at += n;
        headDone_ += static_cast<DWORD>(n);
        if (headDone_ == head.length) {
          done[doneCount++] = WaveBlockReturn{head.tag, head.length};
          queue_.pop_front();
          headDone_ = 0;
        }
      }
      // The card plays whatever is in its buffer, so a pause, an empty queue or a short last block
      // must be filled up with silence.
      if (out && at < bytes) std::memset(out + at, silence_, bytes - at);
    }
    for (std::size_t i = 0; i < doneCount; ++i) {
      WORD handle = handle_;
      WaveBlockReturn r = done[i];
      // The handle and result are captured by value, so the call does not depend on this stream
      // still existing.
      RunOnSchedulerThread([handle, r] { WaveBlockDone(handle, r.tag, r.bytes); });
    }
  }

  WaveDirection direction_;
  WORD handle_;
  int frameBytes_;
  int silence_;
  PaStream* stream_ = nullptr;
  std::mutex lock_;
  std::deque<WaveBlock> queue_;  // under lock_
  DWORD headDone_ = 0;           // under lock_: bytes of the head block filled or played
  bool running_;                 // under lock_
};

class CardDriver : public WaveDriver {
 public:
  CardDriver() { RegisterWaveDriver(this); }
  const char* Name() const override { return "portaudio"; }
  bool Present() override {
    // One direction is enough: a machine with only an input still has the driver.
    return DefaultDevice(WaveDirection::Out) != paNoDevice || DefaultDevice(WaveDirection::In) != paNoDevice;
  }
  UINT DeviceCount(WaveDirection direction) override { return DefaultDevice(direction) != paNoDevice ? 1 : 0; }
  MMRESULT Query(WaveDirection direction, UINT, const PCMWAVEFORMAT& format) override {
    PaStreamParameters p;
    if (!Parameters(direction, format, &p)) return MMSYSERR_NOTENABLED;
    bool in = direction == WaveDirection::In;
    return Pa_IsFormatSupported(in ? &p : nullptr, in ? nullptr : &p, format.wf.nSamplesPerSec) ==
                   paFormatIsSupported
               ? MMSYSERR_NOERROR
               : WAVERR_BADFORMAT;
  }
  MMRESULT Open(const WaveOpenRequest& request, std::unique_ptr<WaveStream>* stream) override {
    // The stream reaches the caller only once it is running; on an error it is destroyed here and
    // *stream stays as it was.
    auto s = std::make_unique<CardStream>(request);
    MMRESULT rc = s->Open(request.format);
    if (rc != MMSYSERR_NOERROR) return rc;
    *stream = std::move(s);
    return MMSYSERR_NOERROR;
  }
};

CardDriver g_card;

}  // namespace
}  // namespace telva
