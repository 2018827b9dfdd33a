// The session's scheduler: task fibers, the clock, and the turns between tasks.
/*
 *   Qt (display) --input--> PostInput --+
 *   PostMessage, PostAppMessage --------+--> task's queue (posted, input, timers, paint)
 *   SetTimer, InvalidateRect -----------+          |
 *        |                                         | taken by
 *        | WakeScheduler                           v
 *        | (Qt or the eventfd   task fiber: GetMessage / PeekMessage -> DispatchMessage -> proc
 *        |  ends the sleep)           ^         |   (a send runs the target's proc on the
 *        |                     resume |         |    sender's fiber, the target task current)
 *        v                            |         v wait (yield)
 *   drive loop: DriveScheduler --> Pump --> RunStep <-- inbox <-- RunOnSchedulerThread
 *   (RunSessionLoop, RunOnFiber, StartTask,                       (other threads)
 *    EndSession, the test desktop's loops)
 *
 * A turn: a ready task runs; with only pollers ready they get a round and the
 * virtual clock moves 1 ms; with every task waiting the virtual clock goes to
 * the next deadline, or the real clock's main loop sleeps in Qt (or poll).
 */
#include "platform/kernel/private/sessionstate.h"

#include "platform/display/private/display.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"

#include <boost/context/protected_fixedsize_stack.hpp>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdio>
#include <stdexcept>

namespace telva {
namespace {

namespace ctx = boost::context;

constexpr std::size_t kTaskStackBytes = 1 << 20;  // reserved, committed as used

SessionState* g_state = nullptr;
Fiber* g_current = nullptr;
ctx::fiber g_scheduler;  // where a running fiber returns when it waits
SessionObserver* g_observer = nullptr;
int g_wakeFd = -1;  // wakes the real-clock idle wait from other threads
// The thread that runs the session, and whether it sleeps in the idle wait now.
pthread_t g_sessionThread{};
bool g_sessionThreadKnown = false;
bool g_idleWaiting = false;

void Resume(Fiber* fiber) {
  Fiber* outer = g_current;
  g_current = fiber;
  fiber->context = std::move(fiber->context).resume();
  g_current = outer;
}

void SuspendCurrent() { g_scheduler = std::move(g_scheduler).resume(); }

std::unique_ptr<Fiber> MakeFiber(std::function<void()> body) {
  auto fiber = std::make_unique<Fiber>();
  fiber->body = std::move(body);
  Fiber* raw = fiber.get();
  fiber->context = ctx::fiber(std::allocator_arg, ctx::protected_fixedsize_stack(kTaskStackBytes),
                              [raw](ctx::fiber&& scheduler) {
                                g_scheduler = std::move(scheduler);
                                try {
                                  raw->body();
                                } catch (const ctx::detail::forced_unwind&) {
                                  raw->finished = true;
                                  throw;
                                } catch (const std::exception& e) {
                                  std::fprintf(stderr, "telva: task ended by exception: %s\n", e.what());
                                } catch (...) {
                                  std::fprintf(stderr, "telva: task ended by an exception\n");
                                }
                                raw->finished = true;
                                return std::move(g_scheduler);
                              });
  return fiber;
}

// The session clock of one turn, read (some tens of nanoseconds) only once
// a deadline or a timer asks for it.
class TurnClock {
 public:
  std::uint64_t Now() {
    if (!read_) {
      now_ = NowMs();
      read_ = true;
    }
    return now_;
  }
  // Whether the moment has come; UINT64_MAX never comes.
  bool Reached(std::uint64_t at) { return at != UINT64_MAX && Now() >= at; }

 private:
  std::uint64_t now_ = 0;
  bool read_ = false;
};

bool WaiterReady(Task* task, Waiter* w, TurnClock& clock) {
  if (clock.Reached(w->deadline)) return true;
  switch (w->kind) {
    case WaitKind::Queue: return TaskHasInput(task, task->timers.empty() ? 0 : clock.Now());
    case WaitKind::Until: return w->condition && w->condition();
    case WaitKind::Poll: return false;  // served by RunPollers
  }
  return false;
}

// Ends a task whose fiber has finished.
void ReapTask(Task* task) {
  SessionState& s = State();
  task->ended = true;
  auto it = s.tasks.find(task->handle);
  if (it == s.tasks.end()) return;
  std::unique_ptr<Task> owned = std::move(it->second);
  s.tasks.erase(it);
  auto& order = s.taskOrder;
  order.erase(std::remove(order.begin(), order.end(), task), order.end());
  owned->fiber.reset();
  s.endedTasks.push_back(std::move(owned));
}

void ResumeTaskFiber(Task* task, Fiber* fiber) {
  Resume(fiber);
  if (task && task->fiber.get() == fiber && fiber->finished) ReapTask(task);
}

// The task that owns a fiber as its main fiber (a task's fiber goes with
// the task when it ends).
Task* OwnerOf(Fiber* fiber) { return fiber->owner; }

// A copy of the task list, for loops that outlive the tasks they run.
std::vector<Task*> TaskList() { return State().taskOrder; }

}  // namespace

std::uint64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

SessionState& State() {
  if (!g_state) g_state = new SessionState();
  return *g_state;
}

Task* FindTask(HTASK handle) {
  auto& tasks = State().tasks;
  auto it = tasks.find(handle);
  return it == tasks.end() ? nullptr : it->second.get();
}

Fiber* CurrentFiber() { return g_current; }

Task* CurrentTask() {
  if (!g_current || g_current->taskStack.empty()) return nullptr;
  return g_current->taskStack.back();
}

bool InTask() { return CurrentTask() != nullptr; }

void SetSessionObserver(SessionObserver* observer) { g_observer = observer; }
SessionObserver* GetSessionObserver() { return g_observer; }

// --- Clock ----------------------------------------------------------------

std::uint64_t NowMs() {
  SessionState& s = State();
  if (s.options.clock == ClockKind::Virtual) return s.virtualNow;
  if (!s.running) return SteadyMs();
  return SteadyMs() - s.realStart;
}

std::int64_t WallSeconds() {
  SessionState& s = State();
  if (s.running && s.options.clock == ClockKind::Virtual)
    return s.options.virtualStartUnixSeconds +
           static_cast<std::int64_t>((s.virtualNow - s.options.virtualStartMs) / 1000);
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void AdvanceClock(std::uint64_t ms) {
  SessionState& s = State();
  if (s.options.clock == ClockKind::Virtual) s.virtualNow += ms;
}

ClockKind SessionClock() { return State().options.clock; }

std::uint64_t NextDeadline() {
  std::uint64_t next = UINT64_MAX;
  for (Task* t : State().taskOrder) {
    for (const Timer& timer : t->timers) next = std::min(next, timer.due);
    if (!t->waiters.empty()) next = std::min(next, t->waiters.back()->deadline);
  }
  return next;
}

// --- Waiting ----------------------------------------------------------------

void Wait(Waiter& waiter) {
  Fiber* fiber = CurrentFiber();
  Task* task = CurrentTask();
  if (!fiber || !task) return;
  waiter.fiber = fiber;
  task->waiters.push_back(&waiter);
  // WinExec waits for the started program's own first wait, whatever task
  // its fiber serves at that moment.
  if (Task* owner = fiber->taskStack.front()) owner->firstWaitReached = true;
  SuspendCurrent();
  auto& w = task->waiters;
  w.erase(std::remove(w.begin(), w.end(), &waiter), w.end());
}

namespace {

std::mutex g_inboxLock;
std::vector<std::function<void()>> g_inbox;  // work handed over by other threads
std::atomic<bool> g_inboxFull{false};       // set with the lock held, so every turn need not take it

void DrainInbox() {
  if (!g_inboxFull.load(std::memory_order_acquire)) return;
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> lock(g_inboxLock);
    work.swap(g_inbox);
    g_inboxFull.store(false, std::memory_order_relaxed);
  }
  for (auto& fn : work) fn();
}

}  // namespace

void RunOnSchedulerThread(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(g_inboxLock);
    g_inbox.push_back(std::move(fn));
    g_inboxFull.store(true, std::memory_order_release);
  }
  WakeScheduler();
}

void WakeScheduler() {
  // The session's own thread looks at every queue before it sleeps: it needs
  // waking only from within the idle wait (Qt's handlers run there).
  if (g_sessionThreadKnown && !g_idleWaiting && pthread_equal(pthread_self(), g_sessionThread)) return;
  WakeDisplay();
  if (g_wakeFd >= 0) {
    std::uint64_t one = 1;
    (void)!write(g_wakeFd, &one, sizeof one);
  }
}

// --- Scheduler -----------------------------------------------------------------

namespace {

// A look at the launch socket costs a system call: every 16th busy turn
// looks when 10 ms have passed since the last, and every idle wait after it
// ends.
constexpr std::uint64_t kLaunchLookMs = 10;
constexpr unsigned kLaunchLookTurns = 16;
std::uint64_t g_launchLookedAt = 0;
unsigned g_turns = 0;

void LookAtLaunchSocket(std::uint64_t steadyMs) {
  g_launchLookedAt = steadyMs;
  PollLaunchListener();
}

}  // namespace

Step RunStep() {
  SessionState& s = State();
  if (CurrentFiber()) throw std::logic_error("RunStep inside a task");
  if (LaunchListenerFd() >= 0 && ++g_turns % kLaunchLookTurns == 0) {
    std::uint64_t steady = SteadyMs();
    if (steady - g_launchLookedAt >= kLaunchLookMs) LookAtLaunchSocket(steady);
  }
  DrainInbox();
  TurnClock clock;

  // Each loop below returns as soon as it has resumed a fiber, so it may go
  // over the task list itself, which a task can change while it runs.
  const std::vector<Task*>& list = s.taskOrder;
  // A new task runs first, until its first wait.
  for (Task* t : list) {
    if (!t->firstWaitReached && t->waiters.empty() && t->fiber && !t->fiber->finished) {
      ResumeTaskFiber(t, t->fiber.get());
      return Step::Ran;
    }
  }
  // Then the fiber that handed the processor to a new task.
  if (Fiber* p = s.preferred) {
    for (Task* t : list) {
      if (!t->waiters.empty() && t->waiters.back()->fiber == p && WaiterReady(t, t->waiters.back(), clock)) {
        s.preferred = nullptr;
        ResumeTaskFiber(OwnerOf(p), p);
        return Step::Ran;
      }
    }
  }
  bool pollers = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Task* t = list[(s.roundRobin + i) % list.size()];
    if (t->waiters.empty()) continue;
    Waiter* w = t->waiters.back();
    if (w->kind == WaitKind::Poll && !clock.Reached(w->deadline)) {
      pollers = true;
      continue;
    }
    if (WaiterReady(t, w, clock)) {
      s.roundRobin = (s.roundRobin + i + 1) % list.size();
      Fiber* f = w->fiber;
      ResumeTaskFiber(OwnerOf(f), f);
      return Step::Ran;
    }
  }
  return pollers ? Step::OnlyPollers : Step::Idle;
}

namespace {
std::vector<Task*> g_pollRound;  // the storage of the last round, kept for the next
}  // namespace

void RunPollers() {
  // The round goes over the tasks as they were when it began; a task that
  // ends meanwhile stays (ended) among the ended tasks until the session ends.
  std::vector<Task*> round;
  round.swap(g_pollRound);
  round.assign(State().taskOrder.begin(), State().taskOrder.end());
  for (Task* t : round) {
    if (t->ended || t->waiters.empty()) continue;
    Waiter* w = t->waiters.back();
    if (w->kind != WaitKind::Poll) continue;
    Fiber* f = w->fiber;
    ResumeTaskFiber(OwnerOf(f), f);
  }
  round.clear();
  g_pollRound.swap(round);
}

namespace {

// What one turn of the drive loop did.
enum class Turn {
  Ran,            // a task ran
  Due,            // a deadline has just passed: its waiter is ready next turn
  Polled,         // only pollers were ready: they had a round, the clock moved 1 ms
  PolledAtLimit,  // the same, with the clock held at the loop's limit
  ClockMoved,     // every task waited: the clock went to the next deadline
  Waited,         // every task waited: the main loop slept in Qt or poll
  Idle,           // every task waits and the clock may move no further
  Stuck,          // every task waits for something that has no deadline
};

// Real clock: sleeps in Qt (or poll) until input, a wake-up or timeoutMs
// (-1: none); the launch socket is looked at every 250 ms.
void WaitForEvents(int timeoutMs) {
  struct Waiting {
    bool outer = g_idleWaiting;
    Waiting() { g_idleWaiting = true; }
    ~Waiting() { g_idleWaiting = outer; }
  } waiting;
  if (DisplayRunning()) {
    ProcessDisplayEvents(timeoutMs < 0 ? 250 : std::min(timeoutMs, 250));
  } else {
    pollfd fds[2];
    int n = 0;
    if (g_wakeFd >= 0) fds[n++] = {g_wakeFd, POLLIN, 0};
    if (LaunchListenerFd() >= 0) fds[n++] = {LaunchListenerFd(), POLLIN, 0};
    if (timeoutMs != 0) poll(fds, n, timeoutMs);
  }
  if (g_wakeFd >= 0) {
    std::uint64_t v;
    (void)!read(g_wakeFd, &v, sizeof v);
  }
  if (LaunchListenerFd() >= 0) LookAtLaunchSocket(SteadyMs());
}

// One turn of the scheduler, the same for every loop: a ready task runs; with
// only pollers ready they get their round and the virtual clock moves 1 ms;
// with every task waiting the clock goes to the next deadline. The clock
// never passes the loop's limit.
Turn Pump(const DriveRules& rules) {
  Step step = RunStep();
  if (step == Step::Ran) return Turn::Ran;
  std::uint64_t now = NowMs();
  bool sleeps = rules.mainLoop && SessionClock() == ClockKind::Real;
  if (step == Step::OnlyPollers) {
    if (sleeps) WaitForEvents(1);
    RunPollers();
    if (now >= rules.clockLimit) return Turn::PolledAtLimit;
    AdvanceClock(1);
    return Turn::Polled;
  }
  if (rules.clockLimit == kClockStays) return Turn::Idle;
  std::uint64_t next = NextDeadline();
  if (sleeps) {
    WaitForEvents(next == UINT64_MAX ? -1 : static_cast<int>(std::min<std::uint64_t>(next > now ? next - now : 0, 60000)));
    return Turn::Waited;
  }
  if (next <= now) return Turn::Due;
  if (now >= rules.clockLimit) return Turn::Idle;
  if (next == UINT64_MAX) return Turn::Stuck;
  AdvanceClock(std::min(next, rules.clockLimit) - now);
  return Turn::ClockMoved;
}

}  // namespace

DriveEnd DriveScheduler(const std::function<bool()>& done, const DriveRules& rules) {
  long busy = 0;
  for (long turn = 0;; ++turn) {
    if (done()) return DriveEnd::Done;
    if (turn >= rules.turnLimit) return DriveEnd::OutOfTurns;
    switch (Pump(rules)) {
      case Turn::Ran:
        // Busy tasks still let the display show what they painted.
        if (rules.mainLoop && ++busy % 64 == 0) ProcessDisplayEvents(0);
        continue;
      case Turn::Due:
      case Turn::Polled:
      case Turn::ClockMoved:
      case Turn::Waited:
        continue;
      case Turn::PolledAtLimit:
        if (rules.pollAtLimit) continue;
        [[fallthrough]];
      case Turn::Idle:
        if (rules.askDisplayBeforeIdle) {
          ProcessDisplayEvents(0);
          if (RunStep() == Step::Ran) continue;
        }
        return DriveEnd::Idle;
      case Turn::Stuck:
        return DriveEnd::Stuck;
    }
  }
}

int TaskCount() { return static_cast<int>(State().tasks.size()); }

HTASK StartTask(std::string_view name, std::function<int()> fn, HINSTANCE instance) {
  SessionState& s = State();
  auto task = std::make_unique<Task>();
  do {
    s.nextTask = static_cast<HTASK>(s.nextTask + 1);
  } while (s.nextTask < 0x0100 || s.tasks.count(s.nextTask));
  task->handle = s.nextTask;
  task->name = std::string(name);
  task->instance = instance;
  Task* raw = task.get();
  task->fiber = MakeFiber([raw, fn = std::move(fn)] {
    raw->exitCode = fn();
    DestroyTaskWindows(raw);
    RemoveTaskTimers(raw);
  });
  task->fiber->taskStack.push_back(raw);
  task->fiber->owner = raw;
  s.tasks[raw->handle] = std::move(task);
  auto& order = s.taskOrder;
  order.insert(std::lower_bound(order.begin(), order.end(), raw,
                                [](const Task* a, const Task* b) { return a->handle < b->handle; }),
               raw);
  HTASK handle = raw->handle;

  if (Fiber* caller = CurrentFiber()) {
    // Hand the processor to the new task until it first waits.
    Waiter w;
    w.kind = WaitKind::Until;
    w.condition = [handle] {
      Task* t = FindTask(handle);
      return !t || t->firstWaitReached;
    };
    s.preferred = caller;
    Wait(w);
  } else {
    DriveScheduler(
        [handle] {
          Task* t = FindTask(handle);
          return !t || t->firstWaitReached;
        },
        DriveRules{.clockLimit = kClockStays});
  }
  return handle;
}

bool TaskAlive(HTASK task) { return FindTask(task) != nullptr; }

int TaskExitCode(HTASK task) {
  for (auto& t : State().endedTasks)
    if (t->handle == task) return t->exitCode;
  return 0;
}

void RunOnFiber(std::function<void()> fn) {
  if (CurrentFiber()) {
    fn();
    return;
  }
  std::unique_ptr<Fiber> fiber = MakeFiber(std::move(fn));
  Resume(fiber.get());
  // The fiber waits inside a task's queue: drive the scheduler until it ends
  // (or nothing can ever wake it).
  DriveScheduler([&] { return fiber->finished; }, DriveRules{});
}

// --- The session's life ----------------------------------------------------------

void StartSession(const SessionOptions& options) {
  SessionState& s = State();
  if (s.running) throw std::logic_error("a session is already running");
  s.options = options;
  s.running = true;
  s.virtualNow = options.virtualStartMs;
  s.realStart = SteadyMs();
  g_sessionThread = pthread_self();
  g_sessionThreadKnown = true;
  if (!EnterSuiteDirectory()) std::fprintf(stderr, "telva: cannot enter the suite folder %s\n", SuiteDirectory().c_str());
  if (g_wakeFd < 0) g_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (options.listenForLaunches) StartLaunchListener();
  StartDisplay();
  StartModules();
}

void EndSession() {
  SessionState& s = State();
  if (!s.running) return;
  // Ask every task to end, give them their turns, then unwind what is left.
  for (Task* t : TaskList()) t->quitPending = true;
  DriveScheduler([] { return TaskCount() == 0; },
                 DriveRules{.clockLimit = kClockStays, .pollAtLimit = true, .turnLimit = 10000});
  for (Task* t : TaskList()) ReapTask(t);
  for (auto& [h, w] : s.windows) DisplayDestroyed(w.get());
  StopModules();
  StopDisplay();
  StopLaunchListener();
  s.windows.clear();
  s.topLevel.clear();
  s.endedTasks.clear();
  s.focus = s.active = 0;
  s.preferred = nullptr;
  s.running = false;
  g_sessionThreadKnown = false;
}

bool SessionRunning() { return State().running; }

int RunSessionLoop() {
  DriveScheduler([] { return TaskCount() == 0; }, DriveRules{.mainLoop = true});
  int lastExit = 0;
  for (auto& t : State().endedTasks) lastExit = t->exitCode;
  return lastExit;
}

}  // namespace telva

// --- Kernel calls on tasks ----------------------------------------------------------

using namespace telva;

HTASK GetCurrentTask() {
  Task* t = CurrentTask();
  return t ? t->handle : 0;
}

BOOL IsTask(HTASK task) { return FindTask(task) != nullptr; }

HINSTANCE GetTaskInstance(HTASK handle) {
  Task* t = FindTask(handle);
  return t ? t->instance : 0;
}

BOOL Yield() {
  if (!CurrentTask()) return FALSE;
  Waiter w;
  w.kind = WaitKind::Poll;
  Wait(w);
  return TRUE;
}

BOOL SetMessageQueue(int size) { return size > 0; }

DWORD GetTickCount() { return static_cast<DWORD>(NowMs()); }
DWORD GetCurrentTime() { return GetTickCount(); }
