// The simulation window: the person plays the telephone network for one open device; it also owns the device's recording and playback.
#pragma once

#include "backend/simtek.h"
#include "platform/owl/dialog.h"
#include "platform/owl/edit.h"

#include <vector>

struct TSimAudio;

// Control and command ids of the simulation window.
enum : int {
  IDC_OPENWILLFAIL = 101,
  CM_HANDSETHOOKON = 106,
  CM_HANDSETHOOKOFF = 107,
  CM_DIALSTART = 108,
  CM_DIALFINISH = 109,
  CM_HOOKON = 110,
  CM_HOOKOFF = 111,
  CM_RESETDONE = 112,
  CM_BUSY = 113,
  CM_EOS = 114,
  CM_RINGBACK = 115,
  CM_ICCRINGSTOPPED = 116,
  CM_ICCRING = 117,
  CM_DTMFSTRING = 118,
  CM_CALLERID = 119,
  CM_SPEAKERDETECTED = 120,
  CM_FAXTONE = 121,
  CM_SHOWSTATE = 122,
  IDC_ICCRINGCOUNT = 201,
  IDC_RINGBACKCOUNT = 202,
  IDC_EOSCOUNT = 203,
  CM_KEY1 = 301,  // the keypad: 301-309 "1"-"9", 310 "0", 311 "*", 312 "#"
  CM_KEYHASH = 312,
  IDC_CALLERNUMBER = 501,
  CM_FINISHCALL = 502,
  CM_SIMULATECALL = 503,
  IDC_PHONENUMBERLABEL = 601,
};

// Dialogs of the module, and the ids of their controls.
enum : int {
  IDD_MESSAGEPOSTER = 100,  // the older build's window
  IDD_STATE = 101,
  IDD_SIMULATION = 102,
  IDD_SELBUSY = 104,
  IDC_STATEHOOK = 201,
  IDC_STATEBLASTEROUT = 202,
  IDC_STATEBLASTERIN = 203,
  IDC_STATEMIC = 204,
  IDC_STATESPEAKER = 205,
  CM_SELBUSYANSWERED = 801,
  CM_SELBUSYBUSY = 802,
  CM_SELBUSYNOTANSWERED = 804,
  IDC_SELBUSYTEXT = 805,
  IDT_SELBUSYTEXT = 806,  // the TEXT resource of the dial-result dialog's instruction
};

// The simulation's timers.
enum : UINT { kRingTimer = 1, kRingBackTimer = 2 };
constexpr UINT kFirstRingMs = 100;
constexpr UINT kRingMs = 4000;
constexpr UINT kFirstRingBackMs = 100;

// Texts of the library's string table.
enum : unsigned {
  IDS_CAPTION = 102,
  IDS_SELBUSYCAPTION = 104,
  IDS_SELBUSYANSWERED = 801,
  IDS_SELBUSYBUSY = 802,
  IDS_SELBUSYNOTANSWERED = 804,
  IDS_FINISHCALL = 502,
  IDS_SIMULATECALL = 503,
  IDS_PHONENUMBER = 601,
  IDS_INFORMATION = 2001,
  IDS_NOCONNECTION = 2002,
  IDS_LINEINUSE = 2003,
  IDS_NOSETUP = 2004,
};

constexpr std::size_t kCallerNumberBytes = 50;  // the ring's copy of the caller number: at most 48 characters
constexpr std::size_t kCallerNumberTaken = 48;

// A modeless top-level dialog (template 102 of the library, 100 in the older build) for one device.
class TC_TifSimulation : public TDialog {
 public:
  explicit TC_TifSimulation(int device);
  ~TC_TifSimulation() override;

  INT16 Device() const { return device_; }
  bool Ringing() const { return incomingCall_ != 0; }
  UINT16 RingCount() const { return ringCounter_; }
  UINT16 RingBackCount() const { return ringBackCounter_; }

  // Ring-back after a call that is not answered: one dv_Ringback per tick of timer 2.
  void StartRingBack();
  // Stops timer 2 and sets the ring-back count to 0 (a keypad press, a hook change).
  void StopRingBack();

  // Runs a dialog of the window modally, in the calling task. The dialog
  // lives on that task's stack: a window that goes first ends the dialog
  // and lets go of it instead of deleting it as a child; the answer is then
  // -1, and the window must not be touched any more.
  int RunModal(TDialog& dialog);

 protected:
  void SetupWindow() override;

  LRESULT EvCommand(WPARAM wParam, LPARAM lParam);
  LRESULT EvTimer(WPARAM wParam, LPARAM lParam);
  LRESULT EvCloseRequest(WPARAM wParam, LPARAM lParam);
  LRESULT UmSimStartRecording(WPARAM wParam, LPARAM lParam);
  LRESULT UmSimStopRecording(WPARAM wParam, LPARAM lParam);
  LRESULT UmSimIsRecording(WPARAM wParam, LPARAM lParam);
  LRESULT UmSimStartPlaying(WPARAM wParam, LPARAM lParam);
  LRESULT UmSimStopPlaying(WPARAM wParam, LPARAM lParam);
  LRESULT UmSimIsPlaying(WPARAM wParam, LPARAM lParam);

 private:
  void CmBusy();
  void CmCount(int editId, TEDvEvent event);
  void CmOpenWillFail();
  void CmShowState();
  void CmDtmfString();
  void CmCallerId();
  void CmKey(int id);
  void CmSimulateCall();
  void CmFinishCall();
  void RingTick();
  void RingBackTick();

  // Posts an event to the device's notify window: wParam the device number.
  void Post(TEDvEvent event, LPARAM lParam = 0) const;
  const TDvDeviceState& Record() const;
  bool LineInUse() const;
  TSimAudio* Audio() const;
  int ShowBox(unsigned textId, unsigned captionId) const;

  TEdit* callerNumberEdit_;  // control 501, deleted with the window
  INT16 device_;
  INT16 incomingCall_ = 0;  // 1 while a simulated call rings
  UINT16 ringCounter_ = 0;
  UINT16 ringBackCounter_ = 0;
  char callerNumber_[kCallerNumberBytes] = {};
  std::vector<TDialog*> modals_;

  DECLARE_RESPONSE_TABLE(TC_TifSimulation);
};

// The dial-result dialog over the simulation window: 1 "Line busy", 2 "Call
// answered", 804 "Call not answered" (or any other answer when it cannot be shown).
int RunSelBusy(TC_TifSimulation* window);
enum : int { kSelBusyBusy = 1, kSelBusyAnswered = 2, kSelBusyNotAnswered = 804 };
