// The class library core: response tables, window objects, the application's loop, time and date.
#include "platform/owl/time.h"
#include "platform/owl/window.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The window handlers append to g_seen what reached them, and the dispatch test compares the whole
// list, so the order counts as well as the calls. TCDerived's response table builds on TCBase's,
// which lets one window answer from both. The application test runs a main window in a task of its
// own and closes it twice, first against CanClose and then with its consent. The rest checks the
// calendar and clock classes against tables of known values, and WinExec's answer for other
// programs.
std::vector<std::string> g_seen;

class TCBase : public TWindow {
 public:
  using TWindow::TWindow;
  // The handlers' answers 1, 2 and 3 differ from the 0 of an unhandled message, so the caller can
  // tell which one ran.
  LRESULT UmBase(WPARAM w, LPARAM) {
    g_seen.push_back("base " + std::to_string(w));
    return 1;
  }
  void CmBase() { g_seen.push_back("base command"); }

  DECLARE_RESPONSE_TABLE(TCBase);
};

DEFINE_RESPONSE_TABLE1(TCBase, TWindow)
  EV_MESSAGE(WM_USER + 1, UmBase),
  EV_COMMAND(101, CmBase),
END_RESPONSE_TABLE;

class TCDerived : public TCBase {
 public:
  using TCBase::TCBase;
  LRESULT RmDial(WPARAM w, LPARAM) {
    g_seen.push_back("registered " + std::to_string(w));
    return 2;
  }
  void CmOwn() { g_seen.push_back("own command"); }
  LRESULT UmOverride(WPARAM, LPARAM) {
    g_seen.push_back("derived");
    return 3;
  }
  void SetupWindow() override {
    TCBase::SetupWindow();
    g_seen.push_back("setup");
  }
  void CleanupWindow() override { g_seen.push_back("cleanup"); }

  DECLARE_RESPONSE_TABLE(TCDerived);
};

// Naming TCBase as the base lets WM_USER + 1 and command 101, which have no entry here, go on to
// TCBase's handlers.
DEFINE_RESPONSE_TABLE1(TCDerived, TCBase)
  EV_REGISTERED("DialMessageString", RmDial),
  EV_COMMAND(102, CmOwn),
  EV_MESSAGE(WM_USER + 2, UmOverride),
END_RESPONSE_TABLE;

class OwlTest : public ::testing::Test {
 protected:
  void SetUp() override { g_seen.clear(); }
  telva::TestDesktop desk;
};

TEST_F(OwlTest, ResponseTablesDispatchDerivedFirstThenBase) {
  desk.RunInTask([] {
    TCDerived w(nullptr, "table");
    ASSERT_TRUE(w.Create());
    // The table spells the name "DialMessageString"; both spellings have to give the same message
    // number.
    UINT dial = RegisterWindowMessage("dialmessagestring");
    struct Case {
      UINT msg;
      WPARAM w;
      LRESULT answer;
    } cases[] = {
        {WM_USER + 1, 5, 1}, {dial, 7, 2}, {WM_COMMAND, 101, 0}, {WM_COMMAND, 102, 0},
        {WM_USER + 2, 0, 3}, {WM_USER + 9, 0, 0},
    };
    // WM_USER + 9 has no entry in either table and answers 0, as the commands do because their
    // handlers return nothing. For the commands g_seen is the proof.
    for (const Case& c : cases) EXPECT_EQ(w.SendMessage(c.msg, c.w, 0), c.answer) << c.msg;
    // Destroyed while w is still a complete TCDerived, so the virtual CleanupWindow reaches its
    // override; from a base class destructor it could not.
    w.Destroy();
  });
  EXPECT_EQ(g_seen, (std::vector<std::string>{"setup", "base 5", "registered 7", "base command",
                                              "own command", "derived", "cleanup"}));
}

TEST_F(OwlTest, ChildObjectsAreCreatedWithTheParentAndDeletedWithIt) {
  desk.RunInTask([] {
    auto* parent = new TCDerived(nullptr, "parent");
    // Naming the parent is enough: parent->Create() makes the child's window as well, and deleting
    // the parent takes the child object along.
    auto* child = new TCBase(parent, "child");
    child->Attr.Id = 7;
    ASSERT_TRUE(parent->Create());
    ASSERT_TRUE(child->HWindow);
    EXPECT_EQ(GetDlgItem(parent->HWindow, 7), child->HWindow);
    EXPECT_EQ(GetWindowPtr(child->HWindow), child);
    // The handle is copied first because child must not be read once the parent is deleted.
    HWND c = child->HWindow;
    delete parent;
    EXPECT_FALSE(IsWindow(c));
  });
}

class TCMainFrame : public TFrameWindow {
 public:
  TCMainFrame() : TFrameWindow(nullptr, "main") {}
  bool CanClose() override { return allow; }
  // Starts as false, so the first WM_CLOSE is refused.
  bool allow = false;
};

class TCTestApp : public TApplication {
 public:
  TCTestApp() : TApplication("TestApp") {}
  void InitMainWindow() override { SetMainWindow(frame = new TCMainFrame()); }
  TCMainFrame* frame = nullptr;
};

TEST_F(OwlTest, ClosingTheMainWindowAsksCanCloseThenEndsTheLoop) {
  TCTestApp* app = nullptr;
  int status = -1;
  HTASK t = telva::StartTask("App", [&] {
    TCTestApp a;
    // app points to an object on the task's stack and is set back to null when Run returns, so the
    // test may use it only while the loop is running.
    app = &a;
    status = a.Run();
    app = nullptr;
    return status;
  });
  desk.RunUntilIdle();
  ASSERT_TRUE(app);
  HWND main = app->frame->HWindow;
  ASSERT_TRUE(IsWindowVisible(main));
  // Posted rather than sent, so the message goes through the application's own loop.
  PostMessage(main, WM_CLOSE, 0, 0);
  desk.RunUntilIdle();
  EXPECT_TRUE(IsWindow(main)) << "CanClose said no";
  app->frame->allow = true;
  PostMessage(main, WM_CLOSE, 0, 0);
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(telva::TaskAlive(t));
  // status started as -1, so 0 shows that Run came back by itself.
  EXPECT_EQ(status, 0);
}

TEST(TimeTest, DatesAndTimesCountFrom1901) {
  // Day 0 is 1 January 1901, and weekdays count from Monday as 1, so that Tuesday is 2. For 1
  // January 1970, 69 years of 365 days make 25185, and the 17 leap days from 1904 to 1968 bring it
  // to 25202.
  struct Case {
    unsigned d, m, y;
    std::uint32_t day;
    unsigned weekDay;
  } cases[] = {
      {1, 1, 1901, 0, 2},      {31, 12, 1901, 364, 2}, {1, 1, 1970, 25202, 4},
      {29, 2, 2000, 36218, 2}, {26, 12, 2026, 46015, 6},
  };
  for (const Case& c : cases) {
    TDate date(c.d, c.m, c.y);
    EXPECT_EQ(date.DayNumber(), c.day) << c.d << "." << c.m << "." << c.y;
    EXPECT_EQ(date.WeekDay(), c.weekDay);
    TDate back = TDate::FromDayNumber(c.day);
    EXPECT_EQ(back.DayOfMonth(), c.d);
    EXPECT_EQ(back.Month(), c.m);
    EXPECT_EQ(back.Year(), c.y);
  }
  EXPECT_FALSE(TDate(29, 2, 1901).IsValid());
  TTime t(TDate(2, 1, 1901), 13, 5, 9);
  // 2 January is day 1, hence the 86400 seconds before the time of day.
  EXPECT_EQ(t.Seconds(), 86400u + 13 * 3600 + 5 * 60 + 9);
  EXPECT_EQ(t.AsString(), "13:05:09");
  EXPECT_EQ((t + 60).Minute(), 6u);
}

TEST(TimeTest, ArithmeticStopsAtTheEndsOfTheRange) {
  // Results are held between 0 and kLastSecond instead of wrapping: 100 - 101 gives 0, where
  // unsigned arithmetic would give 4294967295. The INT64_MAX / 2 row needs the sum to be limited
  // before it is cut to 32 bits.
  struct Case {
    std::uint32_t from;
    std::int64_t by;
    std::uint32_t expected;
  } cases[] = {
      {100, 50, 150},
      {100, -50, 50},
      {100, -101, 0},
      {TTime::kLastSecond - 10, 10, TTime::kLastSecond},
      {TTime::kLastSecond - 10, 600, TTime::kLastSecond},
      {TTime::kLastSecond, 1, TTime::kLastSecond},
      {0, -1, 0},
      {5, INT64_MAX / 2, TTime::kLastSecond},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((TTime(c.from) + c.by).Seconds(), c.expected) << c.from << " + " << c.by;
    // The same rows run through subtraction with the sign turned; none of the steps is INT64_MIN,
    // which could not be negated.
    EXPECT_EQ((TTime(c.from) - (-c.by)).Seconds(), c.expected) << c.from << " - " << -c.by;
  }
}

TEST(TimeTest, NowFollowsTheVirtualClock) {
  telva::TestDesktop desk;
  TTime before;
  // Advance counts milliseconds, so this is ten seconds on the desktop's clock without waiting for
  // them.
  desk.Advance(10 * 1000);
  TTime after;
  EXPECT_EQ(after.Seconds() - before.Seconds(), 10u);
}

TEST(ProgramTest, WinExecOfAnythingElseStartsAProcessWithoutAShell) {
  telva::TestDesktop desk;
  // WinExec answers 32 or more for success and a smaller number for an error.
  EXPECT_GE(WinExec("true", SW_SHOW), 32u);
  EXPECT_LT(WinExec("no-such-program-anywhere --flag", SW_SHOW), 32u);
  // Quotes and semicolons are only characters of the words.
  EXPECT_LT(WinExec("'true'; true", SW_SHOW), 32u);
}

}  // namespace
