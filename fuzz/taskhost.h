// A window in a task of its own that runs a harness's code there, as a view's owner (the controller) does.
#pragma once

#include "fuzz/fuzzing.h"
#include "platform/kernel/session.h"
#include "platform/user/user.h"

#include <functional>
#include <string>

namespace fuzzing {

class TaskHost {
 public:
  // name: the task's and the host window class's name; instance: the module the windows made there belong to.
  explicit TaskHost(const std::string& name, HINSTANCE instance = 0) : className_(name + "Host") {
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.lpszClassName = className_.c_str();
    RegisterClass(&wc);
    telva::StartTask(name, [this, instance] {
      hwnd_ = CreateWindow(className_.c_str(), "Host", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, instance, nullptr);
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
      return 0;
    });
    Desk().RunUntilIdle();
  }

  // Runs fn in the host's task and lets the desktop settle.
  void InTask(const std::function<void()>& fn) const {
    SendMessage(hwnd_, kRunInTask, 0, reinterpret_cast<LPARAM>(&fn));
    Desk().RunUntilIdle();
  }

 private:
  static constexpr UINT kRunInTask = WM_USER + 700;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kRunInTask) {
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }

  std::string className_;
  HWND hwnd_ = 0;
};

}  // namespace fuzzing
