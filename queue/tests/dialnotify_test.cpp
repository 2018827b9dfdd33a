// The dial notification dialog on the test desktop: the question before a queued attempt, the four answers to "You hung up!", Esc and Close, power dial's end.
#include "queue/tests/queuetest.h"

#include "lang/languagemanager.h"

#include <algorithm>

using namespace queue_test;

namespace {

using D = TC_DialNotifyDlg;

// Counts whole entries, so a call to another number is not counted with "dial 0 030-1234567".
int Count(const TCKuiStandIn* kui, const std::string& entry) {
  return static_cast<int>(std::count(kui->log.begin(), kui->log.end(), entry));
}

class DialNotifyTest : public QueueTest {
 public:
  // A call to Anna that was answered and is hung up here: "You hung up!" waits for the user.
  TC_DialJob* HungUp(const std::string& remark = "call back") {
    TC_DialJob* job = NewJob("Anna", "30", "1234567", remark);
    // Needs a free line. On a taken one the job would be filed instead, and the states below would
    // not reach it.
    InKui([&] { job->Start(); });
    PutState(LS_DIALING);
    PutState(LS_DIALINGFINISHED);
    PutState(LS_SPEAKERDETECTED);
    // From here the log holds just what the hang-up and the user's answer cause, which lets tests
    // compare it completely.
    kui->log.clear();
    PutState(LS_HOOKON);
    EXPECT_EQ(OpenNotifications(), 1);
    EXPECT_EQ(Shown().message, "You hung up!");
    // The dialog is still open on return and the caller has to answer it. The pointer must not be
    // used after an answer that deletes the job.
    return job;
  }
};

TEST_F(DialNotifyTest, AQueuedJobAsksDoYouWantToDialWhenItsTimeHasComeAndTheLineIsFree) {
  kui->rhxReply = 1;  // the voice-mail program holds the line
  TC_DialJob* job = NewJob("Anna", "30", "1234567", "call back");
  InKui([&] { job->Start(); });
  ASSERT_EQ(DueIn(job), 10);
  // Still held at its time: 10 seconds more, nothing asked.
  desk.Advance(10000);
  EXPECT_EQ(Notification(), 0);
  EXPECT_TRUE(kui->rota->GetWaitingQ()->HasMember(job));
  EXPECT_EQ(DueIn(job), 10);
  // The line becomes free, but nothing is asked until the job's next turn 10 seconds later.
  kui->rhxReply = 2;
  desk.Advance(10000);
  ASSERT_EQ(OpenNotifications(), 1);
  const TShownDialog asked = Shown();
  EXPECT_EQ(asked.caption, "Dial Notification");
  EXPECT_EQ(asked.message, "Do you want to Dial ?");
  // The first button reads "Dial now" here, before an attempt. After a call the same button reads
  // "Redial now".
  EXPECT_EQ(asked.buttons, (std::vector<std::string>{"&Dial now", "&Postpone...", "&Forget it", "&Remind later"}));
  EXPECT_EQ(asked.labels, (std::vector<std::string>{"Name", "At", "Comment"}));
  EXPECT_EQ(asked.name, "Anna");
  EXPECT_EQ(asked.dialString, "0 030-1234567");
  EXPECT_EQ(asked.remark, "call back");
  EXPECT_EQ(desk.Beeps(), 1);
  EXPECT_TRUE(telva::TestDesktop::Shows(Notification()));
  // While it is open: out of the queue, the line proxy suspended, the handset
  // and the controller disabled; the scheduler keeps ticking without asking again.
  EXPECT_FALSE(kui->rota->GetWaitingQ()->HasMember(job));
  EXPECT_EQ(kui->line->IsSuspended(), 1);
  EXPECT_EQ(Count(kui, "handset off"), 1);
  EXPECT_FALSE(IsWindowEnabled(kuiWindow));
  // Five more seconds of ticks must neither open a second dialog nor file the job again.
  desk.Advance(5000);
  EXPECT_EQ(OpenNotifications(), 1);
  Press(D::IDC_DIALNOW);
  EXPECT_EQ(Notification(), 0);
  EXPECT_EQ(Count(kui, "dial 0 030-1234567"), 1);
  EXPECT_EQ(kui->line->GetCurrentDialJob(), job);
  // The proxy was suspended for the dialog, and dialling from the button must leave it working
  // again, with the handset and the controller window enabled.
  EXPECT_EQ(kui->line->IsSuspended(), 0);
  EXPECT_EQ(Count(kui, "handset on"), 1);
  EXPECT_TRUE(IsWindowEnabled(kuiWindow));
  EXPECT_FALSE(kui->rota->GetWaitingQ()->HasMember(job));
}

// The question is open inside the scheduler's tick: a second job that falls
// due meanwhile is asked about once, after the first answer, not inside it.
TEST_F(DialNotifyTest, AJobDueWhileTheQuestionIsOpenIsAskedOnceAfterIt) {
  kui->rhxReply = 1;
  TC_DialJob* first = NewJob("Anna", "30", "1234567");
  InKui([&] { first->Start(); });
  // Three seconds pass, so Anna has 7 seconds left when Bert is filed with 10.
  desk.Advance(3000);
  TC_DialJob* second = NewJob("Bert", "40", "555");
  InKui([&] { second->Start(); });
  // Bert's 10 seconds moved Anna, due before him, 1 second behind him.
  EXPECT_EQ(DueIn(second), 10);
  EXPECT_EQ(DueIn(first), 11);
  kui->rhxReply = 2;
  // Bert's time has come and Anna has one second to go, so he is the one asked about.
  desk.Advance(10000);
  ASSERT_EQ(OpenNotifications(), 1);
  EXPECT_EQ(Shown().name, "Bert");
  // Anna is overdue by now. She stays in the waiting queue because the open question holds up the
  // scheduler's next one.
  desk.Advance(20000);
  EXPECT_EQ(OpenNotifications(), 1);
  EXPECT_EQ(Shown().name, "Bert");
  EXPECT_TRUE(kui->rota->GetWaitingQ()->HasMember(first));
  Press(D::IDC_FORGET);
  EXPECT_EQ(Notification(), 0);
  desk.Advance(1000);
  ASSERT_EQ(OpenNotifications(), 1);
  EXPECT_EQ(Shown().name, "Anna");
  Press(D::IDC_FORGET);
  // Further ticks show that neither forgotten job comes back.
  desk.Advance(5000);
  EXPECT_EQ(Notification(), 0);
  EXPECT_EQ(LiveDialJobs(), 0);
}

TEST_F(DialNotifyTest, AQueuedJobWhoseLineIsStillTakenWaitsTenSecondsMore) {
  TC_DialJob* other = NewJob("Bert", "40", "555");
  // Bert dials and keeps the line, so Anna's Start files her for 10 seconds later.
  InKui([&] { other->Start(); });
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] { job->Start(); });
  desk.Advance(10000);
  EXPECT_EQ(Notification(), 0);
  EXPECT_EQ(DueIn(job), 10);
  EXPECT_EQ(Count(kui, "dial 0 030-1234567"), 0);
  // The other call ends and is forgotten: the next turn asks.
  PutState(LS_HOOKON);
  // This is Bert's "You hung up!" dialog. It has to be answered before the scheduler can ask about
  // Anna.
  ASSERT_EQ(Shown().name, "Bert");
  Press(D::IDC_FORGET);
  desk.Advance(10000);
  ASSERT_EQ(OpenNotifications(), 1);
  EXPECT_EQ(Shown().message, "Do you want to Dial ?");
  Press(D::IDC_DIALNOW);
  EXPECT_EQ(Count(kui, "dial 0 030-1234567"), 1);
}

TEST_F(DialNotifyTest, RedialNowDialsTheSameNumberAgain) {
  TC_DialJob* job = HungUp();
  Press(D::IDC_DIALNOW);
  EXPECT_EQ(Notification(), 0);
  // The line is released and allocated anew rather than kept for the second call. The handset
  // comes back after the number has been dialled.
  EXPECT_EQ(kui->log, (std::vector<std::string>{"handset off", "release", "alloc", "dial 0 030-1234567", "handset on"}));
  EXPECT_EQ(kui->line->GetCurrentDialJob(), job);
  EXPECT_EQ(job->GetOwnerQ(), nullptr);
  EXPECT_EQ(kui->line->IsSuspended(), 0);
}

TEST_F(DialNotifyTest, PostponeRunsTheSettingsAndFilesTheJobAtItsNewTime) {
  std::vector<std::string> captions;
  // Takes the place of the settings dialog. It sets the new time on the job itself, and its return
  // value tells the notification whether to go on.
  SetPostponeSettings([&](TC_DialNotifyDlg&, TC_DialJob& j, const char* caption) {
    captions.push_back(caption);
    j.SetNextTime(TTime() + 3600);
    return IDOK;
  });
  TC_DialJob* job = HungUp();
  Press(D::IDC_POSTPONE);
  EXPECT_EQ(Notification(), 0);
  EXPECT_EQ(captions, (std::vector<std::string>{"Postpone Settings"}));
  EXPECT_TRUE(kui->rota->GetWaitingQ()->HasMember(job));
  // The job is due at exactly the time the settings chose; the 600 seconds of "Remind later" are
  // not added.
  EXPECT_EQ(DueIn(job), 3600);
  EXPECT_EQ(kui->line->GetCurrentDialJob(), nullptr);
  EXPECT_EQ(Count(kui, "release"), 1);
  // The file holds the job once it is filed.
  EXPECT_NE(telva::TestDesktop::ReadFile(desk.SuiteDir() + "/dial2.job").find("Anna"), std::string::npos);
}

TEST_F(DialNotifyTest, PostponeThenCancelLeavesTheDialogOpenWithPowerDialSwitchedOff) {
  int asked = 0;
  SetPostponeSettings([&](TC_DialNotifyDlg&, TC_DialJob&, const char*) {
    ++asked;
    // Cancel means the job must not be filed, so the user still has to choose one of the answers.
    return IDCANCEL;
  });
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] {
    job->EnablePowerDial(1);
    job->Start();
  });
  PutState(LS_DIALING);
  // Hanging up while dialling opens a dialog even under power dial, which a plain busy line does
  // not.
  PutState(LS_HOOKON);
  ASSERT_EQ(OpenNotifications(), 1);
  EXPECT_EQ(Shown().caption, "Powerdial Notification");
  Press(D::IDC_POSTPONE);
  EXPECT_EQ(OpenNotifications(), 1);
  EXPECT_EQ(asked, 1);
  // Power dial goes off when "Postpone" is pressed and stays off although the settings were
  // cancelled.
  EXPECT_EQ(job->GetPowerDialFlag(), 0);
  EXPECT_EQ(job->GetOwnerQ(), nullptr);
  Press(D::IDC_FORGET);
  EXPECT_EQ(Notification(), 0);
  EXPECT_EQ(LiveDialJobs(), 0);
}

TEST_F(DialNotifyTest, ForgetItEscAndTheWindowsCloseDeleteTheJob) {
  const char* ways[] = {"Forget it", "Esc", "Close"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    HungUp();
    ASSERT_EQ(LiveDialJobs(), 1);
    const std::string w = way;
    if (w == "Forget it") Press(D::IDC_FORGET);
    else if (w == "Esc") PressEscape();
    else {
      // PostMessage just queues the close, so the messages have to be run before the result can be
      // checked.
      PostMessage(Notification(), WM_CLOSE, 0, 0);
      desk.RunUntilIdle();
    }
    EXPECT_EQ(Notification(), 0);
    EXPECT_EQ(LiveDialJobs(), 0);
    EXPECT_EQ(kui->line->GetCurrentDialJob(), nullptr);
    EXPECT_EQ(kui->line->IsSuspended(), 0);
    // The same three entries for each way out: there is no new alloc or dial, and the handset is
    // given back.
    EXPECT_EQ(kui->log, (std::vector<std::string>{"handset off", "release", "handset on"}));
    EXPECT_TRUE(kui->rota->GetWaitingQ()->IsEmpty());
  }
}

// "Forget it" inside the reaction to a busy line: the job is deleted only
// when the reaction is done with it.
TEST_F(DialNotifyTest, ForgetItInsideABusyReactionDeletesTheJobAfterTheReaction) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] {
    job->EnablePowerDial(1);
    job->Start();
  });
  PutState(LS_DIALING);
  PutState(LS_DIALINGFINISHED);
  // This detail is needed because under power dial a plain busy shows no dialog, and there would
  // be nothing to answer.
  PutState(LS_BUSY, BE_NOANSWER);
  EXPECT_EQ(Shown().message, "No answer!");
  Press(D::IDC_FORGET);
  EXPECT_EQ(LiveDialJobs(), 0);
  EXPECT_EQ(kui->line->GetCurrentDialJob(), nullptr);
}

TEST_F(DialNotifyTest, RemindLaterDefersAJobWhoseTimeHasPassedBy600Seconds) {
  // The job's next time is still the moment it was made, which is not in the future, so the 600
  // seconds count from now.
  TC_DialJob* job = HungUp();
  Press(D::IDC_REMINDLATER);
  EXPECT_EQ(Notification(), 0);
  EXPECT_TRUE(kui->rota->GetWaitingQ()->HasMember(job));
  EXPECT_EQ(DueIn(job), 600);
  EXPECT_EQ(kui->line->GetCurrentDialJob(), nullptr);
  // It comes back with the question when those 600 seconds are up.
  desk.Advance(599000);
  EXPECT_EQ(Notification(), 0);
  desk.Advance(1000);
  ASSERT_EQ(OpenNotifications(), 1);
  EXPECT_EQ(Shown().message, "Do you want to Dial ?");
  Press(D::IDC_FORGET);
}

TEST_F(DialNotifyTest, RemindLaterPostponesAFutureTimeBy600SecondsAndRespacesTheJobsBefore) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  TC_DialJob* before = NewJob("Bert", "40", "555");
  TC_DialJob* after = NewJob("Carl", "50", "777");
  InKui([&] {
    before->SetNextTime(TTime() + 300);
    before->AddToOwner();
    after->SetNextTime(TTime() + 2000);
    after->AddToOwner();
    job->Start();
    // Set after Start, while the job is on the line and in no queue. This gives it a time that
    // still lies ahead when the dialog is answered.
    job->SetNextTime(TTime() + 100);
  });
  PutState(LS_DIALING);
  PutState(LS_HOOKON);
  Press(D::IDC_REMINDLATER);
  EXPECT_EQ(DueIn(job), 700);
  // The job moves from 100 to 100 + 600 = 700. Bert, due at 300 and so before it, is put one
  // second behind it at 701, while Carl at 2000 is already later and keeps his time.
  EXPECT_EQ(DueIn(before), 701);
  EXPECT_EQ(DueIn(after), 2000);
}

TEST_F(DialNotifyTest, RemindLaterNearTheEndOfTheTimeRangeStaysAtTheEnd) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] {
    job->Start();
    // Adding 600 here would end 500 seconds past the last second the type can hold. The time must
    // stop at that last second and not wrap round to an early one.
    job->SetNextTime(TTime(TTime::kLastSecond - 100));
  });
  PutState(LS_DIALING);
  PutState(LS_HOOKON);
  Press(D::IDC_REMINDLATER);
  EXPECT_EQ(job->GetNextTime().Seconds(), TTime::kLastSecond);
}

TEST_F(DialNotifyTest, AJobDeletedWhileItsDialogIsUpEndsTheDialogAsForgetItWould) {
  for (int button : {D::IDC_DIALNOW, D::IDC_POSTPONE, D::IDC_REMINDLATER}) {
    SCOPED_TRACE(button);
    TC_DialJob* job = HungUp();
    // The job goes away while its dialog is waiting, so whichever button is pressed next must work
    // without touching it.
    InKui([&] { delete job; });
    kui->log.clear();
    Press(button);
    EXPECT_EQ(Notification(), 0);
    EXPECT_EQ(LiveDialJobs(), 0);
    EXPECT_EQ(kui->line->GetCurrentDialJob(), nullptr);
    // Even "Redial now" must not dial, as the job that held the number is gone.
    EXPECT_EQ(Count(kui, "dial 0 030-1234567"), 0);
  }
}

TEST_F(DialNotifyTest, RemindLaterAfterTheSchedulerHasEndedLetsTheJobGo) {
  HungUp();
  InKui([&] {
    // The pointer is cleared along with the delete, so the answer finds no scheduler instead of a
    // deleted one. With no queue to file the job in, "Remind later" deletes it.
    delete kui->rota;
    kui->rota = nullptr;
  });
  Press(D::IDC_REMINDLATER);
  EXPECT_EQ(Notification(), 0);
  EXPECT_EQ(LiveDialJobs(), 0);
}

TEST_F(DialNotifyTest, WithoutALineProxyTheActionsSaySoAndOnlyForgetItDeletes) {
  HungUp();
  // The proxy goes away while the dialog is open, so each button meets a missing line only when it
  // is pressed.
  InKui([&] { kui->line.reset(); });
  desk.ClearBoxes();
  Press(D::IDC_DIALNOW);
  Press(D::IDC_REMINDLATER);
  Press(D::IDC_POSTPONE);
  // The three refused actions leave the dialog open and the job alive, so the user can still
  // answer.
  EXPECT_EQ(OpenNotifications(), 1);
  ASSERT_EQ(desk.Boxes().size(), 3u);
  for (const auto& box : desk.Boxes()) {
    EXPECT_EQ(box.text, "Line is not available");
    EXPECT_EQ(box.caption, "Sorry");
  }
  EXPECT_EQ(LiveDialJobs(), 1);
  // Deleting the job needs no line, so this answer works where the others were refused.
  Press(D::IDC_FORGET);
  EXPECT_EQ(Notification(), 0);
  EXPECT_EQ(LiveDialJobs(), 0);
  // Puts a proxy back so that what runs after this test finds a line again.
  InKui([&] { kui->line = std::make_unique<TC_Line>(kui); });
}

// --- "PowerDial finished" ---------------------------------------------------------------

HWND PowerDialEnd() { return FindWindow("TC_PowerDialEndDlg", nullptr); }

TEST_F(DialNotifyTest, PowerDialFinishedAnswersWhatItsButtonsSay) {
  using P = TC_PowerDialEndDlg;
  struct Case {
    const char* way;
    int button;  // 0: closed with the window's Close
    INT16 result;
  } const cases[] = {
      {"Yes", P::IDC_YES, 1}, {"Immediately", P::IDC_IMMEDIATELY, 2}, {"Later", P::IDC_LATER, 3},
      {"No", P::IDC_NO, 4},   {"closed", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    INT16 result = 0;
    bool ended = false;
    InKui([&] {
      // The constructor writes 1 into the result, replacing the 0 from above. Closing the window
      // without a button leaves that value, which is why "closed" gives the same answer as "Yes".
      TC_PowerDialEndDlg dialog(kui, &result);
      EXPECT_EQ(result, 1);
      // Waits until the dialog ends, while the test goes on below and presses the button. The
      // result and the ended flag are used by reference, so both must outlive the dialog.
      dialog.Execute();
      ended = true;
    });
    HWND d = PowerDialEnd();
    ASSERT_NE(d, 0);
    EXPECT_EQ(telva::TestDesktop::Text(d), "Powerdial finished");
    EXPECT_EQ(telva::TestDesktop::Text(desk.Control(d, P::IDC_FINISHED)), "Powerdial has finished.");
    EXPECT_EQ(telva::TestDesktop::Text(desk.Control(d, P::IDC_AGAINGROUP)), "PowerDial Again");
    EXPECT_EQ(telva::TestDesktop::Text(desk.Control(d, P::IDC_MAKEGROUP)), "Make Dialjobs");
    EXPECT_EQ(telva::TestDesktop::Text(desk.Control(d, P::IDC_LATER)), "&Later");
    EXPECT_EQ(telva::TestDesktop::Text(desk.Control(d, P::IDC_IMMEDIATELY)), "&Immediately");
    if (c.button) {
      desk.Press(d, c.button);
    } else {
      PostMessage(d, WM_CLOSE, 0, 0);
      desk.RunUntilIdle();
    }
    // Shows that Execute really returned, not just that the window is gone.
    EXPECT_TRUE(ended);
    EXPECT_EQ(PowerDialEnd(), 0);
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(DialNotifyTest, TheDialogsSpeakTheCurrentLanguage) {
  // Switched before the job starts, so the dialog is built with the German texts.
  MarloLanguage()->SetLanguage(1);
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] { job->Start(); });
  PutState(LS_DIALING);
  PutState(LS_HOOKON);
  const TShownDialog shown = Shown();
  EXPECT_EQ(shown.caption, "Wahlbenachrichtigung");
  EXPECT_EQ(shown.message, "Sie haben aufgelegt!");
  EXPECT_EQ(shown.buttons, (std::vector<std::string>{"&Nochmal", "&Vertagen", "Ver&werfen", "&AutoVertagen"}));
  EXPECT_EQ(shown.labels, (std::vector<std::string>{"Name", "Nummer", "Bemerkung"}));
  Press(D::IDC_FORGET);
  // The language is reached through a global function, so it is set back here; otherwise later
  // tests would meet German texts.
  MarloLanguage()->SetLanguage(0);
}

}  // namespace
