// Shared parts of the call-log window tests: a controller window that answers as the controller does, and a session with it and the log window.
#pragma once

#include "calllog/dblogfile.h"
#include "calllog/logwindow.h"
#include "main/messages.h"
#include "numbers/userprofile.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/owl/module.h"
#include "platform/owl/window.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace logtest {

// The last argument 0 of setenv keeps a value that is already in the environment. The comma
// expression makes this a variable's initialiser, so it runs at program start, and once only
// because the variable is inline.
inline const bool g_programFolder = (setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0), true);
constexpr UINT kRunInTask = WM_USER + 700;

inline std::string FixtureBytes(const std::string& name) {
  return telva::TestDesktop::ReadFile(std::string(TELVA_TEST_DATA) + "/" + name);
}

// The controller's part: owns the log database, answers the window's
// requests as the test sets, and deletes the window when it is gone.
class TCFakeKui : public TWindow {
 public:
  // These dialling settings decide the phone texts the tests expect. A call from country 49, area
  // 89 is local, so 4711 is listed as "0 4711", with only the prefix in front.
  TCFakeKui() : TWindow(nullptr, "Controller") {
    profile.Prefix = "0";
    profile.LongDistance = "0";
    profile.International = "00";
    profile.Country = "49";
    profile.Area = "89";
  }

  TCDbLogFile logDb;
  TCUserProfile profile;
  // Declared after logDb, so it is destroyed before the database it was given a pointer to.
  std::unique_ptr<TCChronel> view;
  LRESULT playReply = 0;
  std::vector<std::string> commands;  // "play CALL0002.WAV", "stop"
  std::vector<std::string> shown;     // UM_ORBELSHOWRECORD texts
  TC_AuralonCallBackObj* callback = nullptr;

  DECLARE_RESPONSE_TABLE(TCFakeKui);

 protected:
  // Notes each request as text, so tests can compare the whole sequence. The callback is kept
  // because a test plays the sound device itself and reports the end of playback through it.
  LRESULT UmHandyCommand(WPARAM code, LPARAM data) {
    if (code == HC_PLAYWAVE) {
      auto* request = reinterpret_cast<TSPlayWaveRequest*>(data);
      commands.push_back(std::string("play ") + (request ? request->file : "null"));
      if (request) callback = request->callback;
      return playReply;
    }
    commands.push_back(code == HC_STOPWAVE ? "stop" : "command " + std::to_string(code));
    return 0;
  }
  // The answer is the address of the caller's pointer. The caller gets this object's own profile,
  // not a copy, so it is valid only as long as the controller.
  LRESULT UmGetUserProfile(WPARAM, LPARAM answer) {
    if (answer) *reinterpret_cast<TCUserProfile**>(answer) = &profile;
    return 1;
  }
  LRESULT UmOrbelShowRecord(WPARAM, LPARAM text) {
    shown.push_back(text ? reinterpret_cast<const char*>(text) : "null");
    return 0;
  }
  LRESULT UmChildDestroyed(WPARAM, LPARAM object) {
    // A notice about any object but the current view is ignored, so it cannot delete the wrong
    // window.
    if (view && reinterpret_cast<TCChronel*>(object) == view.get()) view.reset();
    return 0;
  }
  LRESULT RunInTask(WPARAM, LPARAM fn) {
    (*reinterpret_cast<const std::function<void()>*>(fn))();
    return 0;
  }
};


class LogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The controller is made, served and deleted inside its own task. The loop ends when TearDown
    // posts the quit message, and only then is the controller reset.
    telva::StartTask("Kyo", [this] {
      kui = std::make_unique<TCFakeKui>();
      kui->Create();
      MSG msg;
      while (GetMessage(&msg, 0, 0, 0)) {
        if (PreProcessedByWindows(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      kui.reset();
      return 0;
    });
    desk.RunUntilIdle();
    ASSERT_TRUE(kui && kui->HWindow);
  }
  void TearDown() override {
    // Open boxes are cancelled first. The view is then deleted while the controller still exists
    // to take its messages, and the quit message comes last.
    for (HWND box : desk.OpenBoxes()) desk.Answer(box, IDCANCEL);
    desk.RunUntilIdle();
    InTask([&] {
      kui->view.reset();
      PostQuitMessage(0);
    });
    desk.RunUntilIdle();
  }
  // SendMessage returns only after the function has run, so passing its address is enough and
  // lambdas may capture locals by reference.
  void InTask(const std::function<void()>& fn) { ::SendMessage(kui->HWindow, kRunInTask, 0, reinterpret_cast<LPARAM>(&fn)); }

  std::string LogPath() const { return desk.SuiteDir() + "/logfile2.log"; }
  void PutLog(const std::string& fixture) { telva::TestDesktop::WriteFile(LogPath(), FixtureBytes(fixture)); }
  std::string Log() const { return telva::TestDesktop::ReadFile(LogPath()); }
  std::string Ini(const char* section, const char* key) {
    char text[256] = "";
    // The default "(none)" tells a missing key from an empty value.
    GetPrivateProfileString(section, key, "(none)", text, sizeof text, "telva.ini");
    return text;
  }

  // Opens the window as the controller does: made, created, shown.
  HWND Open() {
    InTask([&] {
      kui->view = std::make_unique<TCChronel>(kui.get(), &kui->logDb);
      EXPECT_TRUE(kui->view->Create());
      kui->view->Show(SW_SHOW);
    });
    desk.RunUntilIdle();
    return kui->view ? kui->view->HWindow : 0;
  }
  // Deletes the window as the controller would on shutdown, and lets its
  // destruction notice pass before another window is made.
  void CloseView() {
    InTask([&] { kui->view.reset(); });
    desk.RunUntilIdle();
  }
  TCViewListBox* List() const { return kui->view ? kui->view->List() : nullptr; }
  HWND ListWindow() const { return List() ? List()->HWindow : 0; }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    InTask([&] {
      for (int i = 0; i < List()->GetCount(); ++i) {
        char text[512] = "";
        List()->CopyString(i, text, sizeof text);
        lines.push_back(text);
      }
    });
    return lines;
  }
  bool HasBitmap(int line) {
    bool has = false;
    InTask([&] {
      // The qualified call takes the base class's item data, which is the block that holds the
      // bitmap.
      auto* block = reinterpret_cast<TSCaptionItem*>(List()->TListBox::GetItemData(line));
      has = block && block->bitmap;
    });
    return has;
  }
  // The dialog of this caption that is open, or 0.
  static HWND Dialog(const std::string& caption) { return FindWindow(nullptr, caption.c_str()); }
  // Counts from the latest box: 1 is the last one shown. With fewer boxes than asked for, the text
  // is empty.
  std::string BoxText(std::size_t back = 1) const {
    const auto& boxes = desk.Boxes();
    return boxes.size() >= back ? boxes[boxes.size() - back].text : std::string();
  }

  // Declared before kui, so the desktop is still there when the controller is destroyed.
  telva::TestDesktop desk;
  std::unique_ptr<TCFakeKui> kui;
};

}  // namespace logtest
