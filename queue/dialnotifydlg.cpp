// The dial notification dialog: suspends the line while it exists, and redials, postpones, forgets or defers its job; the power-dial end dialog.
#include "queue/dialnotifydlg.h"

#include "jobs/rotamager.h"
#include "lang/languagemanager.h"
#include "platform/user/dialog.h"
#include "platform/kernel/kernel.h"
#include "main/messages.h"
#include "queue/dialjob.h"
#include "queue/editdialjob.h"
#include "queue/line.h"
#include "queue/marlo_module.h"

namespace {

// Keeps one dial job on a link that reads null once the job is deleted, because that can happen
// while the user is still deciding. Before the job is started, filed or forgotten, the line proxy
// is resumed and told to close that job. CloseDialog marks the dialog as answered, and Execute
// checks that mark afterwards to catch a job left without a decision. The postpone settings held
// here are shared by all notification dialogs. The power-dial end dialog works on its own and
// hands its answer back through a pointer.
TC_PostponeSettings g_postponeSettings;

// The edit dialog in postpone mode, over the notification dialog.
int EditPostponeSettings(TC_DialNotifyDlg& notification, TC_DialJob& job, const char* caption) {
  // The last argument selects postpone mode. The dialog lives only inside this function, so its
  // destructor saves the job file before CmPostpone sees the answer.
  TC_EditDialJobDialog dialog(&job, &notification, 1);
  dialog.SetCaption(caption);
  return dialog.Execute();
}

}  // namespace

void SetPostponeSettings(TC_PostponeSettings settings) { g_postponeSettings = std::move(settings); }

DEFINE_RESPONSE_TABLE1(TC_DialNotifyDlg, TDialog)
  EV_COMMAND(IDC_DIALNOW, CmDialNow),
  EV_COMMAND(IDC_POSTPONE, CmPostpone),
  EV_COMMAND(IDC_FORGET, CmForget),
  EV_COMMAND(IDC_REMINDLATER, CmRemindLater),
  EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;

// The buttons' texts are taken in the order redial, postpone, forget, remind later. A null job
// gives an empty link, which CmCancel treats differently from an expired one.
TC_DialNotifyDlg::TC_DialNotifyDlg(TC_DialJob* job, TWindow* mainWindow, std::string first, std::string second,
                                   std::string third, std::string fourth, std::string message)
    : TDialog(mainWindow, IDD_DIALNOTIFY, MarloModule()),
      remark_(new TStatic(this, IDC_REMARK, kRemarkLength)),
      name_(new TStatic(this, IDC_NAME, kNameLength)),
      dialString_(new TStatic(this, IDC_DIALSTRING, kDialStringLength)),
      message_(new TStatic(this, IDC_MESSAGE, kMessageLength)),
      buttons_{std::move(first), std::move(second), std::move(third), std::move(fourth)},
      messageText_(std::move(message)),
      job_(job ? job->GetLifeLink() : TLifeLink<TC_Job>()),
      mainWindow_(mainWindow) {
  if (TC_Line* line = RequestLine()) line->Suspend();
  if (mainWindow_) mainWindow_->SendMessage(UM_HANDYNOTIFY, 0, 0);
}

// Undoes the constructor in reverse order: first the handset message, then the line. This also
// covers a dialog that ended without passing through CloseDialog.
TC_DialNotifyDlg::~TC_DialNotifyDlg() {
  if (mainWindow_) mainWindow_->SendMessage(UM_HANDYNOTIFY, 1, 0);
  if (TC_Line* line = RequestLine()) line->Resume();
}

void TC_DialNotifyDlg::SetupWindow() {
  if (TC_LanguageManager* language = MarloLanguage()) {
    language->TranslateCaption(this, Job() && Job()->GetPowerDialFlag() ? 150 : 5113);
    for (UINT id : {IDC_NAMELABEL, IDC_ATLABEL, IDC_COMMENTLABEL}) language->TranslateStatic(this, id, id);
  }
  TDialog::SetupWindow();
  FillStatics();
  const int buttons[] = {IDC_DIALNOW, IDC_POSTPONE, IDC_FORGET, IDC_REMINDLATER};
  for (int i = 0; i < 4; ++i) SetDlgItemText(HWindow, buttons[i], buttons_[i].c_str());
  // In front of every other program's windows, without staying there.
  SetWindowPos(HWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetWindowPos(HWindow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void TC_DialNotifyDlg::FillStatics() {
  // The actions may run on a dialog that was never shown, and then there are no controls to fill.
  if (!HWindow) return;
  message_->SetText(messageText_.c_str());
  if (!Job()) return;
  remark_->SetText(Job()->Remark.c_str());
  name_->SetText(Job()->Number.Name.c_str());
  dialString_->SetText(Job()->Number.GetDialString(mainWindow_, UM_GETUSERPROFILE).c_str());
}

// The box gets the nearest window that exists as its owner: this dialog, else the main window,
// else none.
TC_Line* TC_DialNotifyDlg::LineOrBox() const {
  TC_Line* line = RequestLine();
  if (!line) {
    const std::string text = MarloText(100);
    const std::string caption = MarloText(101);
    if (HWindow) MessageBox(text.c_str(), caption.c_str(), 0);
    else if (mainWindow_) mainWindow_->MessageBox(text.c_str(), caption.c_str(), 0);
    else ::MessageBox(0, text.c_str(), caption.c_str(), 0);
  }
  return line;
}

// The check must come after the modal loop, when every button has had its chance to set answered_.
// Defer(0) keeps the job's time and only files it again.
int TC_DialNotifyDlg::Execute() {
  const int result = TDialog::Execute();
  if (!answered_ && Job()) {
    OutputDebugString("TC_DialNotifyDlg: ended without an answer, the job is filed again");
    Defer(0);
  }
  return result;
}

// The downcast holds because job_ is only ever set from a TC_DialJob or cleared.
TC_DialJob* TC_DialNotifyDlg::Job() const { return static_cast<TC_DialJob*>(job_.get()); }

// The job was deleted while the dialog was up: it ends as for "Forget it".
bool TC_DialNotifyDlg::EndedForAGoneJob() {
  if (!job_.Expired()) return false;
  CmForget();
  return true;
}

// Ends the dialog; one that was never shown just stays unshown.
void TC_DialNotifyDlg::CloseDialog(int result) {
  // Must be set on every answered path, or Execute would file the job a second time. Resume can
  // run here, in the action before and in the destructor, against a single Suspend, so the two
  // calls must not be treated as a counted pair.
  answered_ = true;
  if (TC_Line* line = RequestLine()) line->Resume();
  Destroy(result);
}

void TC_DialNotifyDlg::CmDialNow() {
  if (EndedForAGoneJob()) return;
  TC_Line* line = LineOrBox();
  if (!line || !Job()) return;
  line->Resume();
  // The job has to be off the line before Start, which looks at whether the line is free and would
  // otherwise queue the job.
  line->Close(Job());
  Job()->Start();
  CloseDialog(IDOK);
}

void TC_DialNotifyDlg::CmPostpone() {
  if (EndedForAGoneJob()) return;
  TC_Line* line = LineOrBox();
  if (!line || !Job()) return;
  // Power dialling goes off before the settings open and stays off when they are cancelled. In
  // that case the dialog remains open and its texts are refreshed.
  Job()->EnablePowerDial(0);
  const std::string caption = MarloText(102);
  const int answer = g_postponeSettings ? g_postponeSettings(*this, *Job(), caption.c_str())
                                       : EditPostponeSettings(*this, *Job(), caption.c_str());
  if (answer == IDOK) {
    line->Resume();
    line->Close(Job());
    Job()->AddToOwner();
    // The settings saved the file before the job was filed again.
    if (TC_Rotamager* rota = GetRotamager()) rota->Save("dial2.job");
    CloseDialog(IDOK);
  }
  FillStatics();
}

// Without a line the box appears, but the job is still forgotten. Forget may delete the job at
// once, so the line is closed for it first and the link is cleared afterwards. For a job that is
// already gone, only the line and the dialog are dealt with.
void TC_DialNotifyDlg::CmForget() {
  if (TC_Line* line = LineOrBox()) {
    line->Resume();
    if (Job()) line->Close(Job());
  }
  if (TC_DialJob* job = Job()) job->Forget();
  job_ = TLifeLink<TC_Job>();
  CloseDialog(IDCANCEL);
}

void TC_DialNotifyDlg::CmCancel() {
  // An expired link still counts as a job to forget; only a dialog that holds no job at all simply
  // closes.
  if (Job() || job_.Expired()) CmForget();
  else CloseDialog(IDCANCEL);
}

void TC_DialNotifyDlg::CmRemindLater() {
  if (EndedForAGoneJob()) return;
  TC_Line* line = LineOrBox();
  if (!line || !Job()) return;
  if (Job()->GetPowerDialFlag()) {
    AutoRemindLater();
    if (PowerDialPauseFlag() && Job() && !Job()->IsSuspended()) Job()->Suspend();
  } else {
    // 600 seconds, so an ordinary job comes back about ten minutes later.
    Defer(600);
  }
  CloseDialog(IDOK);
}

// Releases the line, sets the new time if seconds is not 0, and files the job. The time has to be
// set before AddToOwner.
void TC_DialNotifyDlg::Defer(long seconds) {
  TC_Line* line = LineOrBox();
  TC_DialJob* job = Job();
  if (!line || !job) return;
  line->Resume();
  line->Close(job);
  job->ShowInfo();
  if (seconds != 0) {
    // A job still due now or later is moved by its own Postpone, which also re-spaces other dial
    // jobs. An overdue one counts from now: due 14:00, deferred by 600 at 14:05, it becomes due at
    // 14:15.
    const TTime now;
    if (now < job->GetNextTime() || now == job->GetNextTime()) job->Postpone(seconds);
    else job->SetNextTime(now + seconds);
  }
  // Without a scheduler no one would ever run or free the job.
  if (!job->GetOwner()) {
    job->Forget();
    job_ = TLifeLink<TC_Job>();
    return;
  }
  job->AddToOwner();
  job->ShowInfo();
}

void TC_DialNotifyDlg::AutoRemindLater() {
  if (!Job()) return;
  // The new place behind the other power-dial jobs is chosen first, so that Defer(0) files the job
  // with that time unchanged. Defer may also forget the job, hence the fresh test of Job() before
  // suspending it.
  Job()->MakeOlderThanOldestPowerDialJob(5);
  Defer(0);
  if (PowerDialPauseFlag() && Job() && !Job()->IsSuspended()) Job()->Suspend();
}

// --- "PowerDial finished" -----------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TC_PowerDialEndDlg, TDialog)
  EV_COMMAND(IDC_YES, CmYes),
  EV_COMMAND(IDC_IMMEDIATELY, CmImmediately),
  EV_COMMAND(IDC_LATER, CmLater),
  EV_COMMAND(IDC_NO, CmNo),
END_RESPONSE_TABLE;

// The result is preset so that the caller reads a defined value even if no button is pressed. The
// variable must outlive the dialog.
TC_PowerDialEndDlg::TC_PowerDialEndDlg(TWindow* parent, INT16* result)
    : TDialog(parent, IDD_POWERDIALEND, MarloModule()), result_(result) {
  if (result_) *result_ = 1;
}

void TC_PowerDialEndDlg::SetupWindow() {
  if (TC_LanguageManager* language = MarloLanguage()) {
    language->TranslateCaption(this, 300);
    for (UINT id : {IDC_IMMEDIATELY, IDC_YES, IDC_AGAINGROUP, IDC_FINISHED, IDC_LATER, IDC_NO, IDC_MAKEGROUP})
      language->TranslateStatic(this, id, id);
  }
  TDialog::SetupWindow();
}

// All four answers end the dialog with IDOK, so the caller has to tell them apart by the result
// variable and not by the return code.
void TC_PowerDialEndDlg::Answer(INT16 result) {
  if (result_) *result_ = result;
  Destroy(IDOK);
}
