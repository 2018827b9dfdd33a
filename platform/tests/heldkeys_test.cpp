// Keys held on the test desktop: the key state while held, and Ctrl held across the mouse input that follows.
#include "platform/gdi/gdi.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These are Qt key codes, which KeyDown and KeyUp take. The window sees virtual key codes instead:
// space is logged as 32 and Ctrl as 17.
constexpr int kQtKeyControl = 0x01000021;
constexpr int kQtKeySpace = 0x20;

std::vector<std::string> g_seen;

LRESULT CALLBACK KeysProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_KEYDOWN: g_seen.push_back("down " + std::to_string(w)); return 0;
    case WM_KEYUP: g_seen.push_back("up " + std::to_string(w)); return 0;
    case WM_MOUSEMOVE:
      // Ctrl is logged from two sources: " ctrl" from the flag in the mouse message and "
      // ctrl-down" from the key state. Both must agree for the expected entry.
      g_seen.push_back(std::string("move") + ((w & MK_CONTROL) ? " ctrl" : "") +
                       (GetKeyState(VK_CONTROL) < 0 ? " ctrl-down" : ""));
      return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

TEST(HeldKeysTest, AKeyStaysDownUntilItsKeyUpAndCtrlHoldsForTheMouse) {
  telva::TestDesktop desk;
  g_seen.clear();
  WNDCLASS wc;
  wc.lpfnWndProc = KeysProc;
  wc.lpszClassName = "HeldKeysTest";
  RegisterClass(&wc);
  HWND hwnd = 0;
  telva::StartTask("Keys", [&] {
    hwnd = CreateWindow("HeldKeysTest", "Keys", WS_OVERLAPPEDWINDOW, 10, 10, 100, 80, 0, 0, 0, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  desk.RunUntilIdle();
  SetFocus(hwnd);

  desk.KeyDown(hwnd, kQtKeySpace, " ");
  // GetKeyState is negative while the key is held, as its high bit is set. The check for exactly 0
  // after release also requires the low toggle bit to be clear.
  EXPECT_LT(GetKeyState(VK_SPACE), 0);
  desk.KeyUp(hwnd, kQtKeySpace);
  EXPECT_EQ(GetKeyState(VK_SPACE), 0);

  desk.KeyDown(hwnd, kQtKeyControl);
  // The call names no modifier, so the desktop itself must carry the held Ctrl over from KeyDown.
  // After KeyUp the next move is logged as a bare "move".
  desk.MouseMove(hwnd, 5, 5);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  desk.KeyUp(hwnd, kQtKeyControl);
  desk.MouseMove(hwnd, 6, 6);
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);

  std::vector<std::string> expected{"down 32",         "up 32", "down 17", "move ctrl ctrl-down",
                                    "up 17",           "move"};
  EXPECT_EQ(g_seen, expected);
  UnregisterClass("HeldKeysTest", 0);
}

}  // namespace
