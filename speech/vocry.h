// The speech front-end: its start, end and sound feed, and the hidden window that drives the recogniser for a client.
#pragma once

#include "platform/mm/mmsystem.h"
#include "platform/owl/window.h"

#include <string>

extern "C" {
// The recogniser window for the client (0 when none could be started or one runs already).
HWND INITASR(HWND client, INT16 language, LPCSTR iniFile);
INT16 DONEASR();
// 0 when the recogniser took the buffer, -1 otherwise.
INT16 ADDWAVEBUFFER(char* data, DWORD length);
}

class TCAsrWnd : public TWindow {
 public:
  TCAsrWnd();
  ~TCAsrWnd() override;

  INT16 Init();
  INT16 Done();
  int OpenAcq(const PCMWAVEFORMAT& format);
  int CloseAcq();
  INT16 AddWaveBuffer(char* data, DWORD length);
  int GetAsrIniParams();
  int SetAsrParams();

  // The parameters as read (tests look at them).
  struct TParams {
    INT16 acceptance = 1000, sensitivity = -1000, accuracy = 400, rejection = 50, garbage = 50, timeOut = 4,
          tsCount = 1000;
    int minConfidence = 5000;
  };
  const TParams& Params() const { return params_; }
  const PCMWAVEFORMAT& Format() const { return format_; }

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  LRESULT EvTimer(WPARAM, LPARAM);
  LRESULT AsrError(WPARAM, LPARAM);
  LRESULT AsrState(WPARAM, LPARAM);
  LRESULT AsrNotify(WPARAM, LPARAM);
  LRESULT AsrProgress(WPARAM, LPARAM);
  LRESULT StartAsr(WPARAM, LPARAM);
  LRESULT StopAsr(WPARAM, LPARAM);
  LRESULT BreakAsr(WPARAM, LPARAM);
  LRESULT GetWords(WPARAM, LPARAM);
  LRESULT SetWords(WPARAM, LPARAM);
  LRESULT ReturnWord(WPARAM, LPARAM);

  void SendNotify(LPARAM record);

  UINT16 recogniser_ = 0;
  UINT idError_ = 0, idHwnd_ = 0, idNotify_ = 0, idLevel_ = 0, idState_ = 0;
  TParams params_;
  PCMWAVEFORMAT format_{};
  bool acqOpen_ = false;

  DECLARE_RESPONSE_TABLE(TCAsrWnd);
};

// The recogniser window while the front-end runs (tests).
TCAsrWnd* VocryWindow();
