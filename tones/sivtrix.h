// ISDN call-audio adapters: the audio of a digital call between the line layer and the sound card, both directions mixed into one recording.
#pragma once

#include "audio/plugins.h"
#include "audio/wavefile.h"
#include "platform/owl/xmsg.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

class TC_Kabloer;
class TC_Zorbal;

/*
 * A call as the adapters carry it:
 *
 *   sound card in --> TC_WaveIn --TCDispatchFilter::Calculate--> TC_Kabloer::PutData --> line
 *                        |
 *                        +--ProcessOneBuffer--> TCIsdnWaveSave  recorded queue --+
 *                                                                                 +--> Mix --> wave file
 *   line --cbDataReceived--> TCIsdnBufferProvider::AddBuffer --> received queue --+
 *                                   |
 *                                   +--PutBuffer--> TC_WaveOut --> sound card out
 *
 * The recorder pairs the n-th recorded buffer with the n-th received block:
 * each direction's buffers carry 0, 255, 0, ... and a pair is mixed, when a
 * recorded buffer arrives, only while the two oldest carry the same value.
 * The names live in a namespace: the simulated backend has a dispatch filter
 * of its own, and both libraries can be in one program.
 */
namespace sivtrix {

// One queued block of one direction.
class TCAudioBuffer {
 public:
  static constexpr DWORD kBytes = 2048;

  char data[kBytes];
  DWORD length = 0;
  INT16 toggle = -1;  // the direction's toggle when it was queued
};

// The file object of the wave input: queues both directions, mixes each pair and writes it.
class TCIsdnWaveSave : public TC_WaveSave {
 public:
  // A direction that holds more waiting buffers than this refuses the next one.
  static constexpr std::size_t kMaxWaiting = 4;

  TCIsdnWaveSave();
  ~TCIsdnWaveSave() override;

  // The writer's header, then a copy of the format the pairs are mixed in.
  // A new recording starts with both directions in step: queues empty,
  // toggles 0.
  int PreProcessFile(PCMWAVEFORMAT* format) override;
  // A recorded buffer: 0 stored (a pair, when one was written, gives
  // SaveBuffer's answer), 1 the recorded queue is full, 2 longer than
  // TCAudioBuffer::kBytes, 3 no memory.
  int ProcessOneBuffer(WAVEHDR* header) override;
  // A block received from the line: 0 queued, 1 paused or the received
  // queue is full, 3 longer than TCAudioBuffer::kBytes, 2 no memory. A null
  // block counts as an empty one.
  virtual int ProcessAdditionalBuffer(char* data, DWORD length);

  // Mixes b into a over a's length (past b's end b is silence); a, or null
  // when the width is neither 8 nor 16 bits or a block is missing.
  TCAudioBuffer* Mix(TCAudioBuffer* a, TCAudioBuffer* b);
  // 0 written or skipped (paused, no buffer), 1 write error, 2 short write.
  int SaveBuffer(TCAudioBuffer* buffer);

  std::size_t RecordedWaiting() const { return recorded.size(); }
  std::size_t ReceivedWaiting() const { return received.size(); }

 private:
  using TCAudioQueue = std::deque<std::unique_ptr<TCAudioBuffer>>;
  // A new buffer holding the block, or null when there is no memory.
  static std::unique_ptr<TCAudioBuffer> NewBuffer(const char* data, DWORD length, BYTE toggle);
  void Trace(const char* text);

  TCAudioQueue recorded;
  TCAudioQueue received;
  PCMWAVEFORMAT waveFormat{};
  BYTE recordedToggle = 0;
  BYTE receivedToggle = 0;
  std::unique_ptr<TC_Zorbal> trace;
};

// The provider of the wave output: plays every block received from the line and hands it to the recorder.
class TCIsdnBufferProvider : public TC_BufferProvider {
 public:
  // The recorder may be null: the blocks are only played.
  TCIsdnBufferProvider(const PCMWAVEFORMAT& format, TCIsdnWaveSave* recorder);

  int GetWaveFormat(PCMWAVEFORMAT* format) override;
  int Start() override;
  int Done(WAVEHDR* header) override;
  int Closed() override;

  // One block from the line; answers 0. It is played when the next header of
  // the ring is back from the driver (a block faster than the playback is not
  // played), cut to the device's buffer length.
  int AddBuffer(char* data, UINT16 length);

 private:
  INT16 nextHeader = 0;
  PCMWAVEFORMAT waveFormat;
  TCIsdnWaveSave* recorder;
};

// The record filter of the wave input: sends every recorded buffer to the line.
class TCDispatchFilter : public TC_RecordFilter {
 public:
  static constexpr int kFilterId = 4321;

  explicit TCDispatchFilter(TC_Kabloer* layer);

  int Start() override { return 0; }
  int Cleanup() override { return 0; }
  int SetRecordParms(const PCMWAVEFORMAT*) override { return 0; }  // any format goes to the line
  int GetFilterId() override { return kFilterId; }
  // 1 when the line layer refused the data, else 0.
  int Calculate(WAVEHDR* header) override;

 private:
  TC_Kabloer* layer;
};

// The provider's exception; nothing in the library throws it.
class TCXIsdnBufferProvider : public xmsg {
 public:
  explicit TCXIsdnBufferProvider(const std::string& message) : xmsg(message) {}
  TCXIsdnBufferProvider(const TCXIsdnBufferProvider&) = default;
  ~TCXIsdnBufferProvider() override = default;

  // A copy made with new, which the caller deletes.
  TCXIsdnBufferProvider* Clone() const { return new TCXIsdnBufferProvider(*this); }
  [[noreturn]] void Throw() const { throw *this; }
};

}  // namespace sivtrix
