// The dial notification dialog: suspends the line while it is open, and redials, postpones, forgets or defers its job.
#include "queue/dialnotifydlg.h"

#include "jobs/rotamager.h"
#include "platform/kernel.h"
#include "platform/owl/window.h"
#include "queue/controllermessages.h"
#include "queue/dialjob.h"
#include "queue/line.h"
#include "queue/marlo_module.h"

namespace {

TC_DialNotifyView* g_view = nullptr;

std::string Cut(const std::string& text, std::size_t length) {
  std::string buf(length, '\0');
  buf.resize(CopyText(buf.data(), length, text));
  return buf;
}

}  // namespace

TC_DialNotifyView* SetDialNotifyView(TC_DialNotifyView* view) {
  TC_DialNotifyView* before = g_view;
  g_view = view;
  return before;
}

TC_DialNotifyDlg::TC_DialNotifyDlg(TC_DialJob* job, TWindow* mainWindow, std::string first, std::string second,
                                   std::string third, std::string fourth, std::string message)
    : job_(job),
      mainWindow_(mainWindow),
      buttons_{std::move(first), std::move(second), std::move(third), std::move(fourth)},
      message_(std::move(message)) {
  if (TC_Line* line = RequestLine()) line->Suspend();
  if (mainWindow_) mainWindow_->SendMessage(UM_HANDYNOTIFY, 0, 0);
}

TC_DialNotifyDlg::~TC_DialNotifyDlg() {
  if (mainWindow_) mainWindow_->SendMessage(UM_HANDYNOTIFY, 1, 0);
  if (TC_Line* line = RequestLine()) line->Resume();
}

std::string TC_DialNotifyDlg::GetCaption() const {
  return MarloText(job_ && job_->GetPowerDialFlag() ? 150 : 5113);
}

const std::string& TC_DialNotifyDlg::ButtonText(int id) const {
  static const std::string none;
  switch (id) {
    case IDC_DIALNOW: return buttons_[0];
    case IDC_POSTPONE: return buttons_[1];
    case IDC_FORGET: return buttons_[2];
    case IDC_REMINDLATER: return buttons_[3];
    default: return none;
  }
}

std::string TC_DialNotifyDlg::LabelText(int id) const {
  return id == 5104 || id == 5107 || id == 5100 ? MarloText(static_cast<unsigned>(id)) : std::string();
}

void TC_DialNotifyDlg::FillStatics() {
  message_ = Cut(message_, kMessageLength);
  if (!job_) return;
  remarkText_ = Cut(job_->Remark, kRemarkLength);
  nameText_ = Cut(job_->Number.Name, kNameLength);
  dialStringText_ = Cut(job_->Number.GetDialString(mainWindow_, UM_GETUSERPROFILE), kDialStringLength);
}

int TC_DialNotifyDlg::Execute() {
  FillStatics();
  if (g_view) {
    g_view->Run(*this);
  } else {
    OutputDebugString("TC_DialNotifyDlg: no dialog to show, taking the default button \"Remind later\"");
    Press(IDC_REMINDLATER);
  }
  // A view that returns early leaves the dialog as closed without a button.
  if (!ended_) EvClose();
  return result_;
}

void TC_DialNotifyDlg::Press(int id) {
  if (ended_) return;
  switch (id) {
    case IDC_DIALNOW: CmDialNow(); break;
    case IDC_POSTPONE: CmPostpone(); break;
    case IDC_FORGET: CmForget(); break;
    case IDC_REMINDLATER: CmRemindLater(); break;
    case IDCANCEL: EvClose(); break;
    default: break;
  }
}

TC_Line* TC_DialNotifyDlg::LineOrBox() const {
  TC_Line* line = RequestLine();
  if (!line) {
    const std::string text = MarloText(100);
    const std::string caption = MarloText(101);
    if (mainWindow_) mainWindow_->MessageBox(text.c_str(), caption.c_str(), 0);
    else ::MessageBox(0, text.c_str(), caption.c_str(), 0);
  }
  return line;
}

void TC_DialNotifyDlg::CloseDialog(int result) {
  if (TC_Line* line = RequestLine()) line->Resume();
  ended_ = true;
  result_ = result;
}

void TC_DialNotifyDlg::CmDialNow() {
  TC_Line* line = LineOrBox();
  if (!line || !job_) return;
  line->Resume();
  line->Close(job_);
  job_->Start();
  CloseDialog(IDOK);
}

void TC_DialNotifyDlg::CmPostpone() {
  TC_Line* line = LineOrBox();
  if (!line || !job_) return;
  job_->EnablePowerDial(0);
  const int answer = g_view ? g_view->RunPostponeSettings(*this, *job_, MarloText(102)) : IDCANCEL;
  if (answer == IDOK) {
    line->Resume();
    line->Close(job_);
    job_->AddToOwner();
    // The settings saved the file before the job was filed again.
    if (TC_Rotamager* rota = GetRotamager()) rota->Save("dial2.job");
    CloseDialog(IDOK);
  }
  FillStatics();
}

void TC_DialNotifyDlg::CmForget() {
  TC_Line* line = LineOrBox();
  if (line) {
    line->Resume();
    if (job_) line->Close(job_);
  }
  if (job_) job_->Forget();
  job_ = nullptr;
  CloseDialog(IDCANCEL);
}

void TC_DialNotifyDlg::EvClose() {
  if (job_) {
    CmForget();
    return;
  }
  CloseDialog(IDCANCEL);
}

void TC_DialNotifyDlg::CmRemindLater() {
  TC_Line* line = LineOrBox();
  if (!line || !job_) return;
  if (job_->GetPowerDialFlag()) {
    AutoRemindLater();
    if (PowerDialPauseFlag() && !job_->IsSuspended()) job_->Suspend();
  } else {
    Defer(600);
  }
  CloseDialog(IDOK);
}

void TC_DialNotifyDlg::Defer(long seconds) {
  TC_Line* line = LineOrBox();
  if (!line || !job_) return;
  line->Resume();
  line->Close(job_);
  job_->ShowInfo();
  if (seconds != 0) {
    const TTime now;
    if (now < job_->GetNextTime() || now == job_->GetNextTime()) job_->Postpone(seconds);
    else job_->SetNextTime(now + seconds);
  }
  job_->AddToOwner();
  job_->ShowInfo();
}

void TC_DialNotifyDlg::AutoRemindLater() {
  if (!job_) return;
  job_->MakeOlderThanOldestPowerDialJob(5);
  Defer(0);
  if (PowerDialPauseFlag() && !job_->IsSuspended()) job_->Suspend();
}
