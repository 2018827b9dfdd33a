// The controller's call flow: dialling from a number, the handset's call commands, the line's events, and the call log.
#include "bridge/orbelrecords.h"
#include "calllog/callnote.h"
#include "calllog/dblogfile.h"
#include "common/dialstring.h"
#include "common/uniquefilename.h"
#include "handset/davudview.h"
#include "lang/languagemanager.h"
#include "main/kui.h"
#include "main/messages.h"
#include "main/tlorbel.h"
#include "main/waveint.h"
#include "numbers/userprofile.h"
#include "phonebook/pbookdb.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/mm/mmsystem.h"
#include "platform/owl/time.h"
#include "queue/dialjob.h"
#include "queue/line.h"
#include "trace/zorb.h"

#include <cstdio>
#include <cstring>
#include <vector>

/*
 * A call from the controller's side:
 *
 *   "DialMessageString" --> TC_DialJob::Start --> TC_Line --UM_LINEALLOC(1)--> Acquire
 *                                                        --UM_JOBDIAL------> Dial (line layer --> backend)
 *   backend events --> cb*() --> PutLineStatus --> TC_Line::PutState --> dial job
 *   LS_SPEAKERDETECTED --> job --UM_LOGCALL--> call note (TCMemloManager::NewMemlo)
 *   cbHookOn --> call end: SetToTime --> (note closed) --UM_APPENDLOGROW--> logfile2.log
 *
 *   ring: cbCallerId (phone-book look-up) --> cbIccRing (handset up, ring count)
 *         lifted --> cbHookOff --> note "Incoming Call"; stopped unanswered --> record at once
 */

namespace {

// Carries a call from a number to a log record. The dialling requests meet in RmDialMessageString,
// which checks that the line is free and starts a job; the job returns through UmLineAlloc and
// UmJobDial to take the line and dial. The line layer's events then come in through the cb
// methods, which pass states to the job and open, fill and close the call's note. Commands and
// events share flags such as incomingCall_, recording_, ready_ and connected_, and CallEnd resets
// most of them, so the order of its steps matters.
constexpr const char* kIni = "telva.ini";
constexpr std::size_t kDialBytes = 30;     // the dial string's buffer: at most 29 characters
constexpr std::size_t kDisplayBytes = 100; // the display copy: at most 99
constexpr std::size_t kAtomBytes = 100;

// Indexed by the status number, with LS_LAST included, so the order has to follow the line states.
const char* const kStatusNames[] = {"LS_FAILED",          "LS_DIALING", "LS_DIALINGFINISHED",
                                    "LS_BUSY",            "LS_RINGING", "LS_TOOMANYRINGS",
                                    "LS_SPEAKERDETECTED", "LS_HOOKON",  "LS_CALL",
                                    "LS_LAST"};

// Pending hook action while the voice-mail program hands the line back.
enum : INT16 { HM_NOHOOKOFF = 0, HM_HOOKOFF = 1, HM_TAKEOVER = 2 };
// Set by CmHookOffCommand and reached from elsewhere through the two accessors below.
INT16 g_pendingAction = HM_NOHOOKOFF;

// Only the third character of the format is looked at: a dot there gives the date, anything else
// the time. So "dd.mm.yy" yields text like "07.03.05" and "hh:mm:ss" text like "09:05:00". The
// format needs at least two characters before its end.
std::string Now(const char* format) {
  TTime now;
  TDate day = now.Date();
  char text[16];
  if (format[2] == '.')
    std::snprintf(text, sizeof text, "%02u.%02u.%02u", day.DayOfMonth(), day.Month(), day.Year() % 100);
  else
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", now.Hour(), now.Minute(), now.Second());
  return text;
}
std::string Today() { return Now("dd.mm.yy"); }
std::string Clock() { return Now("hh:mm:ss"); }

UINT Registered(const char* name) { return RegisterWindowMessage(name); }

}  // namespace

INT16 PendingHookAction() { return g_pendingAction; }
void SetPendingHookAction(INT16 action) { g_pendingAction = action; }

// --- Small helpers ----------------------------------------------------------------------

void TCKUI::ThirdLine(UINT textId) {
  if (handset_) handset_->DisplayText(nullptr, nullptr, Text(textId).c_str());
}

void TCKUI::Lamp(int lamp, int on) {
  if (handset_) handset_->DisplayStatus(static_cast<TEKyoStatus>(lamp), on);
}

// Sends only when the voice-mail side is not passive and its window is known. The flag remembers
// that it was put aside, so that the hook-on events can send "RhxActivate" later; nothing is to be
// reactivated that was not stopped here.
void TCKUI::DeactivateRhx() {
  if (!rhxPassive_ && rhxWindow_) {
    ::SendMessage(rhxWindow_, Registered("RhxDeActivate"), 0, 0);
    rhxReactivate_ = 1;
  }
}

// A number parsed from free text, internal when no longer than the profile's ExternCount.
TCPhoneNumber TCKUI::ParsedNumber(const char* text) const {
  // Null counts as empty text. The length compared is that of the whole text, separators included:
  // with an ExternCount of 4, "1234" is internal and "12345" is not. Without a profile the number
  // is external.
  TCPhoneNumber number;
  number.Build(text ? text : "");
  std::size_t length = text ? std::strlen(text) : 0;
  number.Internal = profile_ && static_cast<long>(length) <= profile_->ExternCount ? 1 : 0;
  return number;
}

// --- Dialling from a number --------------------------------------------------------------

LRESULT TCKUI::RmDialMessageString(WPARAM w, LPARAM l) {
  // The display is cleared even when the request is refused further down.
  if (handset_) handset_->DisplayClear();
  if (w != 1) {
    ::MessageBox(HWindow, "You should pass a pointer to an instance of TC_PhoneNumber", "Sorry ", MB_OK);
    return 0;
  }
  auto* number = reinterpret_cast<const TCPhoneNumber*>(l);
  // With the line or the handset already off the hook there is a call to speak into, so the number
  // goes out as tones on that call instead of starting a new one.
  if (GetHandSetHookState() == DV_OFFHOOK || GetHookState() == DV_OFFHOOK) {
    if (number) CmDigits(number->Number.c_str());
    return 0;
  }
  // ready_ is 0 from the moment the handset is lifted until CallEnd, so a new job cannot start in
  // the middle of a call.
  if (ready_ != 1 || incomingCall_ != 0 || !number) {
    Step("dial: a call is in progress, nothing dialled");
    return 0;
  }
  std::string dial = number->GetDialString(profile_.get());
  // The terminator needs one of the 30 bytes: 29 characters pass, 30 are refused.
  if (dial.size() >= kDialBytes) {
    // The dial buffer holds 29 characters: a longer number is refused
    // whole rather than dialled cut short.
    MessageBeep(MB_ICONHAND);
    std::string text = Text(IDS_NUMBERTOOLONG);
    ::MessageBox(HWindow, text.c_str(), "Sorry", MB_OK);
    return 0;
  }
  // The job gets its own copy of the number, since several callers pass the address of a local
  // that is gone when they return.
  auto* job = new TC_DialJob(this);
  job->Number = *number;
  logTemplate_.SetText(TC_LogFileRow::kPhone, number->Number);
  logTemplate_.SetText(TC_LogFileRow::kCountryCode, number->CountryCode);
  logTemplate_.SetText(TC_LogFileRow::kAreaCode, number->AreaCode);
  logTemplate_.SetText(TC_LogFileRow::kName, number->Name);
  logTemplate_.SetInternalFlag(static_cast<DWORD>(number->Internal));
  if (handset_) {
    handset_->DisplayText(dial.c_str(), number->Name.c_str(), nullptr);
    if (handset_->HWindow) {
      SetFocus(handset_->HWindow);
      handset_->Show(SW_SHOWNORMAL);
    }
  }
  // Started last, when the number, the log template and the display are all filled in.
  job->Start();
  return 0;
}

// With 1 this is only a question: 0 means that no call comes in and both hooks are down, 1 means
// busy. Any other value brings a record to dial.
LRESULT TCKUI::RmOrbelDial(WPARAM w, LPARAM l) {
  if (w == 1) return (incomingCall_ == 0 && GetHookState() == DV_ONHOOK && GetHandSetHookState() == DV_ONHOOK) ? 0 : 1;
  if (!l) return -1;
  // The 379-byte record, read field by field; one whose texts are broken is no dial.
  TSOrbelDialRecord record;
  if (int error = ReadDialRecord(std::span(reinterpret_cast<const std::uint8_t*>(l), kDialRecordBytes), record)) {
    if (trace_) trace_->Printf("OrbelDial record refused: %s", RecordErrorText(error));
    return -1;
  }
  if (trace_) trace_->Printf("Received OrbelDial (%s:%s)", record.number.c_str(), record.name.c_str());
  TCPhoneNumber number = ParsedNumber(record.number.c_str());
  // The answer is not passed on, so the 0 returned next means that the record was readable, not
  // that a call was started.
  RmDialMessageString(1, reinterpret_cast<LPARAM>(&number));
  return 0;
}

LRESULT TCKUI::RmExternalDialRequest(WPARAM, LPARAM l) {
  MessageBeep(static_cast<UINT>(-1));
  // The number comes as a global atom in the low word. The atom is only read here, not deleted.
  ATOM atom = static_cast<ATOM>(LOWORD(l));
  // Starts empty so that the debug line below has valid text even for atom 0.
  char text[kAtomBytes] = "";
  UINT bytes = atom ? GlobalGetAtomName(atom, text, sizeof text) : 0;
  char debug[200];
  std::snprintf(debug, sizeof debug, "RmExternalDialRequest received: Bytes: %i , ID=%lu, Phone#=%s\n",
                static_cast<int>(bytes), static_cast<unsigned long>(atom), text);
  OutputDebugString(debug);
  if (bytes == 0) {
    // An atom that names nothing is no number: nothing is dialled.
    OutputDebugString("RmExternalDialRequest: the atom names no number, nothing dialled\n");
    return 1;
  }
  TCPhoneNumber number = ParsedNumber(text);
  RmDialMessageString(1, reinterpret_cast<LPARAM>(&number));
  return 1;
}

// --- The dial job's way to the line --------------------------------------------------

LRESULT TCKUI::UmLineAlloc(WPARAM w, LPARAM) {
  // 1 takes the line and 2 gives it back. The answer is 1 for success and 2 for everything else,
  // an unknown request included.
  if (w == 1) {
    // Stays 0 when there is no voice-mail window, which then counts as permission. The other
    // window writes through the address, which is good only because the send waits for it to
    // finish.
    INT16 state = 0;
    if (rhxWindow_) ::SendMessage(rhxWindow_, Registered("RhxGetState"), 0, reinterpret_cast<LPARAM>(&state));
    if (state == 0 || state == 1) {
      // The voice-mail program has to let go before Acquire is tried; a state other than 0 or 1
      // leaves it undisturbed and refuses the line.
      DeactivateRhx();
      if (Acquire() == 0) return 1;
    }
    return 2;
  }
  if (w == 2) {
    // Hangs up while the line is still owned, then releases it.
    HookOn();
    return Release() == 0 ? 1 : 2;
  }
  return 2;
}

LRESULT TCKUI::UmJobDial(WPARAM, LPARAM l) {
  DeactivateRhx();
  auto* job = reinterpret_cast<TC_DialJob*>(l);
  if (!job) return 2;
  // The profile is fetched through this window by message. A text of 10 characters gets buffers of
  // 30 bytes, one of 40 gets 41.
  std::string full = job->Number.GetDialString(this, UM_GETUSERPROFILE);
  // The translation works on a copy as long as the text, so no dial string
  // can run past its buffer.
  std::vector<char> dial(std::max(full.size() + 1, kDialBytes), 0);
  std::vector<char> scratch(dial.size(), 0);
  CopyText(dial.data(), dial.size(), full);
  // The translated text goes only to the display; Dial below receives the number itself with the
  // profile.
  TranslateDialString(dial.data(), scratch.data(), charTable_, flashChar_[0]);
  char display[kDisplayBytes];
  CopyText(display, sizeof display, dial.data());
  if (handset_) handset_->DisplayText(display, job->Number.Name.c_str(), nullptr);
  // Applies the wish that CmSpeaker may have left before the job was started.
  EnableSpeaker(speakerWanted_);
  int result = Dial(&job->Number, profile_.get());
  // Kept even when Dial fails, so that the number can be tried again with redial.
  lastNumber_ = job->Number;
  return result == 0 ? 1 : 2;
}

// --- Handset call commands -----------------------------------------------------------

LRESULT TCKUI::UmHandyCommand(WPARAM code, LPARAM l) {
  // Only the wave and function-key commands return a result of their own; the others answer 0, and
  // so does an unknown code.
  switch (code) {
    case HC_STOPWAVE: return CmStop();
    case HC_PLAYWAVE: return CmPlay(l);
    case HC_FUNKEYS: return CmFunKeys();
    case HC_LOG:
    case HC_PBOOK:
    case HC_QUEUE: OpenView(static_cast<int>(code)); return 0;
    case HC_VOICEMAIL: CmVoiceMail(); return 0;
    case HC_DTMFPULSE: CmDtmfPulse(); return 0;
    case HC_HOOKON: CmHangUp(); return 0;
    case HC_HOOKOFF: CmHookOffCommand(); return 0;
    case HC_DIALAGAIN: CmRedial(); return 0;
    case HC_SPEAKER: CmSpeaker(); return 0;
    case HC_MICMUTE: CmMute(); return 0;
    case HC_REC: CmRecord(); return 0;
    case HC_DIGITS: CmDigits(reinterpret_cast<const char*>(l)); return 0;
    default: return 0;
  }
}

// HookOn needs the line. When it is already held it is used as it is and stays held; otherwise it
// is taken for this one step and returned. If it cannot be taken, nothing happens.
void TCKUI::CmHangUp() {
  DeactivateRhx();
  if (lineHeld_) {
    HookOn();
  } else if (Acquire() == 0) {
    HookOn();
    Release();
  }
}

void TCKUI::CmHookOffCommand() {
  // A null name stops whatever sound is playing.
  sndPlaySound(nullptr, 0);
  // While the voice-mail program is active the hook is not lifted here. The method asks it to
  // stand back, notes what is to follow and returns; the note tells a takeover of an incoming call
  // from a plain hook-off.
  if (!rhxPassive_ && rhxWindow_) {
    DeactivateRhx();
    if (incomingCall_) {
      g_pendingAction = HM_TAKEOVER;
      Step("TakeOver RHX, Icc");
    } else {
      g_pendingAction = HM_HOOKOFF;
      Step("TakeOver RHX, No Icc");
    }
    return;
  }
  Step("HookOff pressed");
  g_pendingAction = HM_NOHOOKOFF;
  HookOffRoutine();
}

// Decides by the state of the call: with nothing coming in and both hooks down it dials, with a
// call ringing and both hooks down it answers, and with a call already lifted it only leaves a
// trace step.
void TCKUI::HookOffRoutine() {
  const int line = GetHookState();
  const int hand = GetHandSetHookState();
  const bool bothOn = line == DV_ONHOOK && hand == DV_ONHOOK;
  if (!incomingCall_ && bothOn) {
    // Read whole, so that a number too long for the dial buffer is refused,
    // not cut.
    char typed[201] = "", name[201] = "";
    if (handset_) handset_->GetDisplay(name, sizeof name, typed, sizeof typed);
    if (std::strlen(typed) >= kDialBytes) {
      MessageBeep(MB_ICONHAND);
      std::string text = Text(IDS_NUMBERTOOLONG);
      ::MessageBox(HWindow, text.c_str(), "Sorry", MB_OK);
      return;
    }
    // Cuts the name, unlike the number, to 29 characters: a shortened name still reaches the right
    // party.
    name[kDialBytes - 1] = 0;
    TCPhoneNumber number;
    number.Build(typed);
    number.Name = name;
    number.Internal = handset_ ? static_cast<INT16>(handset_->IsInternalCall()) : 0;
    // A number without a leading 0 is taken as local and gets the user's own country and area.
    // Empty text passes this test too, so the edit dialog below opens with those values filled in.
    if (typed[0] != '0' && profile_) {
      number.CountryCode = profile_->Country;
      number.AreaCode = profile_->Area;
    }
    // Nothing typed: the user is asked. Cancel ends quietly, while OK without a number beeps.
    if (typed[0] == 0) {
      if (number.Edit(handset_) != IDOK) return;
      if (number.Number.empty()) {
        MessageBeep(static_cast<UINT>(-1));
        return;
      }
    }
    Step("!Icc, Dial");
    RmDialMessageString(1, reinterpret_cast<LPARAM>(&number));
    return;
  }
  if (incomingCall_ && bothOn) {
    // Same pattern as in CmHangUp: a held line is used and kept, an unheld one is taken only for
    // the answer.
    if (lineHeld_) {
      HookOff();
      Step("Icc, answer (tif is open)");
    } else {
      Step("Icc, answer (tif will be opened)");
      if (Acquire() == 0) {
        HookOff();
        Release();
      }
    }
    Step("Icc, answer");
    return;
  }
  if (incomingCall_) {
    if (hand == DV_OFFHOOK) Step("Icc, mithoeren");
    else if (line == DV_OFFHOOK) Step("Icc, offhooked ==> What can i do ??");
  }
}

void TCKUI::CmRedial() {
  if (lastNumber_.Number.empty()) return;
  // Works on a copy, because UmJobDial writes lastNumber_ when the job dials.
  TCPhoneNumber number = lastNumber_;
  RmDialMessageString(1, reinterpret_cast<LPARAM>(&number));
}

void TCKUI::CmSpeaker() {
  // Set before anything else, as the first branch may lead to a dial job and UmJobDial reads it.
  // With the handset lifted the command toggles the speaker; with only the line open it would cut
  // the call, so the user is asked first.
  speakerWanted_ = 1;
  const int line = GetHookState();
  const int hand = GetHandSetHookState();
  if (line == DV_ONHOOK && hand == DV_ONHOOK) {
    CmHookOffCommand();
  } else if (hand == DV_OFFHOOK) {
    auto speaker = [this] { return EnableSpeaker(GetSpeakerState() == DV_SWITCHOFF ? 1 : 0); };
    if (lineHeld_) speaker();
    else if (Acquire() == 0) {
      speaker();
      Release();
    }
  } else {
    std::string text = Text(IDS_HANGUPQUESTION);
    std::string caption = Text(IDS_AREYOUSURE);
    if (::MessageBox(HWindow, text.c_str(), caption.c_str(), MB_YESNO) == IDYES) {
      if (lineHeld_) HookOn();
      else if (Acquire() == 0) {
        HookOn();
        Release();
      }
    }
  }
}

void TCKUI::CmMute() {
  // Opened around, as the other one-call operations: a call answered from
  // the handset has given its line back.
  OpenedAround([this] { return EnableMute(GetMuteState() == DV_SWITCHON ? 0 : 1); });
}

void TCKUI::CmDigits(const char* text) {
  if (!text) return;
  // One of the two off the hook is enough. With both down the digits are dropped without a
  // message.
  bool off = GetHookState() == DV_OFFHOOK || GetHandSetHookState() == DV_OFFHOOK;
  if (!off) return;
  OpenedAround([&] { return SendDtmf(text); });
}

void TCKUI::CmDtmfPulse() {
  int mode = OpenedAround([this] { return GetDialMode(); });
  int lamp = 0;
  // Mode 2 switches to tone; any other answer, a failed query included, switches to pulse.
  if (mode == 2) {
    if (OpenedAround([this] { return SetDialMode(1); }) != 0) {
      std::string text = Text(IDS_NOTONE);
      ::MessageBox(HWindow, text.c_str(), "Sorry", MB_OK);
      return;
    }
    // The flag and the stored setting change only after the line has accepted the mode, so a
    // refusal leaves them matching the old one.
    dialModeFlags_ |= 1;
    lamp = KS_TONE;
  } else {
    if (OpenedAround([this] { return SetDialMode(2); }) != 0) {
      std::string text = Text(IDS_NOPULSE);
      ::MessageBox(HWindow, text.c_str(), "Sorry", MB_OK);
      return;
    }
    dialModeFlags_ &= ~1L;
    lamp = KS_PULSE;
  }
  // The mode is kept for the next start as well.
  WritePrivateProfileString("Dialing", "Pulse", lamp == KS_PULSE ? "1" : "0", kIni);
  Lamp(lamp, 1);
}

void TCKUI::CmRecord() {
  // Recording needs an open line and a wave monitor; otherwise the command does nothing.
  if (GetHookState() != DV_OFFHOOK || !monitor_) return;
  int lamp = 0;
  // A recording that exists is paused or resumed, not started anew. The lamp shows the opposite of
  // the pause: paused 1 gives lamp 0.
  if (recording_) {
    int paused = monitor_->Paused() ? 0 : 1;
    OpenedAround([&] { return monitor_->PauseRecording(paused); });
    lamp = paused ? 0 : 1;
  } else {
    // The pattern is filled in place, so it must be a writable array and not a pointer to a
    // literal.
    char name[] = "XXXXXXX!.WAV";
    if (!MakeUniqueFileName(name)) {
      MessageBeep(static_cast<UINT>(-1));
      Step("WaveInt->Start failed");
      return;
    }
    if (OpenedAround([&] { return monitor_->StartRecording(name, 0); }) != 0) {
      // The name was reserved on disk; nothing was recorded into it.
      std::remove(name);
      MessageBeep(static_cast<UINT>(-1));
      Step("WaveInt->Start failed");
      return;
    }
    // Set only after a successful start. CallEnd and the log methods take this flag as the sign
    // that the monitor's file belongs to the current call.
    recording_ = 1;
    lamp = 1;
  }
  Lamp(KS_RECORDING, lamp);
}

LRESULT TCKUI::CmPlay(LPARAM l) {
  // Has to match the layout the sender uses: a 20-byte name followed by the callback pointer.
  struct TSPlayWaveRequestView {
    char file[20];
    TC_AuralonCallBackObj* callback;
  };
  auto* request = reinterpret_cast<const TSPlayWaveRequestView*>(l);
  if (!request || !monitor_) return 255;
  char file[20];
  // The name may fill all 20 bytes without a terminator, so its length is measured within the
  // field and the copy gets its own end.
  CopyText(file, sizeof file, std::string_view(request->file, strnlen(request->file, sizeof request->file)));
  return monitor_->Play(file, request->callback);
}

LRESULT TCKUI::CmStop() {
  Lamp(KS_RECORDING, recording_ && monitor_ && !monitor_->Paused() ? 1 : 0);
  if (!monitor_) return 0;
  // A stop from the call log ends its playback; the recording of a call
  // that still runs goes on until the call ends.
  if (recording_ && GetHookState() == DV_OFFHOOK) return monitor_->StopPlaying();
  Lamp(KS_RECORDING, 0);
  recording_ = 0;
  return OpenedAround([this] { return monitor_->StopRecording(); });
}

// --- Line states -------------------------------------------------------------------

LRESULT TCKUI::UmPutLineStatus(WPARAM w, LPARAM l) { return PutLineStatus(static_cast<int>(w), static_cast<int>(l)); }

// Answers 1 when the state was passed on or a hang-up was made, and 2 when there was nothing to
// do.
LRESULT TCKUI::PutLineStatus(int status, int detail) {
  // LS_LAST has a name for the trace but is not a real state: the test below, with < instead of
  // <=, keeps it from the line.
  const char* name = status >= 0 && status <= LS_LAST ? kStatusNames[status] : "?";
  if (trace_) trace_->Printf("put LineStatus %s (%i, Ext: %i)", name, status, detail);
  // Tells cbRingback that the far end has answered, until the hook goes down again.
  if (status == LS_SPEAKERDETECTED) connected_ = 1;
  if (status == LS_HOOKON) connected_ = 0;
  LRESULT answer = 2;
  if (line_ && status >= 0 && status < LS_LAST) {
    // The detail means something only with LS_BUSY and only from 1 to 3: busy with 2 passes 2,
    // busy with 7 passes 0, and any other status passes 0.
    int busy = status == LS_BUSY && (detail == 1 || detail == 2 || detail == 3) ? detail : 0;
    line_->PutState(static_cast<TE_LineStates>(status), static_cast<TEBusyExt>(busy));
    answer = 1;
  }
  // A busy signal on an incoming call means there is nobody left to talk to, so the line is hung
  // up here.
  if (incomingCall_ && status == LS_BUSY) {
    CmHangUp();
    answer = 1;
  }
  return answer;
}

// --- Line events ---------------------------------------------------------------------

void TCKUI::cbDialingStarted() {
  // Dialling out means that the call is not an incoming one, whatever was flagged before.
  incomingCall_ = 0;
  if (rhxPassive_) {
    ThirdLine(IDS_DIALING);
    PutLineStatus(LS_DIALING, 0);
  }
}

void TCKUI::cbDialingFinished() {
  if (rhxPassive_) {
    // The new call starts without a recording, so that an earlier file is not entered in its
    // record.
    recording_ = 0;
    ThirdLine(IDS_DIALINGFINISHED);
    PutLineStatus(LS_DIALINGFINISHED, 0);
  }
}

void TCKUI::cbHookOff() {
  if (bridge_) bridge_->CbHookOff();
  Lamp(KS_OFFHOOK, 1);
  ThirdLine(IDS_HOOKOFF);
  // The lamp, the display and the bridge follow every hook-off, but the blaster and the call note
  // are handled here only while the voice-mail side is passive.
  if (!rhxPassive_) return;
  OpenedAround([this] { return EnableBlasterIn(1); });
  OpenedAround([this] { return EnableBlasterOut(1); });
  if (incomingCall_) AnswerIncomingCall(1);
}

void TCKUI::cbHandSetHookOff() {
  // Blocks new dial jobs until CallEnd.
  ready_ = 0;
  ThirdLine(IDS_HANDSETUP);
  Lamp(KS_OFFHOOK, 1);
  if (rhxPassive_ && rhxWindow_ && incomingCall_) return;
  DeactivateRhx();
  OpenedAround([this] { return EnableBlasterIn(1); });
  OpenedAround([this] { return EnableBlasterOut(1); });
  if (incomingCall_ && Acquire() == 0) AnswerIncomingCall(2);
}

// Opens the note for an answered call. It is completed in CallEnd, which puts in the end time and
// the file name, so the entries made here are those known at the start.
void TCKUI::AnswerIncomingCall(int) {
  if (trace_) trace_->Printf("IncomingCallHookOff: Icc = %i (must be !=0)", static_cast<int>(incomingCall_));
  if (killEditRemarks_) killEditRemarks_();
  recording_ = 0;
  TC_LogFileRow record;
  record.SetText(TC_LogFileRow::kDate, Today());
  record.SetText(TC_LogFileRow::kFrom, Clock());
  // A placeholder that CallEnd replaces with the recording's name or with nothing.
  record.SetText(TC_LogFileRow::kMsgFile, "undef.wav");
  record.SetText(TC_LogFileRow::kComments, Text(IDS_INCOMINGCALL) + " (" + callerText_ + ")");
  if (profile_) record.SetText(TC_LogFileRow::kUserId, profile_->Id);
  if (callerKnown_) FillCaller(record);
  if (notes_) notes_->NewMemlo(record);
  Step("MemloMan->NewMemlo Called");
}

// Shared by the note of an answered call and the record of a missed one, so both describe the
// caller in the same fields.
void TCKUI::FillCaller(TC_LogFileRow& record) const {
  record.SetInternalFlag(static_cast<DWORD>(caller_.Internal));
  record.SetText(TC_LogFileRow::kName, caller_.Name);
  record.SetText(TC_LogFileRow::kPhone, caller_.Number);
  record.SetText(TC_LogFileRow::kAreaCode, caller_.AreaCode);
  record.SetText(TC_LogFileRow::kCountryCode, caller_.CountryCode);
}

void TCKUI::cbIccRing(int count) {
  // A negative value means not read yet. The setting is fetched at the first ring and kept, so a
  // change in the ini file does not count before the next start.
  if (davudAutoPop_ < 0) davudAutoPop_ = static_cast<int>(GetPrivateProfileInt("Settings", "DavudAutoPop", 1, kIni));
  incomingCall_ = 1;
  if (handset_ && handset_->HWindow) {
    if (davudAutoPop_ != 0) {
      if (IsIconic(handset_->HWindow)) handset_->Show(SW_SHOWNORMAL);
    } else {
      // Going topmost and straight back brings the window to the front without leaving it above
      // all others. Neither step moves or resizes it.
      SetWindowPos(handset_->HWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
      SetWindowPos(handset_->HWindow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    }
  }
  char caller[kDisplayBytes];
  CopyText(caller, sizeof caller, callerText_);
  char third[kDisplayBytes + 32];
  std::snprintf(third, sizeof third, "%s: %i", Text(IDS_RING).c_str(), count);
  if (handset_) handset_->DisplayText(nullptr, caller, third);
}

void TCKUI::cbCallerId(const char* text) {
  std::string caller = text ? text : "";
  callerText_.clear();
  bool matched = false;
  // Searches the phone book up to the first match. The caller's text has to end with the entry's
  // number, so that prefixes do not matter: area "30" with number "1234" makes "301234", found at
  // position 1 in "0301234", and 1 + 6 equals the length 7. Internal entries are compared without
  // an area.
  if (bookDb_) {
    bookDb_->DbOpen();
    TCPhoneNumber entry;
    for (int more = bookDb_->DbGetFirst(entry); more == 1 && !matched; more = bookDb_->DbGetNext(entry)) {
      std::string candidate = entry.Internal ? entry.Number : entry.AreaCode + entry.Number;
      // An entry without digits would match an empty caller text.
      if (candidate.empty()) continue;
      std::size_t at = caller.find(candidate);
      if (at != std::string::npos && at + candidate.size() == caller.size()) {
        caller_ = entry;
        matched = true;
      }
    }
    bookDb_->DbClose();
  }
  // Set even for a caller missing from the book; callerInBook_ keeps the two apart.
  callerKnown_ = 1;
  if (matched) {
    callerInBook_ = 1;
    callerText_ = caller_.Name;
  } else {
    callerInBook_ = 0;
    callerText_ = caller;
    // The number is kept in parsed form for the log, while callerText_ shows it as it came in.
    caller_ = ParsedNumber(caller.c_str());
    caller_.Name = Text(IDS_UNKNOWN);
  }
  if (rhxPassive_) {
    char record[256];
    CopyText(record, sizeof record, caller);
    // Sent, not posted: the text lies in a local buffer that must live until the receiver is done.
    SendMessage(UM_ORBELSHOWRECORD, 0, reinterpret_cast<LPARAM>(record));
  }
}

void TCKUI::cbIccRingStopped(int offHook) {
  // The ringing ended without an answer. Otherwise the flag stays, as the call is still an
  // incoming one.
  if (offHook == 0) incomingCall_ = 0;
  if (handset_) handset_->DisplayClear();
  std::string who = callerInBook_ ? caller_.Name : caller_.GetDialString(profile_.get());
  // The dial form of a number without an outside-line prefix begins with a blank.
  who.erase(0, who.find_first_not_of(' ') == std::string::npos ? who.size() : who.find_first_not_of(' '));
  // Line down: nobody took the call. Line up while the voice-mail side is not passive: that side
  // took it. In the remaining case the user answered, and the call has its own note, so no record
  // is written here.
  const int hook = GetHookState();
  UINT kind = 0;
  if (hook == DV_ONHOOK) kind = IDS_UNHANDLED;
  else if (!rhxPassive_) kind = IDS_VOICEMAIL;
  if (!kind) return;
  TC_LogFileRow record;
  std::string comment = Text(kind) + " (" + Text(IDS_PARTICIPANT) + ": " + (callerKnown_ ? who : Text(IDS_UNKNOWN)) + ")";
  record.SetText(TC_LogFileRow::kComments, comment);
  record.SetText(TC_LogFileRow::kDate, Today());
  record.SetText(TC_LogFileRow::kFrom, Clock());
  if (callerKnown_) FillCaller(record);
  AppendLogRow(&record);
}

void TCKUI::cbHookOn() {
  incomingCall_ = 0;
  callerText_.clear();
  callerKnown_ = 0;
  callerInBook_ = 0;
  if (handset_) handset_->DisplayClear();
  // The note is finished and the line released before the job hears of the hook-on. The caller's
  // data can be cleared earlier because the note received it when it was opened.
  CallEnd();
  PutLineStatus(LS_HOOKON, 0);
  // Looked at after the status went to the line. If another job is current, the voice-mail program
  // is not woken between two calls.
  if (rhxReactivate_ && line_) {
    if (!line_->GetCurrentDialJob() && rhxWindow_) ::SendMessage(rhxWindow_, Registered("RhxActivate"), 0, 0);
    rhxReactivate_ = 0;
  }
  if (bridge_) bridge_->CbHookOn();
}

void TCKUI::cbHandSetHookOn() {
  // Putting the handset down ends the whole call, even if the line itself is still open. The
  // clean-up is then left to cbHookOn.
  if (GetHookState() == DV_OFFHOOK) {
    Step("cbHandSetHookOn: HookOn forced");
    CmHangUp();
    return;
  }
  if (rhxReactivate_ && line_ && !line_->GetCurrentDialJob()) {
    if (rhxWindow_) ::SendMessage(rhxWindow_, Registered("RhxActivate"), 0, 0);
    rhxReactivate_ = 0;
  }
  CallEnd();
}

// Both hook-on events lead here. The file name is taken while recording_ still tells whether there
// is one, the recording is stopped next, then the note gets its end time, and the line is released
// last.
void TCKUI::CallEnd() {
  ready_ = 1;
  // Only with both down is the call really over; with one still up, the display and the lamp stay
  // as they are.
  if (GetHookState() == DV_ONHOOK && GetHandSetHookState() == DV_ONHOOK) {
    ThirdLine(IDS_HOOKON);
    Lamp(KS_ONHOOK, 1);
    incomingCall_ = 0;
  }
  // An unrecorded call's note names no file (its "undef.wav" goes).
  if (notes_) notes_->SetWavefileName(recording_ && monitor_ ? monitor_->GetFileName().c_str() : "");
  if (monitor_) {
    // Opened around: an answer from the handset has given its line back,
    // and the line layer takes the stop only from the line's owner.
    OpenedAround([this] { return monitor_->PauseRecording(1); });
    OpenedAround([this] { return monitor_->StopRecording(); });
  }
  // The recording belonged to this call: no later record is to name its file.
  recording_ = 0;
  Lamp(KS_RECORDING, 0);
  // The end time is the present moment. recording_ is already 0, so if this leads to AppendLogRow,
  // the file name in the note is left alone.
  if (notes_) notes_->SetToTime(TTime());
  Release();
}

void TCKUI::cbResetDone() { Step("cbResetDone"); }

void TCKUI::cbBusy(TEConFail detail) {
  // Posted, so that the line layer's callback returns first: the handling may hang up, which would
  // otherwise happen inside the event.
  if (rhxPassive_) PostMessage(UM_PUTLINESTATUS, LS_BUSY, static_cast<LPARAM>(detail));
}

void TCKUI::cbSpeakerDetected() { PostMessage(UM_PUTLINESTATUS, LS_SPEAKERDETECTED, 0); }

void TCKUI::cbRingback(int count) {
  // Once the far end has answered, a ring-back is no call progress: counted
  // on, it would end the call as "too many rings".
  if (connected_) return;
  if (rhxPassive_) PutLineStatus(LS_CALL, 0);
  // Posted, whereas LS_CALL above goes to the job at once.
  PostMessage(UM_PUTLINESTATUS, LS_RINGING, 0);
  // Equality rather than "at least", so the limit is reported once: with a limit of 8, the eighth
  // ring sends it and the ninth does not.
  if (count == NumberOfRings) PostMessage(UM_PUTLINESTATUS, LS_TOOMANYRINGS, 0);
}

void TCKUI::cbTouchTone(char key, long) {
  if (trace_) trace_->Printf("TouchTone detected %c", key);
}

void TCKUI::cbSpeakerEnabled(int) { Lamp(KS_LAMP0, 0); }

void TCKUI::cbBlasterInEnabled(int on) { Step(on ? "Blaster In Enabled" : "Blaster In Disabled"); }

void TCKUI::cbBlasterOutEnabled(int on) { Step(on ? "Blaster Out Enabled" : "Blaster Out Disabled"); }

void TCKUI::cbIccFaxToneDetected() { Step("FaxTone Detected"); }

void TCKUI::cbAddiInfo(short service, std::string& text) {
  if (trace_) trace_->Printf("cbAddiInfo: Service = %i, String = %s", static_cast<int>(service), text.c_str());
  if (notes_) notes_->SetAddiInfo(service, text);
}

// --- The call log --------------------------------------------------------------------

LRESULT TCKUI::UmLogCall(WPARAM w, LPARAM l) {
  if (GetSpeakerState() == 0 && incomingCall_ == 0) Set(1, 0, 1, 1, 1);
  // Answers 2 when no note can be made, for a wrong request or a missing job, and 1 otherwise.
  if (w != 1) return 2;
  auto* job = reinterpret_cast<TC_DialJob*>(l);
  if (!job) return 2;
  TC_LogFileRow record;
  record.SetText(TC_LogFileRow::kName, job->Number.Name);
  record.SetText(TC_LogFileRow::kPhone, job->Number.Number);
  record.SetText(TC_LogFileRow::kAreaCode, job->Number.AreaCode);
  record.SetText(TC_LogFileRow::kCountryCode, job->Number.CountryCode);
  record.SetInternalFlag(static_cast<DWORD>(job->Number.Internal));
  record.SetText(TC_LogFileRow::kComments, job->Remark);
  // The answer comes before any recording of this call: an earlier call's
  // file is not this call's.
  if (monitor_ && recording_) record.SetText(TC_LogFileRow::kMsgFile, monitor_->GetFileName());
  record.SetText(TC_LogFileRow::kDate, Today());
  record.SetText(TC_LogFileRow::kFrom, Clock());
  if (profile_) {
    // Read again for each call, so that the record carries the user id now in the ini file.
    profile_->ReadFromIni(kIni);
    record.SetText(TC_LogFileRow::kUserId, profile_->Id);
  }
  if (notes_) notes_->NewMemlo(record);
  return 1;
}

LRESULT TCKUI::UmAppendLogRow(WPARAM, LPARAM l) {
  AppendLogRow(reinterpret_cast<TC_LogFileRow*>(l));
  return 0;
}

// Writes into the caller's record as well as the file, and ignores a null record.
void TCKUI::AppendLogRow(TC_LogFileRow* record) {
  if (!record) return;
  // Only a recording that still runs names its file here; a record that
  // names its own (the note's) keeps it.
  if (recording_ && monitor_) record->SetText(TC_LogFileRow::kMsgFile, monitor_->GetFileName());
  // Made at the first record and kept. The file itself is opened and closed around each append, so
  // it is not held between calls.
  if (!logDb_) logDb_ = std::make_unique<TCDbLogFile>();
  logDb_->DbOpen("", "logfile2.log");
  int appended = logDb_->DbAppend(record);
  logDb_->DbClose();
  if (appended != 0) {
    // Said, so that a lost record can be found in the trace.
    if (trace_) trace_->Printf("logfile2.log: record not appended (%i): %s %s %s", appended,
                               record->GetEntry(TC_LogFileRow::kDate), record->GetEntry(TC_LogFileRow::kFrom),
                               record->GetEntry(TC_LogFileRow::kComments));
    return;
  }
  // Called only after a successful append and with the file closed again, so the receiver may open
  // the log itself.
  if (logAppended_) logAppended_(*record);
}
