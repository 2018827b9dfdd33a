// The job file: every job saved in next-time order, loaded back into the queues of their states, damaged files kept and never shrunk.
#include "jobs/tests/jobstest.h"

#include <filesystem>
#include <memory>

using namespace jobs_test;
using telva::TestDesktop;

namespace {

// Checks how the job manager writes its jobs to a file and reads them back, using a manager
// without a parent window and files in the suite folder of a TestDesktop. A test fills the queues
// with Filed or puts a fixture in place as dial2.job with Install, calls Save or Load, then
// compares file bytes or the (state, seconds) pairs from Jobs. Replacing rota inside a test drops
// the jobs in memory, so what a later Load shows must have come from the file. TearDown destroys
// the manager while the desktop still exists.
class JobFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    rota = std::make_unique<TC_Rotamager>(nullptr);
  }
  void TearDown() override { rota.reset(); }

  // The time is set before AddToOwner, so the job is filed under its final time. A job starts out
  // waiting and reaches the other states through its own transitions; Finished takes two of them,
  // Run and then Finish. The manager deletes the jobs it holds, so tests don't delete the returned
  // pointer.
  TCTestJob* Filed(const std::string& name, std::uint32_t seconds, INT16 state) {
    auto* job = new TCTestJob(rota.get(), name);
    job->SetNextTime(TTime(seconds));
    job->AddToOwner();
    if (state == TC_Job::Running || state == TC_Job::Finished) job->Run();
    if (state == TC_Job::Finished) job->Finish();
    if (state == TC_Job::Suspended) job->Suspend();
    return job;
  }
  std::string InSuite(const std::string& name) const { return desk.SuiteDir() + "/" + name; }
  void Install(const std::string& fixture) {
    TestDesktop::WriteFile(InSuite("dial2.job"), TestDesktop::ReadFile(Fixture(fixture)));
  }
  // (state, seconds) of every job, in iteration order.
  std::vector<std::pair<INT16, std::uint32_t>> Jobs() {
    std::vector<std::pair<INT16, std::uint32_t>> jobs;
    rota->IterAllStart();
    while (TC_Job* job = rota->IterAllNext()) jobs.emplace_back(job->GetState(), job->GetNextTime().Seconds());
    rota->IterAllStop();
    return jobs;
  }

  TestDesktop desk;
  std::unique_ptr<TC_Rotamager> rota;
};

TEST_F(JobFileTest, SaveWritesEveryJobInNextTimeOrderAcrossTheFourQueues) {
  // The jobs are filed in an order unlike the expected one, and "w" and "s" share the time
  // 3900000100, so the file also shows how a tie between two queues is settled: waiting comes
  // before suspended.
  Filed("w", 3900000100, TC_Job::Waiting);
  Filed("s", 3900000100, TC_Job::Suspended);
  Filed("r", 3900000050, TC_Job::Running);
  Filed("f", 3900000000, TC_Job::Finished);
  EXPECT_EQ(rota->Save("dial2.job"), 0);
  EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job")), TestDesktop::ReadFile(Fixture("four-jobs-by-next-time.job")));
  // No .new file may remain beside the job file after a successful save.
  EXPECT_FALSE(TestDesktop::FileExists(InSuite("dial2.job.new")));
  EXPECT_EQ(rota->IsSuspended(), 0);
}

TEST_F(JobFileTest, LoadFilesEachJobInTheQueueOfItsSavedState) {
  Install("four-jobs-by-next-time.job");
  // The prototype lives on the stack and must stay out of the queues, because the manager deletes
  // the jobs it holds. Its CreateNew supplies a new object for a loaded job.
  TCTestJob prototype(rota.get(), "prototype");
  EXPECT_EQ(rota->Load("dial2.job", &prototype), 0);
  EXPECT_EQ(Jobs(), (std::vector<std::pair<INT16, std::uint32_t>>{{TC_Job::Finished, 3900000000},
                                                                  {TC_Job::Running, 3900000050},
                                                                  {TC_Job::Waiting, 3900000100},
                                                                  {TC_Job::Suspended, 3900000100}}));
  for (INT16 s = TC_Job::Waiting; s <= TC_Job::Finished; ++s) EXPECT_EQ(rota->QueueOf(s)->GetItemsInContainer(), 1u);
  EXPECT_EQ((*rota->GetRunningQ())[0]->GetState(), TC_Job::Running);
  EXPECT_FALSE(rota->GetWaitingQ()->HasMember(&prototype));
  EXPECT_FALSE(TestDesktop::FileExists(InSuite("dial2.job.bad")));
  EXPECT_EQ(rota->IsSuspended(), 0);
  // Saved again, the file is the same.
  EXPECT_EQ(rota->Save("dial2.job"), 0);
  EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job")), TestDesktop::ReadFile(Fixture("four-jobs-by-next-time.job")));
}

TEST_F(JobFileTest, AnEmptyFileLoadsNoJobAndAMissingOneAnswers1) {
  TestDesktop::WriteFile(InSuite("dial2.job"), "");
  TCTestJob prototype(rota.get(), "prototype");
  EXPECT_EQ(rota->Load("dial2.job", &prototype), 0);
  EXPECT_TRUE(Jobs().empty());
  // Answer 1 tells a missing file apart from an empty one, which loads as zero jobs and answers 0.
  EXPECT_EQ(rota->Load("nothere.job", &prototype), 1);
  EXPECT_TRUE(Jobs().empty());
  EXPECT_EQ(rota->IsSuspended(), 0);
}

struct DamagedCase {
  const char* fixture;
  INT16 answer;
};

TEST_F(JobFileTest, ADamagedFileKeepsTheJobsBeforeTheFaultAndIsKeptWhole) {
  const DamagedCase cases[] = {
      {"two-jobs-then-cut-record.job", TC_Job::LoadCutShort},
      {"two-jobs-then-garbage.job", TC_Job::LoadInvalid},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    // A new manager starts with empty queues, so the jobs of the previous case don't mix with
    // those loaded now.
    rota = std::make_unique<TC_Rotamager>(nullptr);
    Install(c.fixture);
    const std::string original = TestDesktop::ReadFile(Fixture(c.fixture));
    TCTestJob prototype(rota.get(), "prototype");
    EXPECT_EQ(rota->Load("dial2.job", &prototype), c.answer);
    EXPECT_EQ(Jobs(), (std::vector<std::pair<INT16, std::uint32_t>>{{TC_Job::Waiting, 3900000010},
                                                                    {TC_Job::Suspended, 3900000020}}));
    EXPECT_EQ(rota->IsSuspended(), 0);
    // The whole file is kept beside itself before anything can shrink it.
    EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job.bad")), original);
    EXPECT_EQ(rota->Save("dial2.job"), 0);
    // The two jobs before the fault take up the first 12 bytes of the fixture, and saving them
    // again must give exactly those bytes without the damaged tail.
    EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job")), original.substr(0, 12));
    EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job.bad")), original);
    // Without this the next case would find dial2.job.bad taken, and its copy would go to
    // dial2.job.bad2 instead.
    std::remove(InSuite("dial2.job.bad").c_str());
  }
}

TEST_F(JobFileTest, ASecondDamagedFileDoesNotReplaceTheFirstKeptCopy) {
  TCTestJob prototype(rota.get(), "prototype");
  Install("two-jobs-then-cut-record.job");
  rota->Load("dial2.job", &prototype);
  rota = std::make_unique<TC_Rotamager>(nullptr);
  // This overwrites dial2.job but leaves dial2.job.bad from the first load, so the second copy has
  // to find another name.
  Install("two-jobs-then-garbage.job");
  TCTestJob again(rota.get(), "prototype");
  rota->Load("dial2.job", &again);
  EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job.bad")),
            TestDesktop::ReadFile(Fixture("two-jobs-then-cut-record.job")));
  EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job.bad2")), TestDesktop::ReadFile(Fixture("two-jobs-then-garbage.job")));
}

TEST_F(JobFileTest, ADamagedFileThatCouldNotBeKeptAsideStillGetsTheJobsSaved) {
  Install("two-jobs-then-garbage.job");
  // A kept copy that cannot be written: its name leads into a folder that does not exist.
  std::filesystem::create_symlink(InSuite("no-such-folder/kept"), InSuite("dial2.job.bad"));
  TCTestJob prototype(rota.get(), "prototype");
  rota->Load("dial2.job", &prototype);
  // The time lies after both loaded jobs (3900000010 and 3900000020), so this one is expected
  // last.
  Filed("new", 3900000030, TC_Job::Waiting);
  EXPECT_EQ(rota->Save("dial2.job"), 0);
  rota = std::make_unique<TC_Rotamager>(nullptr);
  TCTestJob reloaded(rota.get(), "prototype");
  // Answer 0 shows that the save replaced the damaged file with a whole one, although no copy
  // could be kept.
  EXPECT_EQ(rota->Load("dial2.job", &reloaded), 0);
  EXPECT_EQ(Jobs(), (std::vector<std::pair<INT16, std::uint32_t>>{
                        {TC_Job::Waiting, 3900000010}, {TC_Job::Suspended, 3900000020}, {TC_Job::Waiting, 3900000030}}));
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(JobFileTest, AFailingSaveIsToldOnce) {
  Filed("good", 10, TC_Job::Waiting);
  EXPECT_EQ(rota->Save("nofolder/dial2.job"), 1);
  EXPECT_EQ(rota->Save("nofolder/dial2.job"), 1);
  // Both saves answer 1, yet one box is expected. The check is an ASSERT because the lines below
  // index the first box.
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].caption, "Dial jobs");
  EXPECT_NE(desk.Boxes()[0].text.find("could not be saved"), std::string::npos);
}

TEST_F(JobFileTest, AFailingSaveLeavesTheOldFileAsItWas) {
  Install("four-jobs-by-next-time.job");
  Filed("good", 10, TC_Job::Waiting);
  // The failing job sits between two good ones by time, so the save breaks off after "good" was
  // already handled. The old file must survive even then.
  Filed("bad", 20, TC_Job::Waiting)->failSave = true;
  Filed("after", 30, TC_Job::Waiting);
  EXPECT_EQ(rota->Save("dial2.job"), 1);
  EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job")), TestDesktop::ReadFile(Fixture("four-jobs-by-next-time.job")));
  EXPECT_FALSE(TestDesktop::FileExists(InSuite("dial2.job.new")));
  EXPECT_EQ(rota->IsSuspended(), 0);
  EXPECT_EQ(rota->Save("nofolder/dial2.job"), 1);
}

}  // namespace
