// The job scheduler: the one-second tick over the four queues, the iteration over all jobs, and the job file.
#include "jobs/rotamager.h"

#include "jobs/rotam_module.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"
#include "platform/user/user.h"
#include "trace/zorb.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

TC_Rotamager* g_instance = nullptr;
INT16 g_ticks = 0;    // shared by every scheduler
bool g_inTick = false;  // keeps a tick from being entered again

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

namespace rotam {

void ResetLibraryState() {
  g_instance = nullptr;
  g_ticks = 0;
  g_inTick = false;
}

}  // namespace rotam

TC_Rotamager* GetRotamager() { return g_instance; }

DEFINE_RESPONSE_TABLE1(TC_Rotamager, TWindow)
  EV_MESSAGE(WM_TIMER, EvTimer),
END_RESPONSE_TABLE;

TC_Rotamager::TC_Rotamager(TWindow* parent)
    : TWindow(parent, "Rotamager", RotamModule()),
      waiting_(std::make_unique<TC_JobQ>()),
      running_(std::make_unique<TC_JobQ>()),
      finished_(std::make_unique<TC_JobQ>()),
      suspendedQ_(std::make_unique<TC_JobQ>()),
      trace_(std::make_shared<TC_Zorbal>("Rotamager-Dbg-Output")) {
  Attr.Style = parent ? WS_CHILD : 0;
  g_instance = this;
}

TC_Rotamager::~TC_Rotamager() {
  // Jobs outside the queues (held by the line proxy or a dialog) outlive it.
  life_.Clear();
  Suspend();
  IterAllStop();
  for (auto* queue : {&waiting_, &running_, &finished_, &suspendedQ_}) {
    (*queue)->Flush(true);
    queue->reset();
  }
  trace_.reset();
  if (g_instance == this) g_instance = nullptr;
}

void TC_Rotamager::SetupWindow() {
  TWindow::SetupWindow();
  if (trace_) trace_->Write("Rotamager Created");
  SetTimer(kTimerId, kTimerMs);
}

void TC_Rotamager::Destroy(int retVal) {
  KillTimer(kTimerId);
  TWindow::Destroy(retVal);
  // Jobs keep their share of the channel; new lines of the scheduler stop here.
  trace_.reset();
}

LRESULT TC_Rotamager::EvTimer(WPARAM id, LPARAM lParam) {
  DefaultProcessing(WM_TIMER, id, lParam);
  g_ticks = static_cast<INT16>(g_ticks + 1);
  if (g_ticks % 10 == 3) ShowInfo();
  // A job's Process may run a modal dialog, inside which more timer messages
  // come: they count, but start no tick of their own.
  if (id == kTimerId && !g_inTick) {
    g_inTick = true;
    TickTack();
    g_inTick = false;
  }
  return 0;
}

void TC_Rotamager::TickTack() {
  if (suspended_ > 0) return;
  const TTime now;
  // Latest first. Walks go over copies and skip jobs that left the queue
  // meanwhile: a job's step may move, file or delete jobs.
  std::vector<TC_Job*> waiting = waiting_->Snapshot();
  for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
    TC_Job* job = *it;
    if (!waiting_->HasMember(job)) continue;
    if (!(now < job->GetNextTime())) job->Run();
  }
  std::vector<TC_Job*> running = running_->Snapshot();
  for (auto it = running.rbegin(); it != running.rend(); ++it) {
    TC_Job* job = *it;
    if (!running_->HasMember(job)) continue;
    switch (job->Process()) {
      case 1: job->Finish(); break;
      case 2: job->Wait(); break;
      default: break;
    }
  }
  if (!finished_->IsEmpty()) finished_->Flush(true);
}

TC_JobQ* TC_Rotamager::QueueOf(INT16 state) const {
  switch (state) {
    case TC_Job::Waiting: return waiting_.get();
    case TC_Job::Running: return running_.get();
    case TC_Job::Suspended: return suspendedQ_.get();
    case TC_Job::Finished: return finished_.get();
    default: return nullptr;
  }
}

void TC_Rotamager::Add(TC_Job* job) {
  if (!job) return;
  job->SetOwner(this);
  if (TC_JobQ* queue = QueueOf(job->GetState())) job->InternalAddToOwner(queue);
}

INT16 TC_Rotamager::Remove(TC_Job* job) {
  if (!job) return 1;
  if (!job->GetOwnerQ()) return 2;
  job->InternalRemoveFromOwner();
  return 0;
}

TC_Job* TC_Rotamager::GetRunningJob() const { return running_->IsEmpty() ? nullptr : (*running_)[0]; }

void TC_Rotamager::IterAllStart() {
  // Callers never nest iterations; one that does starts over on a new list.
  if (iterList_ && trace_) trace_->Write("IterAllStart", "an iteration was still running");
  iterList_ = std::make_unique<TC_JobQ>();
  for (TC_JobQ* queue : {waiting_.get(), running_.get(), finished_.get(), suspendedQ_.get()})
    for (TC_Job* job : *queue) iterList_->Add(job);
  iterCursor_ = 0;
}

TC_Job* TC_Rotamager::IterAllNext() {
  if (!iterList_ || iterCursor_ >= iterList_->GetItemsInContainer()) return nullptr;
  return (*iterList_)[iterCursor_++];
}

void TC_Rotamager::IterAllStop() {
  if (iterList_) iterList_->Flush(false);
  iterList_.reset();
  iterCursor_ = 0;
}

INT16 TC_Rotamager::Save(const char* file) {
  if (!file || !*file) return 1;
  const std::string path = MapDosPath(file);
  // One more try to keep the damaged file aside; the user's jobs are saved either way.
  if (mustKeep_.count(path) && KeepDamagedFile(path)) mustKeep_.erase(path);
  INT16 result = WriteJobs(path);
  if (result != 0 && !toldSaveFailed_) {
    toldSaveFailed_ = true;
    const std::string text = "The dial jobs could not be saved to " + path + ".";
    ::MessageBox(0, text.c_str(), "Dial jobs", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
  }
  return result;
}

INT16 TC_Rotamager::WriteJobs(const std::string& path) {
  // A new file replaces the old one only when every record is in it.
  const std::string fresh = path + ".new";
  File f(std::fopen(fresh.c_str(), "wb"));
  if (!f) return 1;
  Suspend();
  IterAllStart();
  INT16 result = 0;
  while (TC_Job* job = IterAllNext()) {
    result = job->Save(f.get());
    if (result != 0) break;
  }
  IterAllStop();
  if (std::fflush(f.get()) != 0 || std::ferror(f.get())) result = result ? result : 1;
  if (std::fclose(f.release()) != 0) result = result ? result : 1;
  Resume();
  std::error_code ec;
  if (result == 0) {
    std::filesystem::rename(fresh, path, ec);
    if (ec) result = 1;
  }
  if (result != 0) std::filesystem::remove(fresh, ec);
  return result;
}

INT16 TC_Rotamager::Load(const char* file, TC_Job* prototype) {
  if (!file || !*file) return 1;
  const std::string path = MapDosPath(file);
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return 1;
  Suspend();
  INT16 result = 0;
  while (!std::feof(f.get())) {
    int c = std::fgetc(f.get());
    if (c == EOF) break;
    std::ungetc(c, f.get());
    result = LoadOne(f.get(), prototype);
    if (result != 0) break;
  }
  bool readError = std::ferror(f.get()) != 0;
  f.reset();
  if (result != 0 || readError) KeepDamagedFile(path);
  Resume();
  return result;
}

INT16 TC_Rotamager::LoadOne(std::FILE* file, TC_Job* prototype) {
  TC_Job* job = prototype ? prototype->CreateNew() : nullptr;
  if (!job) return TC_Job::LoadInvalid;
  INT16 result = job->Load(file);
  // A record read only in part is no job to dial: it is not filed. The
  // damaged file itself is kept (Load).
  if (result != 0) {
    delete job;
    return result;
  }
  job->AddToOwner();
  if (!job->GetOwnerQ() || !job->GetOwnerQ()->HasMember(job)) {
    delete job;
    return TC_Job::LoadInvalid;
  }
  return 0;
}

std::string TC_Rotamager::KeptCopyOf(const std::string& path) {
  std::string name = path + ".bad";
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(name, ec); ++n) name = path + ".bad" + std::to_string(n);
  return name;
}

bool TC_Rotamager::KeepDamagedFile(const std::string& path) {
  const std::string kept = KeptCopyOf(path);
  std::error_code ec;
  std::filesystem::copy_file(path, kept, ec);
  if (ec) {
    mustKeep_.insert(path);
    if (trace_) trace_->Write("Damaged job file, could not be kept aside", path.c_str());
    return false;
  }
  if (trace_) trace_->Write("Damaged job file kept as", kept.c_str());
  OutputDebugString(("Rotamager: damaged job file " + path + " kept as " + kept).c_str());
  return true;
}

void TC_Rotamager::ShowInfo() {
  if (!trace_) return;
  char lines[200];
  std::snprintf(lines, sizeof lines, "%02i Jobs Waiting\n%02i Jobs Running\n%02i Jobs Suspended\n%02i Jobs Finished\n%s",
                static_cast<int>(waiting_->GetItemsInContainer()), static_cast<int>(running_->GetItemsInContainer()),
                static_cast<int>(suspendedQ_->GetItemsInContainer()),
                static_cast<int>(finished_->GetItemsInContainer()), suspended_ ? "Suspended" : "not Suspended");
  const std::string head = "RotamagerState at " + TTime().AsString() + "...";
  trace_->Printf("%s - %s", head.c_str(), lines);
}
