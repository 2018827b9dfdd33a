// The test desktop: a headless session under the virtual clock, driven and watched by tests.
#include "platform/testdesktop/testdesktop.h"

#include "platform/display.h"
#include "platform/kernel.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace telva {

SessionOptions TestDesktop::VirtualOptions() {
  SessionOptions o;
  o.clock = ClockKind::Virtual;
  o.virtualStartMs = 1000;
  return o;
}

TestDesktop::TestDesktop(SessionOptions options) {
  char pattern[] = "/tmp/telva-test-XXXXXX";
  const char* dir = mkdtemp(pattern);
  home_ = dir ? dir : "/tmp/telva-test";
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;
  SetTelvaHome(home_);
  // Tests never show anything on a screen.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  SetSessionObserver(this);
  StartSession(options);
}

TestDesktop::~TestDesktop() {
  EndSession();
  SetSessionObserver(nullptr);
  if (!oldCwd_.empty()) (void)!chdir(oldCwd_.c_str());
  SetTelvaHome("");
  std::error_code ec;
  std::filesystem::remove_all(home_, ec);
}

std::string TestDesktop::WindowsDir() const { return WindowsDirectory(); }
std::string TestDesktop::SuiteDir() const { return SuiteDirectory(); }

void TestDesktop::RunUntilIdle() {
  for (int turn = 0; turn < 1000000; ++turn) {
    Step step = RunStep();
    if (step == Step::Ran) continue;
    if (step == Step::OnlyPollers) RunPollers();
    // Qt's own events (shown, sized) may bring input: one more round then.
    ProcessDisplayEvents(0);
    if (RunStep() == Step::Ran) continue;
    return;
  }
  ADD_FAILURE() << "the session never went idle";
}

void TestDesktop::Advance(std::uint64_t ms) {
  std::uint64_t target = NowMs() + ms;
  for (;;) {
    Step step = RunStep();
    if (step == Step::Ran) continue;
    std::uint64_t now = NowMs();
    if (step == Step::OnlyPollers) {
      RunPollers();
      if (now >= target) return;
      AdvanceClock(1);
      continue;
    }
    std::uint64_t next = NextDeadline();
    if (next <= now) continue;  // a deadline just passed: its waiter is ready
    if (now >= target) return;
    AdvanceClock(std::min(next, target) - now);
  }
}

void TestDesktop::RunInTask(std::function<void()> fn, std::uint64_t limitMs) {
  HTASK task = StartTask("TestTask", [fn = std::move(fn)] {
    fn();
    return 0;
  });
  std::uint64_t limit = NowMs() + limitMs;
  while (TaskAlive(task)) {
    Step step = RunStep();
    if (step == Step::Ran) continue;
    std::uint64_t now = NowMs();
    if (now >= limit) {
      ADD_FAILURE() << "the test task did not end within " << limitMs << " ms of virtual time";
      return;
    }
    if (step == Step::OnlyPollers) {
      RunPollers();
      AdvanceClock(1);
      continue;
    }
    std::uint64_t next = NextDeadline();
    if (next == UINT64_MAX) {
      ADD_FAILURE() << "the test task waits for something that can never come";
      return;
    }
    if (next > now) AdvanceClock(std::min(next, limit) - now);
  }
}

UINT TestDesktop::Start(const std::string& cmdLine) { return WinExec(cmdLine.c_str(), SW_SHOWNORMAL); }

std::vector<HWND> TestDesktop::OpenBoxes() const {
  std::vector<HWND> open;
  for (const Box& b : boxes_)
    if (b.hwnd && IsWindow(b.hwnd)) open.push_back(b.hwnd);
  return open;
}

void TestDesktop::Answer(HWND box, int id) {
  PostMessage(box, WM_COMMAND, static_cast<WPARAM>(id), 0);
  RunUntilIdle();
}

void TestDesktop::ClearObservations() {
  boxes_.clear();
  beeps_.clear();
  debug_.clear();
}

void TestDesktop::WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << content;
}

std::string TestDesktop::ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool TestDesktop::FileExists(const std::string& path) { return std::filesystem::exists(path); }

void TestDesktop::OnBeep(UINT type) { beeps_.push_back(type); }

void TestDesktop::OnDebugOutput(std::string_view line) { debug_.emplace_back(line); }

int TestDesktop::OnMessageBox(HWND box, std::string_view text, std::string_view caption, UINT style) {
  boxes_.push_back(Box{box, std::string(text), std::string(caption), style});
  if (boxAnswer_ == kDefaultButton) return MessageBoxDefaultButton(style);
  return boxAnswer_;
}

}  // namespace telva
