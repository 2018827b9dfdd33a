// The cursor position: GetCursorPos answers where the mouse input last was, also while another window has the capture.
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<POINT> g_seenAt;  // GetCursorPos at each button-up

LRESULT CALLBACK CursorPosProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_LBUTTONDOWN) SetCapture(hwnd);
  if (msg == WM_LBUTTONUP) {
    ReleaseCapture();
    POINT p;
    GetCursorPos(&p);
    g_seenAt.push_back(p);
    return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

TEST(CursorPosTest, TheCursorIsWhereTheMouseInputLastWas) {
  telva::TestDesktop desk;
  g_seenAt.clear();
  WNDCLASS wc;
  wc.lpfnWndProc = CursorPosProc;
  wc.lpszClassName = "CursorPosTest";
  RegisterClass(&wc);
  HWND a = 0, b = 0;
  telva::StartTask("CursorPos", [&] {
    a = CreateWindow("CursorPosTest", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 100, 80, 0, 0, 0, nullptr);
    b = CreateWindow("CursorPosTest", "B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 100, 80, 0, 0, 0, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  desk.RunUntilIdle();
  POINT originA{0, 0}, originB{0, 0};
  ClientToScreen(a, &originA);
  ClientToScreen(b, &originB);

  desk.MouseMove(b, 7, 9);
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, originB.x + 7);
  EXPECT_EQ(p.y, originB.y + 9);

  // Pressed in A and released over B: A has the capture, the cursor is over B.
  const int overBx = originB.x + 20 - originA.x, overBy = originB.y + 30 - originA.y;
  desk.MouseDown(a, 5, 5);
  desk.MouseMove(a, overBx, overBy);
  desk.MouseUp(a, overBx, overBy);
  ASSERT_EQ(g_seenAt.size(), 1u);
  EXPECT_EQ(g_seenAt[0].x, originB.x + 20);
  EXPECT_EQ(g_seenAt[0].y, originB.y + 30);
  PostMessage(a, WM_QUIT, 0, 0);
  desk.RunUntilIdle();
}

}  // namespace
