// Timed jobs: state transitions between the scheduler's four queues, the base record, and the sorted job queue.
#include "jobs/job.h"

#include "jobs/rotamager.h"
#include "platform/kernel/bytes.h"
#include "trace/zorb.h"

#include <algorithm>

// --- Queue -------------------------------------------------------------------

void TC_JobQ::Add(TC_Job* job) {
  // Behind the last job that is not later: equal times keep their filing order.
  auto later = std::find_if(jobs_.rbegin(), jobs_.rend(),
                            [job](const TC_Job* queued) { return !(*job < *queued); });
  // The reverse search stops at the last queued job that is not later, and base() is the place
  // just behind it. Adding 100 to 50, 100, 200 passes over 200, stops at 100 and inserts before
  // 200. When every queued job is later, or the queue is empty, base() is the front.
  jobs_.insert(later.base(), job);
}

bool TC_JobQ::Detach(const TC_Job* job) {
  int at = Find(job);
  if (at < 0) return false;
  // Only the entry goes; the job's own OwnerQ pointer is not touched here.
  jobs_.erase(jobs_.begin() + at);
  return true;
}

int TC_JobQ::Find(const TC_Job* job) const {
  auto it = std::find(jobs_.begin(), jobs_.end(), job);
  return it == jobs_.end() ? -1 : static_cast<int>(it - jobs_.begin());
}

void TC_JobQ::Flush(bool deleteJobs) {
  // Taken out first: a job's destructor may look at its queue.
  std::vector<TC_Job*> jobs;
  jobs.swap(jobs_);
  if (deleteJobs)
    for (TC_Job* job : jobs) delete job;
}

// --- Job -----------------------------------------------------------------------

namespace {

const char* StateName(INT16 state) {
  switch (state) {
    case TC_Job::Waiting: return "Waiting";
    case TC_Job::Running: return "Running";
    case TC_Job::Suspended: return "Suspended";
    case TC_Job::Finished: return "Finished";
    default: return "";
  }
}

// One bit per state, so that a set of allowed states fits in one mask: Waiting gives 2, Running 4,
// Suspended 8, Finished 16.
constexpr INT16 Bit(INT16 state) { return static_cast<INT16>(1 << state); }

}  // namespace

TC_Job::TC_Job(TC_Rotamager* manager) {
  // Owner and channel come first: the lines below write through Zorbal, and the description asks
  // for the owner.
  SetOwner(manager);
  if (manager) Zorbal = manager->GetTrace();
  Trace("Job Created:");
  // The base's line, also while a subclass is being built.
  BaseShowInfo();
}

// Every copy of the link reads null from here on. The queue entry is not removed, so a queued job
// must be detached before it is deleted.
TC_Job::~TC_Job() { life_.Clear(); }

// Without a manager the link is empty, which reads null but does not count as expired.
void TC_Job::SetOwner(TC_Rotamager* manager) { Manager = manager ? manager->GetLifeLink() : TLifeLink<TC_Rotamager>(); }

void TC_Job::Trace(const char* text, const char* text2) const {
  if (Zorbal) Zorbal->Write(text, text2);
}

void TC_Job::InstallViewer(TWindow* window, unsigned message) {
  Viewer = window;
  ViewerMessage = static_cast<UINT16>(message);
}

void TC_Job::SetNextDate(const TDate& date) {
  // Only the date changes. A queue that holds the job is not sorted again.
  NextTime = TTime(date, NextTime.Hour(), NextTime.Minute(), NextTime.Second());
}

std::string TC_Job::AsString() const { return BaseAsString(); }

std::string TC_Job::BaseAsString() const {
  std::string s = "Job: State ";
  s += StateName(State);
  s += ". OwnerQ: ";
  if (!OwnerQ) s += "Does not ";
  s += "exists. ";
  s += "Rotamager: ";
  if (!GetOwner()) s += "Does not ";
  s += "exists. ";
  s += "Next=";
  s += NextTime.AsString();
  return s;
}

void TC_Job::Postpone(long seconds) { NextTime += seconds; }

INT16 TC_Job::Save(std::FILE* file) {
  if (!file) return 1;
  bool ok = writeI16(file, State) && writeU32(file, NextTime.Seconds());
  return ok ? 0 : 1;
}

INT16 TC_Job::Load(std::FILE* file) {
  if (!file) return LoadCutShort;
  INT16 state = 0;
  std::uint32_t seconds = 0;
  // Both values go into locals first, so a failed load leaves the job's state and time as they
  // were.
  if (!readI16(file, state) || !readU32(file, seconds)) return LoadCutShort;
  // A state no job can have: the bytes are no job record.
  if (state < Waiting || state > Finished) return LoadInvalid;
  State = state;
  NextTime = TTime(seconds);
  return LoadOk;
}

// The scheduler's LoadOne takes null for an invalid record, so a prototype's class has to override
// this.
TC_Job* TC_Job::CreateNew() { return nullptr; }

void TC_Job::ShowInfo() {
  if (Zorbal) Zorbal->Printf("Job-Info(%s) - %s", NextTime.AsString().c_str(), AsString().c_str());
}

void TC_Job::BaseShowInfo() {
  if (Zorbal) Zorbal->Printf("Job-Info(%s) - %s", NextTime.AsString().c_str(), BaseAsString().c_str());
}

void TC_Job::InternalAddToOwner(TC_JobQ* queue) {
  OwnerQ = queue;
  if (!queue) return;
  if (queue->HasMember(this)) {
    Trace("Job not Added to owner...", "Job's already been inserted into Q");
    return;
  }
  queue->Add(this);
  StateChanged();
}

INT16 TC_Job::AddToOwner() {
  TC_Rotamager* manager = GetOwner();
  if (!manager) return 1;
  // The manager picks the queue from the job's state and comes back through InternalAddToOwner.
  manager->Add(this);
  Trace("Job Added to owner");
  return 0;
}

void TC_Job::InternalRemoveFromOwner() {
  Trace("Removing Job from Q");
  // OwnerQ stays set after the removal, which lets a later transition file the job again through
  // MoveTo.
  if (OwnerQ) OwnerQ->Detach(this);
  StateChanged();
}

INT16 TC_Job::RemoveFromOwner() {
  if (!OwnerQ) return 1;
  if (TC_Rotamager* manager = GetOwner()) manager->Remove(this);
  else InternalRemoveFromOwner();
  return 0;
}

INT16 TC_Job::MoveTo(TC_JobQ* queue) {
  // A job that was never filed has no OwnerQ: it gets no queue here, but StateChanged still runs.
  if (OwnerQ && queue) {
    OwnerQ->Detach(this);
    // Also taken out of the target, so that it cannot end up there twice; adding it again sorts it
    // by its present time.
    queue->Detach(this);
    queue->Add(this);
    OwnerQ = queue;
  }
  StateChanged();
  return 0;
}

INT16 TC_Job::Transition(INT16 allowedMask, INT16 to) {
  // The range check keeps the shift in Bit defined. Run allows mask 2: a waiting job has bit 2 and
  // passes, a running one has bit 4 and is refused.
  if (State < 0 || State > 15 || !(allowedMask & Bit(State))) return 1;
  State = to;
  if (TC_Rotamager* manager = GetOwner()) MoveTo(manager->QueueOf(to));
  return 0;
}

INT16 TC_Job::Wait() { return Transition(Bit(Running), Waiting); }
INT16 TC_Job::Run() { return Transition(Bit(Waiting), Running); }
INT16 TC_Job::Finish() { return Transition(Bit(Running), Finished); }
INT16 TC_Job::Suspend() { return Transition(Bit(Waiting), Suspended); }
INT16 TC_Job::Resume() { return Transition(Bit(Suspended), Waiting); }
// The mask is 2 + 4 + 8 = 14. Finished has bit 16, so a second End is refused.
INT16 TC_Job::End() { return Transition(Bit(Waiting) | Bit(Running) | Bit(Suspended), Finished); }
