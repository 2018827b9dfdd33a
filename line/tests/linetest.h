// What the line layer tests share: a session with the test backend, line layer objects that log what they hear, and programs that hold them.
#pragma once

#include "line/fantel.h"
#include "line/kabloer.h"
#include "line/tests/testbackend.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"
#include "trace/zorb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace linetest {

// Everything the objects heard, in order: "KUI dv_HookOn 0 0" when the
// message arrived, "KUI cbHookOn()" when the callback ran.
inline std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// A line layer object that logs every event message and callback, and runs a
// test's step inside a callback when asked.
class TLoggingKabloer : public TC_Kabloer {
 public:
  explicit TLoggingKabloer(const char* name) : TC_Kabloer(name, nullptr) {}

  // Runs inside every callback, after it was logged (the callback's text).
  std::function<void(const std::string&)> onCallback;

  void cbDialingStarted() override { Log("cbDialingStarted()"); }
  void cbDialingFinished() override { Log("cbDialingFinished()"); }
  void cbHookOn() override { Log("cbHookOn()"); }
  void cbHookOff() override { Log("cbHookOff()"); }
  void cbHandSetHookOn() override { Log("cbHandSetHookOn()"); }
  void cbHandSetHookOff() override { Log("cbHandSetHookOff()"); }
  void cbResetDone() override { Log("cbResetDone()"); }
  void cbBusy(TEConFail kind) override { Log("cbBusy(" + std::to_string(kind) + ")"); }
  void cbSpeakerDetected() override { Log("cbSpeakerDetected()"); }
  void cbSilenceFor1Sec(int n) override { Log("cbSilenceFor1Sec(" + std::to_string(n) + ")"); }
  void cbRingback(int n) override { Log("cbRingback(" + std::to_string(n) + ")"); }
  void cbIccRing(int n) override { Log("cbIccRing(" + std::to_string(n) + ")"); }
  void cbIccRingStopped(int offHook) override { Log("cbIccRingStopped(" + std::to_string(offHook) + ")"); }
  void cbTouchTone(char key, long high) override {
    Log(std::string("cbTouchTone(") + key + "," + std::to_string(high) + ")");
  }
  void cbCallerId(const char* number) override { Log(std::string("cbCallerId(") + number + ")"); }
  void cbDeviceOpened(int device) override { Log("cbDeviceOpened(" + std::to_string(device) + ")"); }
  void cbDeviceClosed() override { Log("cbDeviceClosed()"); }
  void cbSpeakerEnabled(int v) override { Log("cbSpeakerEnabled(" + std::to_string(v) + ")"); }
  void cbBlasterInEnabled(int v) override { Log("cbBlasterInEnabled(" + std::to_string(v) + ")"); }
  void cbBlasterOutEnabled(int v) override { Log("cbBlasterOutEnabled(" + std::to_string(v) + ")"); }
  void cbMuteEnabled(int v) override { Log("cbMuteEnabled(" + std::to_string(v) + ")"); }
  void cbVolumeChanged(int v) override { Log("cbVolumeChanged(" + std::to_string(v) + ")"); }
  void cbIccFaxToneDetected() override { Log("cbIccFaxToneDetected()"); }
  void cbFaxToneDetected() override { Log("cbFaxToneDetected()"); }
  void cbRmEnumberDevices() override { Log("cbRmEnumberDevices()"); }
  void cbDataReceived(char* data, unsigned short length, unsigned long value) override {
    Log("cbDataReceived(" + std::string(data, length) + "," + std::to_string(length) + "," +
        std::to_string(value) + ")");
  }
  void cbAddiInfo(short id, std::string& text) override {
    Log("cbAddiInfo(" + std::to_string(id) + "," + text + ")");
  }
  void cbWaveInDone() override { Log("cbWaveInDone()"); }
  void cbWaveOutDone() override { Log("cbWaveOutDone()"); }
  void cbAsrAcqClosed() override { Log("cbAsrAcqClosed()"); }
  void cbSignalInfo(TESignalInfo kind, float value) override {
    char v[32];
    std::snprintf(v, sizeof v, "%g", static_cast<double>(value));
    Log("cbSignalInfo(" + std::to_string(kind) + "," + v + ")");
  }
  void cbError(int code, const char* text) override {
    Log("cbError(" + std::to_string(code) + "," + text + ")");
  }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    LPCSTR name = RegisteredMessageName(msg);
    if (name && std::string(name).rfind("dv_", 0) == 0)
      Heard().push_back(GetName() + " " + name + " " + std::to_string(w) + " " +
                        std::to_string(static_cast<long long>(l)));
    return TC_Kabloer::WindowProc(msg, w, l);
  }

 private:
  void Log(const std::string& text) {
    Heard().push_back(GetName() + " " + text);
    if (onCallback) onCallback(text);
  }
};

// A program of the session that holds one line layer object in its own task
// and serves its messages until it is told to quit; steps of a test run in
// that task and may wait there (a dial waits for the person).
class LineProgram {
 public:
  explicit LineProgram(std::string name) : name_(std::move(name)) {}
  ~LineProgram() { Quit(); }

  // Starts the task; the object is made (and its window created) in it.
  void Start(telva::TestDesktop& desk) {
    desk_ = &desk;
    task_ = telva::StartTask(name_, [this] {
      layer = new TLoggingKabloer(name_.c_str());
      layer->Create();
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) {
        if (m.hwnd == 0 && m.message == kRun) {
          auto* job = reinterpret_cast<Job*>(m.lParam);
          job->fn();
          job->done = true;
          continue;
        }
        DispatchMessage(&m);
      }
      delete layer;
      layer = nullptr;
      return 0;
    });
    desk.RunUntilIdle();
  }

  // Runs fn in the program's task; answers whether it has finished once the session is idle.
  bool Begin(std::function<void()> fn) {
    jobs_.push_back(Job{std::move(fn), false});
    PostAppMessage(task_, kRun, 0, reinterpret_cast<LPARAM>(&jobs_.back()));
    desk_->RunUntilIdle();
    return jobs_.back().done;
  }
  // Runs fn in the program's task, which must finish it before the session is idle.
  void Do(std::function<void()> fn) { ASSERT_TRUE(Begin(std::move(fn))); }
  bool LastDone() const { return !jobs_.empty() && jobs_.back().done; }

  // The program ends: its object is destroyed in its task.
  void Quit() {
    if (!task_ || !telva::TaskAlive(task_)) return;
    PostAppMessage(task_, WM_QUIT, 0, 0);
    desk_->RunUntilIdle();
  }

  bool Running() const { return task_ && telva::TaskAlive(task_); }
  HTASK Task() const { return task_; }

  TLoggingKabloer* layer = nullptr;

 private:
  struct Job {
    std::function<void()> fn;
    bool done;
  };
  static constexpr UINT kRun = WM_USER + 0x300;
  std::string name_;
  telva::TestDesktop* desk_ = nullptr;
  HTASK task_ = 0;
  std::list<Job> jobs_;
};

// A session whose Fantel.Ini names the test backend, with that backend's
// control at hand. The backend stays loaded for the whole test, so its
// calls and answers outlive the stand-by program.
class LineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0); }

  void SetUp() override {
    UseBackend("TestBackend.DLL");
    library_ = LoadLibrary("TestBackend.DLL");
    ASSERT_NE(library_, 0);
    auto control = reinterpret_cast<TestBackendControlProc>(GetProcAddress(library_, "TestBackend_Control"));
    ASSERT_NE(control, nullptr);
    backend = control();
    backend->Reset();
    Heard().clear();
    ZorbClearSink();
  }

  void TearDown() override {
    programs_.clear();
    desk.RunUntilIdle();
    if (library_) FreeLibrary(library_);
  }

  static void UseBackend(const char* dllName) {
    WritePrivateProfileString("DLLs", "DllName", dllName, "Fantel.Ini");
  }

  // A new program with its line layer object, started.
  LineProgram& Program(const std::string& name) {
    programs_.push_back(std::make_unique<LineProgram>(name));
    programs_.back()->Start(desk);
    return *programs_.back();
  }

  static HWND HwClient() { return FindWindow(nullptr, "HwClient"); }
  static HWND StandbyFrame() { return FindWindow(nullptr, "Line Layer Dummy"); }
  static std::vector<std::string> ClientTrace() { return ZorbLinesOf("FantelClient Output"); }
  static std::vector<std::string> KabloerTrace() { return ZorbLinesOf("Kabloer"); }

  telva::TestDesktop desk;
  TestBackend* backend = nullptr;

 private:
  HINSTANCE library_ = 0;
  std::vector<std::unique_ptr<LineProgram>> programs_;
};

}  // namespace linetest
