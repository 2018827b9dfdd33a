// The scheduler on the virtual clock: due jobs run on the one-second tick, suspension, the in-tick guard under a modal box, iteration.
#include "jobs/tests/jobstest.h"

using namespace jobs_test;

namespace {

// Drives the scheduler with desk.Advance, where 1000 ms bring one tick, and reads the outcome from
// the queues, Log and the scheduler's trace. Tests file jobs with NewJob, whose due time counts
// from now, and script a job's step through code and onProcess. A job that finishes is deleted by
// the scheduler within a tick, so its pointer must not be used after that tick; tests look at Log
// instead. InfoLines counts the trace entries that begin with "RotamagerState at ", which come at
// ticks 3, 13 and 23, so the expected counts depend on how many timer messages went before.
int InfoLines() {
  auto lines = SchedulerTrace();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("RotamagerState at ", 0) == 0;
  }));
}

using RotamagerTest = SchedulerTest;

TEST_F(RotamagerTest, TheSchedulerIsAHiddenChildWithTimer123AndTheSingleInstance) {
  EXPECT_EQ(GetRotamager(), rota);
  EXPECT_TRUE(IsWindow(rota->GetHandle()));
  EXPECT_EQ(GetParent(rota->GetHandle()), kuiWindow);
  EXPECT_FALSE(IsWindowVisible(rota->GetHandle()));
  char title[32];
  GetWindowText(rota->GetHandle(), title, sizeof title);
  EXPECT_STREQ(title, "Rotamager");
  auto lines = SchedulerTrace();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Rotamager Created"), lines.end());
}

TEST_F(RotamagerTest, AJobWaitsUntilItsTimeThenRunsOnTheTickAndFinishes) {
  TCTestJob* job = NewJob("a", 3);
  // Code 1 means the job is done, so the scheduler finishes and deletes it. The pointer is dead
  // after the third second, and the checks below read only the log and the queues.
  job->code = 1;
  desk.Advance(2000);
  EXPECT_EQ(job->processed, 0);
  EXPECT_TRUE(rota->GetWaitingQ()->HasMember(job));
  desk.Advance(1000);
  // Processed once, finished and deleted at the end of the same tick.
  EXPECT_EQ(Log(), (std::vector<std::string>{"process a", "deleted a"}));
  EXPECT_TRUE(rota->GetFinishedQ()->IsEmpty());
  EXPECT_TRUE(rota->GetRunningQ()->IsEmpty());
}

struct ProcessCase {
  INT16 code;
  INT16 stateAfter;
  int processedAfterThreeTicks;
};

TEST_F(RotamagerTest, TheResultOfProcessDecidesWhereTheJobGoes) {
  const ProcessCase cases[] = {
      {2, TC_Job::Waiting, 3},   // back to waiting, due again at once
      {3, TC_Job::Running, 3},   // stays running, processed every tick
      {4, TC_Job::Running, 3},
      {0, TC_Job::Running, 3},
  };
  for (const ProcessCase& c : cases) {
    SCOPED_TRACE(c.code);
    // Due after one second and advanced by three, the job is due at ticks 1, 2 and 3, which gives
    // the three calls each case expects. Code 2 leaves the due time as it was, so the waiting job
    // is picked up again at each tick.
    TCTestJob* job = NewJob("job", 1);
    job->code = c.code;
    desk.Advance(3000);
    EXPECT_EQ(job->processed, c.processedAfterThreeTicks);
    EXPECT_EQ(job->GetState(), c.stateAfter);
    EXPECT_TRUE(rota->QueueOf(c.stateAfter)->HasMember(job));
    // None of these codes finishes the job, so the test takes it out of its queue and deletes it;
    // otherwise it would still be processed during the next case.
    job->RemoveFromOwner();
    delete job;
  }
}

TEST_F(RotamagerTest, TwoJobsDueInOneTickBothRunTheLaterFirst) {
  TCTestJob* early = NewJob("early", 0);
  TCTestJob* later = NewJob("later", 1);
  early->code = later->code = 1;
  desk.Advance(1000);
  // Both jobs are due by the first tick. Processing goes from the later time to the earlier, while
  // the finished jobs are deleted in the opposite order, the earlier first.
  EXPECT_EQ(Log(), (std::vector<std::string>{"process later", "process early", "deleted early", "deleted later"}));
}

TEST_F(RotamagerTest, WhileSuspendedNothingRunsNorIsDeletedButTheInfoLineStillComes) {
  // Clears the trace so that only lines written from here on are counted.
  ZorbClearSink();
  TCTestJob* due = NewJob("due", 0);
  TCTestJob* done = NewJob("done", 100);
  done->Run();
  done->Finish();
  rota->Suspend();
  rota->Suspend();
  // Suspension is counted: two Suspend calls and one Resume leave 1, so the scheduler is still
  // held.
  rota->Resume();
  EXPECT_EQ(rota->IsSuspended(), 1);
  desk.Advance(23000);
  EXPECT_EQ(due->processed, 0);
  EXPECT_TRUE(rota->GetWaitingQ()->HasMember(due));
  EXPECT_TRUE(rota->GetFinishedQ()->HasMember(done));
  EXPECT_EQ(InfoLines(), 3);  // ticks 3, 13 and 23
  auto lines = SchedulerTrace();
  auto info = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.rfind("RotamagerState at ", 0) == 0; });
  ASSERT_NE(info, lines.end());
  EXPECT_NE(info->find("... - 01 Jobs Waiting\n00 Jobs Running\n00 Jobs Suspended\n01 Jobs Finished\nSuspended"),
            std::string::npos);
  rota->Resume();
  // One Resume more than was needed: the count stays at 0 and does not go negative, so ticks work
  // again.
  rota->Resume();
  EXPECT_EQ(rota->IsSuspended(), 0);
  desk.Advance(1000);
  EXPECT_EQ(due->processed, 1);
  // The finished job was due in 100 seconds but is gone after one tick, so deletion does not wait
  // for a job's time.
  EXPECT_TRUE(rota->GetFinishedQ()->IsEmpty());
  due->RemoveFromOwner();
  delete due;
}

TEST_F(RotamagerTest, ASuspendedJobSitsOutTheTicksUntilResumed) {
  TCTestJob* job = NewJob("held", 0);
  job->code = 1;
  ASSERT_EQ(job->Suspend(), 0);
  desk.Advance(5000);
  EXPECT_EQ(job->processed, 0);
  EXPECT_TRUE(rota->GetSuspendedQ()->HasMember(job));
  // The due time passed while the job was suspended, so the very next tick runs it.
  ASSERT_EQ(job->Resume(), 0);
  desk.Advance(1000);
  EXPECT_EQ(Log(), (std::vector<std::string>{"process held", "deleted held"}));
}

TEST_F(RotamagerTest, ATimerOfAnotherIdCountsForTheInfoLineButRunsNoJobs) {
  ZorbClearSink();
  TCTestJob* job = NewJob("due", 0);
  // Three messages with timer id 7 move the tick count to 3, which brings the info line, but only
  // the scheduler's own timer processes jobs.
  for (int i = 0; i < 3; ++i) PostMessage(rota->GetHandle(), WM_TIMER, 7, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(job->processed, 0);
  EXPECT_EQ(InfoLines(), 1);
  desk.Advance(1000);
  EXPECT_EQ(job->processed, 1);
  job->RemoveFromOwner();
  delete job;
}

// A job whose step shows a box and waits for the user: the timer keeps
// coming inside the box's loop, but no tick starts inside the tick.
TEST_F(RotamagerTest, AJobDueWhileAModalBoxRunsTicksOnceAfterItNeverInside) {
  // With 0 the box stays open until Answer is called below, which lets time pass inside its
  // message loop.
  desk.AnswerBoxesWith(0);
  ZorbClearSink();
  TCTestJob* asking = NewJob("asking", 1);
  asking->code = 2;
  asking->onProcess = [](TCTestJob& self) {
    if (self.processed == 1) MessageBox(0, "Do you want to Dial ?", "Test", MB_OK);
    // Runs once the box is closed and moves the job 100 seconds ahead. Without it, code 2 would
    // make the job due again at the next tick and its count would reach 2.
    self.SetNextTime(TTime() + 100);
  };
  TCTestJob* due = NewJob("due meanwhile", 2);
  due->code = 1;
  desk.Advance(1000);
  ASSERT_EQ(desk.OpenBoxes().size(), 1u);
  // These are ticks 2 to 11, all inside the box. The second job has been due since tick 2 and
  // still has to wait.
  desk.Advance(10000);
  EXPECT_EQ(asking->processed, 1);
  EXPECT_EQ(due->processed, 0);
  EXPECT_EQ(InfoLines(), 1);  // the timer kept counting: tick 3 came inside the box
  // Closing the box lets the interrupted tick end. Missed ticks are not made up, so the other job
  // runs at the next one.
  desk.Answer(desk.OpenBoxes()[0], IDOK);
  EXPECT_EQ(due->processed, 0);
  desk.Advance(1000);
  EXPECT_EQ(Log(), (std::vector<std::string>{"process asking", "process due meanwhile", "deleted due meanwhile"}));
  EXPECT_EQ(asking->processed, 1);
  EXPECT_TRUE(rota->GetWaitingQ()->HasMember(asking));
}

TEST_F(RotamagerTest, TheFourQueuesAreEachSortedByNextTime) {
  rota->Suspend();
  std::vector<TCTestJob*> jobs;
  const std::pair<const char*, INT16> plan[] = {
      {"w30", TC_Job::Waiting},   {"r20", TC_Job::Running}, {"s40", TC_Job::Suspended}, {"f10", TC_Job::Finished},
      {"w10", TC_Job::Waiting},   {"r50", TC_Job::Running}, {"s10", TC_Job::Suspended}, {"f30", TC_Job::Finished},
      {"w20", TC_Job::Waiting},   {"r10", TC_Job::Running}, {"s20", TC_Job::Suspended}, {"f20", TC_Job::Finished},
  };
  for (auto [name, state] : plan) {
    // The name is a letter followed by the seconds until the job is due: name + 1 skips the
    // letter, so "w30" gives 30.
    TCTestJob* job = NewJob(name, static_cast<std::uint32_t>(std::stoi(name + 1)));
    if (state == TC_Job::Running || state == TC_Job::Finished) job->Run();
    if (state == TC_Job::Finished) job->Finish();
    if (state == TC_Job::Suspended) job->Suspend();
  }
  EXPECT_EQ(NamesIn(*rota->GetWaitingQ()), (std::vector<std::string>{"w10", "w20", "w30"}));
  EXPECT_EQ(NamesIn(*rota->GetRunningQ()), (std::vector<std::string>{"r10", "r20", "r50"}));
  EXPECT_EQ(NamesIn(*rota->GetSuspendedQ()), (std::vector<std::string>{"s10", "s20", "s40"}));
  EXPECT_EQ(NamesIn(*rota->GetFinishedQ()), (std::vector<std::string>{"f10", "f20", "f30"}));
  // Of the running jobs due at 10, 20 and 50, the one with the earliest time is given.
  EXPECT_EQ(static_cast<TCTestJob*>(rota->GetRunningJob())->name, "r10");
  rota->Resume();
}

TEST_F(RotamagerTest, IterationGivesEveryJobByTimeQueuesInOrderAmongEquals) {
  rota->Suspend();
  // The four jobs at time 5 are filed in the reverse of the expected order, so the result cannot
  // come from the order of filing.
  TCTestJob* s = NewJob("suspended", 5);
  s->Suspend();
  TCTestJob* f = NewJob("finished", 5);
  f->Run();
  f->Finish();
  TCTestJob* r = NewJob("running", 5);
  r->Run();
  NewJob("waiting", 5);
  NewJob("first", 1);
  NewJob("last", 9);
  std::vector<std::string> seen;
  rota->IterAllStart();
  // Changes meanwhile do not change the list.
  NewJob("filed during", 0);
  while (TC_Job* job = rota->IterAllNext()) seen.push_back(static_cast<TCTestJob*>(job)->name);
  rota->IterAllStop();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "waiting", "running", "finished", "suspended", "last"}));
  EXPECT_EQ(rota->IterAllNext(), nullptr);
  rota->Resume();
}

TEST_F(RotamagerTest, DeletingTheSchedulerDeletesEveryJobInEveryQueue) {
  NewJob("w", 100);
  NewJob("s", 100)->Suspend();
  NewJob("r", 100)->Run();
  // The deletion runs inside the scheduler's task, which created its window.
  desk.RunInTask([&] { delete rota; });
  rota = nullptr;
  EXPECT_EQ(GetRotamager(), nullptr);
  std::vector<std::string> log = Log();
  // Sorted because the order in which the queues are emptied is not part of this check.
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"deleted r", "deleted s", "deleted w"}));
}

}  // namespace
