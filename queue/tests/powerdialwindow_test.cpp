// Power dial through the calling-queue window: marking jobs with the right button, Start, the recorded timeline of dials with the ini's attempt limit, the end dialog's answers, and jobs answered or deleted mid-run.
#include "queue/tests/queuetest.h"

#include "platform/kernel/profile.h"

#include <algorithm>

using namespace queue_test;
using telva::TestDesktop;

namespace {

using Q = TC_CallingQDialog;
using P = TC_PowerDialEndDlg;

HWND PowerDialEnd() { return FindWindow("TC_PowerDialEndDlg", nullptr); }

class PowerDialWindowTest : public QueueTest {
 public:
  void SetUp() override {
    // Two attempts per job.
    WritePrivateProfileString("PowerDial Settings", "Number of Attempts", "2", "Marlo.ini");
    telva::EndSession();
    telva::StartSession(TestDesktop::VirtualOptions());
    QueueTest::SetUp();
    ASSERT_EQ(PowerDialAttemptLimit(), 1);
    kui->opensQueueWindow = true;
    anna = Queued("Anna", "111", 3600);
    bert = Queued("Bert", "222", 3601);
    PostMessage(kuiWindow, UM_HANDYCOMMAND, HC_QUEUE, 0);
    desk.RunUntilIdle();
    ASSERT_NE(kui->queue, nullptr);
    window = kui->queue->HWindow;
    start = TTime();
  }
  TC_DialJob* Queued(const std::string& name, const std::string& number, long seconds) {
    TC_DialJob* job = NewJob(name, "30", number);
    InKui([&] {
      job->SetNextTime(TTime() + seconds);
      job->AddToOwner();
    });
    return job;
  }
  HWND List() { return desk.Control(window, Q::IDC_LIST); }
  // A right click on a row, as the mouse gives it.
  void RightClick(int row) {
    RECT r{};
    SendMessage(List(), LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    PostMessage(List(), WM_RBUTTONDOWN, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    desk.RunUntilIdle();
  }
  std::string Caption() { return TestDesktop::Text(window); }
  bool Shows(int id) { return IsWindowVisible(desk.Control(window, id)) != 0; }
  int Elapsed() { return static_cast<int>(TTime().Seconds() - start.Seconds()); }
  // Runs the clock a second at a time. Each dial is written down as
  // "<seconds since Start> <name>" and answered as `answer` says; it stops
  // when the "PowerDial finished" dialog shows or after `seconds`.
  void Run(int seconds, const std::function<void(const std::string& name)>& answer) {
    for (int s = 0; s < seconds && !PowerDialEnd(); ++s) {
      desk.Advance(1000);
      for (; seen < kui->log.size(); ++seen) {
        const std::string& entry = kui->log[seen];
        if (entry.rfind("dial ", 0) != 0) continue;
        const std::string name = entry == "dial 0 030-111" ? "Anna" : entry == "dial 0 030-222" ? "Bert" : entry;
        timeline.push_back(std::to_string(Elapsed()) + " " + name);
        answer(name);
      }
    }
  }
  void Busy(const std::string&) {
    PutState(LS_DIALING);
    PutState(LS_DIALINGFINISHED);
    PutState(LS_BUSY);
  }
  void MarkBothAndStart() {
    RightClick(0);
    RightClick(1);
    desk.Press(window, Q::IDC_START);
  }

  TC_DialJob* anna = nullptr;
  TC_DialJob* bert = nullptr;
  HWND window = 0;
  TTime start;
  std::size_t seen = 0;
  std::vector<std::string> timeline;
};

TEST_F(PowerDialWindowTest, MarkedJobsAreDialledInTurnUpToTheirAttemptsThenTheEndDialogAsks) {
  RightClick(0);
  EXPECT_EQ(Caption(), "Powerdial Selection Mode");
  EXPECT_EQ(kui->rota->IsSuspended(), 1);
  EXPECT_EQ(SendMessage(desk.Control(window, Q::IDC_POWERDIALCB), BM_GETCHECK, 0, 0), BST_CHECKED);
  RightClick(1);
  EXPECT_EQ(anna->GetPowerDialFlag(), 1);
  EXPECT_EQ(bert->GetPowerDialFlag(), 1);
  // Each marked job goes 5 s behind the last one; the list shows them first, marked "!".
  EXPECT_EQ(DueIn(anna), 5);
  EXPECT_EQ(DueIn(bert), 10);
  desk.Press(window, Q::IDC_START);
  EXPECT_EQ(Caption(), "Powerdial At Work");
  EXPECT_TRUE(Shows(Q::IDC_PAUSE));
  EXPECT_FALSE(Shows(Q::IDC_START));
  EXPECT_EQ(kui->rota->IsSuspended(), 0);

  Run(120, [&](const std::string& n) { Busy(n); });
  // The job just dialled is set 5 s ahead and the next marked job goes 5 s
  // behind that; a busy job goes 5 s behind the last marked job.
  EXPECT_EQ(timeline, (std::vector<std::string>{"5 Anna", "15 Bert", "25 Anna", "35 Bert"}));
  EXPECT_EQ(Notification(), 0);  // never asked
  EXPECT_EQ(desk.Beeps(), 0);
  EXPECT_EQ(anna->GetAttempts(), 2);
  EXPECT_EQ(bert->GetAttempts(), 2);
  HWND end = PowerDialEnd();
  ASSERT_NE(end, 0);
  EXPECT_EQ(TestDesktop::Text(end), "Powerdial finished");
  EXPECT_EQ(kui->rota->IsSuspended(), 1);  // held while it asks
  desk.Press(end, P::IDC_YES);
  EXPECT_EQ(PowerDialEnd(), 0);
  EXPECT_EQ(Caption(), "Calling Queue");
  EXPECT_EQ(kui->rota->IsSuspended(), 0);
  // Back to what they were: ordinary jobs at their old times.
  for (TC_DialJob* job : {anna, bert}) {
    EXPECT_EQ(job->GetPowerDialFlag(), 0);
    EXPECT_EQ(job->GetAttempts(), 0);
    EXPECT_EQ(job->GetState(), TC_Job::Waiting);
  }
  EXPECT_EQ(anna->GetSavedTime(), anna->GetNextTime());
  EXPECT_GT(DueIn(anna), 3000);
  EXPECT_GT(DueIn(bert), 3000);
}

TEST_F(PowerDialWindowTest, ImmediatelyGivesEveryMarkedJobItsAttemptsAgain) {
  MarkBothAndStart();
  Run(120, [&](const std::string& n) { Busy(n); });
  ASSERT_NE(PowerDialEnd(), 0);
  ASSERT_EQ(timeline.size(), 4u);
  desk.Press(PowerDialEnd(), P::IDC_IMMEDIATELY);
  EXPECT_EQ(anna->GetAttempts(), 0);
  EXPECT_EQ(bert->GetAttempts(), 0);
  Run(120, [&](const std::string& n) { Busy(n); });
  ASSERT_NE(PowerDialEnd(), 0);
  EXPECT_EQ(timeline.size(), 8u);
  EXPECT_EQ(std::count_if(timeline.begin(), timeline.end(), [](const std::string& t) { return t.ends_with("Anna"); }), 4);
  desk.Press(PowerDialEnd(), P::IDC_NO);
  // "No": the marked jobs go, the window leaves power dial.
  desk.Advance(1000);
  EXPECT_EQ(LiveDialJobs(), 0);
  EXPECT_EQ(Caption(), "Calling Queue");
  anna = bert = nullptr;
}

TEST_F(PowerDialWindowTest, LaterSuspendsTheMarkedJobsUntilStartIsPressedAgain) {
  MarkBothAndStart();
  Run(120, [&](const std::string& n) { Busy(n); });
  ASSERT_NE(PowerDialEnd(), 0);
  desk.Press(PowerDialEnd(), P::IDC_LATER);
  EXPECT_EQ(anna->GetState(), TC_Job::Suspended);
  EXPECT_EQ(bert->GetState(), TC_Job::Suspended);
  EXPECT_EQ(anna->GetAttempts(), 0);
  EXPECT_TRUE(Shows(Q::IDC_START));
  EXPECT_FALSE(Shows(Q::IDC_PAUSE));
  const std::size_t before = timeline.size();
  Run(60, [&](const std::string& n) { Busy(n); });
  EXPECT_EQ(timeline.size(), before);
  desk.Press(window, Q::IDC_START);
  Run(10, [&](const std::string& n) { Busy(n); });
  EXPECT_GT(timeline.size(), before);
}

TEST_F(PowerDialWindowTest, AJobAnsweredAndForgottenMidRunLeavesTheOthersDialling) {
  MarkBothAndStart();
  Run(120, [&](const std::string& name) {
    if (name == "Anna") {
      // Answered: no attempt counted; the hang-up asks as for any call.
      PutState(LS_DIALING);
      PutState(LS_DIALINGFINISHED);
      PutState(LS_SPEAKERDETECTED);
      PutState(LS_HOOKON);
      ASSERT_EQ(OpenNotifications(), 1);
      EXPECT_EQ(Shown().message, "You hung up!");
      EXPECT_EQ(Shown().caption, "Powerdial Notification");
      Press(TC_DialNotifyDlg::IDC_FORGET);
    } else {
      Busy(name);
    }
  });
  anna = nullptr;
  EXPECT_EQ(timeline, (std::vector<std::string>{"5 Anna", "15 Bert", "20 Bert"}));
  ASSERT_NE(PowerDialEnd(), 0);
  desk.Press(PowerDialEnd(), P::IDC_YES);
  EXPECT_EQ(bert->GetPowerDialFlag(), 0);
}

TEST_F(PowerDialWindowTest, AJobDeletedMidRunLeavesTheOthersDiallingAndTheLastOneGoneEndsPowerDial) {
  MarkBothAndStart();
  Run(6, [&](const std::string& n) { Busy(n); });
  ASSERT_EQ(timeline, std::vector<std::string>{"5 Anna"});
  // Bert is deleted from the window; Anna goes on alone.
  desk.SelectItem(List(), 0);
  ASSERT_EQ(kui->queue->JobOfRow(0), bert);
  desk.AnswerBoxesWith(IDYES);
  desk.Press(window, Q::IDC_DELETE);
  bert = nullptr;
  Run(120, [&](const std::string& n) { Busy(n); });
  EXPECT_EQ(timeline, (std::vector<std::string>{"5 Anna", "20 Anna"}));
  ASSERT_NE(PowerDialEnd(), 0);
  desk.Press(PowerDialEnd(), P::IDC_LATER);
  // Deleting the last marked job while the window is open ends power dial.
  desk.SelectItem(List(), 0);
  desk.Press(window, Q::IDC_DELETE);
  anna = nullptr;
  desk.Advance(1000);
  ASSERT_NE(PowerDialEnd(), 0);
  desk.Press(PowerDialEnd(), P::IDC_YES);
  EXPECT_EQ(Caption(), "Calling Queue");
}

TEST_F(PowerDialWindowTest, StartWithoutMarkedJobsSaysSoAndPauseStopsTheRun) {
  desk.Press(window, Q::IDC_START);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "You should select some entries (right mouse button).");
  EXPECT_EQ(desk.Boxes()[0].caption, "No Powerdialjobs selected");
  MarkBothAndStart();
  desk.Press(window, Q::IDC_PAUSE);
  EXPECT_EQ(PowerDialPauseFlag(), 1);
  EXPECT_EQ(anna->GetState(), TC_Job::Suspended);
  EXPECT_TRUE(Shows(Q::IDC_START));
  Run(30, [&](const std::string& n) { Busy(n); });
  EXPECT_TRUE(timeline.empty());
  desk.Press(window, Q::IDC_START);
  EXPECT_EQ(PowerDialPauseFlag(), 0);
  Run(30, [&](const std::string& n) { Busy(n); });
  EXPECT_FALSE(timeline.empty());
}

}  // namespace
