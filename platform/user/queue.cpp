// Message queues: posting, sending across tasks, retrieval order and waits.
#include "platform/kernel/private/sessionstate.h"

#include "platform/user/user.h"

#include <algorithm>

namespace telva {
namespace {

bool InFilter(UINT message, UINT lo, UINT hi) {
  if (lo == 0 && hi == 0) return true;
  return message >= lo && message <= hi;
}

bool WindowMatches(HWND filter, HWND hwnd) {
  return filter == 0 || filter == hwnd || IsChild(filter, hwnd);
}

void Post(Task* task, const MSG& msg) {
  task->posted.push_back(msg);
  WakeScheduler();
}

// Takes the next message of the task in Windows' order: posted messages,
// then timers (generated only when nothing else is pending), then quit.
bool TakeMessage(Task* task, MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  for (auto it = task->posted.begin(); it != task->posted.end(); ++it) {
    if (!InFilter(it->message, lo, hi) || !WindowMatches(hwnd, it->hwnd)) continue;
    *out = *it;
    if (remove) task->posted.erase(it);
    task->messageTime = out->time;
    return true;
  }
  for (auto it = task->input.begin(); it != task->input.end(); ++it) {
    if (!InFilter(it->message, lo, hi) || !WindowMatches(hwnd, it->hwnd)) continue;
    *out = *it;
    if (remove) task->input.erase(it);
    task->messageTime = out->time;
    return true;
  }
  // WM_PAINT stays until the window's update region is validated.
  if (InFilter(WM_PAINT, lo, hi)) {
    if (HWND paint = WindowToPaint(task, hwnd)) {
      *out = MSG{paint, WM_PAINT, 0, 0, GetTickCount(), {}};
      return true;
    }
  }
  std::uint64_t now = NowMs();
  if (InFilter(WM_TIMER, lo, hi)) {
    Timer* due = nullptr;
    for (Timer& t : task->timers)
      if (t.due <= now && WindowMatches(hwnd, t.hwnd) && (!due || t.due < due->due)) due = &t;
    if (due) {
      *out = MSG{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc),
                 static_cast<DWORD>(now), {}};
      // Coalesced: one WM_TIMER however many periods have passed.
      if (remove) due->due = now + std::max<UINT>(due->interval, 1);
      task->messageTime = out->time;
      return true;
    }
  }
  if (task->quitPending) {
    *out = MSG{0, WM_QUIT, static_cast<WPARAM>(task->quitCode), 0, static_cast<DWORD>(now), {}};
    if (remove) task->quitPending = false;
    return true;
  }
  return false;
}

}  // namespace

bool TaskHasInput(Task* task, std::uint64_t now) {
  if (!task->posted.empty() || !task->input.empty() || task->quitPending) return true;
  if (WindowToPaint(task, 0)) return true;
  for (const Timer& t : task->timers)
    if (t.due <= now) return true;
  return false;
}

void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return;
  Task* task = FindTask(w->task);
  if (!task) return;
  // Moves of the mouse over one window collapse into the latest.
  if (message == WM_MOUSEMOVE && !task->input.empty() && task->input.back().message == WM_MOUSEMOVE &&
      task->input.back().hwnd == hwnd) {
    task->input.back().wParam = wParam;
    task->input.back().lParam = lParam;
    return;
  }
  task->input.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), {}});
  WakeScheduler();
}

}  // namespace telva

using namespace telva;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND top : std::vector<HWND>(State().topLevel)) PostMessage(top, message, wParam, lParam);
    return TRUE;
  }
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  Task* task = FindTask(w->task);
  if (!task) return FALSE;
  Post(task, MSG{hwnd, message, wParam, lParam, GetTickCount(), {}});
  return TRUE;
}

BOOL PostAppMessage(HTASK handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Task* task = FindTask(handle);
  if (!task) return FALSE;
  Post(task, MSG{0, message, wParam, lParam, GetTickCount(), {}});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  if (Task* task = CurrentTask()) {
    task->quitPending = true;
    task->quitCode = exitCode;
  }
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND top : std::vector<HWND>(State().topLevel))
      if (IsWindow(top)) SendMessage(top, message, wParam, lParam);
    return 0;
  }
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  Task* target = FindTask(w->task);
  if (!target) return 0;
  if (!CurrentFiber()) {
    // From outside every task: run the send on a fiber of its own, so a
    // handler that waits (a modal box) can give up the processor.
    LRESULT result = 0;
    RunOnFiber([&] { result = SendMessage(hwnd, message, wParam, lParam); });
    return result;
  }
  WNDPROC proc = w->proc;
  if (!proc) return 0;
  return WithTask(target, [&] {
    ++target->sendDepth;
    struct Depth {
      Task* t;
      ~Depth() { --t->sendDepth; }
    } depth{target};
    return proc(hwnd, message, wParam, lParam);
  });
}

BOOL InSendMessage() {
  Task* t = CurrentTask();
  return t && t->sendDepth > 0;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
  Task* task = CurrentTask();
  if (!task || !msg) return FALSE;
  for (;;) {
    if (TakeMessage(task, msg, hwnd, lo, hi, true)) return msg->message != WM_QUIT;
    Waiter w;
    w.kind = WaitKind::Queue;
    Wait(w);
  }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT remove) {
  Task* task = CurrentTask();
  if (!task || !msg) return FALSE;
  bool take = (remove & PM_REMOVE) != 0;
  if (TakeMessage(task, msg, hwnd, lo, hi, take)) return TRUE;
  if (remove & PM_NOYIELD) return FALSE;
  // Nothing there: the other tasks get their turn (and, under the virtual
  // clock, time moves on when nobody else has work).
  Yield();
  return TakeMessage(task, msg, hwnd, lo, hi, take) ? TRUE : FALSE;
}

void WaitMessage() {
  Task* task = CurrentTask();
  if (!task) return;
  if (TaskHasInput(task, NowMs())) return;
  Waiter w;
  w.kind = WaitKind::Queue;
  Wait(w);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), GetTickCount());
    return 0;
  }
  Window* w = FindWindowObject(msg->hwnd);
  if (!w || !w->proc) return 0;
  LRESULT answer = w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // The end of the session cannot be refused: a program that has had its
  // WM_ENDSESSION ends too, whether or not it closed itself.
  if (msg->message == WM_ENDSESSION && msg->wParam) PostQuitMessage(0);
  return answer;
}

DWORD GetMessageTime() {
  Task* t = CurrentTask();
  return t ? t->messageTime : 0;
}
