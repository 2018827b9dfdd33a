// The job scheduler: a hidden window whose one-second timer runs due jobs, with the four state queues and the job file.
#pragma once

#include "jobs/job.h"
#include "platform/owl/window.h"

#include <memory>
#include <set>
#include <string>

/*
 *   timer 123, every 1000 ms
 *        |
 *   EvTimer --(in-tick flag clear)--> TickTack
 *                                       |
 *        waiting queue --Run()--> running queue --Process()--> 1 Finish() --> finished queue
 *             ^                                    |                              |
 *             +-------------- 2 Wait() ------------+            deleted at the end of the tick
 *
 *   suspended queue: Suspend() / Resume() of single jobs; the scheduler's
 *   own suspend counter stops the whole tick.
 */
class TC_Rotamager : public TWindow {
 public:
  explicit TC_Rotamager(TWindow* parent);
  ~TC_Rotamager() override;

  // Stops the timer and destroys the window.
  void Destroy(int retVal = 0) override;

  // Loads every record of the job file through the prototype's CreateNew and
  // files each job in the queue of its saved state. 1 when the file cannot be
  // opened; otherwise 0, or the load result of the record where reading
  // stopped. A damaged file is kept beside itself (see KeptCopyOf) before
  // anything can overwrite it.
  virtual INT16 Load(const char* file, TC_Job* prototype);

  LRESULT EvTimer(WPARAM id, LPARAM);
  void TickTack();

  void Suspend() { ++suspended_; }
  void Resume() {
    if (suspended_ > 0) --suspended_;
  }
  INT16 IsSuspended() const { return suspended_; }

  void Add(TC_Job* job);
  INT16 Remove(TC_Job* job);
  TC_Job* GetRunningJob() const;

  // One iteration over all jobs, by next time.
  void IterAllStart();
  TC_Job* IterAllNext();
  void IterAllStop();

  // Writes every job, in iteration order, to a new file that then replaces
  // `file`: 0 when every job was written; 1 when the file cannot be written
  // (the old file stays as it was); or the failing job's Save result. A
  // damaged file that could not be kept aside at Load is tried once more and
  // then replaced all the same. The first failed save is told in a box.
  INT16 Save(const char* file);
  INT16 LoadOne(std::FILE* file, TC_Job* prototype);
  void ShowInfo();

  TC_JobQ* QueueOf(INT16 state) const;
  TC_JobQ* GetWaitingQ() const { return waiting_.get(); }
  TC_JobQ* GetRunningQ() const { return running_.get(); }
  TC_JobQ* GetFinishedQ() const { return finished_.get(); }
  TC_JobQ* GetSuspendedQ() const { return suspendedQ_.get(); }
  const std::shared_ptr<TC_Zorbal>& GetTrace() const { return trace_; }
  // Jobs reach the scheduler through this link; it reads null once the scheduler has ended.
  const TLifeLink<TC_Rotamager>& GetLifeLink() const { return life_; }

  // Where a damaged job file is kept: "<file>.bad", or "<file>.bad2", ...
  // for the first name not taken.
  static std::string KeptCopyOf(const std::string& path);

  static constexpr UINT kTimerId = 123;
  static constexpr UINT kTimerMs = 1000;

 protected:
  void SetupWindow() override;

 private:
  // Copies a damaged file aside; false (and remembered) when it cannot.
  bool KeepDamagedFile(const std::string& path);
  INT16 WriteJobs(const std::string& path);

  std::unique_ptr<TC_JobQ> waiting_;
  std::unique_ptr<TC_JobQ> running_;
  std::unique_ptr<TC_JobQ> finished_;
  std::unique_ptr<TC_JobQ> suspendedQ_;
  std::unique_ptr<TC_JobQ> iterList_;
  unsigned iterCursor_ = 0;
  INT16 suspended_ = 0;
  std::shared_ptr<TC_Zorbal> trace_;
  // Damaged files that could not be copied aside at Load.
  std::set<std::string> mustKeep_;
  bool toldSaveFailed_ = false;
  TLifeLink<TC_Rotamager> life_{this};

  DECLARE_RESPONSE_TABLE(TC_Rotamager);
};

// The single scheduler, or null.
TC_Rotamager* GetRotamager();
