// Inside the session: tasks on their fibers, queues, windows, timers (platform-internal).
#pragma once

#include "platform/kernel/kernel.h"
#include "platform/kernel/session.h"
#include "platform/user/user.h"

#include <boost/context/fiber.hpp>

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/*
 * How tasks, queues, the scheduler and Qt meet: the picture at the top of
 * session.cpp. Every task has one queue. A fiber that waits pushes a waiter
 * on the stack of the task whose queue it waits for; only the top waiter of a
 * task may be resumed, so a modal loop inside a send handler takes that
 * task's messages.
 */

namespace telva {

struct Task;
struct Fiber;

enum class WaitKind {
  Queue,  // a message in the task's queue, a due timer, quit, or the deadline
  Poll,   // ready at once, after every other ready task has had its turn
  Until,  // the condition, or the deadline
};

struct Waiter {
  Fiber* fiber = nullptr;
  WaitKind kind = WaitKind::Queue;
  std::uint64_t deadline = UINT64_MAX;
  std::function<bool()> condition;
};

struct Fiber {
  boost::context::fiber context;
  Task* owner = nullptr;         // the task whose main fiber this is, if any
  std::vector<Task*> taskStack;  // the task whose code runs now is back()
  std::function<void()> body;
  bool finished = false;
};

struct Timer {
  HWND hwnd = 0;
  UINT id = 0;
  UINT interval = 0;
  std::uint64_t due = 0;
  TIMERPROC proc = nullptr;
};

struct Task {
  HTASK handle = 0;
  HINSTANCE instance = 0;
  std::string name;
  std::unique_ptr<Fiber> fiber;
  std::deque<MSG> posted;
  std::deque<MSG> input;  // mouse and keys, taken after posted messages
  bool quitPending = false;
  int quitCode = 0;
  std::vector<Waiter*> waiters;
  std::vector<Timer> timers;
  bool firstWaitReached = false;
  bool ended = false;
  int exitCode = 0;
  DWORD messageTime = 0;
  int sendDepth = 0;
};

struct WindowClass {
  WNDCLASS wc;
  std::string name;
  HINSTANCE instance = 0;
};

struct Window {
  HWND handle = 0;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  HWND parent = 0;
  HWND owner = 0;
  HINSTANCE instance = 0;
  HTASK task = 0;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  RECT rect;  // in the parent's client coordinates (screen for top-level windows)
  std::vector<std::uint8_t> extra;
  std::map<std::string, HANDLE> props;
  std::vector<HWND> children;  // in z-order, top first
  bool destroying = false;
  bool visible = false;
  bool enabled = true;
  int showState = SW_HIDE;
  // The part of the client area waiting for WM_PAINT.
  bool updatePending = false;
  bool updateErase = false;
  RECT updateRect;
  // What the display layer keeps for the window (its widget, its image).
  struct WindowDisplay* display = nullptr;
};

struct SessionState {
  SessionOptions options;
  bool running = false;
  std::uint64_t virtualNow = 0;
  std::uint64_t realStart = 0;  // steady clock at start, in ms

  std::map<HTASK, std::unique_ptr<Task>> tasks;
  std::vector<Task*> taskOrder;  // the same tasks in the same order, for the scheduler's turns
  std::vector<std::unique_ptr<Task>> endedTasks;  // kept for exit codes
  HTASK nextTask = 0x0100;
  std::size_t roundRobin = 0;
  Fiber* preferred = nullptr;

  std::map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevel;  // z-order, top first
  HWND nextWindow = 0x0100;
  HWND focus = 0;
  HWND active = 0;
};

SessionState& State();
// The state's task and window tables; null for an unknown handle.
Task* FindTask(HTASK task);
Window* FindWindowObject(HWND hwnd);

// The fiber running now, or null on the scheduler's own stack.
Fiber* CurrentFiber();
// The task whose code runs now (the top of the fiber's task stack), or null.
Task* CurrentTask();

// Blocks the running fiber until the waiter is ready; answers at once when
// called from outside any task (nothing can wake it there).
void Wait(Waiter& waiter);
// Runs fn with the task current on this fiber (a send across tasks).
template <class F>
auto WithTask(Task* task, F&& fn) {
  Fiber* fiber = CurrentFiber();
  if (!fiber) return fn();
  fiber->taskStack.push_back(task);
  struct Pop {
    Fiber* f;
    ~Pop() { f->taskStack.pop_back(); }
  } pop{fiber};
  return fn();
}
// Runs fn on a fiber of its own for a caller outside any task, driving the
// scheduler until it finishes; inside a task it simply calls fn.
void RunOnFiber(std::function<void()> fn);

// What a drive loop lets the scheduler do while no task is ready.
constexpr std::uint64_t kClockStays = 0;  // the loop is idle as soon as no task is ready
constexpr std::uint64_t kClockFree = UINT64_MAX;
struct DriveRules {
  // The virtual clock moves up to this moment and no further.
  std::uint64_t clockLimit = kClockFree;
  // Pollers keep their rounds while the clock is held (the session's end:
  // each takes its quit); otherwise their round at the limit ends the loop.
  bool pollAtLimit = false;
  // Before the loop ends idle, Qt delivers its pending events (shown, sized),
  // which may bring input; the loop goes on if a task is ready then.
  bool askDisplayBeforeIdle = false;
  // The process's main loop: busy turns let Qt paint, and under the real
  // clock it sleeps in Qt (or poll) until input, a deadline or a wake-up.
  bool mainLoop = false;
  long turnLimit = LONG_MAX;
};
enum class DriveEnd {
  Done,        // the loop's own condition holds
  Idle,        // no task is ready, and the clock may move no further
  Stuck,       // every task waits for something that has no deadline
  OutOfTurns,
};
// The session's one drive loop: turns the scheduler until done() (asked
// before every turn) holds or the rules leave nothing to do. Every loop that
// runs tasks from outside them turns it (only from outside any task).
DriveEnd DriveScheduler(const std::function<bool()>& done, const DriveRules& rules);

// Queue facilities shared by the message and timer code.
bool TaskHasInput(Task* task, std::uint64_t now);
// Wakes the session from its idle wait (Qt or poll), from any thread: a
// task has something to do, or other work came in.
void WakeScheduler();

// Window table facilities.
void DestroyTaskWindows(Task* task);
// Destroys the windows whose procedure lies in a library about to be
// unloaded (its dlopen handle), while that code is still there.
void DestroyLibraryWindows(void* dl);
void RemoveTaskTimers(Task* task);
void RemoveWindowTimers(HWND hwnd);

// Modules: run the load hooks of the libraries already in the process, and
// the unload hooks at the end of the session.
void StartModules();
void StopModules();
// The program module that WinExec finds for a command, or null.
struct ProgramModule {
  std::string name;
  HINSTANCE instance = 0;
  ProgramEntry entry = nullptr;
};
bool FindProgramModule(std::string_view command, ProgramModule* out);

// Painting: a window of the task that waits for WM_PAINT, or 0.
HWND WindowToPaint(Task* task, HWND filter);
// Input from the display for the window's task.
void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Launch socket.
void StartLaunchListener();
void StopLaunchListener();
void PollLaunchListener();
int LaunchListenerFd();

std::uint64_t SteadyMs();

}  // namespace telva
