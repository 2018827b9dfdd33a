// The session: one process that plays the desktop on which every suite program runs as a task.
#pragma once

#include "platform/kernel/wintypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace telva {

// Where time comes from: the real clock when a person runs the suite, a
// virtual clock under the test desktop that moves only when every task waits.
enum class ClockKind { Real, Virtual };

// What one turn of the scheduler found to do.
enum class Step {
  Ran,          // a waiting task was resumed
  OnlyPollers,  // only tasks that poll (PeekMessage) are ready
  Idle,         // every task waits for a message, a timer or a time-out
};

struct SessionOptions {
  ClockKind clock = ClockKind::Real;
  // Virtual clock only: the tick count at the start, and the wall time of
  // that moment in seconds since 1 January 1970.
  std::uint64_t virtualStartMs = 0;
  std::int64_t virtualStartUnixSeconds = 1798761600;  // 2027-01-01 00:00:00 UTC
  // Accept later launches of suite programs over a socket in the user data folder.
  bool listenForLaunches = false;
};

// Starts the session in this process (modules are initialised, the current
// directory becomes the suite folder). Exactly one session at a time.
void StartSession(const SessionOptions& options);
// Ends every task still alive, closes the modules and the launch socket.
void EndSession();
bool SessionRunning();
ClockKind SessionClock();

// Milliseconds on the session's clock, and the wall time in Unix seconds.
std::uint64_t NowMs();
std::int64_t WallSeconds();
// Virtual clock only: moves the clock forward.
void AdvanceClock(std::uint64_t ms);
// The earliest moment a timer or a time-out is due, or UINT64_MAX.
std::uint64_t NextDeadline();

// One turn of the scheduler (only from outside any task).
Step RunStep();
// Resumes every polling task once (a round of PeekMessage loops).
void RunPollers();
// Number of tasks alive.
int TaskCount();
bool InTask();

// Runs fn as a new task named name; answers its task handle. The task runs
// until its first wait before this returns, like a program started by WinExec.
HTASK StartTask(std::string_view name, std::function<int()> fn, HINSTANCE instance = 0);
bool TaskAlive(HTASK task);
int TaskExitCode(HTASK task);

// From any thread (an audio callback, Qt): runs fn on the scheduler's stack at
// its next turn and wakes the session. fn may post messages; it must not wait.
void RunOnSchedulerThread(std::function<void()> fn);

// Runs the session until every task has ended (the real launcher's loop).
int RunSessionLoop();

// The launcher of a program executable: joins the running session of this
// user data folder, or starts one and runs the program in it.
int LaunchProgram(std::string_view program, int argc, char** argv);

// Observers of things a person would see or hear; the test desktop reads them.
struct SessionObserver {
  virtual ~SessionObserver() = default;
  virtual void OnBeep(UINT type) { (void)type; }
  virtual void OnDebugOutput(std::string_view line) { (void)line; }
  // A message box is shown; answer an id to close it at once, 0 to let it
  // run its modal loop until a control answers it.
  virtual int OnMessageBox(HWND box, std::string_view text, std::string_view caption, UINT style) {
    (void)box; (void)text; (void)caption; (void)style;
    return 0;
  }
  // A program asks for help (WinHelp); the box saying it is not there follows.
  virtual void OnHelp(HWND owner, std::string_view file, UINT command, std::uintptr_t data) {
    (void)owner; (void)file; (void)command; (void)data;
  }
};
// The button a message box of this style answers by default.
int MessageBoxDefaultButton(UINT style);
// The text of a message box that is being shown.
std::string MessageBoxText(HWND box);

void SetSessionObserver(SessionObserver* observer);
SessionObserver* GetSessionObserver();

}  // namespace telva
