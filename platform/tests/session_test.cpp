// Tasks, queues, sends across tasks, timers and waits under the virtual clock.
#include "platform/kernel/kernel.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using telva::TestDesktop;

namespace {

// Drives small tasks under a test desktop and checks what their windows receive, in which order
// and at which virtual time. A typical case starts tasks that make a window and then block in a
// message loop, sends or posts to them from outside or from a task of its own, lets the desktop
// run, and compares the outcome. LogProc writes its part of that outcome into g_log as
// "task:message:wParam", which is how a case can tell whose task ran a handler.
std::vector<std::string> g_log;

// A window whose procedure logs what it gets and answers a few questions.
LRESULT CALLBACK LogProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg >= WM_USER || msg == WM_TIMER) {
    g_log.push_back(std::to_string(GetCurrentTask()) + ":" + std::to_string(msg) + ":" + std::to_string(w));
    if (msg == WM_USER + 1) return static_cast<LRESULT>(w * 2);
  }
  return DefWindowProc(hwnd, msg, w, l);
}

// Registers the class on the first call only. The flag outlives a test, so the class must outlive
// the task and the desktop it was registered under; a failed registration is tried again on the
// next call.
HWND MakeWindow(const char* title) {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc;
    wc.lpfnWndProc = LogProc;
    wc.lpszClassName = "SessionTestWindow";
    wc.style = CS_GLOBALCLASS;
    registered = RegisterClass(&wc) != 0;
  }
  return CreateWindow("SessionTestWindow", title, 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

// Runs a message loop until quit.
int Loop() {
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  return static_cast<int>(msg.wParam);
}

// Each test gets a fresh desktop but shares g_log, hence the clearing. Tasks still blocked in Loop
// outlive the test body's locals, so a task's lambda may touch what it captured by reference only
// before it enters Loop.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  TestDesktop desk;
};

TEST_F(SessionTest, PostedMessagesArriveInOrderInTheWindowsTask) {
  HWND a = 0;
  HTASK ta = telva::StartTask("A", [&] {
    a = MakeWindow("A");
    return Loop();
  });
  // No RunUntilIdle is needed first: StartTask has already run the new task up to its wait in
  // Loop, so the handle is set.
  ASSERT_TRUE(a);
  desk.RunInTask([&] {
    PostMessage(a, WM_USER + 2, 1, 0);
    PostMessage(a, WM_USER + 2, 2, 0);
    PostMessage(a, WM_USER + 2, 3, 0);
  });
  desk.RunUntilIdle();
  std::string t = std::to_string(ta);
  // 1026 is WM_USER (1024) + 2. The leading number is the window's own task, not the one that
  // posted.
  EXPECT_EQ(g_log, (std::vector<std::string>{t + ":1026:1", t + ":1026:2", t + ":1026:3"}));
}

TEST_F(SessionTest, SendAcrossTasksRunsInTheTargetTaskAndAnswers) {
  HWND b = 0;
  HTASK tb = telva::StartTask("B", [&] {
    b = MakeWindow("B");
    return Loop();
  });
  LRESULT answer = 0;
  desk.RunInTask([&] { answer = SendMessage(b, WM_USER + 1, 21, 0); });
  // LogProc answers WM_USER + 1 with twice its wParam: 21 gives 42.
  EXPECT_EQ(answer, 42);
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0], std::to_string(tb) + ":1025:21");
}

// A sends to B; B's handler sends back to A; both answers arrive.
TEST_F(SessionTest, SendWhoseHandlerSendsBackAnswersCorrectly) {
  // Static because a member function of a local struct can't use the test's automatic variables.
  static HWND a, b;
  struct Back {
    static LRESULT CALLBACK BProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
      if (msg == WM_USER + 5) return SendMessage(a, WM_USER + 1, w + 1, 0) + 1;
      return DefWindowProc(hwnd, msg, w, l);
    }
  };
  WNDCLASS wc;
  wc.lpfnWndProc = Back::BProc;
  wc.lpszClassName = "BackSender";
  RegisterClass(&wc);
  telva::StartTask("A", [&] {
    a = MakeWindow("A");
    return Loop();
  });
  HTASK tb = telva::StartTask("B", [&] {
    b = CreateWindow("BackSender", "B", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
    return Loop();
  });
  (void)tb;
  LRESULT answer = 0;
  desk.RunInTask([&] { answer = SendMessage(b, WM_USER + 5, 10, 0); });
  // B gets 10 and sends 11 to A, A answers 22, and B adds 1, so 23 comes back. B has to be able to
  // wait for A while its own sender is still waiting for B.
  EXPECT_EQ(answer, 2 * 11 + 1);
}

TEST_F(SessionTest, SendAndPostToNoWindowDoNothing) {
  desk.RunInTask([] {
    EXPECT_EQ(SendMessage(0, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0));
    HWND w = MakeWindow("gone");
    DestroyWindow(w);
    // A live window would answer 10 here, so 0 shows that the message didn't reach LogProc through
    // the old handle.
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 5, 0), 0);
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
  });
}

TEST_F(SessionTest, WinExecReturnsAfterTheProgramsSetUp) {
  // Static so that the program's lambda can use it without a capture; cleared because it keeps its
  // contents if the test is repeated in one process.
  static std::vector<std::string> order;
  order.clear();
  RegisterProgram("SetupProg", [](HINSTANCE, HINSTANCE, LPSTR cmd, int) {
    order.push_back(std::string("setup ") + cmd);
    MakeWindow("SetupProg window");
    order.push_back("waiting");
    return Loop();
  });
  desk.RunInTask([] {
    // The program is found by the file name alone, without directory, extension or regard to case,
    // and the rest of the line becomes its cmd argument.
    UINT r = WinExec("C:\\TELVA\\SETUPPROG.EXE one two", SW_SHOW);
    order.push_back("WinExec returned");
    // WinExec reports errors as values below 32.
    EXPECT_GE(r, 32u);
    EXPECT_TRUE(FindWindow(nullptr, "SetupProg window"));
  });
  // "waiting" comes before "WinExec returned" because the new program runs until it blocks in Loop
  // before its caller goes on.
  EXPECT_EQ(order, (std::vector<std::string>{"setup one two", "waiting", "WinExec returned"}));
  UnregisterProgram("SetupProg");
}

TEST_F(SessionTest, PostAppMessageEndsAWaitInAnotherTask) {
  static UINT done = RegisterWindowMessage("SessionTestDone");
  HTASK waiter = GetCurrentTask();
  bool arrived = false;
  std::uint64_t waited = 0;
  desk.RunInTask([&] {
    // Replaces the value taken outside: the message must go to the task that waits below, and
    // Poster reads this variable when its timer has fired.
    waiter = GetCurrentTask();
    telva::StartTask("Poster", [&] {
      // Let the clock run a while before the message goes out.
      SetTimer(0, 0, 500, nullptr);
      MSG m;
      GetMessage(&m, 0, 0, 0);
      PostAppMessage(waiter, done, 0xFFFF, 0);
      return 0;
    });
    // Poster has set its timer by now and the clock hasn't moved since, so the wait comes to
    // exactly the timer's 500 ms.
    std::uint64_t start = telva::NowMs();
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
      // A message posted to a task carries no window, so hwnd is 0 and the loop has to pick it out
      // itself; DispatchMessage would have no procedure to call.
      if (m.message == done && m.hwnd == 0 && m.wParam == 0xFFFF) {
        arrived = true;
        break;
      }
    }
    waited = telva::NowMs() - start;
  });
  EXPECT_TRUE(arrived);
  EXPECT_EQ(waited, 500u);
}

TEST_F(SessionTest, RegisteredMessagesShareOneNumberWhateverTheCase) {
  UINT a = RegisterWindowMessage("ZetrinDone");
  UINT b = RegisterWindowMessage("ZETRINDONE");
  UINT c = RegisterWindowMessage("zetrindone");
  // Registered numbers begin at 0xC000, clear of the private messages counted up from WM_USER. An
  // empty name gets no number, only 0.
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_NE(a, RegisterWindowMessage("HaulixNumberMessage"));
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST_F(SessionTest, TimersFireInOrderOnTheVirtualClock) {
  HWND w = 0;
  telva::StartTask("T", [&] {
    w = MakeWindow("timers");
    SetTimer(w, 1, 300, nullptr);
    SetTimer(w, 2, 100, nullptr);
    return Loop();
  });
  std::uint64_t start = telva::NowMs();
  desk.Advance(650);
  // 100, 200, 300(1 and 2: 2 was due first at 300? both at 300: id 2 set later
  // but due at the same moment), ...
  std::vector<std::string> fired;
  for (auto& s : g_log) fired.push_back(s.substr(s.rfind(':') + 1));
  // Timer 2 is due at 100, 200, 300, 400, 500 and 600, timer 1 at 300 and 600. Where both are due,
  // 1 comes first, which gives 2, 2, then 1 and 2, then 2, 2, then 1 and 2. The last 50 ms bring
  // nothing.
  EXPECT_EQ(fired, (std::vector<std::string>{"2", "2", "1", "2", "2", "2", "1", "2"}));
  EXPECT_EQ(telva::NowMs() - start, 650u);
}

TEST_F(SessionTest, TimerMessagesAreCoalescedWhileTheTaskIsBusy) {
  int ticks = 0;
  desk.RunInTask([&] {
    SetTimer(0, 7, 100, nullptr);
    // Busy for 1000 ms without taking messages.
    MSG m;
    // Asks for a single message number that nobody posts and removes nothing, so the timer's
    // message isn't consumed here.
    PeekMessage(&m, 0, WM_USER + 100, WM_USER + 100, PM_NOREMOVE | PM_NOYIELD);
    telva::AdvanceClock(1000);
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD))
      if (m.message == WM_TIMER) ++ticks;
  });
  // Ten periods of 100 ms pass, yet only one WM_TIMER waits: missed ticks don't pile up in the
  // queue.
  EXPECT_EQ(ticks, 1);
}

// WaitForMessage's polling loop: under steady traffic it still times out.
TEST_F(SessionTest, PollingLoopTimesOutWhileOtherMessagesKeepArriving) {
  HWND chatter = 0;
  telva::StartTask("Chatter", [&] {
    chatter = MakeWindow("chatter");
    SetTimer(chatter, 1, 10, nullptr);
    return Loop();
  });
  std::uint64_t elapsed = 0;
  desk.RunInTask([&] {
    HWND own = MakeWindow("own");
    SetTimer(own, 9, 50, nullptr);
    std::uint64_t start = GetTickCount();
    MSG m;
    bool got = false;
    while (GetTickCount() - start < 2000) {
      // Without PM_NOYIELD the peek lets the chatter task run and the clock move; the loop depends
      // on that to reach its 2000 ms.
      if (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_USER + 77) got = true;
        DispatchMessage(&m);
      }
    }
    elapsed = GetTickCount() - start;
    EXPECT_FALSE(got);
  });
  EXPECT_GE(elapsed, 2000u);
  // The 10 ms of slack match the chatter timer's interval, the shortest one running.
  EXPECT_LE(elapsed, 2010u);
}

// The same polling wait inside a send made from outside every task: the
// clock moves while it polls, so its time-out comes.
TEST_F(SessionTest, PollingWaitInASendFromOutsideAnyTaskTimesOut) {
  struct Poller {
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
      if (msg != WM_USER + 9) return DefWindowProc(hwnd, msg, w, l);
      DWORD start = GetTickCount();
      MSG m;
      // Bounded, so a clock that never moves fails the test instead of hanging it.
      for (int polls = 0; polls < 100000 && GetTickCount() - start < 500; ++polls)
        PeekMessage(&m, 0, 0, 0, PM_REMOVE);
      // The time waited is the answer to the send. If the clock stood still, the poll limit would
      // end the loop and this would be 0, failing the lower bound.
      return static_cast<LRESULT>(GetTickCount() - start);
    }
  };
  WNDCLASS wc;
  wc.lpfnWndProc = Poller::Proc;
  wc.lpszClassName = "OutsidePoller";
  RegisterClass(&wc);
  HWND poller = 0;
  telva::StartTask("Poller", [&] {
    poller = CreateWindow("OutsidePoller", "poller", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
    return Loop();
  });
  ASSERT_TRUE(poller);
  // Guards the premise: the send below has to come from outside every task.
  ASSERT_FALSE(telva::InTask());
  LRESULT waited = SendMessage(poller, WM_USER + 9, 0, 0);
  EXPECT_GE(waited, 500);
  EXPECT_LE(waited, 510);
}

TEST_F(SessionTest, DestroyWindowSendsDestroyThenChildrenThenNcDestroyLast) {
  static std::vector<std::string> seen;
  seen.clear();
  struct P {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
      if (m == WM_DESTROY || m == WM_NCDESTROY) {
        char t[32];
        // Read in both messages, so a window's text must still be available during WM_NCDESTROY,
        // the last message it gets.
        GetWindowText(h, t, sizeof t);
        seen.push_back(std::string(m == WM_DESTROY ? "destroy " : "ncdestroy ") + t);
      }
      return DefWindowProc(h, m, w, l);
    }
  };
  WNDCLASS wc;
  wc.lpfnWndProc = P::Proc;
  wc.lpszClassName = "Tree";
  RegisterClass(&wc);
  desk.RunInTask([] {
    HWND p = CreateWindow("Tree", "parent", 0, 0, 0, 9, 9, 0, 0, 0, nullptr);
    // For a WS_CHILD window the menu argument holds the control id, which is what GetDlgItem looks
    // up.
    HWND c = CreateWindow("Tree", "child", WS_CHILD, 0, 0, 9, 9, p, (HANDLE)5, 0, nullptr);
    EXPECT_EQ(GetDlgItem(p, 5), c);
    EXPECT_EQ(GetParent(c), p);
    DestroyWindow(p);
    EXPECT_FALSE(IsWindow(c));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"destroy parent", "destroy child", "ncdestroy child",
                                            "ncdestroy parent"}));
}

TEST_F(SessionTest, WindowHandlesAreSixteenBitsAndNotReusedAtOnce) {
  desk.RunInTask([] {
    HWND first = MakeWindow("x");
    DestroyWindow(first);
    HWND second = MakeWindow("y");
    // With a fresh number for the next window, a stale handle doesn't at once name somebody else's
    // window.
    EXPECT_NE(first, second);
    EXPECT_LE(second, 0xFFFFu);
    EXPECT_EQ(FindWindow("sessiontestwindow", "y"), second);
  });
}

TEST_F(SessionTest, ATaskThatEndsTakesItsWindowsAlong) {
  HWND w = 0;
  HTASK t = telva::StartTask("Short", [&] {
    w = MakeWindow("short-lived");
    MSG m;
    // This peek may yield, so the task isn't sure to have ended when StartTask returns;
    // RunUntilIdle sees it through. The window is never destroyed by hand, and the exit code stays
    // readable after the end.
    PeekMessage(&m, 0, 0, 0, PM_REMOVE);
    return 3;
  });
  desk.RunUntilIdle();
  EXPECT_FALSE(telva::TaskAlive(t));
  EXPECT_EQ(telva::TaskExitCode(t), 3);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(SessionTest, MessageBoxIsSeenAndAnsweredByTheDesktop) {
  // Answer 0 keeps the box up, so the task stays inside MessageBox until Answer is called.
  desk.AnswerBoxesWith(0);  // left open
  int answer = 0;
  HTASK t = telva::StartTask("Asker", [&] {
    answer = MessageBox(0, "Do you want to Dial ?", "Dial", MB_YESNO);
    return 0;
  });
  desk.RunUntilIdle();
  ASSERT_EQ(desk.OpenBoxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "Do you want to Dial ?");
  EXPECT_EQ(telva::MessageBoxText(desk.OpenBoxes()[0]), "Do you want to Dial ?");
  // Answer also lets the task run on: its result and its end are checked straight afterwards,
  // without another RunUntilIdle.
  desk.Answer(desk.OpenBoxes()[0], IDNO);
  EXPECT_EQ(answer, IDNO);
  EXPECT_FALSE(telva::TaskAlive(t));
}

TEST_F(SessionTest, MessageBoxDisablesOnlyItsOwner) {
  desk.AnswerBoxesWith(0);
  HWND owner = 0, other = 0;
  telva::StartTask("Owner", [&] {
    owner = MakeWindow("owner");
    other = MakeWindow("other");
    MessageBox(owner, "text", "caption", MB_OK);
    return Loop();
  });
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindowEnabled(owner));
  EXPECT_TRUE(IsWindowEnabled(other));
  // The task's other windows are still served while the box is up.
  desk.RunInTask([&] { EXPECT_EQ(SendMessage(other, WM_USER + 1, 4, 0), 8); });
  PostMessage(other, WM_USER + 3, 9, 0);
  desk.RunUntilIdle();
  // Looks at the last entry because the send above logged one too, and cuts off the task number;
  // 1027 is WM_USER + 3.
  EXPECT_EQ(g_log.back().substr(g_log.back().find(':')), ":1027:9");
  desk.Answer(desk.OpenBoxes()[0], IDOK);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(SessionTest, BeepsAndDebugOutputReachTheDesktop) {
  MessageBeep(static_cast<UINT>(-1));
  MessageBeep(0);
  OutputDebugString("Landeskennzahl nicht gefunden\n");
  EXPECT_EQ(desk.Beeps(), 2);
  ASSERT_EQ(desk.DebugLines().size(), 1u);
  // The line is kept without its trailing newline.
  EXPECT_EQ(desk.DebugLines()[0], "Landeskennzahl nicht gefunden");
}

TEST_F(SessionTest, QuitEndsTheMessageLoopWithItsCode) {
  HTASK t = telva::StartTask("Quitter", [] {
    // Posted before the loop starts, so the first GetMessage already returns 0.
    PostQuitMessage(7);
    return Loop();
  });
  desk.RunUntilIdle();
  EXPECT_FALSE(telva::TaskAlive(t));
  EXPECT_EQ(telva::TaskExitCode(t), 7);
}

// LogProc hands WM_ENDSESSION to DefWindowProc and nobody posts a quit, yet the task must end when
// wParam is TRUE. FALSE means the session goes on after all, and the task must stay alive.
TEST_F(SessionTest, APostedEndOfTheSessionEndsAProgramThatIgnoresIt) {
  struct Case {
    WPARAM ending;
    bool alive;
  };
  for (Case c : {Case{TRUE, false}, Case{FALSE, true}}) {
    HWND w = 0;
    HTASK t = telva::StartTask("Ignorer", [&] {
      w = MakeWindow("ignores the end");
      return Loop();
    });
    desk.RunUntilIdle();
    PostMessage(w, WM_ENDSESSION, c.ending, 0);
    desk.RunUntilIdle();
    EXPECT_EQ(telva::TaskAlive(t), c.alive) << c.ending;
    desk.RunUntilIdle();
  }
}

}  // namespace
