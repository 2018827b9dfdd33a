// Timers: WM_TIMER for a window or a task, due on the session clock.
#include "platform/kernel/private/sessionstate.h"

#include "platform/user/user.h"

#include <algorithm>

namespace telva {

// Keeps timers in a list per task, where a window handle and an id together name one timer.
// SetTimer files a timer with the task of its window, or with the current task when there is no
// window, and KillTimer searches that same list. RemoveWindowTimers goes through the lists of all
// tasks, so a destroyed window leaves no timer behind.
void RemoveTaskTimers(Task* task) { task->timers.clear(); }

void RemoveWindowTimers(HWND hwnd) {
  for (auto& [h, t] : State().tasks) {
    auto& v = t->timers;
    v.erase(std::remove_if(v.begin(), v.end(), [hwnd](const Timer& x) { return x.hwnd == hwnd; }),
            v.end());
  }
}

}  // namespace telva

using namespace telva;

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
  Task* task = nullptr;
  if (hwnd) {
    Window* w = FindWindowObject(hwnd);
    if (!w) return 0;
    task = FindTask(w->task);
  } else {
    task = CurrentTask();
  }
  if (!task) return 0;
  if (!hwnd && id == 0) {
    // A timer without a window gets an id of its own.
    id = 1;
    while (std::any_of(task->timers.begin(), task->timers.end(),
                       [id](const Timer& t) { return t.hwnd == 0 && t.id == id; }))
      ++id;
  }
  // An elapse of 0 counts as 1, so a new timer is due at least 1 ms from now.
  Timer timer{hwnd, id, elapse, NowMs() + std::max<UINT>(elapse, 1), proc};
  for (Timer& t : task->timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t = timer;  // setting a timer again restarts it
      // A window's timer with id 0 is reported as 1, because a result of 0 means failure.
      return hwnd ? (id ? id : 1) : id;
    }
  }
  task->timers.push_back(timer);
  WakeScheduler();
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  Task* task = nullptr;
  if (hwnd) {
    Window* w = FindWindowObject(hwnd);
    if (!w) return FALSE;
    task = FindTask(w->task);
  } else {
    task = CurrentTask();
  }
  if (!task) return FALSE;
  auto& v = task->timers;
  auto it = std::find_if(v.begin(), v.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}
