// The dial job: start and line check, the scheduler's step with its question, the dial states and the reactions to line states, the job record.
#include "queue/dialjob.h"

#include "jobs/rotamager.h"
#include "numbers/userprofile.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/kernel.h"
#include "platform/owl/window.h"
#include "main/messages.h"
#include "queue/dialnotifydlg.h"
#include "queue/marlo_module.h"
#include "trace/zorb.h"

#include <algorithm>

namespace {

constexpr std::size_t kLineBytes = 1023;    // a trace line formatted with one of the library's texts
constexpr std::size_t kJobTextBytes = 299;  // the job's line in the lists

}  // namespace

// Keeps the job alive while one of its calls runs: "Forget it" in a dialog
// opened from inside the call deletes the job only when the outermost call
// has returned, so that no call goes on in a deleted job.
class TC_DialJob::Hold {
 public:
  explicit Hold(TC_DialJob* job) : job_(job), life_(job->GetLifeLink()) { ++job_->holds_; }
  ~Hold() {
    if (life_.Expired()) return;  // deleted outright while held: nothing left to let go
    if (--job_->holds_ == 0 && job_->forgotten_) delete job_;
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  bool Gone() const { return life_.Expired() || job_->forgotten_; }

 private:
  TC_DialJob* job_;
  TLifeLink<TC_Job> life_;
};

TC_DialJob::TC_DialJob(TWindow* mainWindow)
    : TC_Job(GetRotamager()), trace_(std::make_unique<TC_Zorbal>(MarloText(103).c_str())) {
  SetKuiWindow(mainWindow);
  DjTrace(Text(104));
}

TC_DialJob::~TC_DialJob() {
  // The proxy must never keep a deleted job, also when the release fails.
  if (TC_Line* line = RequestLine()) {
    line->Close(this);
    line->Free(this);
  }
  if (powerDial_ && CallingQueueWindow()) ::PostMessage(CallingQueueWindow()->GetHandle(), RmCheckForValidPdJobs(), 0, 0);
  StateChanged();
  trace_.reset();
}

std::string TC_DialJob::Text(unsigned id) const { return MarloText(id); }

void TC_DialJob::DjTrace(const std::string& text, const char* text2) const {
  if (trace_) trace_->Write(text.c_str(), text2);
}

void TC_DialJob::Box(TWindow* owner, unsigned textId, int captionId) const {
  const std::string text = Text(textId);
  const std::string caption = captionId >= 0 ? Text(static_cast<unsigned>(captionId)) : std::string();
  const char* c = captionId >= 0 ? caption.c_str() : nullptr;
  if (owner) owner->MessageBox(text.c_str(), c, 0);
  else ::MessageBox(0, text.c_str(), c, 0);
}

TC_Job* TC_DialJob::CreateNew() { return new TC_DialJob(mainWindow_); }

void TC_DialJob::SetKuiWindow(TWindow* window) {
  mainWindow_ = window;
  if (!window) return;
  UINT16 message = 0;
  window->SendMessage(UM_GETQUEUEDIALOG, 1, reinterpret_cast<LPARAM>(&message));
  TWindow* viewer = nullptr;
  if (window->SendMessage(UM_GETQUEUEDIALOG, 2, reinterpret_cast<LPARAM>(&viewer)) == 1)
    InstallViewer(viewer, message);
  else
    InstallViewer(nullptr, 0);
}

void TC_DialJob::StateChanged() const {
  // Only the calling-queue window views jobs; a viewer that is no longer that
  // window is gone and is not posted to.
  if (!Viewer || Viewer != CallingQueueWindow()) return;
  DjTrace(Text(105));
  ::PostMessage(Viewer->GetHandle(), ViewerMessage, 0, reinterpret_cast<LPARAM>(this));
}

std::string TC_DialJob::GetStateString() const {
  if (powerDial_) return IsSuspended() ? "!-" : "! ";
  switch (State) {
    case Waiting: return "*";
    case Running: return "R";
    case Suspended: return "S";
    case Finished: return "F";
    default: return "";
  }
}

std::string TC_DialJob::AsString() const {
  const TDate date = NextTime.Date();
  const std::string dial = Number.GetDialString(mainWindow_, UM_GETUSERPROFILE);
  const std::string attempts = powerDial_ ? "(" + std::to_string(attempts_) + ")" : std::string();
  return FormatString(kJobTextBytes, "%s %02i/%02i/%02i %02i:%02i:%02i %s  %s  %s%s  ", GetStateString().c_str(),
                      static_cast<int>(date.Year() % 1900), static_cast<int>(date.Month()),
                      static_cast<int>(date.DayOfMonth()), static_cast<int>(NextTime.Hour()),
                      static_cast<int>(NextTime.Minute()), static_cast<int>(NextTime.Second()), dial.c_str(),
                      Number.Name.c_str(), attempts.c_str(), Remark.c_str());
}

// --- Start and line check ------------------------------------------------------

void TC_DialJob::AutoPostpone(long seconds) {
  NextTime = TTime();
  Postpone(seconds);
  AddToOwner();
}

void TC_DialJob::Start() {
  Hold hold(this);
  // A new attempt: whether the last one was answered no longer counts.
  connected_ = 0;
  if (AskForActionIfLineIsAllocated() == 3) Dial();
  else AutoPostpone(10);
}

INT16 TC_DialJob::AskForActionIfLineIsAllocated() {
  TC_Line* line = RequestLine();
  if (!line) {
    Box(mainWindow_, 100, 101);
    return 2;
  }
  // A suspended proxy drops every dial: the job waits as for a busy line.
  if (LineIsFree() == 1 && !line->IsSuspended()) return 3;
  DjTrace("Line was not free, autopostpone 10secs");
  AutoPostpone(10);
  return 1;
}

INT16 TC_DialJob::LineIsFree() {
  LRESULT voiceMail = mainWindow_ ? mainWindow_->SendMessage(UM_GETRHXSTATE, 0, reinterpret_cast<LPARAM>(this)) : 0;
  if (voiceMail == RHX_USESLINE) {
    AutoPostpone(10);
    return 0;
  }
  if (TC_Line* line = RequestLine()) return line->IsAllocated(this) == 0 ? 1 : 0;
  Box(mainWindow_, 100, 101);
  return 0;
}

INT16 TC_DialJob::Dial() {
  Hold hold(this);
  if (TC_Line* line = RequestLine()) {
    line->Dial(this);
    return 1;
  }
  Box(GetRotamager(), 100, 101);
  return 0;
}

// --- The scheduler's step ------------------------------------------------------------

INT16 TC_DialJob::Process() {
  Hold hold(this);
  DjTrace(Text(115));
  Wait();
  if (powerDial_) {
    NextTime = TTime();
    Postpone(5);
    if (attempts_ > PowerDialAttemptLimit()) {
      Suspend();
      return 2;
    }
    if (!CallingQueueWindow()) {
      if (mainWindow_) mainWindow_->PostMessage(UM_HANDYCOMMAND, HC_QUEUE, 0);
      return 2;
    }
    // Power-dial jobs are dialled one at a time, in the order of the list.
    if (CallingQueueFirstRowJob() != this) return 2;
  }
  RemoveFromOwner();
  TC_Line* line = RequestLine();
  if (line && (LineIsFree() == 0 || line->IsSuspended())) {
    AutoPostpone(10);
    return 2;
  }
  if (!powerDial_) MessageBeep(static_cast<UINT>(-1));
  connected_ = 0;
  if (OrbelEnabled() && mainWindow_) {
    TCUserProfile* profile = nullptr;
    mainWindow_->SendMessage(UM_GETUSERPROFILE, 0, reinterpret_cast<LPARAM>(&profile));
    if (profile) {
      char record[100];  // at most 99 characters
      CopyText(record, sizeof record, profile->LongDistance + Number.AreaCode + Number.Number);
      mainWindow_->SendMessage(UM_ORBELSHOWRECORD, 0, reinterpret_cast<LPARAM>(record));
    }
  }
  {
    TC_DialNotifyDlg dialog(this, mainWindow_, Text(116), Text(107), Text(108), Text(109), Text(117));
    if (powerDial_) dialog.CmDialNow();
    else dialog.Execute();
  }
  return 4;
}

// --- Dial states -------------------------------------------------------------------

INT16 TC_DialJob::DjTransition(INT16 from, INT16 to, INT16 fallback, const std::string& name) {
  if (from < 0) {
    DjTrace(
        FormatString(kLineBytes, Text(118).c_str(), name.c_str(), static_cast<int>(dialState_), static_cast<int>(to)));
    dialState_ = to;
    return 1;
  }
  if (from == dialState_) {
    DjTrace(
        FormatString(kLineBytes, Text(119).c_str(), name.c_str(), static_cast<int>(dialState_), static_cast<int>(to)));
    dialState_ = to;
    return 1;
  }
  const std::string done =
      FormatString(kLineBytes, Text(121).c_str(), static_cast<int>(dialState_), static_cast<int>(fallback));
  DjTrace(FormatString(kLineBytes, Text(120).c_str(), name.c_str(), static_cast<int>(from), static_cast<int>(to)),
          done.c_str());
  if (fallback >= 0) dialState_ = fallback;
  return 0;
}

void TC_DialJob::NotifyFailed() {
  DjTrace(Text(125));
  Box(mainWindow_, 125, -1);
}

void TC_DialJob::NotifyDialing() { DjTransition(0, 1, -1, Text(126)); }

void TC_DialJob::NotifyDialingFinished() { DjTransition(1, 2, -1, Text(127)); }

void TC_DialJob::NotifyBusy(TEBusyExt detail) {
  Hold hold(this);
  dialogsAllowed_ = 0;
  // Taken before the dialog: its "Redial now" starts a new attempt.
  const INT16 connected = connected_;
  if (TC_Line* line = RequestLine()) line->Close(this);
  const INT16 was = dialState_;
  DjTransition(-1, 0, -1, Text(128));
  if (was == 5 && !powerDial_) {
    DisconnectedDialog();
  } else {
    switch (detail) {
      case BE_NOCONNECTION: NoConPossibleDialog(); break;
      case BE_NOLINE: NoLineDialog(); break;
      case BE_NOANSWER: NoAnswerDialog(); break;
      default: BusyDialog(); break;
    }
  }
  if (hold.Gone()) return;
  dialogsAllowed_ = 1;
  if (!connected) nVersucheInc();
}

void TC_DialJob::NotifyRinging() { DjTrace(Text(129)); }

void TC_DialJob::NotifyTooManyRings() {
  Hold hold(this);
  dialogsAllowed_ = 0;
  const INT16 connected = connected_;
  if (TC_Line* line = RequestLine()) line->Close(this);
  DjTransition(2, 0, 0, Text(131));
  TooManyRingsDialog();
  if (hold.Gone()) return;
  dialogsAllowed_ = 1;
  if (!connected) nVersucheInc();
}

void TC_DialJob::NotifySpeakerDetected() {
  if (dialState_ == 2) {
    connected_ = 1;
    DjTransition(2, 5, -1, Text(132));
    LRESULT logged = mainWindow_ ? mainWindow_->SendMessage(UM_LOGCALL, 1, reinterpret_cast<LPARAM>(this)) : 0;
    if (logged != 1) DjTransition(5, 2, -1, Text(133));
  } else if (dialState_ == 5) {
    DjTransition(5, 5, -1, Text(132));
  } else {
    DjTransition(dialState_, dialState_, -1, Text(132));
  }
}

void TC_DialJob::NotifyHookOn() {
  Hold hold(this);
  DjTransition(-1, 0, -1, Text(134));
  if (!dialogsAllowed_) return;
  const INT16 connected = connected_;
  ResultDialog(135, false);
  if (hold.Gone()) return;
  // A call that was answered is no failed attempt.
  if (!connected) nVersucheInc();
}

void TC_DialJob::NotifyCall() { DjTrace(Text(136)); }

void TC_DialJob::NotifyEos() { DjTrace(Text(130)); }

void TC_DialJob::NotifyOpenFailed() {
  Hold hold(this);
  DjTrace(Text(122));
  Box(mainWindow_, 123, -1);
  // The line was not to be had: the job waits its turn as for a busy line.
  // Only a call that was tried counts as an attempt.
  AutoPostpone(10);
}

void TC_DialJob::NotifyDialNotStarted() {
  Hold hold(this);
  DjTrace("Kui->JobDial failed, autopostpone 10secs");
  AutoPostpone(10);
}

void TC_DialJob::NotifyJobPosted() { DjTrace(Text(124)); }

void TC_DialJob::NotifyOtherDialJobActive(TC_DialJob*) { DjTrace(Text(137)); }

// --- Result dialogs ------------------------------------------------------------------

INT16 TC_DialJob::ResultDialog(unsigned messageId, bool automatic) {
  Hold hold(this);
  TC_DialNotifyDlg dialog(this, mainWindow_, Text(106), Text(107), Text(108), Text(109), Text(messageId));
  if (automatic) dialog.AutoRemindLater();
  else dialog.Execute();
  return 2;
}

INT16 TC_DialJob::BusyDialog() {
  return ResultDialog(powerDial_ && connected_ ? 147 : 110, powerDial_ && !connected_);
}

INT16 TC_DialJob::DisconnectedDialog() { return ResultDialog(147, false); }
INT16 TC_DialJob::NoConPossibleDialog() { return ResultDialog(155, false); }
INT16 TC_DialJob::NoLineDialog() { return ResultDialog(156, false); }
INT16 TC_DialJob::NoAnswerDialog() { return ResultDialog(157, false); }
INT16 TC_DialJob::TooManyRingsDialog() { return ResultDialog(111, powerDial_ != 0); }

void TC_DialJob::Forget() {
  if (forgotten_) return;
  if (TC_Line* line = RequestLine()) line->Free(this);
  if (OwnerQ && OwnerQ->HasMember(this)) RemoveFromOwner();
  if (holds_ == 0) {
    delete this;
    return;
  }
  forgotten_ = true;
}

// --- The job file record ---------------------------------------------------------------

namespace {

// The stored remark: length n (text + 1) as signed 16 bits, then n bytes.
// The whole field is read so the file stays in step; the text is kept up to
// its zero byte, at most kRemarkChars bytes.
INT16 ReadRemark(std::FILE* file, std::string& remark) {
  INT16 length = 0;
  if (!readI16(file, length)) return TC_Job::LoadCutShort;
  if (length < 0) return TC_Job::LoadInvalid;
  char buf[TC_DialJob::kRemarkChars + 1];
  const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buf);
  if (std::fread(buf, 1, kept, file) != kept) return TC_Job::LoadCutShort;
  for (std::size_t rest = static_cast<std::size_t>(length) - kept; rest > 0;) {
    char skip[256];
    const std::size_t step = std::min(rest, sizeof skip);
    if (std::fread(skip, 1, step, file) != step) return TC_Job::LoadCutShort;
    rest -= step;
  }
  std::string_view stored(buf, kept);
  stored = stored.substr(0, stored.find('\0'));
  char text[TC_DialJob::kRemarkChars + 1];
  CopyText(text, sizeof text, stored);
  remark = text;
  return TC_Job::LoadOk;
}

}  // namespace

INT16 TC_DialJob::Save(std::FILE* file) {
  if (TC_Job::Save(file) != 0 || Number.Save(file) != 0) return 1;
  char remark[kRemarkChars + 1];
  const std::size_t n = CopyText(remark, sizeof remark, Remark);
  const bool ok = writeI16(file, static_cast<INT16>(n + 1)) && std::fwrite(remark, 1, n + 1, file) == n + 1 &&
                  writeU32(file, savedTime_.Seconds()) && writeI16(file, powerDial_);
  return ok ? 0 : 1;
}

INT16 TC_DialJob::Load(std::FILE* file) {
  if (INT16 base = TC_Job::Load(file); base != LoadOk) return base;
  if (Number.Load(file) != 0) return LoadCutShort;
  std::string remark;
  if (INT16 r = ReadRemark(file, remark); r != LoadOk) return r;
  std::uint32_t saved = 0;
  INT16 powerDial = 0;
  if (!readU32(file, saved) || !readI16(file, powerDial) || std::feof(file)) return LoadCutShort;
  // A record with no number to dial is no dial job, however well formed.
  if (Number.Number.empty()) return LoadInvalid;
  Remark = remark;
  savedTime_ = TTime(saved);
  powerDial_ = powerDial == 1 ? 1 : 0;
  dialState_ = 0;
  connected_ = 0;
  attempts_ = 0;
  return LoadOk;
}
