// The calling-queue window: the list of dial jobs and its refresh, add, edit, delete, pause, drops, and power-dial mode; its list box as drag source and marker.
#include "queue/callingqueue.h"

#include "jobs/rotamager.h"
#include "lang/languagemanager.h"
#include "main/messages.h"
#include "numbers/userprofile.h"
#include "platform/kernel/kernel.h"
#include "platform/user/help.h"
#include "platform/user/icon.h"
#include "queue/dialjob.h"
#include "queue/editdialjob.h"
#include "queue/line.h"
#include "queue/marlo_module.h"
#include "ui/haulix.h"

#include <vector>

namespace {

// The list box hands this name to HAULIXEND and the window's response table registers the same
// name for EvDrop, so both ends must use one string or a drop finds no handler.
constexpr const char* kDropMessage = "HaulixNumberMessage";
// Scroll width of the list: a Windows list box does not measure its strings, so without an extent
// a long job line could not be scrolled into view.
constexpr int kListExtent = 3200;

// Takes a snapshot of borrowed pointers and closes the scheduler's iteration before returning.
// Callers may then suspend, resume or unmark jobs, which can move them between queues, without
// disturbing a running iteration. Without a scheduler the result is empty.
std::vector<TC_DialJob*> DialJobs() {
  std::vector<TC_DialJob*> jobs;
  TC_Rotamager* rota = GetRotamager();
  if (!rota) return jobs;
  rota->IterAllStart();
  while (TC_Job* job = rota->IterAllNext())
    if (job->IsA() == TC_DialJob::kIsA) jobs.push_back(static_cast<TC_DialJob*>(job));
  rota->IterAllStop();
  return jobs;
}

std::vector<TC_DialJob*> PowerDialJobs() {
  std::vector<TC_DialJob*> jobs;
  for (TC_DialJob* job : DialJobs())
    if (job->GetPowerDialFlag()) jobs.push_back(job);
  return jobs;
}

// Whether the pointer still names a dial job that one of the scheduler's queues holds.
bool IsScheduledDialJob(const TC_DialJob* job) {
  // The pointer is only compared against the queues and not dereferenced here, because it may come
  // from a list row whose job has been deleted since.
  TC_Rotamager* rota = GetRotamager();
  if (!rota || !job) return false;
  for (INT16 state : {TC_Job::Waiting, TC_Job::Running, TC_Job::Suspended, TC_Job::Finished})
    if (TC_JobQ* q = rota->QueueOf(state); q && q->HasMember(job)) return true;
  return false;
}

void Beep() { MessageBeep(static_cast<UINT>(-1)); }

}  // namespace

// Windows gives the same number for the same registered name, so this value matches the window's
// "RmMlEnterPd" table entry.
UINT RmMlEnterPd() { return RegisterWindowMessage("RmMlEnterPd"); }

// --- The list box ------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCQueListBox, TListBox)
  EV_MESSAGE(WM_LBUTTONDOWN, EvLButtonDown),
  EV_MESSAGE(WM_LBUTTONUP, EvLButtonUp),
  EV_MESSAGE(WM_MOUSEMOVE, EvMouseMove),
  EV_MESSAGE(WM_RBUTTONDOWN, EvRButtonDown),
END_RESPONSE_TABLE;

TCQueListBox::TCQueListBox(TWindow* parent, int resourceId, TModule* module) : TListBox(parent, resourceId, module) {}

LRESULT TCQueListBox::EvLButtonDown(WPARAM w, LPARAM l) {
  // Default processing goes first because it moves the selection to the clicked row, which
  // GetSelIndex then reads.
  const LRESULT r = DefaultProcessing(WM_LBUTTONDOWN, w, l);
  const int row = GetSelIndex();
  if (row < 0) return r;
  auto* queue = dynamic_cast<TC_CallingQDialog*>(Parent);
  TC_DialJob* job = queue ? queue->JobOfRow(row) : nullptr;
  if (!job) {
    Beep();
    return r;
  }
  // Shift toggles the power-dial mark and posts the mode change, so the window handles it after
  // this click is finished. A plain click starts a drag of the job's number instead.
  if (w & MK_SHIFT) {
    job->EnablePowerDial(job->GetPowerDialFlag() ? 0 : 1);
    if (Parent && Parent->HWindow) ::PostMessage(Parent->HWindow, RmMlEnterPd(), 1, 0);
    else Beep();
  } else {
    HAULIXBEGIN(Parent ? Parent->HWindow : 0, HWindow, &job->Number, 0);
  }
  return r;
}

LRESULT TCQueListBox::EvMouseMove(WPARAM w, LPARAM l) {
  const LRESULT r = DefaultProcessing(WM_MOUSEMOVE, w, l);
  HAULIXMOVE();
  return r;
}

LRESULT TCQueListBox::EvLButtonUp(WPARAM w, LPARAM l) {
  const LRESULT r = DefaultProcessing(WM_LBUTTONUP, w, l);
  // The halves are read as signed because the mouse may be released left of or above the list: a
  // low word of 0xFFFB must become -5, not 65531.
  POINT p{static_cast<INT16>(LOWORD(l)), static_cast<INT16>(HIWORD(l))};
  HAULIXEND(p, kDropMessage, nullptr);
  return r;
}

// A right click marks or unmarks the job under the mouse, as a Shift-click does.
LRESULT TCQueListBox::EvRButtonDown(WPARAM, LPARAM l) {
  // The replayed click carries MK_SHIFT, which leads EvLButtonDown to its toggle branch, and the
  // original position, which selects the row under the mouse. The button-up must follow so that
  // the list box ends its mouse tracking.
  PostMessage(WM_LBUTTONDOWN, MK_SHIFT, l);
  PostMessage(WM_LBUTTONUP, MK_SHIFT, l);
  return 0;
}

// --- The window ---------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TC_CallingQDialog, TCBaseDialog)
  EV_COMMAND(IDC_PAUSEALL, CmSuspendResume),
  EV_REGISTERED(kDropMessage, EvDrop),
  EV_COMMAND(IDC_POWERDIALCB, CmPowerDialCb),
  EV_REGISTERED("RmMlEnterPd", EvEnterPowerDial),
  EV_COMMAND(IDC_DELETE, CmDelete),
  EV_COMMAND(IDC_ADD, CmAdd),
  EV_COMMAND(IDC_EDIT, CmEdit),
  EV_LBN_DBLCLK(IDC_LIST, CmEdit),
  EV_COMMAND(IDC_HELP, CmHelp),
  EV_COMMAND(IDC_POWERDIAL, CmPowerDial),
  EV_COMMAND(IDC_PAUSE, CmPdStop),
  EV_COMMAND(IDC_START, CmPdStart),
  EV_REGISTERED("RmMarloPing", RmPing),
  EV_REGISTERED("RmCheckForValidPdJobs", RmCheckForValidPdJobs),
  EV_MESSAGE(UM_UPDATELISTBOX, UmUpdateListBox),
  EV_MESSAGE(WM_DESTROY, EvDestroy),
END_RESPONSE_TABLE;

TC_CallingQDialog::TC_CallingQDialog(TWindow* mainWindow)
    : TCBaseDialog(mainWindow, nullptr, IDD_CALLINGQUEUE, MarloModule()),
      mainWindow_(mainWindow),
      list_(new TCQueListBox(this, IDC_LIST, MarloModule())) {
  // Held until the window is set up: no job runs while it is being built.
  if (TC_Rotamager* rota = GetRotamager()) rota->Suspend();
  // The jobs know their viewer already, but StateChanged posts only to the window that
  // CallingQueueWindow names, so nothing arrives until SetupWindow calls Announce(true).
  for (TC_DialJob* job : DialJobs()) job->InstallViewer(this, UM_UPDATELISTBOX);
  powerDialCheck_ = new TCheckBox(this, IDC_POWERDIALCB, nullptr, MarloModule());
  pauseAll_ = new TCheckBox(this, IDC_PAUSEALL, nullptr, MarloModule());
  powerDialButton_ = new TButton(this, IDC_POWERDIAL, MarloModule());
  startButton_ = new TButton(this, IDC_START, MarloModule());
  pauseButton_ = new TButton(this, IDC_PAUSE, MarloModule());
}

TC_CallingQDialog::~TC_CallingQDialog() {
  // Usually EvDestroy has done this already and the call returns at once; it matters for an object
  // deleted without that message.
  Announce(false);
  // A window that was never set up still owes the scheduler its resume.
  if (!resumedAtSetup_)
    if (TC_Rotamager* rota = GetRotamager()) rota->Resume();
}

HICON TC_CallingQDialog::LoadIcon() {
  return ::LoadIcon(MarloModule() ? MarloModule()->GetInstance() : 0, MAKEINTRESOURCE(IDI_QUEUE));
}

void TC_CallingQDialog::Announce(bool open) {
  if (open) {
    // The callback captures this window, so it must be withdrawn before the object dies.
    // Power-dial jobs use it in Process to see whether they are first in the list.
    SetCallingQueueWindow(this, [this] { return FirstRowJob(); });
    return;
  }
  // A window that is not the registered one must leave the registration and the jobs' viewers
  // alone; this also makes a second call harmless.
  if (CallingQueueWindow() != this) return;
  SetCallingQueueWindow(nullptr, nullptr);
  for (TC_DialJob* job : DialJobs()) job->InstallViewer(nullptr, 0);
}

void TC_CallingQDialog::SetupWindow() {
  if (TC_LanguageManager* language = MarloLanguage()) {
    language->TranslateCaption(this, 5115);
    const std::pair<UINT, UINT> texts[] = {{IDOK, 5119},          {IDC_HELP, 5112},    {IDC_DELETE, 5118},
                                           {IDC_ADD, 5116},       {IDC_EDIT, 5117},    {IDC_PAUSEALL, 5120},
                                           {IDC_HEADING, 5109},   {IDC_COUNTLABEL, 5108}};
    for (auto [control, text] : texts) language->TranslateStatic(this, control, text);
  }
  TCBaseDialog::SetupWindow();
  list_->SetHorizontalExtent(kListExtent);
  // Pays back the constructor's Suspend; the flag set next keeps the destructor from resuming a
  // second time.
  if (TC_Rotamager* rota = GetRotamager()) rota->Resume();
  resumedAtSetup_ = true;
  UpdateSuspendResume();
  // Marked jobs bring the mode back when the window opens. This has to follow the Resume above:
  // EvEnterPowerDial skips its own Suspend while the scheduler is held, and a later Resume would
  // then release it.
  if (!PowerDialJobs().empty()) EvEnterPowerDial(0, 0);
  Announce(true);
  UmUpdateListBox(0, 0);
}

// The window is gone before its object: from now on no job takes it for open.
LRESULT TC_CallingQDialog::EvDestroy(WPARAM w, LPARAM l) {
  Announce(false);
  return TCBaseDialog::EvDestroy(w, l);
}

template <class F>
auto TC_CallingQDialog::WithSchedulerHeld(F&& f) {
  // A modal dialog keeps dispatching messages, so the scheduler may be deleted before f returns.
  // The life link then gives null and the Resume is skipped. The function passed in must return a
  // value, since its result is stored.
  TC_Rotamager* rota = GetRotamager();
  TLifeLink<TC_Rotamager> link = rota ? rota->GetLifeLink() : TLifeLink<TC_Rotamager>();
  if (rota) rota->Suspend();
  auto result = f();
  if (TC_Rotamager* still = link.get()) still->Resume();
  return result;
}

void TC_CallingQDialog::ShowControl(int id, bool show) {
  if (HWND control = GetDlgItem(HWindow, id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

TC_DialJob* TC_CallingQDialog::JobOfRow(int row) const {
  if (!list_->HWindow || row < 0 || row >= list_->GetCount()) return nullptr;
  // Item data is a raw pointer from the last refresh and can outlive its job, so it is checked
  // against the queues before a caller may use it.
  auto* job = reinterpret_cast<TC_DialJob*>(list_->GetItemData(row));
  return IsScheduledDialJob(job) ? job : nullptr;
}

LRESULT TC_CallingQDialog::UmUpdateListBox(WPARAM, LPARAM) {
  if (!HWindow) return 0;
  const int selected = list_->GetSelIndex();
  // Kept as a plain value for comparison and not dereferenced. If the job has left the list, no
  // row matches and nothing is selected again.
  const LPARAM remembered = selected >= 0 ? list_->GetItemData(selected) : 0;
  list_->ClearList();
  int count = 0;
  for (TC_DialJob* job : DialJobs()) {
    // Finished jobs are neither listed nor counted: of five jobs with two finished, three are
    // shown and three are reported to the main window.
    if (job->GetState() == TC_Job::Finished) continue;
    const int row = list_->AddString(job->AsString().c_str());
    ++count;
    // A negative row is the list box's error answer, so there is no row to attach the job to.
    if (row < 0) break;
    list_->SetItemData(row, reinterpret_cast<LPARAM>(job));
  }
  // Rows move as later lines sort in before them: the job is looked up at the end.
  if (remembered)
    for (int row = 0; row < list_->GetCount(); ++row)
      if (list_->GetItemData(row) == remembered) {
        list_->SetSelIndex(row);
        break;
      }
  if (mainWindow_ && mainWindow_->HWindow) mainWindow_->PostMessage(UM_DISPLAYSTATUS, static_cast<WPARAM>(count), 0);
  SetDlgItemText(HWindow, IDC_COUNT, FormatString(16, "%i", count).c_str());
  return 0;
}

void TC_CallingQDialog::UpdateSuspendResume() {
  TC_Rotamager* rota = GetRotamager();
  // The box follows the scheduler's real state and is unchecked when there is none. The handle
  // test covers calls made before the control exists.
  if (pauseAll_->HWindow) pauseAll_->SetCheck(rota && rota->IsSuspended() ? BF_CHECKED : BF_UNCHECKED);
}

void TC_CallingQDialog::CmDelete() {
  const int row = list_->GetSelIndex();
  if (row < 0) {
    MessageBox(MarloText(141).c_str(), nullptr, 0);
    return;
  }
  const std::string question = MarloText(142), caption = MarloText(143);
  const int answer =
      WithSchedulerHeld([&] { return MessageBox(question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION); });
  if (answer != IDYES) return;
  // Looked up after the answer, because the job may have gone while the question was open. A null
  // result leads to the failure message instead of a call through a stale pointer.
  TC_DialJob* job = JobOfRow(row);
  if (!job || job->End() != 0) MessageBox(MarloText(144).c_str(), MarloText(145).c_str(), 0);
  list_->DeleteString(row);
  if (TC_Rotamager* rota = GetRotamager()) rota->Save("dial2.job");
}

void TC_CallingQDialog::AddNewJob(TC_DialJob* job) {
  // This method owns the new job until AddToOwner files it. The dialog can delete the job itself,
  // so the link is asked before the job is touched again; any answer but OK deletes it here.
  TLifeLink<TC_Job> life = job->GetLifeLink();
  const int answer = WithSchedulerHeld([&] {
    TC_EditDialJobDialog dialog(job, this, 0);
    dialog.SetCaption(MarloText(140).c_str());
    return dialog.Execute();
  });
  if (!life.get()) return;
  if (answer != IDOK) {
    delete job;
    return;
  }
  job->AddToOwner();
  // The dialog saved the file before the job was filed.
  if (TC_Rotamager* rota = GetRotamager()) rota->Save("dial2.job");
  UmUpdateListBox(0, 0);
}

void TC_CallingQDialog::CmAdd() {
  auto* job = new TC_DialJob(mainWindow_);
  // The main window writes through the address of this local, so the request must be sent and not
  // posted. If the pointer stays null, the new number simply has no preset country or area.
  TCUserProfile* profile = nullptr;
  if (mainWindow_ && mainWindow_->HWindow)
    mainWindow_->SendMessage(UM_GETUSERPROFILE, 0, reinterpret_cast<LPARAM>(&profile));
  if (profile) {
    job->Number.CountryCode = profile->Country;
    job->Number.AreaCode = profile->Area;
  }
  AddNewJob(job);
}

void TC_CallingQDialog::CmEdit() {
  const int row = list_->GetSelIndex();
  if (row < 0) {
    MessageBox(MarloText(141).c_str(), nullptr, 0);
    return;
  }
  TC_DialJob* job = JobOfRow(row);
  if (!job) {
    Beep();
    // The row's job is gone, so the refresh removes the stale line.
    UmUpdateListBox(0, 0);
    return;
  }
  WithSchedulerHeld([&] {
    TC_EditDialJobDialog dialog(job, this, 0);
    dialog.SetCaption(MarloText(146).c_str());
    return dialog.Execute();
  });
  UmUpdateListBox(0, 0);
}

LRESULT TC_CallingQDialog::EvDrop(WPARAM, LPARAM) {
  const TCPhoneNumber* dropped = DROP();
  if (!dropped) return 0;  // a drag of no number: nothing to queue
  // Copied before the edit dialog runs, since the dropped pointer belongs to the drag and messages
  // handled meanwhile could change what it points to.
  const TCPhoneNumber number = *dropped;
  if (IsIconic(HWindow)) ShowWindow(HWindow, SW_RESTORE);
  BringWindowToTop(HWindow);
  auto* job = new TC_DialJob(mainWindow_);
  job->Number = number;
  AddNewJob(job);
  return 1;
}

void TC_CallingQDialog::CmHelp() { WinHelp(HWindow, "kyo.hlp", HELP_CONTEXT, 5381); }

void TC_CallingQDialog::CmDialAll() {
  // One base time for all rows keeps the list order: row 0 is due one second from now, row 1 after
  // two, row 2 after three. The refresh waits until the loop ends because it rebuilds the rows.
  const TTime now;
  for (int row = 0; row < list_->GetCount(); ++row)
    if (TC_DialJob* job = JobOfRow(row)) job->SetNextTime(now + (row + 1));
  UmUpdateListBox(0, 0);
}

void TC_CallingQDialog::CmSuspendResume() {
  if (TC_Rotamager* rota = GetRotamager()) {
    if (rota->IsSuspended()) rota->Resume();
    else rota->Suspend();
  }
  // Must come before CmPauseCheckBox, which decides by the box and not by the scheduler.
  UpdateSuspendResume();
  CmPauseCheckBox();
}

void TC_CallingQDialog::CmPauseCheckBox() {
  if (pauseAll_->GetCheck() == BF_CHECKED) CmPdStop();
  else if (powerDialMode_) CmPdStart();
}

// A window without this handler would answer 0 by default, so the 1 tells a sender that the queue
// window is there.
LRESULT TC_CallingQDialog::RmPing(WPARAM, LPARAM) { return 1; }

// --- Power-dial mode ---------------------------------------------------------------------

LRESULT TC_CallingQDialog::EvEnterPowerDial(WPARAM, LPARAM) {
  if (TC_LanguageManager* language = MarloLanguage()) language->TranslateCaption(this, 148);
  powerDialMode_ = 1;
  powerDialCheck_->Check();
  ShowControl(IDC_POWERDIAL, false);
  ShowControl(IDC_PAUSE, false);
  ShowControl(IDC_START, true);
  // Entering the mode dials nothing yet: the scheduler is held until CmPdStart. The test keeps
  // repeated entries, such as several Shift-clicks, from suspending it again.
  if (TC_Rotamager* rota = GetRotamager(); rota && !rota->IsSuspended()) rota->Suspend();
  UpdateSuspendResume();
  return 0;
}

void TC_CallingQDialog::EvLeavePowerDial() {
  powerDialMode_ = 0;
  for (TC_DialJob* job : PowerDialJobs()) job->EnablePowerDial(0);
  // Process takes a job out of its queue before dialling, so the loop above can miss the one on
  // the line; its mark is cleared through the line.
  if (TC_Line* line = RequestLine())
    if (TC_DialJob* current = line->GetCurrentDialJob()) current->EnablePowerDial(0);
  powerDialCheck_->Uncheck();
  ShowControl(IDC_PAUSE, false);
  ShowControl(IDC_START, true);
  if (TC_Rotamager* rota = GetRotamager()) rota->Resume();
  EnableWindow(GetDlgItem(HWindow, IDC_PAUSEALL), TRUE);
  UpdateSuspendResume();
  UmUpdateListBox(0, 0);
  if (TC_LanguageManager* language = MarloLanguage()) language->TranslateCaption(this, 5115);
}

int TC_CallingQDialog::EnablePowerDialMode(int on) {
  // Any non-zero value counts as on, so 5 becomes 1 and compares equal to a mode already on. The
  // result is 1 only when the mode changed.
  const INT16 mode = on ? 1 : 0;
  if (mode == powerDialMode_) return 0;
  if (mode) EvEnterPowerDial(0, 0);
  else EvLeavePowerDial();
  return 1;
}

// Toggles by the stored mode, not by the box; entering and leaving then set the box to match.
void TC_CallingQDialog::CmPowerDialCb() { EnablePowerDialMode(powerDialMode_ ? 0 : 1); }

void TC_CallingQDialog::CmPowerDial() { EvEnterPowerDial(0, 0); }

void TC_CallingQDialog::CmPdStart() {
  SetPowerDialPauseFlag(0);
  const std::vector<TC_DialJob*> jobs = PowerDialJobs();
  for (TC_DialJob* job : jobs) job->Resume();
  // With no marked job the method stops here, before the buttons, the caption or the scheduler are
  // touched.
  if (jobs.empty()) {
    MessageBox(MarloText(153).c_str(), MarloText(154).c_str(), 0);
    return;
  }
  ShowControl(IDC_PAUSE, true);
  ShowControl(IDC_START, false);
  if (TC_LanguageManager* language = MarloLanguage()) language->TranslateCaption(this, 149);
  EnableWindow(GetDlgItem(HWindow, IDC_PAUSEALL), TRUE);
  // Released last, when the marked jobs are resumed and the buttons already show the running
  // state.
  if (TC_Rotamager* rota = GetRotamager()) rota->Resume();
  UpdateSuspendResume();
}

void TC_CallingQDialog::CmPdStop() {
  SetPowerDialPauseFlag(1);
  ShowControl(IDC_POWERDIAL, false);
  ShowControl(IDC_PAUSE, false);
  ShowControl(IDC_START, true);
  TC_Rotamager* rota = GetRotamager();
  // This hold covers the loop, so no job is started while the marked ones are being suspended.
  // After the Resume below they stay paused by their own state.
  if (rota) rota->Suspend();
  for (TC_DialJob* job : PowerDialJobs())
    if (!job->IsSuspended()) job->Suspend();
  if (rota) rota->Resume();
  UmUpdateListBox(0, 0);
}
