// The simulation window: the person plays the telephone network for one open device; it also owns the device's recording and playback.
#include "backend/simulation.h"

#include "audio/wavefile.h"
#include "audio/wavein.h"
#include "audio/waveout.h"
#include "backend/simaudio.h"
#include "backend/simbuild.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/kernel/kernel.h"
#include "platform/mm/mmsystem.h"
#include "platform/owl/inputdialog.h"
#include "platform/kernel/profile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kRingSound = "RingIn";
constexpr const char* kInitialCallerNumber = "12345";
constexpr const char* kWrongInput = "Wrong input.";

const char kKeys[] = "1234567890*#";

// "Current State": the switches of the device's record as they are when it is made.
class TCCurrentState : public TDialog {
 public:
  TCCurrentState(TWindow* parent, INT16 device)
      : TDialog(parent, IDD_STATE, SimtekModule()), device_(device) {}

 protected:
  void SetupWindow() override {
    TDialog::SetupWindow();
    const TDvDeviceState& r = Simtek().devices[device_].record;
    auto on = [](bool yes) { return yes ? "On" : "Off"; };
    SetDlgItemText(HWindow, IDC_STATEHOOK, on(r.HookState == DV_ONHOOK));
    SetDlgItemText(HWindow, IDC_STATEMIC, on(r.Mute == DV_SWITCHOFF));
    SetDlgItemText(HWindow, IDC_STATESPEAKER, on(r.Speaker == DV_SWITCHON));
    SetDlgItemText(HWindow, IDC_STATEBLASTERIN, on(r.BlasterIn == DV_SWITCHON));
    SetDlgItemText(HWindow, IDC_STATEBLASTEROUT, on(r.BlasterOut == DV_SWITCHON));
  }

 private:
  INT16 device_;
};

}  // namespace

DEFINE_RESPONSE_TABLE1(TC_TifSimulation, TDialog)
  EV_MESSAGE(WM_COMMAND, EvCommand),
  EV_MESSAGE(WM_TIMER, EvTimer),
  EV_MESSAGE(WM_CLOSE, EvCloseRequest),
  EV_MESSAGE(UM_SIMSTARTRECORDING, UmSimStartRecording),
  EV_MESSAGE(UM_SIMSTOPRECORDING, UmSimStopRecording),
  EV_MESSAGE(UM_SIMISRECORDING, UmSimIsRecording),
  EV_MESSAGE(UM_SIMSTARTPLAYING, UmSimStartPlaying),
  EV_MESSAGE(UM_SIMSTOPPLAYING, UmSimStopPlaying),
  EV_MESSAGE(UM_SIMISPLAYING, UmSimIsPlaying),
END_RESPONSE_TABLE;

TC_TifSimulation::TC_TifSimulation(int device)
    : TDialog(nullptr, SimBuild().windowDialog, SimtekModule()),
      callerNumberEdit_(new TEdit(this, IDC_CALLERNUMBER, kCallerNumberBytes)),
      device_(static_cast<INT16>(device)) {
  Simtek().openWillFail = static_cast<INT16>(GetPrivateProfileInt("Test", "OpenWillFail", 0, kIni));
}

TC_TifSimulation::~TC_TifSimulation() {
  if (incomingCall_) sndPlaySound(nullptr, 0);
  for (TDialog* dialog : std::vector<TDialog*>(modals_)) {
    dialog->Destroy(-1);
    dialog->SetParent(nullptr);
  }
}

int TC_TifSimulation::RunModal(TDialog& dialog) {
  modals_.push_back(&dialog);
  int result = dialog.Execute();
  // A window that went meanwhile has let go of the dialog: nothing of it may be touched now.
  if (dialog.Parent != this) return -1;
  std::erase(modals_, &dialog);
  return result;
}

void TC_TifSimulation::SetupWindow() {
  TDialog::SetupWindow();
  SetWindowPos(HWindow, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  CheckDlgButton(HWindow, IDC_OPENWILLFAIL, Simtek().openWillFail ? BST_CHECKED : BST_UNCHECKED);
  // The message poster keeps the texts of its resource.
  if (!SimBuild().translatedWindow) return;
  SetCaption(SimtekString(IDS_CAPTION).c_str());
  for (unsigned id : {IDS_SIMULATECALL, IDS_FINISHCALL, IDS_PHONENUMBER})
    SetDlgItemText(HWindow, static_cast<int>(id), SimtekString(id).c_str());
  SetDlgItemText(HWindow, IDC_CALLERNUMBER, kInitialCallerNumber);
}

// --- Helpers -------------------------------------------------------------------------

const TDvDeviceState& TC_TifSimulation::Record() const { return Simtek().devices[device_].record; }

void TC_TifSimulation::Post(TEDvEvent event, LPARAM lParam) const {
  PostDvEvent(Record().NotifyWindow, event, static_cast<WPARAM>(device_), lParam);
}

bool TC_TifSimulation::LineInUse() const {
  return Record().HookState == DV_OFFHOOK || Record().HandSetHookState == DV_HANDSETLIFTED;
}

TSimAudio* TC_TifSimulation::Audio() const { return Simtek().devices[device_].audio.get(); }

int TC_TifSimulation::ShowBox(unsigned textId, unsigned captionId) const {
  std::string text = SimtekString(textId);
  std::string caption = SimtekString(captionId);
  return ::MessageBox(HWindow, text.c_str(), caption.c_str(), MB_OK);
}

// --- Commands ----------------------------------------------------------------------

LRESULT TC_TifSimulation::EvCommand(WPARAM wParam, LPARAM) {
  int id = LOWORD(wParam);
  switch (id) {
    // Enter and Escape leave the window as it is: it lives as long as its device.
    case IDOK:
    case IDCANCEL: break;
    case CM_HANDSETHOOKON: Post(DVE_HANDSETHOOKON); break;
    case CM_HANDSETHOOKOFF: Post(DVE_HANDSETHOOKOFF); break;
    case CM_DIALSTART: Post(DVE_DIALINGSTARTED); break;
    case CM_DIALFINISH: Post(DVE_DIALINGFINISHED); break;
    case CM_HOOKON: DV_HOOKON(0); break;
    case CM_HOOKOFF: Post(DVE_HOOKOFF); break;
    case CM_RESETDONE: Post(DVE_RESETDONE); break;
    case CM_BUSY: CmBusy(); break;
    case CM_EOS: CmCount(IDC_EOSCOUNT, DVE_SILENCEFOR1SEC); break;
    case CM_RINGBACK: CmCount(IDC_RINGBACKCOUNT, DVE_RINGBACK); break;
    case CM_ICCRING: CmCount(IDC_ICCRINGCOUNT, DVE_ICCRING); break;
    case CM_ICCRINGSTOPPED: Post(DVE_ICCRINGSTOPPED); break;
    case CM_SPEAKERDETECTED: Post(DVE_SPEAKERDETECTED); break;
    case CM_FAXTONE: Post(DVE_FAXTONEDETECTED); break;
    case CM_SHOWSTATE: CmShowState(); break;
    case CM_DTMFSTRING: CmDtmfString(); break;
    case CM_CALLERID: CmCallerId(); break;
    case IDC_OPENWILLFAIL: CmOpenWillFail(); break;
    case CM_SIMULATECALL: CmSimulateCall(); break;
    case CM_FINISHCALL: CmFinishCall(); break;
    default:
      if (id >= CM_KEY1 && id <= CM_KEYHASH) CmKey(id);
      break;
  }
  return 0;
}

void TC_TifSimulation::CmBusy() {
  if (Record().HookState == DV_OFFHOOK || !SimBuild().busyNeedsConnection)
    Post(DVE_BUSYDETECTED);
  else
    ShowBox(IDS_NOCONNECTION, IDS_INFORMATION);
}

// Posts the event once for each of 1 .. n, n read from the count edit.
void TC_TifSimulation::CmCount(int editId, TEDvEvent event) {
  BOOL number = FALSE;
  UINT n = GetDlgItemInt(HWindow, editId, &number, FALSE);
  if (!number) {
    ::MessageBox(HWindow, kWrongInput, nullptr, MB_OK);
    return;
  }
  for (UINT i = 1; i <= n; ++i) Post(event, static_cast<LPARAM>(i));
}

void TC_TifSimulation::CmOpenWillFail() {
  bool ticked = IsDlgButtonChecked(HWindow, IDC_OPENWILLFAIL) == BST_CHECKED;
  Simtek().openWillFail = ticked ? 1 : 0;
  WritePrivateProfileString("Test", "OpenWillFail", ticked ? "1" : "0", kIni);
}

void TC_TifSimulation::CmKey(int id) {
  MessageBeep(0);
  Post(DVE_TOUCHTONEDETECTED, static_cast<unsigned char>(kKeys[id - CM_KEY1]));
  StopRingBack();
}

// A "Current State" dialog of its own for each press: the record as it is now.
// The dialog object is the window's child, deleted with it.
void TC_TifSimulation::CmShowState() { (new TCCurrentState(this, device_))->Create(); }

void TC_TifSimulation::CmDtmfString() {
  char digits[kDtmfBytes] = {};
  TInputDialog input(this, "Simulate Touchtones", "DTMF:", digits, sizeof digits, SimtekModule());
  if (RunModal(input) != IDOK) return;
  for (const char* p = digits; *p; ++p) Post(DVE_TOUCHTONEDETECTED, static_cast<unsigned char>(*p));
}

// The number goes in the library's block, which stays valid while the event waits in a queue.
void TC_TifSimulation::CmCallerId() {
  char* block = Simtek().callerBlock;
  if (!block) return;
  std::memset(block, 0, kCallerBlockBytes);
  TInputDialog input(this, "CallerId", "CallerId:", block, kCallerBlockBytes, SimtekModule());
  if (RunModal(input) != IDOK) return;
  Post(DVE_CALLERID, reinterpret_cast<LPARAM>(block));
}

// --- The simulated incoming call ---------------------------------------------------

void TC_TifSimulation::CmSimulateCall() {
  if (incomingCall_) return;
  if (LineInUse()) {
    MessageBeep(0);
    ShowBox(IDS_LINEINUSE, IDS_INFORMATION);
    return;
  }
  incomingCall_ = 1;
  // A call finished just before still left its count: this call's first ring is ring 1, with the number.
  ringCounter_ = 0;
  SetTimer(kRingTimer, kFirstRingMs);  // the first ring at once
}

void TC_TifSimulation::CmFinishCall() {
  if (incomingCall_) {
    sndPlaySound(nullptr, 0);
    Post(DVE_ICCRINGSTOPPED);
    incomingCall_ = 0;
  }
  // The call was taken: the far end hangs up.
  if (LineInUse()) Post(DVE_BUSYDETECTED);
}

void TC_TifSimulation::RingTick() {
  KillTimer(kRingTimer);
  SetTimer(kRingTimer, kRingMs);
  if (!incomingCall_) {
    ringCounter_ = 0;
    KillTimer(kRingTimer);
    return;
  }
  if (LineInUse()) {
    // Answered.
    ringCounter_ = 0;
    KillTimer(kRingTimer);
    incomingCall_ = 0;
    return;
  }
  sndPlaySound(kRingSound, SND_ASYNC);
  ++ringCounter_;
  Post(DVE_ICCRING, ringCounter_);
  if (ringCounter_ == 1) {
    // Sent, while the ring is posted: the number arrives first.
    char text[kCallerNumberTaken + 1] = {};
    GetDlgItemText(HWindow, IDC_CALLERNUMBER, text, sizeof text);
    CopyText(callerNumber_, sizeof callerNumber_, text);
    SendDvEvent(Record().NotifyWindow, DVE_CALLERID, static_cast<WPARAM>(device_),
                reinterpret_cast<LPARAM>(callerNumber_));
  }
}

// --- Ring-back ---------------------------------------------------------------------

void TC_TifSimulation::StartRingBack() {
  ringBackCounter_ = 0;
  SetTimer(kRingBackTimer, kFirstRingBackMs);
}

void TC_TifSimulation::StopRingBack() {
  KillTimer(kRingBackTimer);
  ringBackCounter_ = 0;
}

void TC_TifSimulation::RingBackTick() {
  ++ringBackCounter_;
  Post(DVE_RINGBACK, ringBackCounter_);
}

LRESULT TC_TifSimulation::EvTimer(WPARAM wParam, LPARAM) {
  if (wParam == kRingTimer) RingTick();
  if (wParam == kRingBackTimer) RingBackTick();
  return 0;
}

// Closing the window only hides it: the device still needs it.
LRESULT TC_TifSimulation::EvCloseRequest(WPARAM, LPARAM) {
  Show(SW_HIDE);
  return 0;
}

// --- Recording and playback --------------------------------------------------------

LRESULT TC_TifSimulation::UmSimStartRecording(WPARAM wParam, LPARAM lParam) {
  TSimAudio* audio = Audio();
  auto* file = reinterpret_cast<const char*>(lParam);
  if (!audio || !file) return 0;
  // A recording that runs is never cut short by another one.
  if (audio->waveIn->IsBusy()) return 0;
  int device = DvDeviceNumber(static_cast<int>(wParam));
  if (device >= 0 && device < kSimDevices) audio->waveUcb->device = static_cast<INT16>(device);
  audio->waveIn->ChangeWaveIo(nullptr);
  audio->waveSave = std::make_unique<TC_WaveSave>();
  if (audio->waveSave->OpenFile(file) != 0) return 0;
  audio->waveIn->InstallIOObject(audio->waveSave.get());
  audio->waveSave->Pause(0);
  if (audio->waveIn->Start(WAVE_MAPPER) != 0) {
    audio->waveSave->CloseFile();
    return 0;
  }
  return static_cast<LRESULT>(audio->RecordingId());
}

LRESULT TC_TifSimulation::UmSimStopRecording(WPARAM, LPARAM) {
  TSimAudio* audio = Audio();
  if (!audio) return 3;
  // The part of the last buffer recorded before the stop is kept: the reset hands it back.
  return audio->waveIn->Stop() == 0 ? 1 : 3;
}

LRESULT TC_TifSimulation::UmSimIsRecording(WPARAM, LPARAM) {
  TSimAudio* audio = Audio();
  return audio ? audio->waveIn->IsBusy() : 0;
}

LRESULT TC_TifSimulation::UmSimStartPlaying(WPARAM, LPARAM lParam) {
  TSimAudio* audio = Audio();
  auto* file = reinterpret_cast<const char*>(lParam);
  if (!audio || !file) return 0;
  // A playback that runs keeps its file.
  if (audio->waveOut->IsBusy()) return 0;
  audio->waveUcb->device = device_;
  if (audio->waveLoad->OpenFile(file) != 0) return 0;
  if (audio->waveOut->Start(WAVE_MAPPER) != 0) {
    audio->waveLoad->CloseFile();
    return 0;
  }
  return static_cast<LRESULT>(audio->PlaybackId());
}

LRESULT TC_TifSimulation::UmSimStopPlaying(WPARAM, LPARAM lParam) {
  TSimAudio* audio = Audio();
  DWORD id = static_cast<DWORD>(lParam);
  DWORD current = audio ? audio->PlaybackId() : 0;
  if (!audio || id != current) {
    char line[96];
    std::snprintf(line, sizeof line, "TC_TifSimulation::StopPlaying: wrong WaveOutId (%lu != %lu)\n",
                  static_cast<unsigned long>(id), static_cast<unsigned long>(current));
    OutputDebugString(line);
    return 2;
  }
  return audio->waveOut->Stop() == 0 ? 1 : 3;
}

LRESULT TC_TifSimulation::UmSimIsPlaying(WPARAM, LPARAM) {
  TSimAudio* audio = Audio();
  return audio ? audio->waveOut->IsBusy() : 0;
}
