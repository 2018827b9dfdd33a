// Power-dial scheduling of dial jobs: switching it on and off, the latest power-dial time, the re-spacing postponement, counting attempts, and the end of power dialling.
#include "jobs/rotamager.h"
#include "platform/owl/window.h"
#include "main/messages.h"
#include "queue/callingqueue.h"
#include "queue/dialjob.h"
#include "queue/dialnotifydlg.h"
#include "queue/marlo_module.h"
#include "trace/zorb.h"

#include <vector>

namespace {

// Every job of the scheduler, by next time; the iteration is over before
// the caller changes or asks anything.
std::vector<TC_Job*> AllJobs(TC_Rotamager* rota) {
  std::vector<TC_Job*> jobs;
  if (!rota) return jobs;
  rota->IterAllStart();
  while (TC_Job* job = rota->IterAllNext()) jobs.push_back(job);
  rota->IterAllStop();
  return jobs;
}

TC_DialJob* AsDialJob(TC_Job* job) {
  return job && job->IsA() == TC_DialJob::kIsA ? static_cast<TC_DialJob*>(job) : nullptr;
}

}  // namespace

void TC_DialJob::EnablePowerDial(int on) {
  const INT16 flag = on ? 1 : 0;
  if (flag == powerDial_) return;
  powerDial_ = flag;
  attempts_ = 0;
  if (flag) {
    savedTime_ = NextTime;
    NextTime = TTime();
    MakeOlderThanOldestPowerDialJob(5);
  } else {
    NextTime = savedTime_;
    TC_Job::Resume();
  }
  StateChanged();
}

TTime TC_DialJob::GetOldestPowerDialTime() {
  TTime oldest;
  for (TC_Job* job : AllJobs(GetOwner())) {
    TC_DialJob* dial = AsDialJob(job);
    if (!dial || !dial->GetPowerDialFlag() || !(oldest < dial->GetNextTime())) continue;
    DjTrace("Max, oldest:=atime");
    if (trace_) {
      trace_->Printf("Oldest:%s", oldest.AsString().c_str());
      trace_->Printf("aTime:%s", dial->GetNextTime().AsString().c_str());
    }
    oldest = dial->GetNextTime();
  }
  if (trace_) trace_->Printf("returning:%s", oldest.AsString().c_str());
  return oldest;
}

void TC_DialJob::MakeOlderThanOldestPowerDialJob(long seconds) {
  if (!powerDial_) return;
  NextTime = GetOldestPowerDialTime() + seconds;
  if (trace_) trace_->Printf("MakeOlderThanOldestPowerDialJob %s\n", NextTime.AsString().c_str());
}

void TC_DialJob::Postpone(long seconds) {
  TC_Job::Postpone(seconds);
  if (trace_) trace_->Printf("New time:%s", NextTime.AsString().c_str());
  TTime reference = NextTime;
  TTime powerDialTime = reference;
  long step = 1;
  // Every dial job due no later than this one goes behind it: ordinary jobs
  // with growing gaps, power-dial jobs 5 s apart.
  for (TC_Job* job : AllJobs(GetOwner())) {
    TC_DialJob* dial = AsDialJob(job);
    if (!dial || dial == this || reference < dial->GetNextTime()) continue;
    if (dial->GetPowerDialFlag()) {
      powerDialTime += 5;
      dial->SetNextTime(powerDialTime);
    } else {
      dial->SetNextTime(reference + step);
      ++step;
    }
    reference = dial->GetNextTime();
  }
}

void TC_DialJob::nVersucheInc() {
  if (!powerDial_) return;
  ++attempts_;
  if (attempts_ <= PowerDialAttemptLimit()) return;
  DjTrace("Checking for PowerDialJobs left");
  for (TC_Job* job : AllJobs(GetOwner())) {
    TC_DialJob* dial = AsDialJob(job);
    if (dial && dial->GetPowerDialFlag() && dial->GetAttempts() <= PowerDialAttemptLimit()) {
      DjTrace("There are still PowerDialJobs left");
      return;
    }
  }
  if (mainWindow_) mainWindow_->SendMessage(UM_STOPPOWERDIAL, 1, 0);
}

// --- The end of power dialling, in the calling-queue window ----------------------------

namespace {

std::vector<TC_DialJob*> MarkedJobs() {
  std::vector<TC_DialJob*> jobs;
  for (TC_Job* job : AllJobs(GetRotamager()))
    if (TC_DialJob* dial = AsDialJob(job); dial && dial->GetPowerDialFlag()) jobs.push_back(dial);
  return jobs;
}

bool AnyMarkedJobWithAttemptsLeft() {
  for (TC_DialJob* job : MarkedJobs())
    if (job->GetAttempts() <= PowerDialAttemptLimit()) return true;
  return false;
}

}  // namespace

LRESULT TC_CallingQDialog::RmCheckForValidPdJobs(WPARAM, LPARAM) {
  // Outside power-dial mode there is no power dialling to end.
  if (!IsInPowerDialMode() || AnyMarkedJobWithAttemptsLeft()) return 2;
  if (mainWindow_ && mainWindow_->HWindow) mainWindow_->SendMessage(UM_STOPPOWERDIAL, 1, 0);
  return 1;
}

void TC_CallingQDialog::StopPdOutOfPdJobs(short ask) {
  if (!ask) {
    EvLeavePowerDial();
    return;
  }
  TC_Rotamager* rota = GetRotamager();
  INT16 result = 1;
  if (rota) rota->Suspend();
  {
    TC_PowerDialEndDlg dialog(this, &result);
    dialog.Execute();
  }
  if (rota) rota->Resume();
  switch (result) {
    case 2:  // "Immediately": every marked job has all its attempts again
      if (rota) rota->Suspend();
      for (TC_DialJob* job : MarkedJobs()) {
        job->SetAttempts(0);
        // Those that used up their attempts were suspended: they go on too.
        if (job->IsSuspended() && !PowerDialPauseFlag()) job->Resume();
      }
      if (rota) rota->Resume();
      UmUpdateListBox(0, 0);
      break;
    case 3:  // "Later": the jobs wait, with all their attempts, for "Start"
      if (rota) rota->Suspend();
      for (TC_DialJob* job : MarkedJobs()) {
        if (!job->IsSuspended()) job->Suspend();
        job->SetAttempts(0);
      }
      if (rota) rota->Resume();
      ShowControl(IDC_POWERDIAL, false);
      ShowControl(IDC_PAUSE, false);
      ShowControl(IDC_START, true);
      UmUpdateListBox(0, 0);
      break;
    case 4:  // "No": the marked jobs go
      if (rota) rota->Suspend();
      for (TC_DialJob* job : MarkedJobs()) job->End();
      if (rota) rota->Resume();
      EvLeavePowerDial();
      break;
    default: EvLeavePowerDial(); break;
  }
}
