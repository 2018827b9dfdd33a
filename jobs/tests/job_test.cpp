// Jobs and job queues: transitions between the four queues, filing order, identity lookup, the description and the base record.
#include "jobs/tests/jobstest.h"

#include <cstdio>
#include <memory>

using namespace jobs_test;

namespace {

class JobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    rota = std::make_unique<TC_Rotamager>(nullptr);
  }
  // Ends the scheduler while the desktop still exists, and with it every job still in one of its
  // queues.
  void TearDown() override { rota.reset(); }

  // The scheduler owns the job while it is queued; a test that takes it out and does not file it
  // again must delete it.
  TCTestJob* Filed(const std::string& name, std::uint32_t seconds) {
    auto* job = new TCTestJob(rota.get(), name);
    // Set before filing, because the queue sorts by time only at insertion.
    job->SetNextTime(TTime(seconds));
    job->AddToOwner();
    return job;
  }

  telva::TestDesktop desk;
  std::unique_ptr<TC_Rotamager> rota;
};

TEST_F(JobTest, ANewJobWaitsFromNowAndSaysSoOnTheSchedulersChannel) {
  ZorbClearSink();
  TTime before;
  TCTestJob job(rota.get(), "a");
  EXPECT_EQ(job.GetState(), TC_Job::Waiting);
  EXPECT_EQ(job.GetNextTime(), before);
  EXPECT_EQ(job.GetOwnerQ(), nullptr);
  EXPECT_EQ(job.AsString(), "Job: State Waiting. OwnerQ: Does not exists. Rotamager: exists. Next=" +
                                before.AsString());
  auto lines = SchedulerTrace();
  // One line comes from Trace and one from BaseShowInfo, both in the base constructor.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Job Created:");
  EXPECT_EQ(lines[1], "Job-Info(" + before.AsString() + ") - " + job.AsString());
}

// For a refused operation the answer is 1 and the state afterwards equals the one before.
struct TransitionCase {
  const char* name;
  INT16 from;
  INT16 (TC_Job::*op)();
  INT16 answer;
  INT16 to;
};

// Each operation appears with every state it accepts and with at least one it refuses.
const TransitionCase kTransitions[] = {
    {"Wait from running", TC_Job::Running, &TC_Job::Wait, 0, TC_Job::Waiting},
    {"Wait from waiting", TC_Job::Waiting, &TC_Job::Wait, 1, TC_Job::Waiting},
    {"Run from waiting", TC_Job::Waiting, &TC_Job::Run, 0, TC_Job::Running},
    {"Run from suspended", TC_Job::Suspended, &TC_Job::Run, 1, TC_Job::Suspended},
    {"Finish from running", TC_Job::Running, &TC_Job::Finish, 0, TC_Job::Finished},
    {"Finish from waiting", TC_Job::Waiting, &TC_Job::Finish, 1, TC_Job::Waiting},
    {"Suspend from waiting", TC_Job::Waiting, &TC_Job::Suspend, 0, TC_Job::Suspended},
    {"Suspend from running", TC_Job::Running, &TC_Job::Suspend, 1, TC_Job::Running},
    {"Resume from suspended", TC_Job::Suspended, &TC_Job::Resume, 0, TC_Job::Waiting},
    {"Resume from waiting", TC_Job::Waiting, &TC_Job::Resume, 1, TC_Job::Waiting},
    {"End from waiting", TC_Job::Waiting, &TC_Job::End, 0, TC_Job::Finished},
    {"End from running", TC_Job::Running, &TC_Job::End, 0, TC_Job::Finished},
    {"End from suspended", TC_Job::Suspended, &TC_Job::End, 0, TC_Job::Finished},
    {"End from finished", TC_Job::Finished, &TC_Job::End, 1, TC_Job::Finished},
};

// Brings a filed waiting job into a state by allowed transitions.
void Bring(TC_Job& job, INT16 state) {
  // Finish accepts only a running job, so the way to Finished leads through Running. A target of
  // Waiting needs no step.
  if (state == TC_Job::Running || state == TC_Job::Finished) {
    ASSERT_EQ(job.Run(), 0);
  }
  if (state == TC_Job::Finished) {
    ASSERT_EQ(job.Finish(), 0);
  }
  if (state == TC_Job::Suspended) {
    ASSERT_EQ(job.Suspend(), 0);
  }
}

TEST_F(JobTest, TransitionsMoveTheJobToTheQueueOfItsNewStateOrChangeNothing) {
  // Jobs of earlier cases stay in the queues, so the checks ask for this job and not for queue
  // sizes.
  for (const TransitionCase& c : kTransitions) {
    SCOPED_TRACE(c.name);
    TCTestJob* job = Filed(c.name, 100);
    Bring(*job, c.from);
    // Read after filing and Bring, which cause changes of their own; only the tested operation may
    // add to it.
    int changes = job->changes;
    EXPECT_EQ(((*job).*c.op)(), c.answer);
    EXPECT_EQ(job->GetState(), c.to);
    EXPECT_EQ(job->GetOwnerQ(), rota->QueueOf(c.to));
    EXPECT_TRUE(rota->QueueOf(c.to)->HasMember(job));
    EXPECT_EQ(job->changes, changes + (c.answer == 0 ? 1 : 0));
    int places = 0;
    // HasMember adds 0 or 1 per queue. A sum of 2 would mean that the job was left behind in its
    // old queue.
    for (INT16 s = TC_Job::Waiting; s <= TC_Job::Finished; ++s) places += rota->QueueOf(s)->HasMember(job);
    EXPECT_EQ(places, 1);
  }
}

TEST_F(JobTest, AJobWithoutManagerChangesStateOnlyAndIsNotTold) {
  TCTestJob job(nullptr, "alone");
  EXPECT_EQ(job.GetOwner(), nullptr);
  // With no manager, Transition sets the state but skips MoveTo, the step that would call
  // StateChanged.
  EXPECT_EQ(job.Run(), 0);
  EXPECT_EQ(job.GetState(), TC_Job::Running);
  EXPECT_EQ(job.Finish(), 0);
  EXPECT_EQ(job.GetState(), TC_Job::Finished);
  EXPECT_EQ(job.GetOwnerQ(), nullptr);
  EXPECT_EQ(job.changes, 0);
  EXPECT_EQ(job.AddToOwner(), 1);
}

TEST_F(JobTest, FilingAJobTwiceLeavesOneEntryAndWritesBothRefusalTexts) {
  TCTestJob* job = Filed("twice", 100);
  // Cleared after the first filing, so that only the refusal is left to read.
  ZorbClearSink();
  job->InternalAddToOwner(rota->GetWaitingQ());
  EXPECT_EQ(rota->GetWaitingQ()->GetItemsInContainer(), 1u);
  auto sink = ZorbSinkLines();
  ASSERT_EQ(sink.size(), 1u);
  EXPECT_EQ(sink[0].text, "Job not Added to owner...");
  EXPECT_EQ(sink[0].more, "Job's already been inserted into Q");
}

TEST_F(JobTest, EqualTimesKeepFilingOrderAndAnEarlierTimeGoesFirst) {
  Filed("a", 100);
  Filed("b", 100);
  Filed("c", 100);
  Filed("early", 50);
  Filed("late", 200);
  Filed("d", 100);
  // "early" passes all the others to the front. "d" is filed after "late" but stops behind "c",
  // the last job with time 100.
  EXPECT_EQ(NamesIn(*rota->GetWaitingQ()), (std::vector<std::string>{"early", "a", "b", "c", "d", "late"}));
}

TEST_F(JobTest, RemovalFindsTheJobByIdentityAmongEqualTimesAndAfterATimeChange) {
  Filed("a", 100);
  TCTestJob* b = Filed("b", 100);
  Filed("c", 100);
  TCTestJob* moved = Filed("moved", 150);
  Filed("z", 300);
  // Three jobs share the time 100, so only a comparison of pointers can pick out the middle one.
  EXPECT_EQ(b->RemoveFromOwner(), 0);
  EXPECT_EQ(NamesIn(*rota->GetWaitingQ()), (std::vector<std::string>{"a", "c", "moved", "z"}));
  // Changed in place: the queue is out of order until the job is filed again.
  moved->SetNextTime(TTime(999));
  // The job now has time 999 but still stands before "z" with 300. The full scan finds it where a
  // search by time could miss it.
  EXPECT_EQ(moved->RemoveFromOwner(), 0);
  EXPECT_EQ(NamesIn(*rota->GetWaitingQ()), (std::vector<std::string>{"a", "c", "z"}));
  // Removal handed both jobs back without deleting them, so the test has to.
  delete b;
  delete moved;
}

TEST_F(JobTest, ARemovedJobStillNamesItsQueueAndCanBeFiledAgain) {
  TCTestJob* job = Filed("again", 100);
  EXPECT_EQ(job->RemoveFromOwner(), 0);
  EXPECT_FALSE(rota->GetWaitingQ()->HasMember(job));
  EXPECT_NE(job->AsString().find(". OwnerQ: exists. "), std::string::npos);
  EXPECT_EQ(job->AddToOwner(), 0);
  EXPECT_TRUE(rota->GetWaitingQ()->HasMember(job));
  TCTestJob never(rota.get(), "never");
  // This job was never filed, so its OwnerQ is null. The scheduler's Remove tells the two refusals
  // apart: 1 for no job, 2 for a job without a queue.
  EXPECT_EQ(never.RemoveFromOwner(), 1);
  EXPECT_EQ(rota->Remove(nullptr), 1);
  EXPECT_EQ(rota->Remove(&never), 2);
}

TEST_F(JobTest, EndOfARemovedJobFilesItAmongTheFinished) {
  TCTestJob* job = Filed("out", 100);
  job->RemoveFromOwner();
  // The kept OwnerQ lets MoveTo go ahead: detaching from the waiting queue finds nothing, then the
  // job is added to the finished queue.
  EXPECT_EQ(job->End(), 0);
  EXPECT_TRUE(rota->GetFinishedQ()->HasMember(job));
  EXPECT_TRUE(rota->GetWaitingQ()->IsEmpty());
}

TEST_F(JobTest, PostponeMovesTheTimeBothWaysAndStopsAtTheEndsOfTheRange) {
  TCTestJob job(rota.get());
  job.SetNextTime(TTime(1000));
  job.Postpone(-10);
  EXPECT_EQ(job.GetNextTime().Seconds(), 990u);
  // 990 - 2000 would be below zero and stops at 0.
  job.Postpone(-2000);
  EXPECT_EQ(job.GetNextTime().Seconds(), 0u);
  job.SetNextTime(TTime(0xFFFFFFFBu));
  // The sum would pass the largest 32-bit value by 6 and stays at that value instead of wrapping
  // to a small time.
  job.Postpone(10);
  EXPECT_EQ(job.GetNextTime().Seconds(), 0xFFFFFFFFu);
}

TEST_F(JobTest, SetNextDateKeepsTheTimeOfDay) {
  TCTestJob job(rota.get());
  job.SetNextTime(TTime(TDate(5, 3, 2026), 9, 7, 3));
  job.SetNextDate(TDate(24, 12, 2027));
  EXPECT_EQ(job.GetNextTime(), TTime(TDate(24, 12, 2027), 9, 7, 3));
  EXPECT_EQ(job.GetNextDate(), TDate(24, 12, 2027));
}

struct FileCloser {
  // No null check is needed: unique_ptr does not call its deleter for a null pointer.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File WithBytes(const std::string& bytes) {
  File f(std::tmpfile());
  std::fwrite(bytes.data(), 1, bytes.size(), f.get());
  // Back to the first byte, so that Load reads what was just written; a stream also needs a
  // reposition or flush between writing and reading.
  std::rewind(f.get());
  return f;
}

TEST_F(JobTest, TheBaseRecordIsTheStateAndTheSecondsLittleEndian) {
  TCTestJob job(rota.get());
  job.SetNextTime(TTime(0x01020304u));
  // The job was never filed, so the transition changes its state but puts it in no queue. The
  // scheduler therefore never deletes this local object.
  Bring(job, TC_Job::Suspended);
  File f(std::tmpfile());
  EXPECT_EQ(job.Save(f.get()), 0);
  std::rewind(f.get());
  unsigned char bytes[8];
  // Asks for 8 bytes and must get 6, which shows that nothing follows the record.
  ASSERT_EQ(std::fread(bytes, 1, sizeof bytes, f.get()), 6u);
  // State 3 gives 03 00, and the time 0x01020304 follows with its lowest byte first.
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 6),
            (std::vector<unsigned char>{0x03, 0x00, 0x04, 0x03, 0x02, 0x01}));
}

struct RecordCase {
  const char* name;
  // Built with an explicit length in the cases below, because the records contain zero bytes that
  // would end a plain C string.
  std::string bytes;
  INT16 answer;
  INT16 state;
  std::uint32_t seconds;
};

TEST_F(JobTest, LoadingABaseRecordAnswersWhatItFound) {
  const RecordCase cases[] = {
      {"running", std::string("\x02\x00\x10\x00\x00\x00", 6), TC_Job::LoadOk, TC_Job::Running, 16},
      {"finished", std::string("\x04\x00\xff\xff\xff\xff", 6), TC_Job::LoadOk, TC_Job::Finished, 0xFFFFFFFFu},
      {"cut in the time", std::string("\x02\x00\x10\x00", 4), TC_Job::LoadCutShort, TC_Job::Waiting, 7},
      {"cut in the state", std::string("\x02", 1), TC_Job::LoadCutShort, TC_Job::Waiting, 7},
      {"state 5", std::string("\x05\x00\x10\x00\x00\x00", 6), TC_Job::LoadInvalid, TC_Job::Waiting, 7},
      {"state 0", std::string("\x00\x00\x10\x00\x00\x00", 6), TC_Job::LoadInvalid, TC_Job::Waiting, 7},
      {"state -1", std::string("\xff\xff\x10\x00\x00\x00", 6), TC_Job::LoadInvalid, TC_Job::Waiting, 7},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCTestJob job(rota.get());
    // A time that none of the records holds. The failing cases expect 7 and Waiting again, so a
    // half-read or refused record must leave the job unchanged.
    job.SetNextTime(TTime(7));
    File f = WithBytes(c.bytes);
    EXPECT_EQ(job.Load(f.get()), c.answer);
    EXPECT_EQ(job.GetState(), c.state);
    EXPECT_EQ(job.GetNextTime().Seconds(), c.seconds);
  }
}

}  // namespace
