// The line layer test program: a line layer client whose menu calls every operation and reports each answer.
#pragma once

#include "line/kabloer.h"
#include "speech/asrresult.h"
#include "platform/owl/window.h"

#include <memory>

// Declares a window that is itself the line layer's client: menu commands and registered speech
// messages arrive through its response table, and each handler calls an inherited line operation
// and reports the answer in a trace or a message box. Ids and handles from a start or init call
// are kept as members for the matching stop or done call, so the start has to come first. The
// trace exists only from SetupWindow on.
class TC_Zorbal;

// Menu commands of "COMMANDS".
namespace vemra {
// The menu tables and the response table share these numbers, so a change here reaches both. Line
// commands run from 201 to 225 with 211 left free; wave and speech commands start at 301.
enum : UINT {
  CM_OPEN = 201, CM_CLOSE = 202, CM_DIAL = 203, CM_HOOKON = 204, CM_HOOKOFF = 205, CM_RESET = 206,
  CM_ENABLEFASTDIALING = 207, CM_SETDIALMODE = 208, CM_ENABLEMUTE = 209, CM_ENABLESPEAKER = 210,
  CM_SETSPEAKERVOLUME = 212, CM_GETDIALMODE = 213, CM_GETHOOKSTATE = 214, CM_GETHANDSETHOOKSTATE = 215,
  CM_GETSPEAKERSTATE = 216, CM_GETSPEAKERVOLUME = 217, CM_GETBLASTERSTATE = 218, CM_GETFASTDIALING = 219,
  CM_GETMUTESTATE = 220, CM_SENDDTMF = 221, CM_GETCANDETECT = 222, CM_ENABLEBLASTERIN = 223,
  CM_ENABLEBLASTEROUT = 224, CM_HARDWARESETUP = 225,
  CM_STARTRECORDING = 301, CM_PAUSERECORDING = 302, CM_STOPRECORDING = 303, CM_STARTPLAYING = 304,
  CM_STOPPLAYING = 305, CM_ASRINIT = 306, CM_ASRDONE = 307, CM_ASROPENACQ = 308, CM_ASRCLOSEACQ = 309,
  CM_ASRSTART = 310, CM_ASRSTOP = 311,
};
}  // namespace vemra


class TMyLineWindow : public TC_Kabloer {
 public:
  explicit TMyLineWindow(TModule* module);
  ~TMyLineWindow() override;

  void cbCallerId(const char* number) override;

 protected:
  void SetupWindow() override;

 private:
  void CmOpen();
  void CmClose();
  void CmDial();
  void CmHookOn();
  void CmHookOff();
  void CmReset();
  void CmSendDtmf();
  void CmEnableFastDialing();
  void CmSetDialMode();
  void CmEnableMute();
  void CmEnableSpeaker();
  void CmEnableBlasterIn();
  void CmEnableBlasterOut();
  void CmSetSpeakerVolume();
  void CmHardwareSetup();
  void CmGetDialMode();
  void CmGetHookState();
  void CmGetHandSetHookState();
  void CmGetSpeakerState();
  void CmGetSpeakerVolume();
  void CmGetBlasterState();
  void CmGetFastDialing();
  void CmGetMuteState();
  void CmGetCanDetect();
  void CmStartRecording();
  void CmPauseRecording() {}
  void CmStopRecording();
  void CmStartPlaying();
  void CmStopPlaying();
  void CmAsrInit();
  void CmAsrDone();
  void CmAsrOpenAcq();
  void CmAsrCloseAcq();
  void CmAsrStart();
  void CmAsrStop();
  LRESULT RmAsrReceiveServerHWnd(WPARAM w, LPARAM l);
  LRESULT RmAsrNotify(WPARAM w, LPARAM l);
  LRESULT RmAsrState(WPARAM w, LPARAM l);

  // Drops the text while there is no trace object.
  void Trace(const char* text);
  void Box(const char* text) const;
  // Yes/No/Cancel with a question mark: 1 for Yes, 0 for No, -1 for Cancel.
  int AskYesNo(const char* text, const char* caption) const;
  // The platform's one-line input dialog on one of the program's buffers.
  void Input(const char* title, const char* prompt, char* buffer);

  // Each id holds the latest start only; 0 stands until the first one.
  unsigned long recordingId_ = 0;
  unsigned long playbackId_ = 0;
  // Also 0 after a failed AsrInit.
  unsigned long speechHandle_ = 0;
  // Filled by the ID_ASRHWND message, not by AsrInit itself.
  HWND recogniser_ = 0;
  std::unique_ptr<TC_Zorbal> trace_;

  DECLARE_RESPONSE_TABLE(TMyLineWindow);
};
