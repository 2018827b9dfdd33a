// The line layer client: every program's way to the telephone line, a hidden window that turns backend events into callbacks.
#pragma once

#include "line/backend.h"
#include "platform/owl/window.h"

#include <memory>
#include <string>

class TC_FantelDll;
class TCPhoneNumber;
class TCUserProfile;
class TC_Zorbal;

// The kind of a busy or connection failure, and of a signal measurement:
// the backend's values.
enum TEConFail : INT16 {};
enum TESignalInfo : INT16 {};

/*
 * One call, from the user of the line down to the device and back:
 *
 *   TC_Kabloer (any task) --Dial/HookOff/...--> TC_FantelDll entry point --> backend
 *        ^  cbXxx()                                                           |
 *        |  RmXxx(w, l)                                                      | PostMessage dv_*
 *   SendMessage dv_* (registration order) <-- TC_FantelClient "HwClient" <----+
 *                                              (stand-by program's task)
 *
 * Only the owner (Open) may use the line; the state queries, Set, CanDetect,
 * Setup, the speech start and end, UsesSoundcard and the optional calls are
 * open to every object.
 */
class TC_Kabloer : public TWindow {
 public:
  TC_Kabloer(const char* name, TModule* module);
  ~TC_Kabloer() override;

  // The object that holds the device (null when nobody does), and the number
  // of objects in every program together.
  static TC_Kabloer* Owner;
  static INT16 NumberOfKabloersInSystem;

  const std::string& GetName() const { return name_; }

  // Registration and ownership.
  int RegisterMe();
  int UnRegisterMe();
  int Open();
  int Close();
  int IsOpen();
  int operator==(const TC_Kabloer& other) const { return this == &other; }

  // Device operations: the backend's answer, or the refusal value.
  int Dial(TCPhoneNumber* number, TCUserProfile* profile);
  int SetDialMode(int mode);
  int SendDtmf(const char* digits);
  int Set(int hook, int mute, int speaker, int blasterIn, int blasterOut);
  int HookOn();
  int HookOff();
  int EnableMute(int flag);
  int EnableSpeaker(int flag);
  int EnableBlasterIn(int flag);
  int EnableBlasterOut(int flag);
  int SetSpeakerVolume(int volume);
  int Reset();
  int CanDetect(TE_CanDetect what);
  int GetDialMode();
  int GetHookState();
  int GetHandSetHookState();
  int GetSpeakerState();
  int GetSpeakerVolume();
  int GetBlasterInState();
  int GetBlasterOutState();
  int GetMuteState();
  int GetFastDialing();
  int Setup(HWND parent);
  int PutData(char* data, unsigned short length);
  int GetAddiInfoCaption(short id, char* text, unsigned short size);
  int IsDataLover() const;
  int IsAddiInfoProvider() const;
  unsigned long StartRecording(char* waveFile);
  int PauseRecording(unsigned long recording, int pause);
  int StopRecording(unsigned long recording);
  int IsRecording();
  unsigned long StartPlaying(char* waveFile);
  int ForwardPlaying(unsigned long playback, long offset);
  int StopPlaying(unsigned long playback);
  int IsPlaying();
  unsigned long AsrInit(HWND client, int language, char* iniFile);
  int AsrDone(unsigned long speech);
  int AsrOpenAcq(unsigned long speech);
  int AsrCloseAcq(unsigned long speech);
  int EnableSignalInfo(int flag);
  int UsesSoundcard();

  // Event handlers: one per backend event, each calling its callback.
  virtual LRESULT RmDialingStarted(WPARAM w, LPARAM l);
  virtual LRESULT RmDialingFinished(WPARAM w, LPARAM l);
  virtual LRESULT RmHookOn(WPARAM w, LPARAM l);
  virtual LRESULT RmHookOff(WPARAM w, LPARAM l);
  virtual LRESULT RmHandSetHookOn(WPARAM w, LPARAM l);
  virtual LRESULT RmHandSetHookOff(WPARAM w, LPARAM l);
  virtual LRESULT RmResetDone(WPARAM w, LPARAM l);
  virtual LRESULT RmBusy(WPARAM w, LPARAM l);
  virtual LRESULT RmSpeakerDetected(WPARAM w, LPARAM l);
  virtual LRESULT RmSilenceFor1Sec(WPARAM w, LPARAM l);
  virtual LRESULT RmRinging(WPARAM w, LPARAM l);
  virtual LRESULT RmIccRing(WPARAM w, LPARAM l);
  virtual LRESULT RmIccRingStopped(WPARAM w, LPARAM l);
  virtual LRESULT RmTouchTone(WPARAM w, LPARAM l);
  virtual LRESULT RmCallerId(WPARAM w, LPARAM l);
  virtual LRESULT RmDeviceOpened(WPARAM w, LPARAM l);
  virtual LRESULT RmDeviceClosed(WPARAM w, LPARAM l);
  virtual LRESULT RmSpeakerEnabled(WPARAM w, LPARAM l);
  virtual LRESULT RmBlasterInEnabled(WPARAM w, LPARAM l);
  virtual LRESULT RmBlasterOutEnabled(WPARAM w, LPARAM l);
  virtual LRESULT RmMuteEnabled(WPARAM w, LPARAM l);
  virtual LRESULT RmVolumeChanged(WPARAM w, LPARAM l);
  virtual LRESULT RmIccFaxToneDetected(WPARAM w, LPARAM l);
  virtual LRESULT RmFaxToneDetected(WPARAM w, LPARAM l);
  virtual LRESULT RmRmEnumberDevices(WPARAM w, LPARAM l);
  virtual LRESULT RmDataReceived(WPARAM w, LPARAM l);
  virtual LRESULT RmError(WPARAM w, LPARAM l);
  virtual LRESULT RmAddiInfo(WPARAM w, LPARAM l);
  virtual LRESULT RmWaveInDone(WPARAM w, LPARAM l);
  virtual LRESULT RmWaveOutDone(WPARAM w, LPARAM l);
  virtual LRESULT RmAsrAcqClosed(WPARAM w, LPARAM l);
  virtual LRESULT RmSignalInfo(WPARAM w, LPARAM l);

  // Callbacks, empty here: a deriving class overrides what it needs.
  virtual void cbDialingStarted() {}
  virtual void cbDialingFinished() {}
  virtual void cbHookOn() {}
  virtual void cbHookOff() {}
  virtual void cbHandSetHookOn() {}
  virtual void cbHandSetHookOff() {}
  virtual void cbResetDone() {}
  virtual void cbBusy(TEConFail) {}
  virtual void cbSpeakerDetected() {}
  virtual void cbSilenceFor1Sec(int) {}
  virtual void cbRingback(int) {}
  virtual void cbIccRing(int) {}
  virtual void cbIccRingStopped(int) {}
  virtual void cbTouchTone(char, long) {}
  virtual void cbCallerId(const char*) {}
  virtual void cbDeviceOpened(int) {}
  virtual void cbDeviceClosed() {}
  virtual void cbSpeakerEnabled(int) {}
  virtual void cbBlasterInEnabled(int) {}
  virtual void cbBlasterOutEnabled(int) {}
  virtual void cbMuteEnabled(int) {}
  virtual void cbVolumeChanged(int) {}
  virtual void cbIccFaxToneDetected() {}
  virtual void cbFaxToneDetected() {}
  virtual void cbRmEnumberDevices() {}
  virtual void cbDataReceived(char*, unsigned short, unsigned long) {}
  virtual void cbAddiInfo(short, std::string&) {}
  virtual void cbWaveInDone() {}
  virtual void cbWaveOutDone() {}
  virtual void cbAsrAcqClosed() {}
  virtual void cbSignalInfo(TESignalInfo, float) {}
  virtual void cbError(int, const char*) {}

 protected:
  // Every event message reaches its handler through the events' routes.
  bool DispatchEvent(TEventInfo& event) override;

 private:
  // The binder when the client window and the binder exist, else null.
  static TC_FantelDll* Bound();
  static INT16 Device();
  bool IsOwner() const { return Owner == this; }
  // The backend's answer to Entry(device, args...) when this object owns the
  // device and the entry point is bound, else the refusal.
  template <auto Entry, class R, class... Args>
  R OwnerCall(R refusal, Args... args);
  // A field of the device's state record, or -1.
  int GetStateField(INT16 TDvDeviceState::*field);
  void Trace(const char* text);

  std::string name_;
  std::unique_ptr<TC_Zorbal> trace_;
};
