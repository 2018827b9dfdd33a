// What the backend tests share: a stand-by task that opens devices and hears their events, the wave driver settings, and either build of the simulated interface loaded by name.
#pragma once

#include "backend/simtek.h"
#include "backend/simulation.h"
#include "line/backend.h"
#include "line/fantel.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace simtest {

// Every event a notify window heard, in order: "dv_IccRing 0 1"; the caller
// number of dv_CallerId as its text: "dv_CallerId 0 12345".
inline std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

inline LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  LPCSTR name = RegisteredMessageName(msg);
  if (name && std::string(name).rfind("dv_", 0) == 0) {
    std::string value = std::to_string(static_cast<long long>(l));
    if (std::string(name) == "dv_CallerId" && l) value = reinterpret_cast<const char*>(l);
    if (std::string(name) == "dv_EnumberDevices" && l) {
      // The record the buffer holds at this send.
      TDvDeviceState s;
      ReadDvState(std::span<const BYTE>(reinterpret_cast<const BYTE*>(l), kDvStateBytes), &s);
      value = std::to_string(s.DeviceIndex) + ":" + std::to_string(s.Handle) + ":" + s.DeviceName;
    }
    Heard().push_back(std::string(name) + " " + std::to_string(w) + " " + value);
    return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

inline HWND MakeNotifyWindow() {
  WNDCLASS existing;
  if (!GetClassInfo(0, "SimtestNotify", &existing)) {
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = NotifyProc;
    wc.lpszClassName = "SimtestNotify";
    RegisterClass(&wc);
  }
  return CreateWindow("SimtestNotify", "Notify", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

// The events heard whose names are among `names` (all when empty).
inline std::vector<std::string> HeardOf(std::initializer_list<std::string> names = {}) {
  std::vector<std::string> out;
  for (const std::string& h : Heard()) {
    if (names.size() == 0) {
      out.push_back(h);
      continue;
    }
    for (const std::string& n : names)
      if (h.rfind(n + " ", 0) == 0) out.push_back(h);
  }
  return out;
}

// A task that plays the stand-by program: it owns the notify window, opens
// devices and serves their windows, timers and events.
class THost {
 public:
  ~THost() { Quit(); }

  void Start(telva::TestDesktop& desk) {
    desk_ = &desk;
    task_ = telva::StartTask("Standby", [this] {
      notify = MakeNotifyWindow();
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
      DestroyWindow(notify);
      return 0;
    });
    desk.RunUntilIdle();
  }

  // Runs fn in the task; answers whether it has finished once the session is idle
  // (a modal dialog keeps it running).
  bool Begin(std::function<void()> fn) {
    jobs_.push_back(Job{std::move(fn), false});
    PostAppMessage(task_, kRun, 0, reinterpret_cast<LPARAM>(&jobs_.back()));
    desk_->RunUntilIdle();
    return jobs_.back().done;
  }
  void Do(std::function<void()> fn) { ASSERT_TRUE(Begin(std::move(fn))); }
  bool LastDone() const { return !jobs_.empty() && jobs_.back().done; }

  // Opens the device for the notify window and takes in dv_DeviceOpened.
  INT16 Open(INT16 number = 0) {
    INT16 handle = 0;
    Do([&] { handle = DV_OPEN(number, notify); });
    return handle;
  }

  void Quit() {
    if (!task_ || !telva::TaskAlive(task_)) return;
    PostAppMessage(task_, WM_QUIT, 0, 0);
    desk_->RunUntilIdle();
  }

  HTASK Task() const { return task_; }
  HWND notify = 0;

 private:
  struct Job {
    std::function<void()> fn;
    bool done;
  };
  static constexpr UINT kRun = WM_USER + 0x301;
  telva::TestDesktop* desk_ = nullptr;
  HTASK task_ = 0;
  std::list<Job> jobs_;
};

// The 88 bytes of a device's record, read back.
inline TDvDeviceState StateOf(INT16 device) {
  std::array<BYTE, kDvStateBytes> bytes{};
  TDvDeviceState s;
  if (DV_GETSTATE(device, bytes.data()) == 0) ReadDvState(bytes, &s);
  return s;
}

inline HWND SimulationWindow(int number) {
  TSimDevice& d = Simtek().devices[number];
  return d.window ? d.window->HWindow : 0;
}

// A click of one of the simulation window's commands.
inline void Command(int number, int id) { SendMessage(SimulationWindow(number), WM_COMMAND, id, 0); }

// system.ini: the wave driver and its section's keys.
inline void UseWaveDriver(const std::string& name, std::vector<std::pair<const char*, std::string>> keys = {}) {
  WritePrivateProfileString("drivers", "wave", name.c_str(), "system.ini");
  for (auto& [key, value] : keys)
    WritePrivateProfileString(("wave." + name).c_str(), key, value.c_str(), "system.ini");
}

// The dial-result dialog while it is shown: the top-level window with its buttons.
inline HWND FindSelBusy() {
  HWND found = 0;
  EnumWindows(
      [](HWND h, LPARAM l) {
        if (!GetDlgItem(h, CM_SELBUSYBUSY) || !GetDlgItem(h, IDC_SELBUSYTEXT)) return TRUE;
        *reinterpret_cast<HWND*>(l) = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

inline std::string TextOf(HWND hwnd) {
  char text[512] = {};
  GetWindowText(hwnd, text, sizeof text);
  return text;
}

// Keys as the test desktop takes them (Qt's key codes).
constexpr int kKeyEscape = 0x01000000;
constexpr int kKeyReturn = 0x01000004;

// A session with a stand-by task, the null wave driver and a fresh event log.
class SimTest : public ::testing::Test {
 protected:
  // Screenshots land beside the test programs, not in the session's temporary folder.
  static void SetUpTestSuite() {
    setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0);
    setenv("TELVA_SCREENSHOTS", TELVA_BIN_DIR "/../screenshots", 0);
  }

  void SetUp() override {
    UseWaveDriver("null");
    Heard().clear();
    host.Start(desk);
  }
  void TearDown() override { host.Quit(); }

  telva::TestDesktop desk;
  THost host;
};

// --- Both builds -------------------------------------------------------------------

// A build of the simulated interface, as key DllName of section DLLs in Fantel.Ini names it.
struct TBuild {
  const char* name;     // its module
  const char* dllName;
  bool olderBuild;      // the message poster: the person posts nearly every line event by hand
};
inline const TBuild kBuilds[] = {{"Simtek", "Simtek.DLL", false}, {"Fantel", "Fantel.DLL", true}};
inline std::string BuildName(const ::testing::TestParamInfo<TBuild>& info) { return info.param.name; }

// The 88 bytes of a device's record, read back through a build's own entry point.
inline TDvDeviceState StateOf(const TDvEntryPoints& dv, INT16 device) {
  std::array<BYTE, kDvStateBytes> bytes{};
  TDvDeviceState s;
  if (dv.dv_GetState(device, bytes.data()) == 0) ReadDvState(bytes, &s);
  return s;
}

// An open device's simulation window, as its record names it.
inline HWND SimulationWindow(const TDvEntryPoints& dv, int number) {
  return static_cast<HWND>(StateOf(dv, static_cast<INT16>(number)).DeviceWindow);
}

// SimTest on one build, loaded by the test itself as the stand-by program
// loads it; the entry points are the build's own.
class BuildSimTest : public SimTest, public ::testing::WithParamInterface<TBuild> {
 protected:
  void SetUp() override {
    library = std::make_unique<TC_FantelDll>(GetParam().dllName);
    ASSERT_EQ(library->Usable, 1);
    ASSERT_EQ(ModuleName(library->GetInstance()), GetParam().name);
    SimTest::SetUp();
  }
  void TearDown() override {
    // Every device closes in the task that opened it, before the library goes.
    if (library && library->Usable && host.Task())
      host.Do([this] {
        for (INT16 i = 0; i < kSimDevices; ++i) Dv().dv_Close(i);
      });
    SimTest::TearDown();
    library.reset();
  }

  const TDvEntryPoints& Dv() const { return *library; }
  INT16 Open(INT16 number = 0) {
    INT16 handle = 0;
    host.Do([&] { handle = Dv().dv_Open(number, host.notify); });
    return handle;
  }
  HWND Window(int number = 0) const { return SimulationWindow(Dv(), number); }
  // A click of one of the window's commands.
  void Command(int number, int id) const { SendMessage(Window(number), WM_COMMAND, id, 0); }
  TDvDeviceState State(INT16 device = 0) const { return StateOf(Dv(), device); }

  std::unique_ptr<TC_FantelDll> library;
};

}  // namespace simtest
