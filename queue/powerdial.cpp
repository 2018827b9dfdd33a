// Power-dial scheduling of dial jobs: switching it on and off, the latest power-dial time, the re-spacing postponement, counting attempts.
#include "jobs/rotamager.h"
#include "platform/owl/window.h"
#include "main/messages.h"
#include "queue/dialjob.h"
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
