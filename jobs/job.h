// Timed jobs of the suite: the job base class with its state, next time and base record, and the job queue.
#pragma once

#include "platform/owl/time.h"
#include "platform/kernel/wintypes.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class TC_Job;
class TC_Rotamager;
class TC_Zorbal;
class TWindow;

// A pointer that reads null once its target is gone: the target holds the
// link and clears it when it ends; whoever only uses the target keeps a copy.
template <class T>
class TLifeLink {
 public:
  TLifeLink() = default;
  explicit TLifeLink(T* target) : target_(std::make_shared<T*>(target)) {}
  T* get() const { return target_ ? *target_ : nullptr; }
  // The target was there once and is gone now.
  bool Expired() const { return target_ && !*target_; }
  void Clear() {
    if (target_) *target_ = nullptr;
  }

 private:
  std::shared_ptr<T*> target_;
};

// Jobs sorted by next time, earliest first; a job filed among equal times
// goes behind them. Lookup is by identity and scans the whole queue, so it
// also finds a job whose time was changed in place. The queue owns no job.
class TC_JobQ {
 public:
  TC_JobQ() = default;
  TC_JobQ(const TC_JobQ&) = delete;
  TC_JobQ& operator=(const TC_JobQ&) = delete;

  void Add(TC_Job* job);
  // Takes the job out without deleting it; false when it is not here.
  bool Detach(const TC_Job* job);
  bool HasMember(const TC_Job* job) const { return Find(job) >= 0; }
  // The job's place, or -1.
  int Find(const TC_Job* job) const;
  unsigned GetItemsInContainer() const { return static_cast<unsigned>(jobs_.size()); }
  bool IsEmpty() const { return jobs_.empty(); }
  TC_Job* operator[](unsigned index) const { return jobs_[index]; }
  // Empties the queue; with deletion every job in it is deleted too.
  void Flush(bool deleteJobs);

  // A copy of the entries, for walks that may change the queue.
  std::vector<TC_Job*> Snapshot() const { return jobs_; }
  auto begin() const { return jobs_.begin(); }
  auto end() const { return jobs_.end(); }

 private:
  std::vector<TC_Job*> jobs_;
};

class TC_Job {
 public:
  // Job states, as they are stored.
  enum : INT16 { Waiting = 1, Running = 2, Suspended = 3, Finished = 4 };

  // Load results: the record was read, cut short by the end of the file, or
  // holds a value no record can hold.
  enum : INT16 { LoadOk = 0, LoadCutShort = 1, LoadInvalid = 2 };

  explicit TC_Job(TC_Rotamager* manager);
  virtual ~TC_Job();
  TC_Job(const TC_Job&) = delete;
  TC_Job& operator=(const TC_Job&) = delete;

  // One step of a running job: 1 finish it, 2 back to waiting, anything
  // else stays running.
  virtual INT16 Process() = 0;
  virtual void StateChanged() const {}
  virtual std::string AsString() const;
  virtual INT16 IsA() const = 0;
  virtual void Postpone(long seconds);
  // The base record: 16-bit state, 32-bit next time. Save answers 0, or 1
  // when a write failed; Load answers one of the load results.
  virtual INT16 Save(std::FILE* file);
  virtual INT16 Load(std::FILE* file);
  virtual TC_Job* CreateNew();
  virtual void ShowInfo();

  void SetOwner(TC_Rotamager* manager);
  void InstallViewer(TWindow* window, unsigned message);
  // The scheduler, or null once it has ended.
  TC_Rotamager* GetOwner() const { return Manager.get(); }
  // A link to this job that reads null once the job is deleted.
  const TLifeLink<TC_Job>& GetLifeLink() const { return life_; }
  TC_JobQ* GetOwnerQ() const { return OwnerQ; }

  INT16 GetState() const { return State; }
  bool IsSuspended() const { return State == Suspended; }
  TTime GetNextTime() const { return NextTime; }
  void SetNextTime(const TTime& time) { NextTime = time; }
  TDate GetNextDate() const { return NextTime.Date(); }
  void SetNextDate(const TDate& date);

  bool operator<(const TC_Job& other) const { return NextTime < other.NextTime; }
  bool operator==(const TC_Job& other) const { return this == &other; }

  // Queue membership.
  void InternalAddToOwner(TC_JobQ* queue);
  INT16 AddToOwner();
  void InternalRemoveFromOwner();
  INT16 RemoveFromOwner();
  INT16 MoveTo(TC_JobQ* queue);

  // State transitions: 0 done, 1 refused (nothing changes).
  INT16 Wait();
  INT16 Run();
  INT16 Finish();
  INT16 Suspend();
  INT16 Resume();
  INT16 End();

 protected:
  // Trace output on the manager's channel; nothing without one.
  void Trace(const char* text, const char* text2 = nullptr) const;

  TWindow* Viewer = nullptr;
  UINT16 ViewerMessage = 0;
  TLifeLink<TC_Rotamager> Manager;
  TC_JobQ* OwnerQ = nullptr;
  INT16 State = Waiting;
  TTime NextTime;
  // Borrowed from the manager: shared, so that jobs the manager no longer
  // holds still write to a live channel.
  std::shared_ptr<TC_Zorbal> Zorbal;

 private:
  INT16 Transition(INT16 allowedMask, INT16 to);
  TLifeLink<TC_Job> life_{this};
  std::string BaseAsString() const;
  void BaseShowInfo();
};
