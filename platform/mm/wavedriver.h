// Wave drivers: the small interface behind waveIn/waveOut, and the list they are registered in and chosen from.
#pragma once

#include "platform/mm/mmsystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/*
 * The audio path:
 *
 *   TC_WaveIn / TC_WaveOut (window)  <-- MM_WIM_* / MM_WOM_* posted in the owner's task
 *        |  waveInAddBuffer / waveOutWrite                ^
 *        v                                                |
 *   wave device (wavedevice.cpp): handles, header queue, WHDR_* flags, notifications
 *        |  WaveStream::Submit / Run / Reset              ^  WaveBlockDone(handle, tag, bytes)
 *        v                                                |  (always on the scheduler's thread)
 *   driver: null | file  (paced by the session clock, a timer in the owner's task)
 *           portaudio    (a sound card thread that only copies, then RunOnSchedulerThread)
 */

namespace telva {

enum class WaveDirection { In, Out };

// A header's buffer as a driver sees it: the device layer's tag for it, and
// the bytes to fill (input) or to play (output).
struct WaveBlock {
  std::uint64_t tag = 0;
  char* data = nullptr;
  DWORD length = 0;
};

// A block taken back by a reset: how much of it was filled or played.
struct WaveBlockReturn {
  std::uint64_t tag = 0;
  DWORD bytes = 0;
};

// One open device of a driver. The device layer calls it only on the
// scheduler's thread; the stream reports finished blocks, in the order they
// were submitted, through WaveBlockDone.
class WaveStream {
 public:
  virtual ~WaveStream() = default;  // stops: afterwards no block is touched again
  virtual void Submit(const WaveBlock& block) = 0;
  // Input: recording on or off. Output: playing (restart) or paused.
  virtual void Run(bool run) = 0;
  // Stops and hands back every block still held, in order; from then on the
  // stream touches none of them. A broken driver may keep some.
  virtual std::vector<WaveBlockReturn> Reset() = 0;
  // Whether closing the device gets its close notification.
  virtual bool ReportsClose() const { return true; }
};

struct WaveOpenRequest {
  WaveDirection direction = WaveDirection::Out;
  UINT device = 0;  // 0 .. count - 1 (the mapper is device 0)
  PCMWAVEFORMAT format;
  WORD handle = 0;  // the device handle the stream reports for
  HWND window = 0;  // the callback window, or 0
};

class WaveDriver {
 public:
  virtual ~WaveDriver() = default;
  virtual const char* Name() const = 0;
  // Whether a device exists at all (a sound card for portaudio).
  virtual bool Present() { return true; }
  virtual UINT DeviceCount(WaveDirection direction) = 0;
  // MMSYSERR_NOERROR when the device can take the format.
  virtual MMRESULT Query(WaveDirection direction, UINT device, const PCMWAVEFORMAT& format) = 0;
  virtual MMRESULT Open(const WaveOpenRequest& request, std::unique_ptr<WaveStream>* stream) = 0;
};

// Drivers register themselves when the platform is loaded.
void RegisterWaveDriver(WaveDriver* driver);
WaveDriver* FindWaveDriver(std::string_view name);
std::vector<std::string> WaveDriverNames();

// The session's driver: the one named by key "wave" of section [drivers] in
// system.ini, else by env TELVA_WAVE_DRIVER; without either, portaudio when
// the clock is real and a sound device exists, else null (said once in the
// debugger output). Chosen at the first use in a session.
WaveDriver* SessionWaveDriver();
// Forgets the choice (a new session chooses again).
void ForgetWaveDriver();

// The settings section of a driver in system.ini: "wave.<name>".
std::string WaveDriverSection(const WaveDriver* driver);

// PCM of 8 or 16 bits, 1 or 2 channels, a rate from 1000 to 192000 per
// second, block align and byte rate as the other fields give them.
bool IsPlayablePcm(const PCMWAVEFORMAT& format);

// A stream's report that a block is full (input) or played (output); only
// on the scheduler's thread. A tag the device no longer holds is ignored.
void WaveBlockDone(WORD handle, std::uint64_t tag, DWORD bytes);

}  // namespace telva
