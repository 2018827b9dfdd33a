// Waiting for one message while the caller's other messages are served.
#include "common/waitformessage.h"

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

int WaitForMessage(std::uint16_t message, std::uint16_t ms) {
  // Outside a task there is no queue to wait on, and no clock would move.
  if (!GetCurrentTask()) return 0;
  DWORD start = GetTickCount();
  DWORD now = start;
  MSG msg;
  // Unsigned differences stay right when the tick count wraps.
  while (now - start < ms) {
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return 0;
      }
      if (msg.message == message) return 1;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    now = GetTickCount();
  }
  return 0;
}
