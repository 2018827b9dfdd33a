// The line proxy: the one way dial jobs reach the controller's telephone line, and the way line states reach the job that holds it.
#pragma once

#include "platform/kernel/wintypes.h"

#include <memory>

class TC_DialJob;
class TC_Zorbal;
class TWindow;

/*
 *   dial job --Dial()--> TC_Line --UM_LINEALLOC / UM_JOBDIAL--> controller --> line layer --> backend
 *       ^                   |                                       |
 *       +-- Notify*() ------+<------------- PutState(state) --------+  (its UM_PUTLINESTATUS handler)
 */

// The controller's line states.
enum TE_LineStates : int {
  LS_FAILED = 0,
  LS_DIALING = 1,
  LS_DIALINGFINISHED = 2,
  LS_BUSY = 3,
  LS_RINGING = 4,
  LS_TOOMANYRINGS = 5,
  LS_SPEAKERDETECTED = 6,
  LS_HOOKON = 7,
  LS_CALL = 8,
  LS_LAST = 9,
};

// The detail of LS_BUSY; any other value is a plain busy line.
enum TEBusyExt : int {
  BE_BUSY = 0,
  BE_NOCONNECTION = 1,
  BE_NOLINE = 2,
  BE_NOANSWER = 3,
};

class TC_Line {
 public:
  explicit TC_Line(TWindow* mainWindow);
  ~TC_Line();
  TC_Line(const TC_Line&) = delete;
  TC_Line& operator=(const TC_Line&) = delete;

  TC_DialJob* GetCurrentDialJob() const { return dialJob_; }
  // 1 while a call holds the line or another job does.
  INT16 IsAllocated(const TC_DialJob* job) const;
  // 0 the line was acquired, 1 refused, 2 an error.
  INT16 Open();
  // 0 released (or nothing to release), 1 the controller refused, 2 not
  // this job's line or the release failed, 3 no controller.
  INT16 Close(TC_DialJob* job);
  // Forgets the job when it is the current one; answers the previous current job.
  TC_DialJob* Free(TC_DialJob* job);
  void Dial(TC_DialJob* job);
  void PutState(TE_LineStates state, TEBusyExt detail);

  void Suspend() { ++suspended_; }
  void Resume() {
    if (suspended_ > 0) --suspended_;
  }
  INT16 IsSuspended() const { return suspended_; }
  INT16 IsCallerThere() const { return caller_; }
  void View();

 private:
  void Trace(const char* text) const;

  std::unique_ptr<TC_Zorbal> trace_;
  TWindow* mainWindow_;
  TC_DialJob* dialJob_ = nullptr;
  INT16 caller_ = 0;
  INT16 suspended_ = 0;
};

// The single line proxy, or null.
TC_Line* RequestLine();
