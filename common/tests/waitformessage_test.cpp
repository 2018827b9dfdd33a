// Tests of WaitForMessage under the virtual clock: arrival, time-out under traffic, the quit request, tick wrap-around.
#include "common/waitformessage.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using telva::TestDesktop;

namespace {

// Checks WaitForMessage by its answer, by the ticks that pass during the call and by the messages
// a window receives meanwhile. Helper tasks supply the traffic: one posts the awaited message once
// after a delay, another keeps posting kChatter. Windows from MakeWindow log to g_dispatched,
// which tells a message that was dispatched from one the wait took for itself.
constexpr UINT kChatter = WM_USER + 1;

std::vector<UINT> g_dispatched;

// Logs what it is given; on its timer it posts lParam's message to wParam's task.
LRESULT CALLBACK LogProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // Messages below WM_USER, such as those sent while the window is created, stay out of the log,
  // so tests can compare it exactly.
  if (msg >= WM_USER) g_dispatched.push_back(msg);
  return DefWindowProc(hwnd, msg, w, l);
}

HWND MakeWindow() {
  WNDCLASS wc;
  wc.lpfnWndProc = LogProc;
  wc.lpszClassName = "WaitTest";
  wc.style = CS_GLOBALCLASS;
  RegisterClass(&wc);
  return CreateWindow("WaitTest", "wait", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

// A task that, after `afterMs`, posts `message` to `target` (as the stand-by program posts its ready message).
void StartPoster(HTASK target, UINT message, UINT afterMs) {
  telva::StartTask("Poster", [=] {
    // A timer without a window puts WM_TIMER in the task's own queue, so the loop tests m.message
    // itself instead of dispatching to a window procedure.
    SetTimer(0, 1, afterMs, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
      if (m.message == WM_TIMER) {
        KillTimer(0, 1);
        PostAppMessage(target, message, 0xFFFF, 0);
        return 0;
      }
    }
    return 0;
  });
}

// A task that sends kChatter to `target` every 10 ms.
void StartChatter(HWND target) {
  telva::StartTask("Chatter", [=] {
    SetTimer(0, 2, 10, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0))
      if (m.message == WM_TIMER) PostMessage(target, kChatter, 0, 0);
    return 0;
  });
}

class WaitForMessageTest : public ::testing::Test {
 protected:
  // The log is a global that outlives each test, so it must be emptied before the next one.
  void SetUp() override { g_dispatched.clear(); }
  TestDesktop desk;
};

TEST_F(WaitForMessageTest, AnswersOneWhenTheMessageArrivesInTime) {
  UINT ready = RegisterWindowMessage("ZetrinDone");
  int answer = -1;
  DWORD waited = 0;
  desk.RunInTask([&] {
    StartPoster(GetCurrentTask(), ready, 500);
    DWORD start = GetTickCount();
    answer = WaitForMessage(static_cast<std::uint16_t>(ready), 20000);
    waited = GetTickCount() - start;
  });
  EXPECT_EQ(answer, 1);
  EXPECT_GE(waited, 500u);
  EXPECT_LT(waited, 600u);
}

TEST_F(WaitForMessageTest, TheAwaitedMessageIsTakenAndNotDispatched) {
  bool leftInQueue = true;
  desk.RunInTask([&] {
    HWND own = MakeWindow();
    PostMessage(own, kChatter, 0, 0);
    PostMessage(own, WM_USER + 2, 0, 0);
    EXPECT_EQ(WaitForMessage(WM_USER + 2, 1000), 1);
    MSG m;
    // The filter covers just the awaited message, so a copy left in the queue would be found
    // whatever else is waiting there.
    leftInQueue = PeekMessage(&m, 0, WM_USER + 2, WM_USER + 2, PM_REMOVE | PM_NOYIELD);
  });
  EXPECT_EQ(g_dispatched, (std::vector<UINT>{kChatter}));  // the message before it was dispatched
  EXPECT_FALSE(leftInQueue);
}

TEST_F(WaitForMessageTest, TimesOutUnderSteadyTrafficWhileServingIt) {
  int answer = -1;
  DWORD waited = 0;
  desk.RunInTask([&] {
    HWND own = MakeWindow();
    StartChatter(own);
    DWORD start = GetTickCount();
    answer = WaitForMessage(WM_USER + 2, 2000);
    waited = GetTickCount() - start;
  });
  EXPECT_EQ(answer, 0);
  EXPECT_GE(waited, 2000u);
  // One chatter interval of 10 ms is allowed beyond the time-out.
  EXPECT_LE(waited, 2010u);
  // 2000 ms at one message per 10 ms makes about 200; 150 leaves room for scheduling.
  EXPECT_GE(g_dispatched.size(), 150u);  // the chatter was served all along
}

TEST_F(WaitForMessageTest, AQuitRequestEndsTheWaitAndIsPutBack) {
  int answer = -1;
  DWORD waited = 0;
  BOOL gotMessage = TRUE;
  WPARAM exitCode = 0;
  desk.RunInTask([&] {
    // The callback runs only when its WM_TIMER is dispatched, so the quit request arises from
    // within the wait's own message handling.
    SetTimer(0, 3, 100, [](HWND, UINT, UINT, DWORD) { PostQuitMessage(7); });
    DWORD start = GetTickCount();
    answer = WaitForMessage(WM_USER + 2, 20000);
    waited = GetTickCount() - start;
    KillTimer(0, 3);
    MSG m;
    // GetMessage answers FALSE on WM_QUIT and leaves the exit code in wParam, so 7 shows that the
    // request survived the wait.
    gotMessage = GetMessage(&m, 0, 0, 0);  // the caller's loop still sees the quit
    exitCode = m.wParam;
  });
  EXPECT_EQ(answer, 0);
  EXPECT_LT(waited, 200u);
  EXPECT_FALSE(gotMessage);
  EXPECT_EQ(exitCode, 7u);
}

TEST_F(WaitForMessageTest, NoTimeMeansNoWait) {
  int answer = -1;
  desk.RunInTask([&] {
    // The message is already queued before the call, and the answer is still 0 when the time is 0.
    PostAppMessage(GetCurrentTask(), WM_USER + 2, 0, 0);
    answer = WaitForMessage(WM_USER + 2, 0);
  });
  EXPECT_EQ(answer, 0);
}

TEST_F(WaitForMessageTest, OutsideATaskItAnswersZeroAtOnce) {
  EXPECT_EQ(WaitForMessage(WM_USER + 2, 1000), 0);
}

// The tick count wraps 100 ms into the wait.
telva::SessionOptions NearTheWrap() {
  telva::SessionOptions o = TestDesktop::VirtualOptions();
  o.virtualStartMs = 0xFFFFFFFFull - 100;
  return o;
}

TEST(WaitForMessageWrap, TimesOutAfterItsTimeAcrossTheWrap) {
  TestDesktop desk(NearTheWrap());
  int answer = -1;
  DWORD waited = 0;
  desk.RunInTask([&] {
    DWORD start = GetTickCount();
    answer = WaitForMessage(WM_USER + 2, 500);
    // The unsigned difference stays right across the wrap: from 0xFFFFFF9B, 500 ms later the count
    // is 399, and 399 minus the start gives 500 again.
    waited = GetTickCount() - start;
  });
  EXPECT_EQ(answer, 0);
  EXPECT_GE(waited, 500u);
  EXPECT_LE(waited, 510u);
}

TEST(WaitForMessageWrap, TakesAMessageThatArrivesAfterTheWrap) {
  TestDesktop desk(NearTheWrap());
  int answer = -1;
  desk.RunInTask([&] {
    // At 300 ms the tick count has already wrapped to a small number, while the 500 ms of the wait
    // are not yet over.
    StartPoster(GetCurrentTask(), WM_USER + 2, 300);
    answer = WaitForMessage(WM_USER + 2, 500);
  });
  EXPECT_EQ(answer, 1);
}

}  // namespace
