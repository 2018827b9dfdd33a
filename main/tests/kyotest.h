// What the main program's tests share: a session that starts Kyo on the test backend or the simulation, and looks at its windows, boxes, files and trace.
#pragma once

#include "line/fantel.h"
#include "line/tests/testbackend.h"
#include "main/kui.h"
#include "main/messages.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/owl/window.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"
#include "trace/zorb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kyotest {

using Lines = std::vector<std::string>;

class KyoTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0);
    setenv("TELVA_SCREENSHOTS", TELVA_BIN_DIR "/../screenshots", 0);
  }

  void SetUp() override { ZorbClearSink(); }

  void TearDown() override {
    StopKyo();
    if (library_) FreeLibrary(library_);
  }

  // Fantel.Ini names the test backend, whose answers the test sets.
  void UseTestBackend() {
    WritePrivateProfileString("DLLs", "DllName", "TestBackend.DLL", "Fantel.Ini");
    library_ = LoadLibrary("TestBackend.DLL");
    ASSERT_NE(library_, 0);
    auto control = reinterpret_cast<TestBackendControlProc>(GetProcAddress(library_, "TestBackend_Control"));
    ASSERT_NE(control, nullptr);
    backend = control();
    backend->Reset();
  }

  void StartKyo() {
    desk.Start("Kyo");
    desk.RunUntilIdle();
  }

  // The program is asked to close as the handset asks it, then every dialog
  // still open for the person is cancelled until the program has ended.
  void StopKyo() {
    for (int round = 0; round < 10 && Controller(); ++round) {
      if (round == 0) PostMessage(Controller()->HWindow, UM_CLOSEAPP, 0, 0);
      desk.RunUntilIdle();
      CancelDialogs();
      desk.RunUntilIdle();
    }
  }

  static void CancelDialogs() {
    EnumWindows(
        [](HWND hwnd, LPARAM) -> BOOL {
          char title[64] = "";
          GetWindowText(hwnd, title, sizeof title);
          std::string t = title;
          if (t != "Davud" && IsWindowVisible(hwnd) && GetWindowTask(hwnd) == KyoTask())
            PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
          return TRUE;
        },
        0);
  }

  static HTASK KyoTask() {
    HWND h = FindWindow(nullptr, "Telvarion - Kyo");
    return h ? GetWindowTask(h) : 0;
  }

  // The hidden frame's client.
  static TCKUI* Controller() {
    auto* frame = dynamic_cast<TFrameWindow*>(GetWindowPtr(FindWindow(nullptr, "Telvarion - Kyo")));
    return frame ? dynamic_cast<TCKUI*>(frame->GetClientWindow()) : nullptr;
  }
  static HWND Handset() { return FindWindow(nullptr, "Davud"); }
  // The normal rectangle of a window's placement: where the controller placed or restored it.
  static RECT Placed(HWND h) {
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    GetWindowPlacement(h, &p);
    return p.rcNormalPosition;
  }

  Lines BoxTexts() const {
    Lines out;
    for (const auto& b : desk.Boxes()) out.push_back(b.text);
    return out;
  }

  static std::string Ini(const char* section, const char* key, const char* file = "telva.ini") {
    char buf[256];
    GetPrivateProfileString(section, key, "", buf, sizeof buf, file);
    return buf;
  }

  // The controller's trace lines that begin with prefix.
  static Lines Trace(const std::string& prefix) {
    Lines out;
    for (const std::string& line : ZorbLinesOf("Kui Test Output"))
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }

  std::string SuiteFile(const std::string& name) const { return desk.SuiteDir() + "/" + name; }

  telva::TestDesktop desk;
  TestBackend* backend = nullptr;

 private:
  HINSTANCE library_ = 0;
};

}  // namespace kyotest
