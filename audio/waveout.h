// Wave output device: plays a file object's or a provider's buffers, sees the end of the data, drains and closes.
#pragma once

#include "audio/sonadepo.h"
#include "platform/owl/window.h"

class TC_WaveOut : public TC_Sonadepo, public TWindow {
 public:
  static constexpr UINT kDrainTimer = 102;  // "TID_WAVEOUTCLOSE"
  static constexpr UINT kCloseTimer = 103;  // "TID_WOMCLOSE"
  static constexpr UINT kSafetyMs = 2500;

  TC_WaveOut(TWindow* parent, int bits, long samplesPerSecond, int channels, long bufferMilliseconds,
             UINT16 formatTag);

  int PrepareHeader(WAVEHDR* header) override;
  int UnprepareHeader(WAVEHDR* header) override;
  // Plays the header's recorded bytes.
  int PutBuffer(WAVEHDR* header) override;
  int Close() override;
  ~TC_WaveOut() override;
  // 0 the driver accepted the open, 1 already in use, 2 the driver refused.
  int Start(UINT device) override;
  int Stop() override;
  int IsBusy() override { return hWaveOut != 0; }
  virtual LRESULT WomOpen(WPARAM wParam, LPARAM lParam);
  virtual LRESULT WomDone(WPARAM wParam, LPARAM lParam);
  virtual LRESULT WomClose(WPARAM wParam, LPARAM lParam);
  int ShutDown();

  void EvTimer(UINT id);

 protected:
  LRESULT EvTimerMessage(WPARAM wParam, LPARAM lParam);
  void KillDrainTimer();
  void KillCloseTimer();

  HWAVEOUT hWaveOut = 0;
  UINT drainTimer = 0;
  UINT closeTimer = 0;
  INT16 moreWaveIO = 0;
  // Set by Close until the close (the driver's or timer 103's) has been served.
  bool closing = false;

  DECLARE_RESPONSE_TABLE(TC_WaveOut);
};
