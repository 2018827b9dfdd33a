// Shared parts of the scheduler tests: a job whose steps the test scripts, and a controller window that holds a running scheduler.
#pragma once

#include "jobs/job.h"
#include "jobs/rotamager.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"
#include "trace/zorb.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace jobs_test {

// What the test jobs did, in order ("process a", "deleted b").
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class TCTestJob : public TC_Job {
 public:
  explicit TCTestJob(TC_Rotamager* manager, std::string name = "") : TC_Job(manager), name(std::move(name)) {}
  ~TCTestJob() override { Log().push_back("deleted " + name); }

  INT16 Process() override {
    ++processed;
    Log().push_back("process " + name);
    if (onProcess) onProcess(*this);
    return code;
  }
  void StateChanged() const override { ++changes; }
  INT16 IsA() const override { return 99; }
  TC_Job* CreateNew() override { return new TCTestJob(GetRotamager(), "loaded"); }
  INT16 Save(std::FILE* file) override { return failSave ? 1 : TC_Job::Save(file); }

  std::string name;
  INT16 code = 3;
  int processed = 0;
  mutable int changes = 0;
  bool failSave = false;
  std::function<void(TCTestJob&)> onProcess;
};

inline std::string Fixture(const std::string& name) { return std::string(TELVA_TEST_DATA) + "/" + name; }

inline std::vector<std::string> SchedulerTrace() { return ZorbLinesOf("Rotamager-Dbg-Output"); }

inline std::vector<std::string> NamesIn(const TC_JobQ& queue) {
  std::vector<std::string> names;
  for (TC_Job* job : queue) names.push_back(static_cast<TCTestJob*>(job)->name);
  return names;
}

// The controller's part: a hidden window of the main program's task that
// holds the scheduler as its child, as the controller does.
class TCKuiStandIn : public TWindow {
 public:
  TCKuiStandIn() : TWindow(nullptr, "Kui") { Attr.Style = WS_OVERLAPPED; }
  LRESULT UmQuit(WPARAM, LPARAM) {
    PostQuitMessage(0);
    return 0;
  }
  static UINT QuitMessage() { return RegisterWindowMessage("JobsTestQuit"); }
  DECLARE_RESPONSE_TABLE(TCKuiStandIn);
};

// A session with the main program's task running a scheduler.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    task_ = telva::StartTask("Kyo", [this] {
      auto kui = std::make_unique<TCKuiStandIn>();
      kui->Create();
      rota = new TC_Rotamager(kui.get());  // the window object deletes its child
      rota->Create();
      kuiWindow = kui->GetHandle();
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
      rota = nullptr;
      return 0;
    });
    ASSERT_NE(rota, nullptr);
  }
  void TearDown() override {
    PostMessage(kuiWindow, TCKuiStandIn::QuitMessage(), 0, 0);
    desk.RunUntilIdle();
    EXPECT_FALSE(telva::TaskAlive(task_));
  }

  TCTestJob* NewJob(const std::string& name, std::uint32_t dueIn) {
    auto* job = new TCTestJob(rota, name);
    job->SetNextTime(TTime() + dueIn);
    job->AddToOwner();
    return job;
  }

  telva::TestDesktop desk;
  TC_Rotamager* rota = nullptr;
  HWND kuiWindow = 0;

 private:
  HTASK task_ = 0;
};

}  // namespace jobs_test
