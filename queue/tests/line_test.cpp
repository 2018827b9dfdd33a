// The line proxy: acquiring, dialling and releasing through the controller, the caller flag, suspension, and line states to the holding job.
#include "queue/tests/queuetest.h"

#include <algorithm>

using namespace queue_test;

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

using LineTest = QueueTest;

TEST_F(LineTest, TheControllersProxyIsTheSingleLine) {
  EXPECT_EQ(RequestLine(), kui->line.get());
  EXPECT_EQ(RequestLine()->GetCurrentDialJob(), nullptr);
  EXPECT_EQ(RequestLine()->IsAllocated(nullptr), 0);
}

TEST_F(LineTest, CloseWithoutACurrentJobSendsNothingAndForAnotherJobKeepsTheCurrentOne) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  TC_DialJob* other = NewJob("Bert", "40", "555");
  // NewJob runs in the controller too, so the log is cleared here to show only what Close sends.
  kui->log.clear();
  INT16 none = -1, wrong = -1;
  InKui([&] { none = kui->line->Close(job); });
  EXPECT_EQ(none, 0);
  EXPECT_TRUE(kui->log.empty());
  InKui([&] { job->Start(); });
  // Start has logged its own requests by now; without this the empty-log check below would fail.
  kui->log.clear();
  InKui([&] { wrong = kui->line->Close(other); });
  EXPECT_EQ(wrong, 2);
  EXPECT_TRUE(kui->log.empty());
  EXPECT_EQ(kui->line->GetCurrentDialJob(), job);
  // Only the other job is deleted here, since the first is still current and TearDown takes it.
  InKui([&] { delete other; });
}

// Close answers 1 when the release is refused but lets go of the job all the same, so TearDown
// would not find it and the test deletes it.
TEST_F(LineTest, AReleaseTheControllerRefusesAnswers1AndFreesTheJob) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] { job->Start(); });
  kui->releaseReply = 2;
  INT16 answer = -1;
  InKui([&] { answer = kui->line->Close(job); });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(kui->line->GetCurrentDialJob(), nullptr);
  InKui([&] { delete job; });
}

TEST_F(LineTest, ABusyReportWhileSuspendedIsDroppedWithTheCallerFlag) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] { job->Start(); });
  PutState(LS_DIALING);
  kui->line->Suspend();
  PutState(LS_BUSY, 0);
  // On a line that is not suspended LS_CALL sets the caller flag, as the next test shows; here it
  // must stay 0.
  PutState(LS_CALL);
  EXPECT_EQ(Notification(), 0);
  EXPECT_EQ(job->GetDialState(), 1);
  EXPECT_EQ(kui->line->IsCallerThere(), 0);
  EXPECT_EQ(kui->line->GetCurrentDialJob(), job);
  kui->line->Resume();
}

// The caller flag alone makes the line taken: IsAllocated answers 1 even for null, and Open
// answers 1. LS_HOOKON clears the flag again.
TEST_F(LineTest, ACallWithoutAJobHoldsTheLineForEveryJobUntilHookOn) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  ZorbClearSink();
  PutState(LS_CALL);
  EXPECT_EQ(kui->line->IsCallerThere(), 1);
  EXPECT_TRUE(Contains(ZorbLinesOf("Line-Output"), "No DialJob Online"));
  EXPECT_EQ(kui->line->IsAllocated(job), 1);
  EXPECT_EQ(kui->line->IsAllocated(nullptr), 1);
  INT16 opened = -1;
  InKui([&] { opened = kui->line->Open(); });
  EXPECT_EQ(opened, 1);
  PutState(LS_HOOKON);
  EXPECT_EQ(kui->line->IsAllocated(job), 0);
  InKui([&] { delete job; });
}

// The level runs 0, 0, 1, 2, 1, 0. If the first Resume went down to -1, the two Suspends would
// reach only 1 and the next Resume 0, so the check for 1 would fail.
TEST_F(LineTest, SuspensionCountsAndNeverGoesBelowZero) {
  TC_Line& line = *kui->line;
  line.Resume();
  EXPECT_EQ(line.IsSuspended(), 0);
  line.Suspend();
  line.Suspend();
  line.Resume();
  EXPECT_EQ(line.IsSuspended(), 1);
  line.Resume();
  EXPECT_EQ(line.IsSuspended(), 0);
}

// What the controller answers to the dial, and what becomes of the job.
struct DialReplyCase {
  const char* name;
  LRESULT allocReply;
  LRESULT dialReply;
  bool dialSent;
  bool held;        // the job holds the line afterwards
  bool openFailed;  // the "OpenFailed" box
};

// The dial is sent only after an acquire answered with 1, and the job keeps the line only if the
// dial is answered with 1 too. Dial answers 2 and 3 give the line back without a box; 0 gives it
// back with one. A refused acquire shows the box but sends no release, as there is nothing to give
// back.
TEST_F(LineTest, TheControllersAnswersToAcquireAndDialDecideWhoHoldsTheLine) {
  const DialReplyCase cases[] = {
      {"dialled", 1, 1, true, true, false},
      {"dial failed (2)", 1, 2, true, false, false},
      {"dial failed (3)", 1, 3, true, false, false},
      {"dial answered nonsense", 1, 0, true, false, true},
      {"line refused", 2, 1, false, false, true},
      {"line error", 7, 1, false, false, true},
  };
  for (const DialReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    kui->allocReply = c.allocReply;
    kui->dialReply = c.dialReply;
    desk.ClearBoxes();
    TC_DialJob* job = NewJob("Anna", "30", "1234567");
    kui->log.clear();
    InKui([&] { job->Start(); });
    EXPECT_EQ(std::count(kui->log.begin(), kui->log.end(), "dial 0 030-1234567"), c.dialSent ? 1 : 0);
    EXPECT_EQ(kui->line->GetCurrentDialJob(), c.held ? job : nullptr);
    if (!c.held) {
      // Not held for good: the line went back (when it was had) and the job waits its turn.
      EXPECT_EQ(std::count(kui->log.begin(), kui->log.end(), "release"), c.allocReply == 1 ? 1 : 0);
      EXPECT_TRUE(kui->rota->GetWaitingQ()->HasMember(job));
      EXPECT_EQ(DueIn(job), 10);
    }
    EXPECT_EQ(desk.Boxes().size(), c.openFailed ? 1u : 0u);
    if (c.openFailed && !desk.Boxes().empty()) {
      EXPECT_EQ(desk.Boxes()[0].text, "OpenFailed");
    }
    // A job that was not dialled sits in the waiting queue and must leave it before it is deleted.
    InKui([&] {
      job->RemoveFromOwner();
      delete job;
    });
  }
}

TEST_F(LineTest, ADialWhileAnotherJobHoldsTheLineTellsTheNewJob) {
  TC_DialJob* first = NewJob("Anna", "30", "1234567");
  TC_DialJob* second = NewJob("Bert", "40", "555");
  InKui([&] { first->Start(); });
  ZorbClearSink();
  InKui([&] { kui->line->Dial(second); });
  EXPECT_EQ(kui->line->GetCurrentDialJob(), first);
  EXPECT_TRUE(Contains(ZorbLinesOf("DialJob Output"), "NotifyOtherDialJobActive (ignoriert)"));
  InKui([&] { delete second; });
}

TEST_F(LineTest, LineStatesReachTheJobThatHoldsTheLine) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] { job->Start(); });
  ZorbClearSink();
  PutState(LS_RINGING);
  PutState(LS_CALL);
  // A bare number is put in to show that the line traces it. The 0 in the expected trace is the
  // detail, which UmPutLineStatus passes on only with LS_BUSY.
  PutState(static_cast<TE_LineStates>(12));
  PutState(LS_FAILED);
  auto lines = ZorbLinesOf("DialJob Output");
  EXPECT_TRUE(Contains(lines, "NotifyRinging() (ignored)"));
  EXPECT_TRUE(Contains(lines, "NotifyCall (ignored)"));
  EXPECT_TRUE(Contains(lines, "NotifyFailed"));
  EXPECT_EQ(kui->line->IsCallerThere(), 1);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "NotifyFailed");
  EXPECT_TRUE(Contains(ZorbLinesOf("Line-Output"), "PutState(12, 0) called"));
}

TEST_F(LineTest, ViewWritesTheProxysState) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] { job->Start(); });
  kui->line->Suspend();
  ZorbClearSink();
  std::string described;
  InKui([&] {
    kui->line->View();
    // Taken in the same call as View, so both describe the job in the same state.
    described = job->AsString();
  });
  kui->line->Resume();
  auto lines = ZorbLinesOf("Line-Output");
  // ASSERT rather than EXPECT, because the lines below index into the vector.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "----Begin Line State ");
  EXPECT_EQ(lines[1], "KuiWindow exists");
  EXPECT_EQ(lines[2], "DialJob  exists :" + described);
  EXPECT_EQ(lines[3], "No Caller There");
  EXPECT_EQ(lines[4], "Suspended level 1");
  EXPECT_EQ(lines[5], "----End Line State ");
}

}  // namespace
