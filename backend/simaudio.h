// The simulation's audio path: the record filter that finds touch tones and silence, the notification object, and a device's set of audio objects.
#pragma once

#include "audio/plugins.h"
#include "backend/silence.h"
#include "tones/dtmf.h"

#include <memory>
#include <string>
#include <vector>

class TC_WaveIn;
class TC_WaveLoad;
class TC_WaveOut;
class TC_WaveSave;
class TWindow;

// Abstract pair of detectors run over each recorded buffer.
class TCIsdnFilterBase {
 public:
  virtual ~TCIsdnFilterBase() = default;
  virtual INT16 Calculate(char* data, DWORD length) = 0;
  virtual void Reset() = 0;
};

// Touch tones and silence: each found one is posted to the notify window.
// The line's buffers are long (one second); the touch-tone detector gets
// the sound in slices short enough to tell one key press from the next:
// 30 ms of sound every 15 ms, the stream running on across buffers.
class TCIsdnEOSFilter : public TCIsdnFilterBase {
 public:
  static constexpr DWORD kSliceMs = 30;
  static constexpr DWORD kSliceStepMs = 15;

  TCIsdnEOSFilter(HWND notify, const char* silenceMessage, const char* touchToneMessage, DWORD fragmentSize,
                  const PCMWAVEFORMAT& format);
  ~TCIsdnEOSFilter() override;

  // 0, or 2 when the buffer was longer than the fragment.
  INT16 Calculate(char* data, DWORD length) override;
  void Reset() override;

  bool TouchTonesAccepted() const { return dtmfOk_; }
  const TCCalcEOS* SilenceDetector() const { return eos_.get(); }
  DWORD SliceBytes() const { return static_cast<DWORD>(slice_.size()); }

 private:
  // Runs the touch-tone detector over every slice the buffer completes.
  void FindTouchTones(const char* data, DWORD length);
  void PostTouchTone(int key);

  PCMWAVEFORMAT format_;
  HWND notify_;
  std::string silenceMessage_;
  std::unique_ptr<TCCalcEOS> eos_;
  std::string touchToneMessage_;
  std::unique_ptr<TCCalcDTMF> dtmf_;
  bool dtmfOk_ = false;
  DWORD fragment_;           // longest buffer taken, bytes
  std::vector<char> slice_;  // the slice being filled
  DWORD sliceFill_ = 0;      // bytes of it filled so far
  DWORD sliceStep_ = 0;      // bytes from one slice to the next
};

// The record filter of the simulated line: every buffer to the detectors,
// and to the recogniser while the speech feed is on.
class TCDispatchFilter : public TC_RecordFilter {
 public:
  static constexpr int kFilterId = 1204;

  TCDispatchFilter(HWND notify, DWORD fragmentSize, const PCMWAVEFORMAT& format);
  ~TCDispatchFilter() override;
  int Start() override { return 0; }
  int Calculate(WAVEHDR* header) override;
  int Cleanup() override { return 0; }
  int GetFilterId() override { return kFilterId; }

  TCIsdnEOSFilter* Detectors() const { return filter_.get(); }

 private:
  std::unique_ptr<TCIsdnEOSFilter> filter_;
};

// Turns the close of a recording or a playback into the line events.
class TCWaveUcb : public TC_AuralonCallBackObj {
 public:
  void WimClosed(TC_WaveFileInfo* info) override;
  void WomClosed(TC_WaveFileInfo* info) override;

  INT16 device = 0;  // whose notify window hears the events
};

// The audio objects of one open device, in the order they are deleted.
struct TSimAudio {
  // Made on the simulation window, which must outlive the set.
  TSimAudio(TWindow* window, HWND notify, int device, const PCMWAVEFORMAT& format);
  ~TSimAudio();
  TSimAudio(const TSimAudio&) = delete;
  TSimAudio& operator=(const TSimAudio&) = delete;

  // The ids the start messages answer: the devices' windows, never 0.
  DWORD RecordingId() const;
  DWORD PlaybackId() const;

  PCMWAVEFORMAT format;
  std::unique_ptr<TCDispatchFilter> filter;
  std::unique_ptr<TCWaveUcb> waveUcb;
  std::unique_ptr<TC_WaveLoad> waveLoad;
  std::unique_ptr<TC_WaveSave> waveSave;
  std::unique_ptr<TC_WaveOut> waveOut;
  std::unique_ptr<TC_WaveIn> waveIn;
};
