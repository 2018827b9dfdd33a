// A wave stream paced by the session clock: what the null and file drivers share (platform-internal).
#pragma once

#include "platform/mm/wavedriver.h"

#include <deque>

namespace telva {

// How a clock-paced driver misbehaves when its settings ask it to (tests of
// the devices' safety timers): keys of the driver's system.ini section.
struct WaveFaults {
  bool refuseOpen = false;     // "RefuseOpen": every open is refused (the device is in use)
  bool keepHeaders = false;    // "KeepHeaders": from the first reset on, no header comes back at all
  bool noCloseNotice = false;  // "NoCloseNotice": closing sends no close notification
  static WaveFaults Read(const WaveDriver* driver);
};

// A block is done when its duration has passed on NowMs() since the one
// before it: a hidden window of the opening task keeps a timer for the next
// completion, so under the virtual clock blocks finish as the clock moves.
// Without buffers the stream waits: nothing recorded is lost and playback
// resumes where it stopped.
class PacedStream : public WaveStream {
 public:
  PacedStream(const WaveOpenRequest& request, const WaveFaults& faults);
  ~PacedStream() override;

  void Submit(const WaveBlock& block) override;
  void Run(bool run) override;
  std::vector<WaveBlockReturn> Reset() override;
  bool ReportsClose() const override { return !faults_.noCloseNotice; }

 protected:
  // Input: fills n bytes with what the line brings; answers the bytes given.
  virtual DWORD Produce(char* dst, DWORD n) = 0;
  // Input: the bytes still to come, UINT64_MAX when the line never ends.
  virtual std::uint64_t InputLeft() const { return UINT64_MAX; }
  // Output: n bytes have been played.
  virtual void Consume(const char* src, DWORD n) = 0;

  const PCMWAVEFORMAT& Format() const { return format_; }

 private:
  static LRESULT CALLBACK ClockProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  std::uint64_t Position(std::uint64_t now) const;
  // The bytes the head block will hold when it is done.
  DWORD HeadTarget() const;
  void Advance();
  void Schedule();

  WaveDirection direction_;
  WORD handle_;
  PCMWAVEFORMAT format_;
  WaveFaults faults_;
  HWND clock_ = 0;
  std::deque<WaveBlock> queue_;
  std::uint64_t queuedBytes_ = 0;
  bool running_;
  std::uint64_t anchorMs_ = 0;   // when the position was anchorPos_
  std::uint64_t anchorPos_ = 0;  // bytes since the start of the stream
  std::uint64_t donePos_ = 0;    // where the head block begins
  bool stuck_ = false;           // a broken driver after its first reset
};

}  // namespace telva
