// The dial queue file dial2.job from any bytes, loaded through the dial job as the controller does it: a damaged
// file is never changed and is kept whole beside itself, and what was loaded saves, loads and saves again into the
// same bytes.
#include "fuzz/fuzzing.h"
#include "queue/dialjob.h"
#include "queue/tests/queuetest.h"

#include <filesystem>

using namespace fuzzing;
using telva::TestDesktop;

namespace {

// The queue tests' controller and session, set up once for the whole run.
class JobFileSession : public queue_test::QueueTest {
 public:
  void TestBody() override {}

  std::string InSuite(const std::string& name) const { return desk.SuiteDir() + "/" + name; }
  void Empty() {
    InKui([&] {
      for (INT16 s = TC_Job::Waiting; s <= TC_Job::Finished; ++s) kui->rota->QueueOf(s)->Flush(true);
    });
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(desk.SuiteDir(), ec))
      if (entry.path().filename().string().rfind("dial2.job", 0) == 0) std::filesystem::remove(entry.path(), ec);
  }
  INT16 Load() {
    INT16 result = -1;
    InKui([&] {
      TC_DialJob prototype(kui);
      result = kui->rota->Load("dial2.job", &prototype);
    });
    return result;
  }
  INT16 Save() {
    INT16 result = -1;
    InKui([&] { result = kui->rota->Save("dial2.job"); });
    return result;
  }
  std::size_t Jobs() {
    std::size_t n = 0;
    for (INT16 s = TC_Job::Waiting; s <= TC_Job::Finished; ++s) n += kui->rota->QueueOf(s)->GetItemsInContainer();
    return n;
  }
};

JobFileSession& Session() {
  static JobFileSession* session = [] {
    setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 1);
    auto* s = new JobFileSession();
    s->SetUp();
    return s;
  }();
  return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  JobFileSession& s = Session();
  s.desk.ClearObservations();
  s.Empty();
  const std::string input = Text(data, size);
  const std::string path = s.InSuite("dial2.job");
  TestDesktop::WriteFile(path, input);

  const INT16 loaded = s.Load();
  FUZZ_CHECK(loaded == TC_Job::LoadOk || loaded == TC_Job::LoadCutShort || loaded == TC_Job::LoadInvalid,
             "load answered " + std::to_string(loaded));
  FUZZ_CHECK(TestDesktop::ReadFile(path) == input, "loading changed the job file");
  if (loaded != TC_Job::LoadOk)
    FUZZ_CHECK(TestDesktop::ReadFile(s.InSuite("dial2.job.bad")) == input, "the damaged file is not kept whole");
  // Each job takes at least a state, a time and the number's four lengths.
  FUZZ_CHECK(s.Jobs() <= size / 14 + 1, std::to_string(s.Jobs()) + " jobs from " + std::to_string(size) + " bytes");

  // Save, load, save: the same jobs in the same bytes.
  FUZZ_CHECK(s.Save() == 0, "the loaded jobs could not be saved");
  const std::string first = TestDesktop::ReadFile(path);
  const std::size_t jobs = s.Jobs();
  if (loaded != TC_Job::LoadOk)
    FUZZ_CHECK(TestDesktop::ReadFile(s.InSuite("dial2.job.bad")) == input, "the save lost the kept damaged file");
  s.Empty();
  TestDesktop::WriteFile(path, first);
  FUZZ_CHECK(s.Load() == TC_Job::LoadOk, "a saved queue does not load: " + Shown(first));
  FUZZ_CHECK(s.Jobs() == jobs, "a saved queue loads " + std::to_string(s.Jobs()) + " of " + std::to_string(jobs) + " jobs");
  FUZZ_CHECK(s.Save() == 0, "the queue could not be saved again");
  const std::string second = TestDesktop::ReadFile(path);
  FUZZ_CHECK(second == first, "saved, loaded and saved again, other bytes:\n  " + Shown(first) + "\n  " + Shown(second));
  return 0;
}
