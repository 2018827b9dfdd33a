// Power dial: the attempt limit, dialling in list order without asking, switching on and off, re-spacing, the queue window's messages.
#include "queue/tests/queuetest.h"

#include "platform/kernel/profile.h"

#include <algorithm>

using namespace queue_test;
using telva::TestDesktop;

namespace {

using D = TC_DialNotifyDlg;

int Count(const TCKuiStandIn* kui, const std::string& entry) {
  return static_cast<int>(std::count(kui->log.begin(), kui->log.end(), entry));
}

// The session again, so the libraries start over and read their ini files.
void RestartSession() {
  telva::EndSession();
  telva::StartSession(TestDesktop::VirtualOptions());
}

// The limit is the value less one, held at 0: 5 gives 4, 1 gives 0, and -2 would give -3 but ends
// at 0. A missing key counts like 3 and gives 2, while text that is no number gives 0.
TEST(PowerDialSettingsTest, TheAttemptLimitIsTheNumberOfAttemptsLessOneAndNeverBelowZero) {
  struct {
    const char* value;  // null: no key
    INT16 limit;
  } const cases[] = {{nullptr, 2}, {"3", 2}, {"5", 4}, {"1", 0}, {"0", 0}, {"-2", 0}, {"many", 0}};
  TestDesktop desk;
  for (auto c : cases) {
    SCOPED_TRACE(c.value ? c.value : "no key");
    // A null value removes the key, which makes the first case.
    WritePrivateProfileString("PowerDial Settings", "Number of Attempts", c.value, "Marlo.ini");
    RestartSession();
    EXPECT_EQ(PowerDialAttemptLimit(), c.limit);
  }
}

// The calling-queue window's part: counts what the dial jobs post to it.
class TCQueueWindowStandIn : public TWindow {
 public:
  TCQueueWindowStandIn() : TWindow(nullptr, "Calling Queue") { Attr.Style = WS_OVERLAPPED; }
  // Notes the two messages and then hands them on, so the window otherwise behaves like a plain
  // TWindow. For UM_UPDATELISTBOX the LPARAM is the address of the job that changed.
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == UM_UPDATELISTBOX) updates.push_back(l);
    if (msg == RmCheckForValidPdJobs()) ++checks;
    return TWindow::WindowProc(msg, w, l);
  }
  std::vector<LPARAM> updates;
  int checks = 0;
  // Stays null until a test sets it; the callback given to SetCallingQueueWindow returns it.
  TC_DialJob* firstRow = nullptr;
};

class PowerDialTest : public QueueTest {
 public:
  void OpenQueueWindow() {
    InKui([&] {
      queue = std::make_unique<TCQueueWindowStandIn>();
      queue->Create();
      kui->queueWindow = queue.get();
      // The callback reads firstRow when it is called, so a test can change the row later. It also
      // reaches through queue, so it must be withdrawn before the window is destroyed.
      SetCallingQueueWindow(queue.get(), [this] { return queue->firstRow; });
    });
  }
  void CloseQueueWindow() {
    InKui([&] {
      // Both references are cleared before the window goes, so neither is left pointing at a
      // deleted object.
      SetCallingQueueWindow(nullptr, nullptr);
      kui->queueWindow = nullptr;
      queue.reset();
    });
  }
  void TearDown() override {
    // Must come before the base TearDown, which ends the task that InKui runs in.
    if (queue) CloseQueueWindow();
    QueueTest::TearDown();
  }
  // The flag is set before the job is queued. Each new job lands 5 s behind the latest power-dial
  // job, so the first is due in 5 s and the second in 10 s.
  TC_DialJob* PowerDialJob(const std::string& name, const std::string& number) {
    TC_DialJob* job = NewJob(name, "30", number);
    InKui([&] {
      job->EnablePowerDial(1);
      job->AddToOwner();
    });
    return job;
  }
  // Runs the clock until the controller is asked to dial (at most a minute).
  bool AdvanceUntilDialled(const std::string& number) {
    // Dials from earlier attempts are already in the log, so only a count above this one means a
    // new dial.
    int before = Count(kui, "dial 0 030-" + number);
    for (int s = 0; s < 60; ++s) {
      // Steps of one second stop the clock soon after the dial, so the caller can put in line
      // states before the job's next turn.
      desk.Advance(1000);
      if (Count(kui, "dial 0 030-" + number) > before) return true;
    }
    return false;
  }

  std::unique_ptr<TCQueueWindowStandIn> queue;
};

TEST_F(PowerDialTest, PowerDialJobsAreDialledWithoutAskingOneAtATimeInListOrder) {
  OpenQueueWindow();
  TC_DialJob* a = PowerDialJob("Anna", "111");
  TC_DialJob* b = PowerDialJob("Bert", "222");
  EXPECT_EQ(DueIn(a), 5);
  EXPECT_EQ(DueIn(b), 10);
  queue->firstRow = a;
  desk.Advance(5000);
  EXPECT_EQ(Count(kui, "dial 0 030-111"), 1);
  EXPECT_EQ(Notification(), 0);
  EXPECT_EQ(desk.Beeps(), 0);
  EXPECT_EQ(Count(kui, "handset off"), 1);
  EXPECT_EQ(Count(kui, "handset on"), 1);
  EXPECT_EQ(kui->line->GetCurrentDialJob(), a);
  // Anna's turn moved Bert 5 s behind her new time. His turn comes, but Anna
  // still has the first row: Bert waits 5 s more.
  desk.Advance(10000);
  EXPECT_EQ(Count(kui, "dial 0 030-222"), 0);
  EXPECT_EQ(DueIn(b), 5);
  EXPECT_TRUE(kui->rota->GetWaitingQ()->HasMember(b));
}

// The job is not dialled and not dropped: it moves 5 s on and tries again then.
TEST_F(PowerDialTest, WithoutTheQueueWindowTheControllerIsAskedToOpenIt) {
  TC_DialJob* a = PowerDialJob("Anna", "111");
  desk.Advance(5000);
  EXPECT_EQ(Count(kui, "handset command 5"), 1);
  EXPECT_EQ(Count(kui, "dial 0 030-111"), 0);
  EXPECT_EQ(DueIn(a), 5);
}

// The limit is 2, so the third busy call takes the job past it. Even then it is first set 5 s
// ahead like the others; it is suspended later, when its turn comes without a dial.
TEST_F(PowerDialTest, WithNumberOfAttempts3AJobIsDialledThreeTimesThenSuspended) {
  OpenQueueWindow();
  TC_DialJob* a = PowerDialJob("Anna", "111");
  queue->firstRow = a;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(AdvanceUntilDialled("111"));
    PutState(LS_DIALING);
    PutState(LS_DIALINGFINISHED);
    PutState(LS_BUSY);
    EXPECT_EQ(a->GetAttempts(), attempt);
    EXPECT_EQ(DueIn(a), 5);
  }
  EXPECT_EQ(Notification(), 0);
  // No power-dial job has attempts left: the controller ends power dialling.
  EXPECT_EQ(Count(kui, "stop power dial 1"), 1);
  EXPECT_FALSE(AdvanceUntilDialled("111"));
  EXPECT_EQ(a->GetState(), TC_Job::Suspended);
  EXPECT_TRUE(kui->rota->GetSuspendedQ()->HasMember(a));
}

TEST_F(PowerDialTest, ALineThatCouldNotBeHadUsesUpNoAttempt) {
  TC_DialJob* a = PowerDialJob("Anna", "111");
  InKui([&] {
    a->NotifyOpenFailed();
    a->NotifyDialNotStarted();
  });
  // Attempts stay at 0 after both reports; the job only moves from 5 s to 10 s ahead.
  EXPECT_EQ(a->GetAttempts(), 0);
  EXPECT_EQ(DueIn(a), 10);
}

TEST_F(PowerDialTest, AnotherPowerDialJobWithAttemptsLeftKeepsPowerDialGoing) {
  TC_DialJob* a = PowerDialJob("Anna", "111");
  PowerDialJob("Bert", "222");
  // One step below the end: the next count gives 3, past the limit of 2, and only Bert's unused
  // attempts hold back the stop message.
  a->SetAttempts(2);
  InKui([&] { a->nVersucheInc(); });
  EXPECT_EQ(a->GetAttempts(), 3);
  EXPECT_EQ(Count(kui, "stop power dial 1"), 0);
  auto lines = ZorbLinesOf("DialJob Output");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "There are still PowerDialJobs left"), lines.end());
}

// Bert is due in 30 s, so the new power-dial job goes to 30 + 5 = 35 while its old time is saved.
// Switching off brings back that time, sets the attempts to 0 and wakes the job even if it was
// suspended.
TEST_F(PowerDialTest, SwitchingOnMovesTheJobBehindTheLatestPowerDialJobAndOffRestoresItsTime) {
  TC_DialJob* tomorrow = NewJob("Anna", "30", "111");
  TC_DialJob* other = PowerDialJob("Bert", "222");
  InKui([&] {
    tomorrow->SetNextTime(TTime() + 86400);
    tomorrow->AddToOwner();
    other->SetNextTime(TTime() + 30);
    tomorrow->EnablePowerDial(1);
  });
  EXPECT_EQ(DueIn(tomorrow), 35);
  EXPECT_EQ(tomorrow->GetSavedTime(), TTime() + 86400);
  EXPECT_EQ(tomorrow->GetAttempts(), 0);
  InKui([&] {
    tomorrow->SetAttempts(2);
    tomorrow->Suspend();
    tomorrow->EnablePowerDial(0);
  });
  EXPECT_EQ(DueIn(tomorrow), 86400);
  EXPECT_EQ(tomorrow->GetState(), TC_Job::Waiting);
  EXPECT_EQ(tomorrow->GetAttempts(), 0);
  // Switching to what it is already changes nothing.
  InKui([&] { tomorrow->EnablePowerDial(0); });
  EXPECT_EQ(DueIn(tomorrow), 86400);
}

// A job switched on goes 5 s behind this time. Counted from a time 100 s ago it would be overdue
// at once, so the answer is held at now.
TEST_F(PowerDialTest, TheLatestPowerDialTimeIsNeverBeforeNow) {
  TC_DialJob* late = PowerDialJob("Anna", "111");
  TTime oldest;
  InKui([&] {
    late->SetNextTime(TTime() - 100);
    oldest = late->GetOldestPowerDialTime();
  });
  EXPECT_EQ(oldest, TTime());
}

// The postponed job goes to 10. Those due at 2, 5 and 7 are not later than that, so they move
// behind it in the same order, to 11, 13 and 15; the one at 50 stays. Power-dial and ordinary jobs
// are moved alike.
TEST_F(PowerDialTest, PostponeRespacesEveryDialJobDueNoLaterThanTheNewTime) {
  TC_DialJob* job = NewJob("Jan", "30", "100");
  TC_DialJob* a = NewJob("Anna", "30", "111");
  TC_DialJob* b = NewJob("Bert", "30", "222");
  TC_DialJob* p = PowerDialJob("Paul", "333");
  TC_DialJob* c = NewJob("Carl", "30", "444");
  InKui([&] {
    const TTime now;
    a->SetNextTime(now + 2);
    b->SetNextTime(now + 5);
    p->SetNextTime(now + 7);
    c->SetNextTime(now + 50);
    // Paul is missing here because PowerDialJob has queued him already.
    for (TC_DialJob* j : {a, b, c}) j->AddToOwner();
    job->SetNextTime(now);
    job->Postpone(10);
  });
  EXPECT_EQ(DueIn(job), 10);
  EXPECT_EQ(DueIn(a), 11);
  EXPECT_EQ(DueIn(b), 13);
  EXPECT_EQ(DueIn(p), 15);
  EXPECT_EQ(DueIn(c), 50);
  InKui([&] { delete job; });
}

TEST_F(PowerDialTest, ADeletedPowerDialJobTellsTheOpenQueueWindowOnly) {
  OpenQueueWindow();
  TC_DialJob* a = PowerDialJob("Anna", "111");
  TC_DialJob* b = PowerDialJob("Bert", "222");
  TC_DialJob* plain = NewJob("Carl", "30", "444");
  InKui([&] {
    a->RemoveFromOwner();
    delete a;
    delete plain;
  });
  EXPECT_EQ(queue->checks, 1);
  // Only the registration is withdrawn below; the window object lives until TearDown, so its
  // counter can still be read.
  TCQueueWindowStandIn* closed = queue.get();
  InKui([&] { SetCallingQueueWindow(nullptr, nullptr); });
  InKui([&] {
    b->RemoveFromOwner();
    delete b;
  });
  EXPECT_EQ(closed->checks, 1);
}

TEST_F(PowerDialTest, StateChangesArePostedToTheQueueWindowWhileItIsOpen) {
  OpenQueueWindow();
  TC_DialJob* job = NewJob("Anna", "30", "111");
  InKui([&] { job->AddToOwner(); });
  ASSERT_EQ(queue->updates.size(), 1u);
  EXPECT_EQ(queue->updates[0], reinterpret_cast<LPARAM>(job));
  // Closed: the job's viewer is gone and is never posted to again.
  InKui([&] { SetCallingQueueWindow(nullptr, nullptr); });
  InKui([&] { job->Suspend(); });
  EXPECT_EQ(queue->updates.size(), 1u);
}

// A job started by the controller, then asked about while power dial is paused.
TEST_F(PowerDialTest, RemindLaterWhilePausedSuspendsThePowerDialJob) {
  TC_DialJob* job = NewJob("Anna", "30", "111");
  InKui([&] {
    job->EnablePowerDial(1);
    job->Start();
  });
  SetPowerDialPauseFlag(1);
  PutState(LS_DIALING);
  // The hang-up brings up the question that Press needs; Press fails if no notification is open.
  PutState(LS_HOOKON);
  Press(D::IDC_REMINDLATER);
  EXPECT_EQ(job->GetState(), TC_Job::Suspended);
  EXPECT_TRUE(kui->rota->GetSuspendedQ()->HasMember(job));
  // The flag is not part of the fixture, so the test puts it back itself.
  SetPowerDialPauseFlag(0);
}

class OrbelTest : public QueueTest {
 public:
  void SetUp() override {
    // The setting has to be in the ini before the session restarts, and the restart has to come
    // before the base SetUp, which starts the controller's task in the new session.
    WritePrivateProfileString("Orbel", "Enabled", "1", "telva.ini");
    RestartSession();
    QueueTest::SetUp();
  }
};

TEST_F(OrbelTest, TheOrganiserIsAskedToShowTheRecordBeforeTheQuestion) {
  ASSERT_EQ(OrbelEnabled(), 1);
  kui->rhxReply = 1;
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] { job->Start(); });
  kui->rhxReply = 2;
  desk.Advance(10000);
  EXPECT_EQ(Count(kui, "show record 0301234567"), 1);
  ASSERT_EQ(OpenNotifications(), 1);
  EXPECT_EQ(Shown().message, "Do you want to Dial ?");
  Press(D::IDC_FORGET);
}

}  // namespace
