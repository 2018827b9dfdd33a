// The dial job against the controller stand-in: start and line check, its life through the line states, transitions, the queue-list line.
#include "queue/tests/queuetest.h"

#include <algorithm>

using namespace queue_test;

namespace {

using D = TC_DialNotifyDlg;

// Matches a whole log entry, not a part of one, so the text passed in must be spelled exactly as
// logged, number included.
bool Logged(const TCKuiStandIn* kui, const std::string& entry) {
  return std::find(kui->log.begin(), kui->log.end(), entry) != kui->log.end();
}

// The cast gives a signed int, which compares with the plain literals in the checks without a sign
// mismatch. Use it where "once" must be told apart from "at least once".
int Count(const TCKuiStandIn* kui, const std::string& entry) {
  return static_cast<int>(std::count(kui->log.begin(), kui->log.end(), entry));
}

using DialJobTest = QueueTest;

TEST_F(DialJobTest, ANewJobIsADialJobWaitingNowOnTheSingleScheduler) {
  // Taken before the job is made. The two equality checks on times hold because the clock gives
  // the same second here and inside NewJob.
  TTime now;
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  EXPECT_EQ(job->IsA(), 11);
  EXPECT_EQ(job->GetOwner(), kui->rota);
  EXPECT_EQ(job->GetState(), TC_Job::Waiting);
  EXPECT_EQ(job->GetNextTime(), now);
  EXPECT_EQ(job->GetSavedTime(), now);
  EXPECT_EQ(job->GetDialState(), 0);
  EXPECT_EQ(job->GetDialogsAllowed(), 1);
  EXPECT_EQ(job->GetKuiWindow(), kui);
  EXPECT_EQ(ZorbLinesOf("DialJob Output"), (std::vector<std::string>{"DialJob created"}));
  EXPECT_EQ(LiveDialJobs(), 1);
  // The job was neither started nor filed, so no queue or line refers to it and the test deletes
  // it itself.
  InKui([&] { delete job; });
  EXPECT_EQ(LiveDialJobs(), 0);
}

TEST_F(DialJobTest, AStartOnAFreeLineDialsAtOnceAndFilesNothing) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] { job->Start(); });
  // Comparing the complete log also proves the order, alloc before dial, and that Start asked the
  // controller for nothing else.
  EXPECT_EQ(kui->log, (std::vector<std::string>{"alloc", "dial 0 030-1234567"}));
  EXPECT_EQ(kui->line->GetCurrentDialJob(), job);
  // The scheduler is the job's owner from the start, but a dialling job sits in none of its
  // queues. It gets a queue only when it is filed to wait.
  EXPECT_EQ(job->GetOwnerQ(), nullptr);
  auto lines = ZorbLinesOf("DialJob Output");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "NotifyJobPosted()"), lines.end());
}

// Every way the line is not free makes the job wait 10 seconds in the queue.
struct NotFreeCase {
  const char* name;
  // Brings the line into one kind of "not free". It gets both the fixture and the controller
  // because some cases go through line states and others set the controller or the line proxy
  // directly.
  std::function<void(QueueTest&, TCKuiStandIn&)> hold;
};

TEST_F(DialJobTest, AStartOnALineThatIsNotFreeFilesTheJobTenSecondsLater) {
  const NotFreeCase cases[] = {
      {"voice mail holds the line", [](QueueTest&, TCKuiStandIn& k) { k.rhxReply = 1; }},
      {"a caller holds the line", [](QueueTest& t, TCKuiStandIn&) { t.PutState(LS_CALL); }},
      {"a notification dialog is open", [](QueueTest&, TCKuiStandIn& k) { k.line->Suspend(); }},
      {"another job holds the line",
       [](QueueTest& t, TCKuiStandIn& k) {
         TC_DialJob* other = t.NewJob("Other", "40", "555");
         // Starting the other job on the free line makes it the current dial job. It stays there
         // until the clean-up at the end of the loop deletes it.
         t.InKui([&] { other->Start(); });
         // A failed ASSERT leaves just this lambda, not the test, so the loop would go on with the
         // case.
         ASSERT_EQ(k.line->GetCurrentDialJob(), other);
       }},
  };
  for (const NotFreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.hold(*this, *kui);
    // Drops what taking the line has logged, such as the other job's alloc and dial, so the log
    // shows this job's Start alone.
    kui->log.clear();
    TC_DialJob* job = NewJob("Anna", "30", "1234567");
    InKui([&] { job->Start(); });
    EXPECT_FALSE(Logged(kui, "dial 0 030-1234567"));
    EXPECT_TRUE(kui->rota->GetWaitingQ()->HasMember(job));
    EXPECT_EQ(DueIn(job), 10);
    EXPECT_NE(kui->line->GetCurrentDialJob(), job);
    // Back to a free line for the next case.
    InKui([&] {
      // The job was filed by Start, so it is taken out of its queue before it is deleted.
      // Otherwise the queue would be left with a pointer to a deleted job.
      job->RemoveFromOwner();
      delete job;
      // Just the fourth case leaves a job on the line; in the others this is null. Deleting that
      // job also releases the line.
      if (TC_DialJob* other = kui->line->GetCurrentDialJob()) delete other;
    });
    // The resets run after every case, whichever one it was: 2 is the reply under which the line
    // counts as free, Resume undoes the suspended proxy, and the hook-on state ends the caller's
    // call.
    kui->rhxReply = 2;
    while (kui->line->IsSuspended()) kui->line->Resume();
    PutState(LS_HOOKON);
  }
}

// One dial job's life: the states the controller reports after the job
// dialled, the dialog the user sees (answered with "Remind later"), and where
// the job ends up.
struct LifeCase {
  const char* name;
  // Switched on before Start, so the whole call runs under power dial.
  bool powerDial;
  // Line state and its detail, in the order reported. The last entry is the event under test, so
  // the list must not be empty; the entries before it only lead the job there.
  std::vector<std::pair<TE_LineStates, int>> states;
  // In these cases the job is at 1 after LS_DIALING, at 2 after LS_DIALINGFINISHED and at 5 once
  // the other side has answered.
  INT16 dialStateBeforeLast;
  const char* message;  // "" when no dialog is shown
  // Counted after the last state. In the table it rises to 1 for a power dial call that was not
  // answered and stays 0 for the rest.
  INT16 attempts;
  long dueIn;  // seconds from now to the job's next time
};

// The detail of LS_BUSY picks the text: 1, 2 and 3 have their own, while 0 and 7 both give "Busy
// detected!". After an answer the same state means the other side hung up. Without power dial,
// "Remind later" puts the job 600 seconds ahead. Under power dial it is 5 seconds, and a plain
// busy or too many rings files the job without a dialog.
const LifeCase kLives[] = {
    {"busy", false, {{LS_DIALING, 0}, {LS_DIALINGFINISHED, 0}, {LS_BUSY, 0}}, 2, "Busy detected!", 0, 600},
    {"busy: no connection", false, {{LS_DIALING, 0}, {LS_DIALINGFINISHED, 0}, {LS_BUSY, 1}}, 2, "No connection possible!", 0, 600},
    {"busy: no line", false, {{LS_DIALING, 0}, {LS_DIALINGFINISHED, 0}, {LS_BUSY, 2}}, 2, "No line connected!", 0, 600},
    {"busy: no answer", false, {{LS_DIALING, 0}, {LS_DIALINGFINISHED, 0}, {LS_BUSY, 3}}, 2, "No answer!", 0, 600},
    {"busy: detail 7", false, {{LS_DIALING, 0}, {LS_DIALINGFINISHED, 0}, {LS_BUSY, 7}}, 2, "Busy detected!", 0, 600},
    {"too many rings", false, {{LS_DIALING, 0}, {LS_DIALINGFINISHED, 0}, {LS_RINGING, 0}, {LS_RINGING, 0}, {LS_TOOMANYRINGS, 0}}, 2, "Too many rings detected !", 0, 600},
    {"answered, then hung up here", false, {{LS_DIALING, 0}, {LS_DIALINGFINISHED, 0}, {LS_SPEAKERDETECTED, 0}, {LS_HOOKON, 0}}, 5, "You hung up!", 0, 600},
    {"answered, then the other side hangs up", false, {{LS_DIALING, 0}, {LS_DIALINGFINISHED, 0}, {LS_SPEAKERDETECTED, 0}, {LS_BUSY, 0}}, 5, "Other side hung up", 0, 600},
    {"hung up while dialing", false, {{LS_DIALING, 0}, {LS_HOOKON, 0}}, 1, "You hung up!", 0, 600},
    {"power dial: busy", true, {{LS_DIALING, 0}, {LS_DIALINGFINISHED, 0}, {LS_BUSY, 0}}, 2, "", 1, 5},
    {"power dial: no answer", true, {{LS_DIALING, 0}, {LS_DIALINGFINISHED, 0}, {LS_BUSY, 3}}, 2, "No answer!", 1, 5},
    {"power dial: too many rings", true, {{LS_DIALING, 0}, {LS_DIALINGFINISHED, 0}, {LS_TOOMANYRINGS, 0}}, 2, "", 1, 5},
    {"power dial: answered, other side hangs up", true, {{LS_DIALING, 0}, {LS_DIALINGFINISHED, 0}, {LS_SPEAKERDETECTED, 0}, {LS_BUSY, 0}}, 5, "Other side hung up", 0, 5},
    {"power dial: hung up while dialing", true, {{LS_DIALING, 0}, {LS_HOOKON, 0}}, 1, "You hung up!", 1, 5},
};

TEST_F(DialJobTest, ADialJobsLifeFromTheLineStatesToItsNextTime) {
  for (const LifeCase& c : kLives) {
    SCOPED_TRACE(c.name);
    TC_DialJob* job = NewJob("Anna", "30", "1234567", "call back");
    InKui([&] {
      if (c.powerDial) job->EnablePowerDial(1);
      job->Start();
    });
    // The rest of a case makes sense only if the job dialled at once, which needs the line left
    // free by the case before.
    ASSERT_EQ(kui->line->GetCurrentDialJob(), job);
    // Sends every state but the last. Writing i + 1 < size avoids size() - 1, which would wrap
    // round on an empty list. For "busy" it sends LS_DIALING and LS_DIALINGFINISHED and leaves
    // LS_BUSY for the step below.
    for (std::size_t i = 0; i + 1 < c.states.size(); ++i) PutState(c.states[i].first, c.states[i].second);
    EXPECT_EQ(job->GetDialState(), c.dialStateBeforeLast);
    // The release and handset entries checked below must come from the reaction to the last state,
    // not from the start of the call.
    kui->log.clear();
    PutState(c.states.back().first, c.states.back().second);
    // The job is back at 0 while its dialog is still open, before the user has answered.
    EXPECT_EQ(job->GetDialState(), 0);
    if (*c.message) {
      ASSERT_EQ(OpenNotifications(), 1);
      // Read before the button is pressed, because the answer closes the window the texts come
      // from.
      const TShownDialog shown = Shown();
      EXPECT_EQ(shown.message, c.message);
      EXPECT_EQ(shown.caption, c.powerDial ? "Powerdial Notification" : "Dial Notification");
      EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Redial &now", "&Postpone...", "&Forget it", "&Remind later"}));
      EXPECT_EQ(shown.labels, (std::vector<std::string>{"Name", "At", "Comment"}));
      EXPECT_EQ(shown.name, "Anna");
      EXPECT_EQ(shown.dialString, "0 030-1234567");
      EXPECT_EQ(shown.remark, "call back");
      // The answer files the job. In the cases without a dialog the job reaches the waiting queue
      // with no press, and the checks below are the same for both.
      Press(D::IDC_REMINDLATER);
    }
    EXPECT_EQ(Notification(), 0);
    EXPECT_EQ(job->GetAttempts(), c.attempts);
    EXPECT_EQ(job->GetState(), TC_Job::Waiting);
    EXPECT_TRUE(kui->rota->GetWaitingQ()->HasMember(job));
    EXPECT_EQ(DueIn(job), c.dueIn);
    EXPECT_EQ(kui->line->GetCurrentDialJob(), nullptr);
    EXPECT_TRUE(Logged(kui, "release"));
    EXPECT_EQ(kui->line->IsSuspended(), 0);
    // A dialog that was built disables the handset and enables it again, shown or not.
    EXPECT_EQ(Count(kui, "handset off"), 1);
    EXPECT_EQ(Count(kui, "handset on"), 1);
    InKui([&] {
      job->RemoveFromOwner();
      delete job;
    });
  }
}

TEST_F(DialJobTest, AnsweredCallsAreLoggedAndARefusedLogGoesBackToDialingFinished) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] { job->Start(); });
  PutState(LS_DIALING);
  PutState(LS_DIALINGFINISHED);
  PutState(LS_SPEAKERDETECTED);
  EXPECT_EQ(job->GetDialState(), 5);
  EXPECT_EQ(job->IsConnected(), 1);
  // The call is logged on the way from state 2 to 5, that is, when the answer is first noticed.
  EXPECT_EQ(Count(kui, "logcall"), 1);
  // Answered again while connected: stays connected, no second log.
  PutState(LS_SPEAKERDETECTED);
  EXPECT_EQ(job->GetDialState(), 5);
  EXPECT_EQ(Count(kui, "logcall"), 1);

  TC_DialJob* refused = NewJob("Bert", "40", "555");
  // Makes the controller refuse the next call log. It can be set before the first call ends,
  // because that call has been logged already.
  kui->logCallReply = 2;
  PutState(LS_HOOKON);  // the first job's call ends; it is forgotten
  // Forgetting the first job deletes it and leaves the line free. Without this the second Start
  // would file its job for 10 seconds later instead of dialling.
  Press(D::IDC_FORGET);
  InKui([&] { refused->Start(); });
  PutState(LS_DIALING);
  PutState(LS_DIALINGFINISHED);
  PutState(LS_SPEAKERDETECTED);
  EXPECT_EQ(refused->GetDialState(), 2);
  // The refused log takes the dial state back to 2 but leaves the connected flag set, so the two
  // must not be taken for the same thing.
  EXPECT_EQ(refused->IsConnected(), 1);
}

TEST_F(DialJobTest, SpeakerDetectedWhileStillDialingChangesNothingButTraces) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] { job->Start(); });
  PutState(LS_DIALING);
  // Removes the trace lines from creating and starting the job, so the check at the end can
  // compare the complete trace.
  ZorbClearSink();
  PutState(LS_SPEAKERDETECTED);
  EXPECT_EQ(job->GetDialState(), 1);
  EXPECT_EQ(job->IsConnected(), 0);
  EXPECT_FALSE(Logged(kui, "logcall"));
  // The job moves from 1 to 1, which the trace reports as a successful transition although nothing
  // changes.
  EXPECT_EQ(ZorbLinesOf("DialJob Output"), (std::vector<std::string>{"NotifySpeakerDetected:Transition(1->1) succesful"}));
}

TEST_F(DialJobTest, TransitionsAreForcedTakenOrRefusedWithTheirFallback) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  ZorbClearSink();
  InKui([&] {
    // The arguments are the state the job must be in, the state to go to, the fallback and a tag
    // for the trace. The job is at 0 as required, so it moves to 1 and the call returns 1.
    EXPECT_EQ(job->DjTransition(0, 1, -1, "go"), 1);
    EXPECT_EQ(job->GetDialState(), 1);
    // The job is at 1, not 2, so the step is refused. A fallback of -1 means it stays where it is.
    EXPECT_EQ(job->DjTransition(2, 5, -1, "skip"), 0);
    EXPECT_EQ(job->GetDialState(), 1);
    // Refused again, but the fallback 0 is applied: the state changes from 1 to 0 and the answer
    // is still 0. A return of 0 therefore does not mean that the state was kept.
    EXPECT_EQ(job->DjTransition(2, 0, 0, "back"), 0);
    EXPECT_EQ(job->GetDialState(), 0);
    // With -1 as the required state the current one is not checked, and the job goes straight from
    // 0 to 5.
    EXPECT_EQ(job->DjTransition(-1, 5, -1, "force"), 1);
    EXPECT_EQ(job->GetDialState(), 5);
  });
  auto sink = ZorbSinkLines();
  std::vector<std::pair<std::string, std::string>> lines;
  for (auto& l : sink)
    if (l.box == "DialJob Output") lines.emplace_back(l.text, l.more);
  // For a refused step the text names the state that was asked for, and the second part names the
  // real one and the fallback, as in 2->0 against 1->0. A forced step shows the real state, 0,
  // instead of -1.
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::string>>{
                       {"go:Transition(0->1) succesful", ""},
                       {"skip:Transition(2->5) unsuccesful", "Transtion(1->-1) Done"},
                       {"back:Transition(2->0) unsuccesful", "Transtion(1->0) Done"},
                       {"force:Transition(0->5) forced", ""}}));
  InKui([&] { delete job; });
}

TEST_F(DialJobTest, AReleaseThatPutsTheLineOnHookShowsNoSecondDialog) {
  // The release made during the busy reaction now reports the line on hook. That nested report
  // must not add a "You hung up!" dialog to the one for the busy line.
  kui->hookOnAtRelease = true;
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] { job->Start(); });
  PutState(LS_DIALING);
  PutState(LS_DIALINGFINISHED);
  PutState(LS_BUSY);
  ASSERT_EQ(OpenNotifications(), 1);
  EXPECT_EQ(Shown().message, "Busy detected!");
  Press(D::IDC_REMINDLATER);
  EXPECT_EQ(Notification(), 0);
  // Dialogs are allowed again, as on a new job, once the reaction is over.
  EXPECT_EQ(job->GetDialogsAllowed(), 1);
}

TEST_F(DialJobTest, TheQueueListLineShowsStateDateTimeNumberNameAttemptsAndRemark) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567", "about the offer");
  job->SetNextTime(TTime(TDate(5, 3, 2026), 9, 7, 3));
  // The year is printed as years since 1900, so 2026 gives 126 and 1996, further down, gives 96.
  // The leading mark is * for a waiting job, S for a suspended one, and ! when power dial is on.
  EXPECT_EQ(job->AsString(), "* 126/03/05 09:07:03 0 030-1234567  Anna  about the offer  ");
  job->SetNextTime(TTime(TDate(31, 12, 1996), 23, 59, 58));
  InKui([&] { job->Suspend(); });
  EXPECT_EQ(job->AsString(), "S 96/12/31 23:59:58 0 030-1234567  Anna  about the offer  ");
  InKui([&] {
    job->Resume();
    job->EnablePowerDial(1);
    job->SetAttempts(2);
    job->SetNextTime(TTime(TDate(5, 3, 2026), 9, 7, 3));
  });
  // The attempts stand in brackets directly before the remark. Under power dial the state takes
  // two characters, "! " here and "!-" when suspended, hence the second space.
  EXPECT_EQ(job->AsString(), "!  126/03/05 09:07:03 0 030-1234567  Anna  (2)about the offer  ");
  InKui([&] { job->Suspend(); });
  EXPECT_EQ(job->GetStateString(), "!-");
  // A long remark is cut: the line holds at most 299 characters.
  job->Remark = std::string(299, 'r');
  EXPECT_EQ(job->AsString().size(), 299u);
  InKui([&] {
    job->RemoveFromOwner();
    delete job;
  });
}

TEST_F(DialJobTest, WithoutALineProxyStartSaysSoAndQueuesTheJob) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] {
    // Takes the line proxy away for the Start alone. A new one is in place before this step ends,
    // so nothing that runs later finds it missing.
    kui->line.reset();
    job->Start();
    kui->line = std::make_unique<TC_Line>(kui);
  });
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "Line is not available");
  EXPECT_EQ(desk.Boxes()[0].caption, "Sorry");
  EXPECT_TRUE(kui->rota->GetWaitingQ()->HasMember(job));
  // A missing proxy is handled like a line that is taken: the same 10 seconds in the waiting
  // queue.
  EXPECT_EQ(DueIn(job), 10);
}

TEST_F(DialJobTest, TheDestructorReleasesTheLineItHolds) {
  TC_DialJob* job = NewJob("Anna", "30", "1234567");
  InKui([&] { job->Start(); });
  // Drops the alloc and dial entries of the start, which leaves the destructor's release as the
  // single entry to compare.
  kui->log.clear();
  InKui([&] { delete job; });
  EXPECT_EQ(kui->log, (std::vector<std::string>{"release"}));
  EXPECT_EQ(kui->line->GetCurrentDialJob(), nullptr);
  // Also when the controller fails the release: the proxy never keeps a deleted job.
  TC_DialJob* second = NewJob("Bert", "40", "555");
  InKui([&] { second->Start(); });
  kui->releaseReply = 0;
  InKui([&] { delete second; });
  EXPECT_EQ(kui->line->GetCurrentDialJob(), nullptr);
}

}  // namespace
