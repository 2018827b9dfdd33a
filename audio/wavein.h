// Wave input device: records through the driver and hands every filled buffer to the sink, the filter and the file.
#pragma once

#include "audio/sonadepo.h"
#include "platform/owl/window.h"

class TC_WaveIn : public TC_Sonadepo, public TWindow {
 public:
  static constexpr UINT kSafetyTimer = 101;
  static constexpr UINT kSafetyMs = 2500;

  TC_WaveIn(TWindow* parent, int bits, long samplesPerSecond, int channels, long bufferMilliseconds,
            UINT16 formatTag);

  int PrepareHeader(WAVEHDR* header) override;
  int UnprepareHeader(WAVEHDR* header) override;
  int PutBuffer(WAVEHDR* header) override;
  int Close() override;
  ~TC_WaveIn() override;
  // 0 the driver accepted the open, 1 already in use, 2 the driver refused.
  int Start(UINT device) override;
  int Stop() override;
  int IsBusy() override { return hWaveIn != 0; }
  virtual LRESULT WimOpen(WPARAM wParam, LPARAM lParam);
  virtual LRESULT WimData(WPARAM wParam, LPARAM lParam);
  virtual LRESULT WimClose(WPARAM wParam, LPARAM lParam);
  // 0 installed (or removed), -1 the sink refused the format and is dropped.
  virtual int InstallDataSink(TCDataSink* sink);

  void EvTimer(UINT id);

 protected:
  LRESULT EvTimerMessage(WPARAM wParam, LPARAM lParam);

  HWAVEIN hWaveIn = 0;
  TCDataSink* dataSink = nullptr;
  UINT safetyTimer = 0;
  // Set by Close until the close notice has been served: a new start waits for it.
  bool closing = false;

  DECLARE_RESPONSE_TABLE(TC_WaveIn);
};
