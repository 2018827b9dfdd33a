// The controller: construction, window set-up in its fixed order, the close test, clean-up, and its service messages.
#include "main/kui.h"

#include "calllog/callnote.h"
#include "calllog/dblogfile.h"
#include "handset/davudview.h"
#include "jobs/rotamager.h"
#include "lang/languagemanager.h"
#include "main/intro.h"
#include "main/messages.h"
#include "main/tlorbel.h"
#include "main/waveint.h"
#include "numbers/userprofile.h"
#include "phonebook/pbookdb.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/user/menu.h"
#include "queue/dialjob.h"
#include "queue/line.h"
#include "quickdial/fundb.h"
#include "quickdial/zestra.h"
#include "trace/zorb.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

// This 6 stands only until the constructor reads the ini file. Both reads pass 6 as their default
// too, so a missing key changes nothing.
int NumberOfRings = 6;
// Borrowed from trace_, which owns the channel. It is null until SetupWindow makes the channel and
// again after the destructor, so users must test it.
TC_Zorbal* KuiTrace = nullptr;

namespace {

constexpr const char* kIni = "telva.ini";
constexpr std::size_t kDavudResBytes = 51;  // at most 50 characters

}  // namespace

// The UM_ entries are matched by number. The registered entries are matched by a number the system
// assigns to their string at run time, so that string is the contract with the senders and a
// changed spelling cuts them off.
DEFINE_RESPONSE_TABLE1(TCKUI, TC_Kabloer)
  EV_MESSAGE(UM_CLOSEAPP, UmCloseApp),
  EV_MESSAGE(UM_CHILDDESTROYED, UmChildDestroyed),
  EV_MESSAGE(UM_UPDATEFUNKEYS, UmUpdateFunKeys),
  EV_MESSAGE(UM_HANDYCOMMAND, UmHandyCommand),
  EV_MESSAGE(UM_GETLINESTATUS, UmGetLineStatus),
  EV_MESSAGE(UM_PUTLINESTATUS, UmPutLineStatus),
  EV_MESSAGE(UM_LINEALLOC, UmLineAlloc),
  EV_MESSAGE(UM_JOBDIAL, UmJobDial),
  EV_MESSAGE(UM_GETQUEUEDIALOG, UmGetQueueDialog),
  EV_MESSAGE(UM_LOGCALL, UmLogCall),
  EV_MESSAGE(UM_APPENDLOGROW, UmAppendLogRow),
  EV_MESSAGE(UM_GETDIALSTRING, UmGetDialString),
  EV_MESSAGE(UM_SETTINGSCHANGED, UmSettingsChanged),
  EV_MESSAGE(UM_GETUSERPROFILE, UmGetUserProfile),
  EV_MESSAGE(UM_GETRHXSTATE, UmGetRhxState),
  EV_MESSAGE(UM_DISPLAYSTATUS, UmDisplayStatus),
  EV_MESSAGE(UM_HANDYNOTIFY, UmHandyNotify),
  EV_MESSAGE(UM_ADDTOPHONEBOOK, UmAddToPhoneBook),
  EV_MESSAGE(UM_STOPPOWERDIAL, UmStopPowerDial),
  EV_MESSAGE(UM_ORBELSHOWRECORD, UmOrbelShowRecord),
  EV_MESSAGE(UM_RUNSETUP, UmRunSetup),
  EV_REGISTERED("DialMessageString", RmDialMessageString),
  EV_REGISTERED("RmOrbelDial", RmOrbelDial),
  EV_REGISTERED("RmExternalDialRequest", RmExternalDialRequest),
  EV_REGISTERED("RhxDeActivated", RmRhxDeActivated),
  EV_REGISTERED("RhxActivated", RmRhxActivated),
  EV_REGISTERED("RhxClosed", RmRhxClosed),
END_RESPONSE_TABLE;

// --- Construction --------------------------------------------------------------------

TCKUI::TCKUI(TModule* module) : TC_Kabloer("KUI", module) {
  // Made first because Text() dereferences language_ without a test: no box can be worded before
  // this line.
  language_ = std::make_unique<TC_LanguageManager>(module, kIni);
  NumberOfRings = GetPrivateProfileInt("Dialing", "NumberOfRings", 6, kIni);
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  // Kept as the bounds that PlaceView and PlacePanel test a new position against.
  screenRight_ = static_cast<INT16>(desktop.right);
  screenBottom_ = static_cast<INT16>(desktop.bottom);
  // Two bytes hold one character and the terminator, so a longer value in the ini file is cut to
  // its first character.
  GetPrivateProfileString("Dialing", "R", "F", flashChar_, sizeof flashChar_, kIni);
  ReadCharTable();
  line_ = std::make_unique<TC_Line>(this);
  LoadLastNumber();
  profile_ = std::make_unique<TCUserProfile>();
  profile_->ReadFromIni(kIni);
  notes_ = std::make_unique<TCMemloManager>(this);
}

TCKUI::~TCKUI() {
  // The handset's window went in the clean-up; its UM_CHILDDESTROYED can no
  // longer reach this window, so its object goes here. Not earlier: the
  // clean-up may run inside one of the handset's own modal dialogs (the phone
  // setup), whose code goes on with the handset object once the dialog ends.
  delete handset_;
  handset_ = nullptr;
  // The global is cleared before the channel it points to is destroyed, and only while it is still
  // this controller's own channel.
  if (KuiTrace == trace_.get()) KuiTrace = nullptr;
  trace_.reset();
}

void TCKUI::ReadCharTable() {
  // Without a section there is nothing to look up 255 times: the table then
  // holds the digits alone.
  char keys[16] = "";
  // A null key name asks for the list of key names. Only its first byte matters here, so a list
  // cut to 15 characters still tells an empty section from a filled one.
  GetPrivateProfileString("CHARACTERTABLE", nullptr, "", keys, sizeof keys, "translat.ini");
  bool any = keys[0] != 0;
  // Key "a" and key "A" are one key of the ini file, as the platform's keys
  // ignore case: the table keeps what the file says for either.
  for (int code = 0; code < 256; ++code) {
    char key[2] = {static_cast<char>(code), 0};
    char value[2] = "";
    // Code 0 is left out because its key would be an empty string. The two-byte buffer keeps just
    // the first character of the translation.
    if (code != 0 && any) GetPrivateProfileString("CHARACTERTABLE", key, "", value, sizeof value, "translat.ini");
    char entry = value[0];
    if (!entry && code >= '0' && code <= '9') entry = static_cast<char>(code);
    charTable_[code] = entry;
  }
}

void TCKUI::LoadLastNumber() {
  std::FILE* file = std::fopen(kLastNumberFile, "rb");
  // No file is a normal case: lastNumber_ stays as constructed and nothing is reported.
  if (!file) return;
  // A short or broken file leaves the number empty, never half read.
  TCPhoneNumber number;
  // Loaded into a local object first, so that a Load that fails halfway cannot leave its fields in
  // lastNumber_.
  if (number.Load(file) == 0) lastNumber_ = number;
  std::fclose(file);
}

void TCKUI::SaveLastNumber() {
  // Written beside the old file and then put in its place: a failed write
  // keeps the last good number.
  std::string temp = std::string(kLastNumberFile) + ".new";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    Step("telva.lpn not written: the suite's folder cannot be written");
    return;
  }
  bool ok = lastNumber_.Save(file) == 0;
  // fclose stands before the && so that the file is closed even after a failed Save. Its answer
  // counts as well, since buffered bytes may reach the disk only here.
  ok = std::fclose(file) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), kLastNumberFile) != 0) {
    std::remove(temp.c_str());
    Step("telva.lpn not written");
  }
}

std::string TCKUI::Text(UINT id) const { return (*language_)[id]; }

void TCKUI::Step(const char* text) {
  // Before SetupWindow makes the channel this does nothing, so callers need no test of their own.
  if (trace_) trace_->Write(text);
}

// --- Set-up --------------------------------------------------------------------------

void TCKUI::ErrorStep(UINT textId) {
  MessageBeep(MB_ICONHAND);
  std::string text = Text(textId);
  std::string caption = Text(IDS_ERROR);
  ::MessageBox(HWindow, text.c_str(), caption.c_str(), MB_OK | MB_ICONHAND);
  // The flag has two later effects: ProbeLine leaves the stored dial mode alone, and SetupWindow
  // ends by posting UM_RUNSETUP.
  setupError_ = true;
}

int TCKUI::Acquire() {
  // Answer 1 means that the line belongs to an earlier caller. Only a caller that got 0 may call
  // Release, or it would close the line under the other one.
  if (lineHeld_) return 1;
  if (Open() == 0) {
    lineHeld_ = 1;
    EnableBlasterIn(1);
    EnableBlasterOut(1);
    return 0;
  }
  std::string text = Text(IDS_NOPHONE);
  ::MessageBox(HWindow, text.c_str(), GetApplication() ? GetApplication()->GetName() : "Kyo", MB_OK);
  return 2;
}

int TCKUI::Release() {
  int result = Close();
  // Cleared whatever Close answered, so that the next Acquire really opens the line instead of
  // answering 1.
  lineHeld_ = 0;
  return result;
}

void TCKUI::SetupWindow() {
  setupError_ = false;
  TC_Kabloer::SetupWindow();

  // The handset.
  char resource[kDavudResBytes];
  // The handset's dialog resource can be chosen in the ini file; IDD_DAVUD1 is used when the key
  // is missing.
  GetPrivateProfileString("SETTINGS", "DavudRes", IDD_DAVUD1, resource, sizeof resource, kIni);
  handset_ = new TCDavudView(this, resource);
  if (!handset_->Create()) {
    // Set-up goes on without a handset, which is why later uses of handset_ test it first.
    delete handset_;
    handset_ = nullptr;
  }

  trace_ = std::make_unique<TC_Zorbal>("Kui Test Output");
  KuiTrace = trace_.get();
  Step("setup: handset");

  // The constructor has read the profile already; this second read picks up what changed in the
  // ini file since then. ProbeLine needs the prefix from it.
  profile_->ReadFromIni(kIni);
  rhxWindow_ = 0;
  monitor_ = std::make_unique<TCWaveInt>(this, this);
  // Missing sound also counts as a set-up error, so the dial mode is then not set in ProbeLine
  // even if the line itself works.
  if (!monitor_->IsReady()) ErrorStep(IDS_NOSOUND);

  Step("setup: line");
  RegisterMe();
  // Opened directly and not through Acquire, so lineHeld_ stays 0. ProbeLine relies on that: it
  // closes the line and then acquires it afresh.
  if (Open() != 0) {
    ErrorStep(IDS_NOPHONE);
  } else {
    ProbeLine();
  }

  Step("setup: panels");
  panels_.clear();
  panelsMade_ = true;
  funDb_ = std::make_unique<TCFunDb>();
  // Here 0 means failure, the reverse of the line's Open above.
  if (funDb_->Open("", "fun.db") == 0) {
    ErrorStep(IDS_NODATABASE);
  } else {
    // Set even when the file holds no category, which keeps an empty list apart from one that
    // could not be read.
    panelListRead_ = true;
    std::string key;
    for (int more = funDb_->GetFirstKey(key); more == 1; more = funDb_->GetNextKey(key)) {
      // The list stays sorted by name, as the category dialog expects; a
      // category whose records lie in two groups is one entry.
      auto at = panels_.begin();
      while (at != panels_.end() && at->name < key) ++at;
      // Keys read as "Work", "Home", "Work" give Home, Work: "Home" is put before "Work", and the
      // second "Work" stops at the equal entry and is dropped. Panels start as null, since a
      // category is listed whether or not its window is open.
      if (at == panels_.end() || at->name != key) panels_.insert(at, TSZestra{key, nullptr});
    }
    for (TSZestra& entry : panels_) entry.panel = nullptr;
    funDb_->Close();
  }

  Step("setup: databases and scheduler");
  bookDb_ = std::make_unique<TCPBookDb>();
  logDb_ = std::make_unique<TCDbLogFile>();
  scheduler_ = new TC_Rotamager(this);
  if (scheduler_->Create()) {
    // The prototype lives only to the end of this block, so Load must be done with its address
    // when it returns.
    TC_DialJob prototype(this);
    INT16 loaded = scheduler_->Load(kJobFile, &prototype);
    // Answer 1 is the missing job file, any other nonzero answer a file read in part. Neither is a
    // set-up error.
    if (loaded != 0) Step(loaded == 1 ? "setup: no dial2.job" : "setup: dial2.job read in part");
  } else {
    delete scheduler_;
    // The null pointer tells the clean-up that there are no jobs to save; otherwise an empty
    // scheduler would be taken for a real one.
    scheduler_ = nullptr;
    ErrorStep(IDS_NOMEMORY);
  }

  Step("setup: desktop");
  // Opened just to see whether it exists: a missing desktop file passes silently, while one that
  // exists and cannot be restored brings the box.
  if (std::FILE* f = std::fopen(kDesktopFile, "rb")) {
    std::fclose(f);
    if (RestoreDesktop() != 0) {
      std::string text = Text(IDS_NODESKTOP);
      std::string caption = Text(IDS_ERROR);
      ::MessageBox(HWindow, text.c_str(), caption.c_str(), MB_OK);
    }
  }
  // The queue window can exist by now only through the restored desktop. The message is posted, so
  // it is handled from the message loop and not inside the set-up.
  if (queueWindow_ && queueWindow_->HWindow) ::PostMessage(queueWindow_->HWindow, UM_UPDATELISTBOX, 0, 0);

  KuiStopIntro();
  if (handset_) handset_->Show(SW_SHOW);
  // Posted so that UmRunSetup comes after the rest of the set-up and not in the middle of it.
  if (setupError_) PostMessage(UM_RUNSETUP, 0, 0);

  Step("setup: bridge");
  bridge_ = std::make_unique<TCTlOrbelModule>(kIni);
  bridge_->Init(HWindow);

  char handle[16];
  // Hexadecimal with at least four digits and no prefix: handle 0x2f4 is written as "02f4". This
  // comes last, so whoever reads the key finds a controller that has finished its set-up.
  std::snprintf(handle, sizeof handle, "%04x", static_cast<unsigned>(HWindow));
  WritePrivateProfileString("other", "KuiHandle", handle, kIni);
  Step("setup: done");
}

void TCKUI::ProbeLine() {
  // The line must be open on entry. Both modes are tried before anything is decided, pulse (2)
  // first and tone (1) second, so a line that takes both is left in tone.
  bool pulseOk = SetDialMode(2) == 0;
  bool toneOk = SetDialMode(1) == 0;
  // The switch button makes sense only when both modes work. With just one of them there is
  // neither a button nor a box.
  if (pulseOk && toneOk) {
    if (handset_) handset_->ShowDtmfPulseButton(SW_SHOW);
  } else if (!pulseOk && !toneOk) {
    std::string text = Text(IDS_NOTONEPULSE);
    std::string caption = Text(IDS_ERROR);
    ::MessageBox(HWindow, text.c_str(), caption.c_str(), MB_OK);
  }
  if (!profile_->Prefix.empty() && handset_) handset_->ShowInternalCall(SW_SHOW);

  if (!setupError_) {
    int pulse = GetPrivateProfileInt("Dialing", "Pulse", 0, kIni);
    // A missing key reads as 0 and so means tone. Bit 0 of dialModeFlags_ and the KS_TONE lamp
    // always change together here. If tone is refused, the bit is cleared, the lamp goes off and
    // Pulse=1 is stored, so that the next start asks for pulse.
    if (pulse == 0) {
      if (SetDialMode(1) == 0) {
        dialModeFlags_ |= 1;
        if (handset_) handset_->DisplayStatus(KS_TONE, 1);
      } else {
        dialModeFlags_ &= ~1L;
        if (handset_) handset_->DisplayStatus(KS_TONE, 0);
        WritePrivateProfileString("Dialing", "Pulse", "1", kIni);
      }
    } else {
      // The mirror case: when pulse is refused, the bit is set, the lamp goes on and Pulse=0 is
      // stored.
      if (SetDialMode(2) == 0) {
        dialModeFlags_ &= ~1L;
        if (handset_) handset_->DisplayStatus(KS_TONE, 0);
      } else {
        dialModeFlags_ |= 1;
        if (handset_) handset_->DisplayStatus(KS_TONE, 1);
        WritePrivateProfileString("Dialing", "Pulse", "0", kIni);
      }
    }
  }
  // The line is given back whatever the probe did: a line left open here
  // would refuse every later acquire.
  Close();
  // Acquired anew to put the line on hook. Release follows only when Acquire answered 0, so a
  // refused line is not closed a second time.
  if (Acquire() == 0) {
    HookOn();
    Release();
  }
  if (handset_) handset_->DisplayStatus(KS_ONHOOK, 1);
}

// --- Close test and clean-up ---------------------------------------------------------

bool TCKUI::CanClose() {
  // A ringing call refuses the close at once, before the line is touched.
  if (incomingCall_) return false;
  // The state queries reach the backend for every object; without a usable
  // backend there is nothing off hook to keep the program for.
  bool opened = false;
  // The line is closed again below only if it was opened here; one that was open already stays
  // open for its user.
  if (!IsOpen()) opened = Open() == 0;
  int hook = GetHookState();
  int handsetHook = GetHandSetHookState();
  if (opened) Close();
  // 1 is on hook, and a negative answer counts as on hook too. Answers 1 and -1 let the program
  // close; 1 and 0 keep it running.
  bool onHook = (hook == 1 || hook < 0) && (handsetHook == 1 || handsetHook < 0);
  // The base class is asked only when everything is on hook, because && stops at the first false.
  bool can = onHook && TC_Kabloer::CanClose();
  // A refused close saves the desktop again the next time.
  if (!can) desktopSaved_ = false;
  return can;
}

void TCKUI::CleanupWindow() {
  // Must come before any window is destroyed: UmCloseApp reads it to keep from asking the frame to
  // close once more.
  cleaningUp_ = true;
  Step("cleanup: KuiHandle");
  // Withdrawn first, so that other programs no longer find this window in the ini file while it is
  // being taken down.
  WritePrivateProfileString("other", "KuiHandle", "0x0000", kIni);

  Step("cleanup: telva.lpn");
  SaveLastNumber();

  // The message is sent, not posted, so the voice-mail window has dealt with it before the
  // controller opens the line below.
  if (rhxWindow_) {
    Step("cleanup: voice mail");
    ::SendMessage(rhxWindow_, RegisterWindowMessage("RhxClose"), 0, 0);
  }
  Step("cleanup: hook on");
  // A line that is still held is already open and is not opened twice. Release then closes it and
  // clears the mark in either case.
  if (!lineHeld_) Open();
  HookOn();
  Release();

  Step("cleanup: dial2.job");
  // Saved while the scheduler and its jobs still exist; the object is deleted further down.
  if (scheduler_) {
    INT16 saved = scheduler_->Save(kJobFile);
    if (saved != 0) Step("cleanup: dial2.job not written");
  }

  Step("cleanup: windows");
  // Only windows go in this step. The panel and view objects are deleted later, once the line has
  // been closed for good.
  for (TSZestra& entry : panels_)
    if (entry.panel && entry.panel->HWindow) entry.panel->Destroy();
  if (handset_ && handset_->IsWindow()) handset_->Destroy();
  for (TWindow* view : {logWindow_, bookWindow_, queueWindow_})
    if (view && view->HWindow) view->Destroy();

  Step("cleanup: line");
  UnRegisterMe();
  // Release closed the line earlier, so it is opened once more for the final hook-on and reset.
  Open();
  HookOn();
  Reset();
  Close();

  Step("cleanup: objects");
  monitor_.reset();
  // The list holds the addresses of the members, so that the members themselves become null. A
  // view that UmChildDestroyed has already deleted is null here, and deleting null does nothing.
  for (TWindow** view : {&logWindow_, &bookWindow_, &queueWindow_}) {
    delete *view;
    *view = nullptr;
  }
  if (scheduler_) {
    scheduler_->Destroy();
    delete scheduler_;
    scheduler_ = nullptr;
  }
  // Pending call notes are finished while the call log can still take them.
  notes_.reset();
  for (TSZestra& entry : panels_) {
    delete entry.panel;
    entry.panel = nullptr;
  }
  panels_.clear();
  panelsMade_ = false;
  // Goes after the views and panels, since UmGetUserProfile hands out a bare pointer to this
  // object.
  profile_.reset();
  line_.reset();
  funDb_.reset();
  bookDb_.reset();
  logDb_.reset();

  Step("cleanup: bridge");
  if (bridge_) {
    bridge_->Done();
    bridge_.reset();
  }
  Step("cleanup: done");
  // The base class comes last, after the last use of the line calls and the trace in this method.
  TC_Kabloer::CleanupWindow();
}

// --- Service messages ----------------------------------------------------------------

LRESULT TCKUI::NotServed(const char* name, LRESULT answer) {
  if (trace_) trace_->Printf("%s: not served by this program yet", name);
  return answer;
}

LRESULT TCKUI::UmCloseApp(WPARAM, LPARAM) {
  // The handset's own clean-up asks again while the controller closes it:
  // the desktop saved a moment ago stands, and the frame is on its way out.
  if (cleaningUp_ && desktopSaved_) return 0;
  // Saved before the frame is asked to close, while the windows still stand in their places.
  SaveDesktop();
  desktopSaved_ = true;
  if (cleaningUp_) return 0;
  // Posted so that this handler returns before the close begins. If CanClose then refuses, it
  // clears desktopSaved_ and the next request saves again.
  if (TWindow* frame = GetParentO()) ::PostMessage(frame->HWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
  return 0;
}

LRESULT TCKUI::UmChildDestroyed(WPARAM, LPARAM l) {
  auto* object = reinterpret_cast<TWindow*>(l);
  // The parameter is an object's address, not a window handle. Null must be turned away here,
  // since it would match the slots whose view is not open.
  if (!object) return 0;
  if (object == handset_) {
    delete handset_;
    handset_ = nullptr;
    return 0;
  }
  for (TWindow** view : {&logWindow_, &bookWindow_, &queueWindow_}) {
    if (*view == object) {
      delete *view;
      *view = nullptr;
      return 0;
    }
  }
  // The call notes are asked before the panels; an answer of 1 means that the object was theirs
  // and the search ends.
  if (notes_ && notes_->MemloReady(l) == 1) return 0;
  for (TSZestra& entry : panels_) {
    if (entry.panel == object) {
      delete entry.panel;
      // Only the pointer is cleared. The entry stays in the list, so the category can still be
      // opened again.
      entry.panel = nullptr;
    }
  }
  return 0;
}

LRESULT TCKUI::UmUpdateFunKeys(WPARAM, LPARAM l) {
  // The layout must agree with the sender's: two text pointers, the old name first. The sender has
  // to keep both texts alive during the call.
  struct TSOldNewKeyView {
    const char* oldName;
    const char* newName;
  };
  auto* names = reinterpret_cast<const TSOldNewKeyView*>(l);
  if (!names || !names->oldName || !names->newName) return 0;
  for (TSZestra& entry : panels_)
    if (entry.name == names->oldName) entry.name = names->newName;
  return 0;
}


LRESULT TCKUI::UmGetLineStatus(WPARAM, LPARAM) {
  Step("UmGetLineStatus obsolete");
  return 0;
}


LRESULT TCKUI::UmGetQueueDialog(WPARAM w, LPARAM l) {
  // w chooses what is written through l: 1 stores a WORD with the number of the message that
  // refreshes the list, 2 stores the window pointer, which may be null. The answer depends on
  // neither: 1 when the queue view exists, else 2.
  if (w == 1 && l) *reinterpret_cast<WORD*>(l) = UM_UPDATELISTBOX;
  if (w == 2 && l) *reinterpret_cast<TWindow**>(l) = queueWindow_;
  return queueWindow_ ? 1 : 2;
}


LRESULT TCKUI::UmGetDialString(WPARAM, LPARAM) {
  Step("UmGetDialString  now obsolete");
  return 1;
}

LRESULT TCKUI::UmSettingsChanged(WPARAM, LPARAM) {
  // In place: views hold the pointer UM_GETUSERPROFILE gave them.
  if (profile_) profile_->ReadFromIni(kIni);
  NumberOfRings = GetPrivateProfileInt("Dialing", "NumberOfRings", 6, kIni);
  return 1;
}

LRESULT TCKUI::UmGetUserProfile(WPARAM, LPARAM l) {
  // The pointer is lent: profile_ keeps the ownership, and the receiver must neither delete it nor
  // use it after the clean-up.
  if (l) *reinterpret_cast<TCUserProfile**>(l) = profile_.get();
  return 1;
}


LRESULT TCKUI::UmDisplayStatus(WPARAM jobs, LPARAM) {
  // jobs may be any number; the lamp knows only none or some.
  if (handset_) handset_->DisplayStatus(KS_JOBSWAITING, jobs != 0 ? 1 : 0);
  return 1;
}

LRESULT TCKUI::UmHandyNotify(WPARAM enable, LPARAM) {
  if (handset_ && handset_->IsWindow()) EnableWindow(handset_->HWindow, enable ? TRUE : FALSE);
  return 0;
}

LRESULT TCKUI::UmAddToPhoneBook(WPARAM, LPARAM l) {
  if (!l) return 1;
  const auto& row = *reinterpret_cast<const TC_LogFileRow*>(l);
  TCPhoneNumber number(row.GetEntry(TC_LogFileRow::kCountryCode), row.GetEntry(TC_LogFileRow::kAreaCode),
                       row.GetEntry(TC_LogFileRow::kPhone), static_cast<int>(row.InternalFlag()), 0);
  number.Name = row.GetEntry(TC_LogFileRow::kName);
  if (!bookDb_) return 0;
  TCPhoneNumber found;
  bookDb_->DbOpen();
  // Two passes, the strict one first: an entry that agrees in both name and number ends in the
  // default case and nothing is asked. Only when there is none does the second pass look for the
  // same number under another name, or the same name with another number.
  TETOFIND result = bookDb_->Find(1, number, TF_NAMEANDNUMBER, found);
  if (result == TF_NOMATCH) result = bookDb_->Find(1, number, TF_NAMEORNUMBER, found);
  // Closed before the dialog below may run, so the controller does not keep the book open while
  // the user decides.
  bookDb_->DbClose();
  switch (result) {
    case TF_NUMBER:
    case TF_NAME:
      if (AddOrMerge()) AddOrMerge()(*this, found, number, result);
      else Step("UM_ADDTOPHONEBOOK: the add-or-merge dialog cannot be created");
      break;
    case TF_NOMATCH: {
      // Not in the book: added without asking.
      bookDb_->DbOpen();
      int inserted = bookDb_->DbInsert(number);
      bookDb_->DbClose();
      if (inserted != 0 && trace_) trace_->Printf("pbook.db: %s not added (%i)", number.GetWholeNumber().c_str(), inserted);
      if (bookAppended_) bookAppended_(number);
      break;
    }
    default: break;  // already there
  }
  return 0;
}

LRESULT TCKUI::UmStopPowerDial(WPARAM flag, LPARAM) {
  OpenView(HC_QUEUE);
  // OpenView may fail and leave queueWindow_ null, so it is tested after the call.
  if (queueWindow_ && StopPowerDial()) StopPowerDial()(*queueWindow_, flag);
  return 0;
}

LRESULT TCKUI::UmOrbelShowRecord(WPARAM, LPARAM l) {
  char file[255];
  // Read at each message, so a changed file name takes effect without a restart.
  GetPrivateProfileString("Orbel", "Filename", "", file, sizeof file, kIni);
  char text[256] = "";
  if (l) CopyText(text, sizeof text, reinterpret_cast<const char*>(l));
  if (bridge_) bridge_->ShowRecord(file, 0, 0, text);
  return 0;
}

LRESULT TCKUI::UmRunSetup(WPARAM, LPARAM) {
  WritePrivateProfileString("TelvaCheck", "ReRun", "1", "TELVA.INI");
  // Posted, so the handset's set-up dialog does not run inside this handler.
  if (handset_ && handset_->IsWindow()) ::PostMessage(handset_->HWindow, WM_SYSCOMMAND, SC_HANDYSETUP, 0);
  return 0;
}



// --- Views ----------------------------------------------------------------------------

namespace {

std::map<int, TCKUI::TCViewMaker>& ViewMakers() {
  // Built at the first call, so a view may register its maker from a static initialiser in
  // whatever order the files are initialised.
  static std::map<int, TCKUI::TCViewMaker> makers;
  return makers;
}

}  // namespace

bool TCKUI::HasViewMaker(int command) { return ViewMakers().count(command) != 0; }

void TCKUI::SetViewMaker(int command, TCViewMaker maker) {
  // An empty maker removes the entry, so HasViewMaker is true only for commands that can really be
  // called.
  if (maker) ViewMakers()[command] = std::move(maker);
  else ViewMakers().erase(command);
}

TWindow* TCKUI::View(int command) const {
  switch (command) {
    case HC_LOG: return logWindow_;
    case HC_PBOOK: return bookWindow_;
    case HC_QUEUE: return queueWindow_;
    default: return nullptr;
  }
}

TCKUI::TCAddOrMerge& TCKUI::AddOrMerge() {
  // One function object for the whole program, returned by reference: the dialog's side assigns it
  // and the controller tests it for empty before calling.
  static TCAddOrMerge dialog;
  return dialog;
}

TCKUI::TCStopPowerDial& TCKUI::StopPowerDial() {
  static TCStopPowerDial stop;
  return stop;
}

void TCKUI::OpenView(int command) {
  // Any command other than HC_LOG and HC_PBOOK falls to the queue's slot, so callers must pass one
  // of the three view commands.
  TWindow** slot = command == HC_LOG ? &logWindow_ : command == HC_PBOOK ? &bookWindow_ : &queueWindow_;
  // An open view is brought to the front instead of being made a second time.
  if (*slot && (*slot)->HWindow) {
    ShowWindow((*slot)->HWindow, SW_SHOWNORMAL);
    SetActiveWindow((*slot)->HWindow);
    return;
  }
  auto maker = ViewMakers().find(command);
  TWindow* view = maker != ViewMakers().end() ? maker->second(*this) : nullptr;
  if (!view) {
    // A view that cannot be created leaves its pointer null; the next command tries again.
    if (trace_) trace_->Printf("view %i cannot be created", command);
    return;
  }
  *slot = view;
  // The slot already holds the view at this point, so View() finds it while its window is being
  // created. A failed Create empties the slot again.
  if (!view->Create()) {
    delete view;
    *slot = nullptr;
    return;
  }
  PlaceView(command, view);
  view->Show(SW_SHOW);
}

// Below the handset when the view fits there, else beside another open view,
// else at its fixed place; applied only when it stays on the desktop.
void TCKUI::PlaceView(int command, TWindow* view) {
  // offset shifts the view from the handset's lower left corner. Each anchor is the command of
  // another view, and its d is the shift from that view's upper left corner.
  struct TRule {
    int offset;
    int firstAnchor, firstD;
    int secondAnchor, secondD;
    POINT fallback;
  };
  static const std::map<int, TRule> kRules = {
      {HC_PBOOK, {0, HC_LOG, -50, HC_QUEUE, -25, {0, 100}}},
      {HC_LOG, {50, HC_PBOOK, 50, HC_QUEUE, 25, {50, 150}}},
      {HC_QUEUE, {25, HC_PBOOK, 25, HC_LOG, -25, {25, 125}}},
  };
  auto rule = kRules.find(command);
  if (rule == kRules.end() || !view->HWindow) return;
  const TRule& r = rule->second;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(view->HWindow, &placement)) return;
  RECT& v = placement.rcNormalPosition;
  const int w = v.right - v.left;
  const int h = v.bottom - v.top;
  RECT hs{};
  if (handset_ && handset_->HWindow) GetWindowRect(handset_->HWindow, &hs);
  auto anchorAt = [&](int anchor, int d, POINT& at) {
    TWindow* other = View(anchor);
    // A minimised window is passed over, since its rectangle says nothing about where it stands
    // when open.
    if (!other || !other->HWindow || IsIconic(other->HWindow)) return false;
    RECT o{};
    GetWindowRect(other->HWindow, &o);
    at = POINT{o.left + d, o.top + d};
    return true;
  };
  POINT at{};
  // With the handset's bottom at 400, a height of 300 and offset 25, 725 lies below a screen
  // height of 768 and the view goes to y 425. With height 350 the sum is 775 and the anchors are
  // tried. Without a handset its rectangle is all zero, so the offset counts from the screen's
  // corner.
  if (h + hs.bottom + r.offset < screenBottom_) at = POINT{hs.left + r.offset, hs.bottom + r.offset};
  else if (!anchorAt(r.firstAnchor, r.firstD, at) && !anchorAt(r.secondAnchor, r.secondD, at)) at = r.fallback;
  RECT placed{at.x, at.y, at.x + w, at.y + h};
  if (placed.right > screenRight_ || placed.bottom > screenBottom_ || placed.left < 0 || placed.top < 0) return;
  v = placed;
  placement.flags = 0;
  placement.showCmd = SW_SHOW;
  SetWindowPlacement(view->HWindow, &placement);
}

TCKUI::TCFunSelect& TCKUI::FunSelect() {
  static TCFunSelect select;
  return select;
}

LRESULT TCKUI::CmFunKeys() {
  if (!FunSelect()) return NotServed("UM_HANDYCOMMAND 2", 0);
  // The panels are disabled so that they take no input while the modal dialog may be deleting
  // them.
  for (TSZestra& entry : panels_)
    if (entry.panel && entry.panel->HWindow) EnableWindow(entry.panel->HWindow, FALSE);
  // The category dialog opens and closes panels and keeps the list.
  FunSelect()(*this, panels_, funDb_.get());
  // The list is walked afresh because the dialog may have added or removed entries. Every open
  // panel is placed again, since the number of open ones decides the layout.
  for (TSZestra& entry : panels_) {
    if (!entry.panel || !entry.panel->HWindow) continue;
    PlacePanel(entry.panel);
    EnableWindow(entry.panel->HWindow, TRUE);
    entry.panel->Show(SW_SHOW);
  }
  return 0;
}

// Side by side right of the handset, else left of it, else cascaded from it.
void TCKUI::PlacePanel(TWindow* panel) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(panel->HWindow, &placement)) return;
  RECT& v = placement.rcNormalPosition;
  const int w = v.right - v.left;
  const int h = v.bottom - v.top;
  RECT hs{};
  if (handset_ && handset_->HWindow) GetWindowRect(handset_->HWindow, &hs);
  // n becomes the number of open panels that are not minimised, k the place of this one among
  // them, counted from 1. k stays 0 for a minimised panel, which is then left where it is.
  int n = 0, k = 0;
  for (const TSZestra& entry : panels_) {
    if (!entry.panel || !entry.panel->HWindow || IsIconic(entry.panel->HWindow)) continue;
    ++n;
    if (entry.panel == panel) k = n;
  }
  if (k == 0) return;
  POINT at{v.left, v.top};
  // The whole row must fit, not just this panel, so that all panels take the same branch. Two
  // panels of width 200 beside a handset ending at 300 need 700; on a screen of 1024 the second
  // one starts at 500.
  if (n * w + hs.right < screenRight_) {
    at = POINT{hs.right + (k - 1) * w, hs.top};
  } else if (n * w < hs.left) {
    // The row grows leftwards: with the handset at 700 and three panels of 200, the third one
    // starts at 100.
    at = POINT{hs.left - k * w, hs.top};
  } else {
    // Each further panel moves 25 right and 25 down, so the third stands 50 from the first. If
    // neither side has room, x keeps its old value and only y changes.
    if (n * 25 + hs.right + w < screenRight_) at.x = hs.right + 25 * (k - 1);
    else if (hs.left - n * 25 - w > 0) at.x = hs.left - w - 25 * (k - 1);
    at.y = hs.top + 25 * (k - 1);
  }
  RECT placed{at.x, at.y, at.x + w, at.y + h};
  if (placed.right > screenRight_ || placed.bottom > screenBottom_ || placed.left < 0 || placed.top < 0) return;
  v = placed;
  placement.flags = 0;
  placement.showCmd = SW_SHOW;
  SetWindowPlacement(panel->HWindow, &placement);
}

// --- Voice mail -----------------------------------------------------------------------

namespace {

// The existence test by name in the current directory, whatever the letter case.
bool FileInCurrentDirectory(const std::string& name) {
  std::error_code error;
  // With the error argument a directory that cannot be opened gives an empty loop, and so the
  // answer false, instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    const std::string found = entry.path().filename().string();
    // The lengths must agree first: std::equal reads as many characters from name as found has and
    // would otherwise run past its end.
    if (found.size() == name.size() &&
        std::equal(found.begin(), found.end(), name.begin(), [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); }))
      return true;
  }
  return false;
}

}  // namespace

void TCKUI::CmVoiceMail() {
  char commandLine[16];
  // The handle is passed in decimal here, unlike the hexadecimal KuiHandle in the ini file.
  std::snprintf(commandLine, sizeof commandLine, "%i", static_cast<int>(HWindow));
  // A known window means that the program runs already: it is shown and told to take over, and no
  // second copy is started.
  if (rhxWindow_) {
    ShowWindow(rhxWindow_, SW_SHOWNORMAL);
    ::SendMessage(rhxWindow_, RegisterWindowMessage("RhxActivate"), 0, 0);
    rhxReactivate_ = 0;
    return;
  }
  std::string file;
  switch (TC_LanguageManager::CurrentLanguage) {
    case 0: file = "rhxusa.exe"; break;
    case 1: file = "rhxger.exe"; break;
    default: {
      std::string text = Text(IDS_NOLANGUAGE);
      std::string caption = Text(IDS_ERRORCAPTION);
      ::MessageBox(HWindow, text.c_str(), caption.c_str(), MB_OK);
      break;
    }
  }
  // An unsupported language leaves file empty and has shown its box already, so it ends here
  // together with a missing program.
  if (file.empty() || !FileInCurrentDirectory(file)) {
    Step("voice mail: no program to start");
    return;
  }
  // Started hidden with the controller's handle; it shows itself when it
  // takes the line. WinExec, whose answers below 32 are its failures, stands
  // in for the shell's start.
  std::string command = file + " " + commandLine;
  // A successful start does not set rhxWindow_; that happens when the started program announces
  // itself with RhxDeActivated.
  if (WinExec(command.c_str(), SW_HIDE) < 32) {
    std::string text = Text(IDS_VOICEMAILNOTSTARTED);
    std::string caption = Text(IDS_ERRORCAPTION);
    ::MessageBox(HWindow, text.c_str(), caption.c_str(), MB_OK);
  }
}

LRESULT TCKUI::RmRhxDeActivated(WPARAM, LPARAM l) {
  // Only a window that exists can hold the line: any other announcement
  // would close the line for nobody and be sent every later voice-mail message.
  const HWND window = static_cast<HWND>(LOWORD(l));
  if (!::IsWindow(window)) {
    Step("RhxDeActivated without a voice-mail window: ignored");
    return 0;
  }
  // The message names run against the lamp: RhxDeActivated gives the line to the voice mail and
  // lights its button, RhxActivated puts the button out and lets the controller go on. The mark is
  // cleared so that a later Acquire opens the line anew.
  lineHeld_ = 0;
  Close();
  rhxPassive_ = 0;
  rhxWindow_ = window;
  if (handset_) handset_->DisplayRhxActiveButton(1);
  return 0;
}

LRESULT TCKUI::RmRhxActivated(WPARAM, LPARAM) {
  rhxPassive_ = 1;
  if (handset_) handset_->DisplayRhxActiveButton(0);
  // The action was left by whoever needed the line while the voice mail had it; now that the line
  // is back it is carried out.
  switch (PendingHookAction()) {
    case 1:
      Step("HM_HOOKOFF");
      HookOffRoutine();
      break;
    case 2: {
      Step("HM_TAKEOVER");
      OpenedAround([this] { return EnableBlasterIn(1); });
      OpenedAround([this] { return EnableBlasterOut(1); });
      // When the line or the handset is no longer on hook, the call is answered as it stands.
      // Otherwise the line must first be taken off hook.
      if (GetHookState() != DV_ONHOOK || GetHandSetHookState() != DV_ONHOOK) {
        AnswerIncomingCall(1);
      } else if (lineHeld_) {
        // A line held already is used as it is and stays held; in the branch below it is acquired
        // for this one step and given back.
        HookOff();
      } else if (Acquire() == 0) {
        HookOff();
        Release();
      }
      break;
    }
    default: Step("HM_NOHOOKOFF"); break;
  }
  // Cleared after every case, so that the next RhxActivated does not repeat the action.
  SetPendingHookAction(0);
  return 0;
}

LRESULT TCKUI::RmRhxClosed(WPARAM, LPARAM) {
  // Forgetting the window makes the next voice-mail command start the program again instead of
  // activating it.
  rhxWindow_ = 0;
  rhxPassive_ = 1;
  if (handset_) handset_->DisplayRhxActiveButton(0);
  return 0;
}

LRESULT TCKUI::UmGetRhxState(WPARAM, LPARAM) {
  // The voice-mail window writes its state through this address while SendMessage waits. Being
  // static, the value keeps the last answer; before the first one it is 0 and the result is 2.
  static INT16 state = 0;
  if (rhxWindow_) ::SendMessage(rhxWindow_, RegisterWindowMessage("RhxGetState"), 0, reinterpret_cast<LPARAM>(&state));
  return state == 2 ? 1 : 2;
}
