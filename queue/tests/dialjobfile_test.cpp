// The dial queue file: dial jobs saved and loaded field by field against fixtures, and damaged files that lose nothing.
#include "queue/tests/queuetest.h"

using namespace queue_test;
using telva::TestDesktop;

namespace {

// The stored fields of one job as plain values, so whole queues can be compared with one ==.
// Jobs() fills it by position, so the order of the fields here must match the order there.
struct Loaded {
  INT16 state;
  // Seconds as an unsigned 32-bit number. The times used here, around 3976000000, do not fit a
  // signed one, which ends at 2147483647.
  std::uint32_t next;
  std::string name, country, area, number;
  INT16 internal;
  std::string remark;
  std::uint32_t saved;
  INT16 powerDial;
  bool operator==(const Loaded&) const = default;
};

// Lets the test library print a differing job field by field. It must stay in the same namespace
// as Loaded to be found.
std::ostream& operator<<(std::ostream& os, const Loaded& l) {
  return os << "{" << l.state << " " << l.next << " " << l.name << " " << l.country << "-" << l.area << "-" << l.number
            << " int " << l.internal << " '" << l.remark << "' saved " << l.saved << " pd " << l.powerDial << "}";
}

// The three jobs have rising next times, ending in 100, 105 and 200, which is the order they have
// in the file. Anna is the plain case: waiting, with a remark, power dial off.
const Loaded kAnna{1, 3976000100, "Anna", "49", "30", "1234567", 0, "call back", 3975000000, 0};
// Covers an empty remark and power dial switched on, with a saved time that differs from the next
// time.
const Loaded kBert{1, 3976000105, "Bert", "49", "40", "555", 0, "", 3976086400, 1};
// Covers state 3, a suspended job, and an internal number without country or area code.
const Loaded kEmpfang{3, 3976000200, "Empfang", "", "", "21", 1, "Zimmer 3", 3976000200, 0};

class DialJobFileTest : public QueueTest {
 public:
  std::string InSuite(const std::string& name) const { return desk.SuiteDir() + "/" + name; }
  void Install(const std::string& fixture) {
    // Copies the fixture under the queue file's name, so loading and saving work on the copy and
    // the fixture stays as it is.
    TestDesktop::WriteFile(InSuite("dial2.job"), TestDesktop::ReadFile(Fixture(fixture)));
  }
  INT16 LoadQueue() {
    INT16 result = -1;
    InKui([&] {
      // Load takes a dial job as its model for the records. The model lives only for this call, so
      // it is not among the live jobs counted afterwards.
      TC_DialJob prototype(kui);
      result = kui->rota->Load("dial2.job", &prototype);
    });
    return result;
  }
  INT16 SaveQueue() {
    INT16 result = -1;
    InKui([&] { result = kui->rota->Save("dial2.job"); });
    return result;
  }
  std::vector<Loaded> Jobs() {
    std::vector<Loaded> jobs;
    TC_Rotamager* rota = kui->rota;
    rota->IterAllStart();
    // Runs over waiting and suspended jobs alike, up to the null at the end. IterAllStart and
    // IterAllStop must enclose the loop.
    while (TC_Job* job = rota->IterAllNext()) {
      // An unchecked cast, right because these tests put nothing but dial jobs into the scheduler.
      auto* d = static_cast<TC_DialJob*>(job);
      // The dial state, the attempts and the connected flag are not part of Loaded, so they are
      // checked here: a queued job has them at zero.
      EXPECT_EQ(d->GetDialState(), 0);
      EXPECT_EQ(d->GetAttempts(), 0);
      EXPECT_EQ(d->IsConnected(), 0);
      jobs.push_back(Loaded{d->GetState(), d->GetNextTime().Seconds(), d->Number.Name, d->Number.CountryCode,
                            d->Number.AreaCode, d->Number.Number, d->Number.Internal, d->Remark,
                            d->GetSavedTime().Seconds(), d->GetPowerDialFlag()});
    }
    rota->IterAllStop();
    return jobs;
  }
  // A job filed with every stored field as given.
  void File(const Loaded& l) {
    InKui([&] {
      auto* job = new TC_DialJob(kui);
      job->Number = TCPhoneNumber(l.country, l.area, l.number, l.internal, 0);
      // Set after the line above, which replaces the whole number object and would wipe a name set
      // earlier.
      job->Number.Name = l.name;
      job->Remark = l.remark;
      // The saved time is what the next time was when power dial came on.
      job->SetNextTime(TTime(l.saved));
      // Switching power dial on copies the next time into the saved time, and switching it off
      // again leaves that copy alone. For Bert the next time is first 3976086400, which gets
      // saved, and then becomes 3976000105.
      job->EnablePowerDial(1);
      if (!l.powerDial) job->EnablePowerDial(0);
      job->SetNextTime(TTime(l.next));
      job->AddToOwner();
      if (l.state == TC_Job::Suspended) job->Suspend();
    });
  }
};

TEST_F(DialJobFileTest, SeveralDialJobsAreSavedFieldByFieldInNextTimeOrder) {
  // Filed in the reverse of their next times, so the expected bytes come out only if the queue
  // does the sorting.
  File(kEmpfang);
  File(kBert);
  File(kAnna);
  EXPECT_EQ(SaveQueue(), 0);
  EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job")), TestDesktop::ReadFile(Fixture("three-dial-jobs.job")));
}

TEST_F(DialJobFileTest, LoadingRecreatesEveryJobAndSavingAgainGivesTheSameBytes) {
  Install("three-dial-jobs.job");
  EXPECT_EQ(LoadQueue(), 0);
  EXPECT_EQ(Jobs(), (std::vector<Loaded>{kAnna, kBert, kEmpfang}));
  // The third job must be in the suspended queue itself, not just carry the state.
  EXPECT_TRUE(kui->rota->GetSuspendedQ()->GetItemsInContainer() == 1);
  EXPECT_FALSE(TestDesktop::FileExists(InSuite("dial2.job.bad")));
  EXPECT_EQ(SaveQueue(), 0);
  EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job")), TestDesktop::ReadFile(Fixture("three-dial-jobs.job")));
}

TEST_F(DialJobFileTest, AnEmptyRemarkIsStoredAsLengthOneAndAZeroByte) {
  File(kBert);
  ASSERT_EQ(SaveQueue(), 0);
  const std::string bytes = TestDesktop::ReadFile(InSuite("dial2.job"));
  // state, time, Bert, 49, 40, 555, internal: then the remark field.
  const std::size_t at = 6 + (2 + 5) + (2 + 3) + (2 + 3) + (2 + 4) + 2;
  // The offset adds up to 6 + 7 + 5 + 5 + 6 + 2 = 31. Each text before it takes two length bytes,
  // its characters and a zero byte, so "Bert" takes 7.
  ASSERT_GT(bytes.size(), at + 3);
  // The length 3 is passed because the zero bytes would otherwise end the literal early.
  EXPECT_EQ(bytes.substr(at, 3), std::string("\x01\x00\x00", 3));
}

TEST_F(DialJobFileTest, ARemarkLongerThanARecordHoldsIsCutTo299Characters) {
  Loaded longer = kAnna;
  longer.remark = std::string(400, 'x');
  File(longer);
  ASSERT_EQ(SaveQueue(), 0);
  // Flush(true) empties the queue, so the one job counted below is the one read from the file.
  InKui([&] { kui->rota->GetWaitingQ()->Flush(true); });
  ASSERT_EQ(LoadQueue(), 0);
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].remark, std::string(299, 'x'));
}

TEST_F(DialJobFileTest, AStoredRemarkBeyond299CharactersIsCutAndTheNextRecordReadInStep) {
  Install("long-remark-then-a-dial-job.job");
  EXPECT_EQ(LoadQueue(), 0);
  Loaded cut = kAnna;
  cut.remark = std::string(299, 'x');
  // Bert comes out whole only if the reader skips the rest of the long remark. Stopping at 299
  // characters would start his record in the middle of Anna's.
  EXPECT_EQ(Jobs(), (std::vector<Loaded>{cut, kBert}));
}

struct DamagedCase {
  const char* fixture;
  INT16 answer;
};

TEST_F(DialJobFileTest, ADamagedFileKeepsTheJobsBeforeTheFaultAndIsNotShrunk) {
  const DamagedCase cases[] = {
      {"three-dial-jobs-cut-in-the-third.job", TC_Job::LoadCutShort},
      {"two-dial-jobs-then-remark-beyond-the-file.job", TC_Job::LoadCutShort},
      {"two-dial-jobs-then-garbage.job", TC_Job::LoadInvalid},
      {"two-dial-jobs-then-negative-remark-length.job", TC_Job::LoadInvalid},
  };
  // The first two records. Anna takes 6 + 7 + 5 + 5 + 10 + 2 + 12 + 4 + 2 = 53 bytes and Bert 6 +
  // 7 + 5 + 5 + 6 + 2 + 3 + 4 + 2 = 40, together 93. A change to the texts or to the record layout
  // changes this number.
  const std::string twoJobs = TestDesktop::ReadFile(Fixture("three-dial-jobs.job")).substr(0, 93);
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    InKui([&] {
      // Clears the jobs of the case before from both queues, so the count of two live jobs belongs
      // to this load.
      for (TC_JobQ* q : {kui->rota->GetWaitingQ(), kui->rota->GetSuspendedQ()}) q->Flush(true);
    });
    Install(c.fixture);
    const std::string original = TestDesktop::ReadFile(Fixture(c.fixture));
    EXPECT_EQ(LoadQueue(), c.answer);
    EXPECT_EQ(Jobs(), (std::vector<Loaded>{kAnna, kBert}));
    // The job begun from the damaged record must be gone as well, not just missing from the
    // queues.
    EXPECT_EQ(LiveDialJobs(), 2);
    EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job")), original);
    EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job.bad")), original);
    // The next save writes what was read; the whole damaged file stays beside it.
    EXPECT_EQ(SaveQueue(), 0);
    EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job")), twoJobs);
    EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job.bad")), original);
    // A copy left behind would let the next case pass its check without one having been made.
    std::remove(InSuite("dial2.job.bad").c_str());
  }
}

TEST_F(DialJobFileTest, ARecordWithoutANumberIsNotFiledAndTheFileIsKept) {
  const std::string twoJobs = TestDesktop::ReadFile(Fixture("three-dial-jobs.job")).substr(0, 93);
  // State 1, then every other field empty or zero: due in 1901, nothing to dial.
  std::string nothing("\x01\x00", 2);
  // The 22 bytes are 4 for the time, 2 for each of the four empty texts, 2 for internal, 2 for the
  // remark, 4 for the saved time and 2 for the flag. The record is complete, so it is refused for
  // its content, not for its length.
  nothing += std::string(22, '\0');
  TestDesktop::WriteFile(InSuite("dial2.job"), twoJobs + nothing);
  EXPECT_EQ(LoadQueue(), TC_Job::LoadInvalid);
  EXPECT_EQ(Jobs(), (std::vector<Loaded>{kAnna, kBert}));
  EXPECT_EQ(LiveDialJobs(), 2);
  EXPECT_EQ(TestDesktop::ReadFile(InSuite("dial2.job.bad")), twoJobs + nothing);
}

TEST_F(DialJobFileTest, APowerDialFlagOtherThanZeroOrOneIsReadAsOff) {
  struct Case {
    INT16 stored, loaded;
  } cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}, {7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    InKui([&] { kui->rota->GetWaitingQ()->Flush(true); });
    File(kBert);
    ASSERT_EQ(SaveQueue(), 0);
    InKui([&] { kui->rota->GetWaitingQ()->Flush(true); });
    std::string bytes = TestDesktop::ReadFile(InSuite("dial2.job"));
    // The file holds one record and the flag is its last two bytes, low byte first. So 2 is
    // written as 02 00 and -1 as FF FF.
    bytes[bytes.size() - 2] = static_cast<char>(c.stored & 0xFF);
    bytes[bytes.size() - 1] = static_cast<char>((c.stored >> 8) & 0xFF);
    TestDesktop::WriteFile(InSuite("dial2.job"), bytes);
    ASSERT_EQ(LoadQueue(), 0);
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].powerDial, c.loaded);
  }
}

}  // namespace
