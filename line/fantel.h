// The line layer's system half: the backend binder, the client window "HwClient" that fans events out, and the stand-by program's start and end.
#pragma once

#include "line/backend.h"
#include "platform/owl/module.h"
#include "platform/owl/window.h"

#include <memory>
#include <vector>

class TC_Kabloer;
class TC_Zorbal;
struct TDvEventRoute;

// The 40 required entry points of a backend.
struct TDvEntryPoints {
  decltype(&DV_ISDEBUGENABLED) dv_IsDebugEnabled = nullptr;
  decltype(&DV_GETNUMBEROFDEVICES) dv_GetNumberOfDevices = nullptr;
  decltype(&DV_ISOPEN) dv_IsOpen = nullptr;
  decltype(&DV_OPEN) dv_Open = nullptr;
  decltype(&DV_CLOSE) dv_Close = nullptr;
  decltype(&DV_CANDETECT) dv_CanDetect = nullptr;
  decltype(&DV_RESET) dv_Reset = nullptr;
  decltype(&DV_RESETALL) dv_ResetAll = nullptr;
  decltype(&DV_DIAL) dv_Dial = nullptr;
  decltype(&DV_SENDDTMF) dv_SendDtmf = nullptr;
  decltype(&DV_SETDIALMODE) dv_SetDialMode = nullptr;
  decltype(&DV_HOOKON) dv_HookOn = nullptr;
  decltype(&DV_HOOKOFF) dv_HookOff = nullptr;
  decltype(&DV_ENABLEMUTE) dv_EnableMute = nullptr;
  decltype(&DV_ENABLESPEAKER) dv_EnableSpeaker = nullptr;
  decltype(&DV_ENABLEBLASTERIN) dv_EnableBlasterIn = nullptr;
  decltype(&DV_ENABLEBLASTEROUT) dv_EnableBlasterOut = nullptr;
  decltype(&DV_SETSPEAKERVOLUME) dv_SetSpeakerVolume = nullptr;
  decltype(&DV_SET) dv_Set = nullptr;
  decltype(&DV_GETSTATE) dv_GetState = nullptr;
  decltype(&DV_SETUP) dv_Setup = nullptr;
  decltype(&DV_ENUMBERDEVICES) dv_EnumberDevices = nullptr;
  decltype(&DV_APIVERSION) dv_ApiVersion = nullptr;
  decltype(&DV_GETNUMBEROFNEWAPIFUNCTION) dv_GetNumberOfNewApiFunction = nullptr;
  decltype(&DV_GETRESPONSESTRING) dv_GetResponseString = nullptr;
  decltype(&DV_NEWAPICALL) dv_NewApiCall = nullptr;
  decltype(&DV_STARTRECORDING) dv_StartRecording = nullptr;
  decltype(&DV_PAUSERECORDING) dv_PauseRecording = nullptr;
  decltype(&DV_STOPRECORDING) dv_StopRecording = nullptr;
  decltype(&DV_ISRECORDING) dv_IsRecording = nullptr;
  decltype(&DV_STARTPLAYING) dv_StartPlaying = nullptr;
  decltype(&DV_FORWARDPLAYING) dv_ForwardPlaying = nullptr;
  decltype(&DV_STOPPLAYING) dv_StopPlaying = nullptr;
  decltype(&DV_ISPLAYING) dv_IsPlaying = nullptr;
  decltype(&DV_ASRINIT) dv_AsrInit = nullptr;
  decltype(&DV_ASRDONE) dv_AsrDone = nullptr;
  decltype(&DV_ASROPENACQ) dv_AsrOpenAcq = nullptr;
  decltype(&DV_ASRCLOSEACQ) dv_AsrCloseAcq = nullptr;
  decltype(&DV_ENABLESIGNALINFO) dv_EnableSignalInfo = nullptr;
  decltype(&DV_USESSOUNDCARD) dv_UsesSoundcard = nullptr;
};

// The device backend: a loaded library and its bound entry points. Usable
// exactly when all 40 required entry points were found (and the device was
// opened); otherwise none of them is bound.
class TC_FantelDll : public TModule, public TDvEntryPoints {
 public:
  explicit TC_FantelDll(const char* fileName);
  ~TC_FantelDll() override;
  TC_FantelDll(const TC_FantelDll&) = delete;
  TC_FantelDll& operator=(const TC_FantelDll&) = delete;

  // Optional.
  decltype(&DV_PUTDATA) dv_PutData = nullptr;
  decltype(&DV_GETADDIINFOCAPTION) dv_GetAddiInfoCaption = nullptr;

  INT16 Usable = 0;

 private:
  void BindRequired();
};

// The hidden client window of the stand-by program: the notify window of
// device 0, which passes every backend event on to the registered line
// layer objects in the order of their registration.
class TC_FantelClient : public TWindow {
 public:
  TC_FantelClient(TWindow* parent, int visible);
  ~TC_FantelClient() override;

  // 0 after adding the object; -1 when it is already registered.
  int Register(TC_Kabloer* layer);
  // 0 after removing it; -1 when it was not registered.
  int UnRegister(TC_Kabloer* layer);
  // 0, or -2 when the handle is not greater than 0.
  int StartReceiving(int handle);

  // The device value every line layer operation passes to the backend.
  INT16 Device() const { return device_; }
  INT16 Receiving() const { return receiving_; }
  const std::vector<TC_Kabloer*>& Layers() const { return layers_; }

  // The handler of dv_DeviceOpened, also called directly by TC_Kabloer::Open.
  LRESULT RmDeviceOpened(WPARAM w, LPARAM l);

 protected:
  // Every event message takes its route.
  bool DispatchEvent(TEventInfo& event) override;

 private:
  // Sends the event to every registered object (posts it instead when asked)
  // and traces each one.
  void PassOn(TEDvEvent event, WPARAM w, LPARAM l, bool post = false);
  // Traces the event and passes it on as its route says; answers 1.
  LRESULT FanOut(const TDvEventRoute& route, WPARAM w, LPARAM l);
  void Trace(const char* text);

  std::vector<TC_Kabloer*> layers_;
  INT16 device_ = 0;
  INT16 receiving_ = 0;
  std::unique_ptr<TC_Zorbal> trace_;
};

// --- System-wide values: one copy for every program of the session ---------------

// The client window and the backend binder; both exist from
// CreateFantelClient to DestroyFantelClient (the client only when the
// backend is usable).
extern std::unique_ptr<TC_FantelClient> FantelClient;
extern std::unique_ptr<TC_FantelDll> FantelDll;
// Set from "Fantel.Ini" [Debug] Enabled, then from DV_ISDEBUGENABLED; when set,
// some operations also write to the debugger output.
extern INT16 FantelDebug;
// What WinExec answered for the stand-by program, the task waiting for
// "ZetrinDone", and the stand-by program's frame window (0 when not found).
extern HINSTANCE StandbyInstance;
extern HTASK WaitingTask;
extern HWND StandbyWindow;
// Set once the last line layer object has closed the stand-by program, until
// that program has closed the device and unloaded the backend.
extern bool StandbyClosing;
// The library's own module, "Kablo"; the client window is created on it.
TModule* KabloModule();

// The number of a registered event message, and of "ZetrinDone".
UINT DvMessage(TEDvEvent event);
UINT ZetrinDoneMessage();

// Starts the stand-by program and waits up to 20000 ms for "ZetrinDone".
void StartStandby();
// Looks for the stand-by program's frame among the top-level windows.
void FindStandbyWindow();
// True while the stand-by program started last still runs (its frame exists).
bool StandbyRunning();
// Gives a stand-by program that was closed the turns it needs to end (at most 20000 ms).
void WaitForStandbyEnd();

// Called by the stand-by program: loads and binds the backend, makes the
// client window, opens device 0 and posts "ZetrinDone"; then closes the
// device, unloads the backend and deletes the client window.
void CreateFantelClient();
void DestroyFantelClient();

// The library's load and unload.
void KabloLoad(HINSTANCE instance);
void KabloUnload();
