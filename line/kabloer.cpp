// The line layer client: registration, single ownership of the device, the device operations and the event handlers.
#include "line/kabloer.h"

#include "line/eventroutes.h"
#include "line/fantel.h"
#include "line/tracetext.h"
#include "numbers/phonenumber.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "trace/zorb.h"


// The object that may operate the device, or null. Open sets it; Close and the owner's destructor
// clear it. OwnerCall refuses every other object.
TC_Kabloer* TC_Kabloer::Owner = nullptr;
// Counts constructed objects, registered or not. When it falls to 0 the stand-by program is
// closed.
INT16 TC_Kabloer::NumberOfKabloersInSystem = 0;

namespace {

constexpr std::size_t kDialBytes = 200;  // at most 199 characters reach the backend
constexpr std::size_t kDtmfBytes = 100;  // at most 99

// Word values of lParam as the handlers hand them on: 16-bit signed.
int LowWord(LPARAM l) { return static_cast<INT16>(LOWORD(static_cast<std::uintptr_t>(l))); }

// What the fallbacks answer for the operations that have no refusal value,
// when no backend serves the system.
constexpr int kNoBackend = -2;

}  // namespace

// Making an object may block: it can first wait for an old stand-by program to end and then for a
// new one to report. It does not register the object; that takes RegisterMe. A null name is kept
// as an empty one.
TC_Kabloer::TC_Kabloer(const char* name, TModule* module)
    : TWindow(nullptr, name, module), name_(name ? name : "") {
  trace_ = std::make_unique<TC_Zorbal>("Kabloer");
  Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  Attr.X = 0;
  Attr.Y = 10;
  Attr.W = 10;
  Attr.H = 10;
  // The stand-by program the last object closed ends at its next turn; it
  // must be gone before a new one starts.
  if (StandbyClosing) WaitForStandbyEnd();
  // A stand-by program that runs without a usable backend still serves the
  // system: starting a second one would orphan the first.
  if (!FantelClient && !StandbyRunning()) StartStandby();
  // The object is built all the same. Without a client window registration answers -1 and the
  // device operations give their refusal values.
  if (!FantelClient) Trace("Ooops! FantelClient==NULL");
  // Counted even when no client window came up, so that the destructor's decrement always has its
  // match.
  ++NumberOfKabloersInSystem;
}

// Leaves the list first, so that no further event is sent to an object being taken apart. The
// answer of UnRegisterMe is ignored because the object may never have registered. Ownership is
// given up here too, so a missing Close does not block the next Open.
TC_Kabloer::~TC_Kabloer() {
  UnRegisterMe();
  if (Owner == this) Owner = nullptr;
  --NumberOfKabloersInSystem;
  trace_->Write(FormatString(kTraceTextBytes, "Kabloer ~%s called, now %i layers in system", name_.c_str(),
                             static_cast<int>(NumberOfKabloersInSystem))
                    .c_str());
  // With two objects alive, deleting the first leaves the count at 1 and the stand-by program
  // running; deleting the second brings it to 0 and closes that program.
  if (NumberOfKabloersInSystem == 0) {
    Trace("shutting down");
    // The frame found at start may have been closed by hand since.
    if (!StandbyRunning()) FindStandbyWindow();
    // The flag goes up before WM_CLOSE is sent: the stand-by program may finish and lower it
    // during the send, and raising it afterwards would make the next object wait for an end that
    // has already come.
    if (StandbyWindow) {
      StandbyClosing = true;
      ::SendMessage(StandbyWindow, WM_CLOSE, 0, 0);
    }
    // Forgotten in either case, so that a later start does not take the old frame for a running
    // one.
    StandbyWindow = 0;
  }
  trace_.reset();
}

void TC_Kabloer::Trace(const char* text) { trace_->Write(text); }

// Does not look at Usable. An unusable backend has its required slots null, so callers must test
// the slot they need as well as this pointer.
TC_FantelDll* TC_Kabloer::Bound() { return FantelClient && FantelDll ? FantelDll.get() : nullptr; }

// The value that StartReceiving stored in the client window, or 0 when there is no client window.
INT16 TC_Kabloer::Device() { return FantelClient ? FantelClient->Device() : 0; }

// The common way of operations reserved to the owner. Entry names the slot, and Device() is put
// before the given arguments. The refusal also fixes the return type: 0UL makes the answer
// unsigned long, -1 makes it int.
template <auto Entry, class R, class... Args>
R TC_Kabloer::OwnerCall(R refusal, Args... args) {
  TC_FantelDll* dll = Bound();
  if (!dll || !(dll->*Entry) || !IsOwner()) return refusal;
  return (dll->*Entry)(Device(), args...);
}

// --- Registration and ownership ----------------------------------------------------

int TC_Kabloer::RegisterMe() { return FantelClient ? FantelClient->Register(this) : -1; }

int TC_Kabloer::UnRegisterMe() { return FantelClient ? FantelClient->UnRegister(this) : -1; }

// Opens no device: it claims the one that the stand-by program holds. It answers -1 while any
// object is the owner, this one included, so a second Open without a Close fails; -2 means that
// there is no usable backend.
int TC_Kabloer::Open() {
  Trace("About to open ");
  if (Owner) {
    Trace("open failed return -1");
    return -1;
  }
  if (!FantelDll || !FantelDll->Usable) {
    Trace("open failed return -2");
    return -2;
  }
  // Set before the objects are told, so that the new owner can already operate the device from its
  // cbDeviceOpened.
  Owner = this;
  // Every registered object, the new owner too, hears of the open before it returns.
  if (FantelClient) FantelClient->RmDeviceOpened(1, FantelClient->Device());
  return 0;
}

// Gives up ownership and nothing more: the device stays open for the next owner, and no event is
// sent. Anyone but the owner gets -1.
int TC_Kabloer::Close() {
  if (!IsOwner()) return -1;
  Owner = nullptr;
  return 0;
}

// True only for the owner. Another object reads 0 even while the device is open. The question is
// put for device 0, not for the value of Device().
int TC_Kabloer::IsOpen() {
  TC_FantelDll* dll = Bound();
  if (!dll || !dll->dv_IsOpen) return 0;
  return dll->dv_IsOpen(0) == 1 && IsOwner() ? 1 : 0;
}

// --- Device operations ---------------------------------------------------------------

int TC_Kabloer::Dial(TCPhoneNumber* number, TCUserProfile* profile) {
  // Its own check: the number's text is made only for a call that is made.
  TC_FantelDll* dll = Bound();
  if (!dll || !dll->dv_Dial || !IsOwner() || !number) return -1;
  // A profile decides how the number is written for dialing; without one the whole number is
  // dialed as it stands.
  std::string text = profile ? number->GetDialString(profile) : number->GetWholeNumber();
  char buf[kDialBytes];
  // The backend gets a writable local copy, cut to 199 characters, that lasts only for this call.
  CopyText(buf, sizeof buf, text);
  return dll->dv_Dial(Device(), buf);
}

// The backend takes 16 bits, so a mode outside the INT16 range would arrive changed.
int TC_Kabloer::SetDialMode(int mode) {
  return OwnerCall<&TDvEntryPoints::dv_SetDialMode>(-1, static_cast<INT16>(mode));
}

// A null text becomes an empty one and still goes to the backend. Longer texts are cut to 99
// characters. The copy is made before OwnerCall checks the ownership, so it is made for a refused
// call too.
int TC_Kabloer::SendDtmf(const char* digits) {
  char buf[kDtmfBytes];
  CopyText(buf, sizeof buf, digits ? digits : "");
  return OwnerCall<&TDvEntryPoints::dv_SendDtmf>(-1, buf);
}

// Does not ask for ownership, unlike the single switches below. Any nonzero flag counts as on, and
// a nonzero hook means off hook. Without a backend it answers -2, not -1.
int TC_Kabloer::Set(int hook, int mute, int speaker, int blasterIn, int blasterOut) {
  TC_FantelDll* dll = Bound();
  if (!dll || !dll->dv_Set) return kNoBackend;
  auto onOff = [](int flag) { return flag ? DV_SWITCHON : DV_SWITCHOFF; };
  return dll->dv_Set(Device(), hook ? DV_OFFHOOK : DV_ONHOOK, onOff(mute), onOff(speaker),
                     onOff(blasterIn), onOff(blasterOut));
}

int TC_Kabloer::HookOn() { return OwnerCall<&TDvEntryPoints::dv_HookOn>(-1); }

int TC_Kabloer::HookOff() { return OwnerCall<&TDvEntryPoints::dv_HookOff>(-1); }

// The flag is cut to 16 bits and not turned into 0 or 1: 1 stays 1, but 0x10000 would arrive as 0.
// The other Enable operations do the same.
int TC_Kabloer::EnableMute(int flag) {
  return OwnerCall<&TDvEntryPoints::dv_EnableMute>(-1, static_cast<INT16>(flag));
}

int TC_Kabloer::EnableSpeaker(int flag) {
  return OwnerCall<&TDvEntryPoints::dv_EnableSpeaker>(-1, static_cast<INT16>(flag));
}

int TC_Kabloer::EnableBlasterIn(int flag) {
  return OwnerCall<&TDvEntryPoints::dv_EnableBlasterIn>(-1, static_cast<INT16>(flag));
}

int TC_Kabloer::EnableBlasterOut(int flag) {
  return OwnerCall<&TDvEntryPoints::dv_EnableBlasterOut>(-1, static_cast<INT16>(flag));
}

int TC_Kabloer::SetSpeakerVolume(int volume) {
  return OwnerCall<&TDvEntryPoints::dv_SetSpeakerVolume>(-1, static_cast<INT16>(volume));
}

int TC_Kabloer::Reset() { return OwnerCall<&TDvEntryPoints::dv_Reset>(-1); }

// Asks about the backend as a whole, so neither a device value nor ownership is needed.
int TC_Kabloer::CanDetect(TE_CanDetect what) {
  TC_FantelDll* dll = Bound();
  if (!dll || !dll->dv_CanDetect) return 0;  // no backend detects anything
  return dll->dv_CanDetect(what);
}

// Serves the state getters below: it fetches the raw record, decodes it with ReadDvState and picks
// the one field the caller names. Ownership is not needed. A failure reads as -1. Each call
// fetches anew, so two getters in a row may see different states.
int TC_Kabloer::GetStateField(INT16 TDvDeviceState::*field) {
  TC_FantelDll* dll = Bound();
  if (!dll || !dll->dv_GetState) return -1;
  // Zeroed first, so that bytes the backend leaves unwritten read as 0 and not as stack contents.
  BYTE record[kDvStateBytes] = {};
  if (dll->dv_GetState(Device(), record) < 0) return -1;
  TDvDeviceState state;
  ReadDvState(record, &state);
  return state.*field;
}

int TC_Kabloer::GetDialMode() { return GetStateField(&TDvDeviceState::DialMode); }
int TC_Kabloer::GetHookState() { return GetStateField(&TDvDeviceState::HookState); }
int TC_Kabloer::GetHandSetHookState() { return GetStateField(&TDvDeviceState::HandSetHookState); }
int TC_Kabloer::GetSpeakerState() { return GetStateField(&TDvDeviceState::Speaker); }
int TC_Kabloer::GetSpeakerVolume() { return GetStateField(&TDvDeviceState::SpeakerVolume); }
int TC_Kabloer::GetBlasterInState() { return GetStateField(&TDvDeviceState::BlasterIn); }
int TC_Kabloer::GetBlasterOutState() { return GetStateField(&TDvDeviceState::BlasterOut); }
int TC_Kabloer::GetMuteState() { return GetStateField(&TDvDeviceState::Mute); }

int TC_Kabloer::GetFastDialing() { return -1; }

// Open to objects that do not own the device; -2 stands for no backend.
int TC_Kabloer::Setup(HWND parent) {
  TC_FantelDll* dll = Bound();
  if (!dll || !dll->dv_Setup) return kNoBackend;
  return dll->dv_Setup(Device(), parent);
}

// The answer without a backend, or without this optional entry, is 1 here, not a negative value.
// Ownership is not asked for.
int TC_Kabloer::PutData(char* data, unsigned short length) {
  TC_FantelDll* dll = Bound();
  if (!dll || !dll->dv_PutData) return 1;
  return dll->dv_PutData(Device(), data, length);
}

// When the entry is missing the answer is 0 and the text buffer is left untouched, so the caller
// must not read it then.
int TC_Kabloer::GetAddiInfoCaption(short id, char* text, unsigned short size) {
  TC_FantelDll* dll = Bound();
  if (!dll || !dll->dv_GetAddiInfoCaption) return 0;
  return dll->dv_GetAddiInfoCaption(Device(), id, text, size);
}

// Tells whether PutData has an entry to call. It depends on what was bound, not on ownership, and
// turns to 0 once the client window is gone.
int TC_Kabloer::IsDataLover() const {
  TC_FantelDll* dll = Bound();
  return dll && dll->dv_PutData ? 1 : 0;
}

int TC_Kabloer::IsAddiInfoProvider() const {
  TC_FantelDll* dll = Bound();
  return dll && dll->dv_GetAddiInfoCaption ? 1 : 0;
}

// Refused with 0: the answer is unsigned, and a -1 would look like a valid recording.
unsigned long TC_Kabloer::StartRecording(char* waveFile) {
  return OwnerCall<&TDvEntryPoints::dv_StartRecording>(0UL, waveFile);
}

int TC_Kabloer::PauseRecording(unsigned long recording, int pause) {
  // Refused with -1: 0 is the backend's success.
  return OwnerCall<&TDvEntryPoints::dv_PauseRecording>(-1, static_cast<DWORD>(recording),
                                                        static_cast<INT16>(pause));
}

int TC_Kabloer::StopRecording(unsigned long recording) {
  return OwnerCall<&TDvEntryPoints::dv_StopRecording>(-1, static_cast<DWORD>(recording));
}

namespace {

// The low word of a 32-bit busy answer; a busy answer whose low word is 0
// still reads as busy, and the refusal -1 stays -1.
int BusyWord(LONG answer) {
  // 0x00050003 gives 3. 0x00010000 has a low word of 0 but is not 0, so it gives 1. 0 stays 0, and
  // 0xFFFFFFFF gives -1.
  int low = static_cast<INT16>(LOWORD(static_cast<DWORD>(answer)));
  return low == 0 && answer != 0 ? 1 : low;
}

}  // namespace

// The LONG refusal makes OwnerCall return the answer as LONG, so that BusyWord still sees the high
// word. An object that is not the owner gets -1, which a plain truth test would take for busy.
int TC_Kabloer::IsRecording() { return BusyWord(OwnerCall<&TDvEntryPoints::dv_IsRecording>(LONG{-1})); }

unsigned long TC_Kabloer::StartPlaying(char* waveFile) {
  return OwnerCall<&TDvEntryPoints::dv_StartPlaying>(0UL, waveFile);
}

int TC_Kabloer::ForwardPlaying(unsigned long playback, long offset) {
  return OwnerCall<&TDvEntryPoints::dv_ForwardPlaying>(-1, static_cast<DWORD>(playback),
                                                       static_cast<LONG>(offset));
}

int TC_Kabloer::StopPlaying(unsigned long playback) {
  return OwnerCall<&TDvEntryPoints::dv_StopPlaying>(-1, static_cast<DWORD>(playback));
}

int TC_Kabloer::IsPlaying() { return BusyWord(OwnerCall<&TDvEntryPoints::dv_IsPlaying>(LONG{-1})); }

// Needs no ownership. The given window and ini file go to the backend as they are, and the
// language is cut to 16 bits.
unsigned long TC_Kabloer::AsrInit(HWND client, int language, char* iniFile) {
  TC_FantelDll* dll = Bound();
  if (!dll || !dll->dv_AsrInit) return 0;  // no speech handle
  if (FantelDebug) OutputDebugString("TC_Kabloer::AsrInit called\n");
  return dll->dv_AsrInit(Device(), client, static_cast<INT16>(language), iniFile);
}

int TC_Kabloer::AsrDone(unsigned long speech) {
  TC_FantelDll* dll = Bound();
  if (!dll || !dll->dv_AsrDone) return kNoBackend;
  return dll->dv_AsrDone(Device(), static_cast<DWORD>(speech));
}

// Opening and closing the acquisition are reserved to the owner, although AsrInit and AsrDone are
// not: an object may hold a speech handle and still be refused here with -1.
int TC_Kabloer::AsrOpenAcq(unsigned long speech) {
  return OwnerCall<&TDvEntryPoints::dv_AsrOpenAcq>(-1, static_cast<DWORD>(speech));
}

int TC_Kabloer::AsrCloseAcq(unsigned long speech) {
  return OwnerCall<&TDvEntryPoints::dv_AsrCloseAcq>(-1, static_cast<DWORD>(speech));
}

int TC_Kabloer::EnableSignalInfo(int flag) {
  return OwnerCall<&TDvEntryPoints::dv_EnableSignalInfo>(-1, static_cast<INT16>(flag));
}

int TC_Kabloer::UsesSoundcard() {
  TC_FantelDll* dll = Bound();
  if (!dll || !dll->dv_UsesSoundcard) return 0;  // nothing records or plays
  return dll->dv_UsesSoundcard(Device());
}

// --- Event handlers ---------------------------------------------------------------------

bool TC_Kabloer::DispatchEvent(TEventInfo& event) {
  // Matches the number that PassOn sent. Any other message stays with TWindow.
  const TDvEventRoute* route = FindDvEventRoute(event.message);
  if (!route) return TWindow::DispatchEvent(event);
  // The handlers are virtual: a deriving class may replace one.
  event.result = (this->*route->handler)(event.wParam, event.lParam);
  return true;
}

// The pattern of the handlers below: unpack the parameters, call the callback, answer. None of
// them touches the object after its callback, which may have deleted it; a change must keep to
// that.
LRESULT TC_Kabloer::RmDialingStarted(WPARAM, LPARAM) {
  cbDialingStarted();
  return 1;
}

LRESULT TC_Kabloer::RmDialingFinished(WPARAM, LPARAM) {
  cbDialingFinished();
  return 1;
}

LRESULT TC_Kabloer::RmHookOn(WPARAM, LPARAM) {
  cbHookOn();
  return 1;
}

LRESULT TC_Kabloer::RmHookOff(WPARAM, LPARAM) {
  cbHookOff();
  return 1;
}

LRESULT TC_Kabloer::RmHandSetHookOn(WPARAM, LPARAM) {
  cbHandSetHookOn();
  return 1;
}

LRESULT TC_Kabloer::RmHandSetHookOff(WPARAM, LPARAM) {
  cbHandSetHookOff();
  return 1;
}

LRESULT TC_Kabloer::RmResetDone(WPARAM, LPARAM) {
  cbResetDone();
  return 1;
}

// The reason is the signed low word, cast without a range check, so a callback should be ready for
// values outside TEConFail.
LRESULT TC_Kabloer::RmBusy(WPARAM, LPARAM l) {
  cbBusy(static_cast<TEConFail>(LowWord(l)));
  return 1;
}

LRESULT TC_Kabloer::RmSpeakerDetected(WPARAM, LPARAM) {
  cbSpeakerDetected();
  return 1;
}

LRESULT TC_Kabloer::RmSilenceFor1Sec(WPARAM, LPARAM l) {
  cbSilenceFor1Sec(LowWord(l));
  return 1;
}

LRESULT TC_Kabloer::RmRinging(WPARAM, LPARAM l) {
  cbRingback(LowWord(l));
  return 1;
}

LRESULT TC_Kabloer::RmIccRing(WPARAM, LPARAM l) {
  cbIccRing(LowWord(l));
  return 1;
}

// The event carries no hook state, so the backend is asked now. The callback gets 1 when it
// reports off hook and 0 for any other answer; the state may have changed since the ringing
// stopped.
LRESULT TC_Kabloer::RmIccRingStopped(WPARAM, LPARAM) {
  cbIccRingStopped(GetHookState() == DV_OFFHOOK ? 1 : 0);
  return 1;
}

// lParam is packed: 0x00C80035 gives the key '5' from the low byte and 200 from the high word. The
// high word is signed, so 0xFFFF there gives -1. The second byte is ignored.
LRESULT TC_Kabloer::RmTouchTone(WPARAM, LPARAM l) {
  auto bits = static_cast<DWORD>(l);
  cbTouchTone(static_cast<char>(LOBYTE(bits)), static_cast<long>(static_cast<INT16>(HIWORD(bits))));
  return 1;
}

LRESULT TC_Kabloer::RmCallerId(WPARAM, LPARAM l) {
  // The text stays the backend's; a missing one reads as no number.
  const char* number = reinterpret_cast<const char*>(l);
  cbCallerId(number ? number : "");
  return 1;
}

// Comes to every registered object whenever one of them opens, so a callback must not take it as a
// sign that its own object is the owner.
LRESULT TC_Kabloer::RmDeviceOpened(WPARAM, LPARAM l) {
  cbDeviceOpened(LowWord(l));
  return 1;
}

LRESULT TC_Kabloer::RmDeviceClosed(WPARAM, LPARAM) {
  cbDeviceClosed();
  return 1;
}

LRESULT TC_Kabloer::RmSpeakerEnabled(WPARAM, LPARAM l) {
  cbSpeakerEnabled(LowWord(l));
  return 1;
}

LRESULT TC_Kabloer::RmBlasterInEnabled(WPARAM, LPARAM l) {
  cbBlasterInEnabled(LowWord(l));
  return 1;
}

LRESULT TC_Kabloer::RmBlasterOutEnabled(WPARAM, LPARAM l) {
  cbBlasterOutEnabled(LowWord(l));
  return 1;
}

LRESULT TC_Kabloer::RmMuteEnabled(WPARAM, LPARAM l) {
  cbMuteEnabled(LowWord(l));
  return 1;
}

LRESULT TC_Kabloer::RmVolumeChanged(WPARAM, LPARAM l) {
  cbVolumeChanged(LowWord(l));
  return 1;
}

LRESULT TC_Kabloer::RmIccFaxToneDetected(WPARAM, LPARAM) {
  cbIccFaxToneDetected();
  return 1;
}

LRESULT TC_Kabloer::RmFaxToneDetected(WPARAM, LPARAM) {
  cbFaxToneDetected();
  return 1;
}

// The client window does not pass this event on, and the handler leaves the record behind lParam
// alone.
LRESULT TC_Kabloer::RmRmEnumberDevices(WPARAM, LPARAM) { return 1; }

// lParam points to the sender's record. The event is sent, not posted, so the record has to last
// only until this returns; a callback that needs the data later must copy it. A null record gives
// a beep, the answer 0 and no callback.
LRESULT TC_Kabloer::RmDataReceived(WPARAM, LPARAM l) {
  const auto* record = reinterpret_cast<const TDvDataRecord*>(l);
  if (!record) {
    MessageBeep(static_cast<UINT>(-1));
    return 0;
  }
  cbDataReceived(record->Data, record->Length, record->Value);
  return 1;
}

// The text shows all 32 bits unsigned, the code only the signed low word: for wParam 1 and lParam
// 0xFFFFFFFE the text is "Error: 1 4294967294" and the code -2. The text is gone once the callback
// has returned.
LRESULT TC_Kabloer::RmError(WPARAM w, LPARAM l) {
  std::string text = FormatString(kTraceTextBytes, "Error: %i %lu", static_cast<int>(static_cast<INT16>(w)),
                                  static_cast<unsigned long>(static_cast<DWORD>(l)));
  cbError(LowWord(l), text.c_str());
  return 1;
}

// A null record answers 0 without a callback. A record without a text still reaches the callback,
// with an empty one.
LRESULT TC_Kabloer::RmAddiInfo(WPARAM, LPARAM l) {
  const auto* record = reinterpret_cast<const TDvAddiInfoRecord*>(l);
  if (!record) return 0;
  std::string text = record->Text ? record->Text : "";
  cbAddiInfo(record->Id, text);
  return 1;
}

// Answers 0 where most handlers answer 1. PassOn does not look at it, so nothing in the fan-out
// changes.
LRESULT TC_Kabloer::RmWaveInDone(WPARAM, LPARAM) {
  cbWaveInDone();
  return 0;
}

// Traced before the callback, because trace_ and name_ are gone if the callback deletes the
// object.
LRESULT TC_Kabloer::RmWaveOutDone(WPARAM, LPARAM) {
  trace_->Write(FormatString(kTraceTextBytes, "Kabloer %s RmWaveOutDone called", name_.c_str()).c_str());
  cbWaveOutDone();
  return 0;
}

// Arrives through the object's message queue, so the client window's fan-out may have ended long
// before this runs.
LRESULT TC_Kabloer::RmAsrAcqClosed(WPARAM, LPARAM) {
  trace_->Write(FormatString(kTraceTextBytes, "Kabloer %s RmAsrAcqClosed called", name_.c_str()).c_str());
  // Written once for each object, while the route's own debug text is written once for the event.
  if (FantelDebug)
    OutputDebugString(FormatString(kTraceTextBytes, "Kabloer \"%s\" RmAsrAcqClosed called\n", name_.c_str()).c_str());
  cbAsrAcqClosed();
  return 0;
}

LRESULT TC_Kabloer::RmSignalInfo(WPARAM w, LPARAM l) {
  trace_->Write(FormatString(kTraceTextBytes, "Kabloer %s RmSignalInfo called", name_.c_str()).c_str());
  // The value is a signed 32-bit integer converted to float, not the bits of a float: 0xFFFFFFD8
  // gives -40.0. Beyond 16777216 a float no longer holds every integer exactly.
  cbSignalInfo(static_cast<TESignalInfo>(static_cast<INT16>(w)),
               static_cast<float>(static_cast<LONG>(static_cast<DWORD>(l))));
  return 0;
}
