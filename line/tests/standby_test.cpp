// The stand-by program's life: started by the first line layer object, closed by the last, started again by a new one; and its failures.
#include "line/tests/linetest.h"

#include <filesystem>

namespace {

using linetest::LineTest;
using linetest::TLoggingKabloer;

// FindWindow stops at the first match, so showing that there is just one window takes a full
// enumeration. EnumWindows also visits hidden top-level windows, which these usually are.
int CountWindows(const char* title) {
  struct Count {
    const char* title;
    int n;
  } count{title, 0};
  EnumWindows(
      [](HWND h, LPARAM l) {
        // The callback cannot capture, so the title and the counter travel through the LPARAM.
        auto* c = reinterpret_cast<Count*>(l);
        char text[64];
        GetWindowText(h, text, sizeof text);
        if (std::string(text) == c->title) ++c->n;
        // TRUE keeps the enumeration going; FALSE would end it at this window.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count.n;
}

// Compares whole lines, not parts of them, so a count of 1 also fixes the exact wording.
int Lines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// Points TELVA_BIN_DIR elsewhere for one test.
class ProgramFolder {
 public:
  // The old value is saved before setenv replaces it. It cannot be null here, because
  // SetUpTestSuite gives the variable a value when it has none.
  explicit ProgramFolder(const std::string& dir) : old_(std::getenv("TELVA_BIN_DIR")) {
    std::filesystem::create_directories(dir);
    setenv("TELVA_BIN_DIR", dir.c_str(), 1);
  }
  // The environment belongs to the whole process, so later tests would look in the wrong folder
  // without this.
  ~ProgramFolder() { setenv("TELVA_BIN_DIR", old_.c_str(), 1); }

 private:
  // A copy, because the pointer from getenv need not stay valid after setenv.
  std::string old_;
};

class StandbyTest : public LineTest {};

// Making the first object is enough to start the stand-by program, bind the backend and open the
// device; the test itself calls no Open. By the time Program returns, all of this has happened.
TEST_F(StandbyTest, FirstObjectStartsItAndItOpensDeviceZeroForHwClient) {
  EXPECT_EQ(HwClient(), 0);
  DWORD before = GetTickCount();
  auto& kui = Program("KUI");
  ASSERT_NE(HwClient(), 0);
  ASSERT_NE(StandbyFrame(), 0);
  EXPECT_FALSE(IsWindowVisible(StandbyFrame()));
  EXPECT_FALSE(IsWindowVisible(HwClient()));
  EXPECT_EQ(StandbyWindow, StandbyFrame());
  // "ZetrinDone" ended the wait at once: no beeps, no time-out.
  EXPECT_EQ(desk.Beeps(), 0);
  // Well under a second, against the 20000 ms that an object waits when the program is missing.
  EXPECT_LT(GetTickCount() - before, 1000u);
  ASSERT_EQ(backend->Count("DV_OPEN"), 1);
  // Searches by name because other backend calls may stand around DV_OPEN. The count above ensures
  // that the check inside is reached once.
  for (const TestBackendCall& c : backend->calls) {
    if (c.name == "DV_OPEN") {
      EXPECT_EQ(c.args, (std::vector<long long>{0, HwClient()}));
    }
  }
  // The device value is what DV_OPEN answered, not the device number 0 that was passed to it.
  EXPECT_EQ(FantelClient->Device(), 0x1000);
  EXPECT_EQ(FantelClient->Receiving(), 1);
  EXPECT_EQ(ClientTrace()[0], "StartReceiving ok");
  EXPECT_EQ(kui.layer->RegisterMe(), 0);
  EXPECT_EQ(TC_Kabloer::NumberOfKabloersInSystem, 1);
}

TEST_F(StandbyTest, TheHiddenWindowsHaveTheirPlaces) {
  auto& kui = Program("KUI");
  // The style is tested as a mask, so further bits in a window are allowed while all of these must
  // be set.
  constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  struct Case {
    HWND hwnd;
    const char* title;
    RECT rect;
  } cases[] = {
      {HwClient(), "HwClient", {250, 100, 350, 200}},
      {kui.layer->HWindow, "KUI", {0, 10, 10, 20}},
      {StandbyFrame(), "Line Layer Dummy", {180, 380, 580, 430}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_NE(c.hwnd, 0);
    char title[64];
    GetWindowText(c.hwnd, title, sizeof title);
    EXPECT_STREQ(title, c.title);
    RECT r;
    GetWindowRect(c.hwnd, &r);
    EXPECT_EQ(r.left, c.rect.left);
    EXPECT_EQ(r.top, c.rect.top);
    EXPECT_EQ(r.right, c.rect.right);
    EXPECT_EQ(r.bottom, c.rect.bottom);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(c.hwnd, GWL_STYLE)) & kPopup, kPopup);
    EXPECT_FALSE(IsWindowVisible(c.hwnd));
    EXPECT_EQ(GetParent(c.hwnd), 0);
  }
  // Only the frame carries the stand-by program's instance.
  EXPECT_NE(GetWindowWord(HwClient(), GWW_HINSTANCE), StandbyInstance);
  EXPECT_EQ(GetWindowWord(StandbyFrame(), GWW_HINSTANCE), StandbyInstance);
}

// Two objects are counted, but there is one frame, one client window and one DV_OPEN: the second
// object finds the running program and starts nothing.
TEST_F(StandbyTest, ASecondObjectJoinsTheRunningProgram) {
  Program("KUI");
  Program("Vemra LL");
  EXPECT_EQ(CountWindows("Line Layer Dummy"), 1);
  EXPECT_EQ(CountWindows("HwClient"), 1);
  EXPECT_EQ(backend->Count("DV_OPEN"), 1);
  EXPECT_EQ(TC_Kabloer::NumberOfKabloersInSystem, 2);
}

TEST_F(StandbyTest, TheLastObjectClosesItExactlyOnceAndANewObjectStartsItAgain) {
  auto& kui = Program("KUI");
  auto& vemra = Program("Vemra LL");
  // Taken while the frame exists, since the task can no longer be found through the window once it
  // is closed.
  HTASK zetka = GetWindowTask(StandbyFrame());
  kui.Quit();
  EXPECT_NE(StandbyFrame(), 0);
  // One object is left, so the count went from 2 to 1 and the device must stay open.
  EXPECT_EQ(backend->Count("DV_CLOSE"), 0);
  EXPECT_EQ(Lines(KabloerTrace(), "Kabloer ~KUI called, now 1 layers in system"), 1);

  vemra.Quit();
  EXPECT_EQ(Lines(KabloerTrace(), "Kabloer ~Vemra LL called, now 0 layers in system"), 1);
  EXPECT_EQ(Lines(KabloerTrace(), "shutting down"), 1);
  EXPECT_EQ(backend->Count("DV_CLOSE"), 1);
  // The close is the last call the backend sees, and it names the device by its number 0 instead
  // of the handle.
  EXPECT_EQ(backend->calls.back().name, "DV_CLOSE");
  EXPECT_EQ(backend->calls.back().args, (std::vector<long long>{0}));
  EXPECT_EQ(HwClient(), 0);
  EXPECT_EQ(StandbyFrame(), 0);
  EXPECT_FALSE(telva::TaskAlive(zetka));
  EXPECT_EQ(FantelClient, nullptr);
  EXPECT_EQ(FantelDll, nullptr);
  EXPECT_EQ(Lines(ClientTrace(), "~TC_FantelClient begin"), 1);
  EXPECT_EQ(Lines(ClientTrace(), "~TC_FantelClient end"), 1);

  // The counts go on from before, because the fixture keeps the backend loaded while the stand-by
  // program comes and goes. The new start therefore makes the second DV_OPEN, and its end the
  // second DV_CLOSE.
  auto& again = Program("KUI again");
  EXPECT_NE(HwClient(), 0);
  EXPECT_EQ(backend->Count("DV_OPEN"), 2);
  EXPECT_EQ(again.layer->RegisterMe(), 0);
  again.Quit();
  EXPECT_EQ(backend->Count("DV_CLOSE"), 2);
  EXPECT_EQ(desk.Beeps(), 0);
}

// Both objects live in one task that does not return to the session between them. The constructor
// of the second must wait until the closed program is gone; if it joined that program instead,
// DV_OPEN would have been counted once and its client would vanish.
TEST_F(StandbyTest, ANewObjectRightAfterTheLastOneWaitsForTheClosedProgramToEnd) {
  desk.RunInTask([&] {
    auto first = std::make_unique<TLoggingKabloer>("first");
    first.reset();
    // No other task has had a turn: the closed program still has to end.
    auto second = std::make_unique<TLoggingKabloer>("second");
    EXPECT_EQ(backend->Count("DV_CLOSE"), 1);
    EXPECT_EQ(backend->Count("DV_OPEN"), 2);
    ASSERT_NE(FantelClient, nullptr);
    EXPECT_EQ(second->RegisterMe(), 0);
    EXPECT_EQ(second->Open(), 0);
    EXPECT_EQ(second->Close(), 0);
  });
  // The second object was destroyed at the end of the step, which gives the second DV_CLOSE
  // checked next.
  desk.RunUntilIdle();
  EXPECT_EQ(backend->Count("DV_CLOSE"), 2);
  EXPECT_EQ(HwClient(), 0);
  EXPECT_EQ(desk.Beeps(), 0);
}

TEST_F(StandbyTest, TheDebugSwitchShowsTheFrame) {
  struct Case {
    const char* enabled;
    // A null value deletes the key, so the last row tests the default and not the "0" left by the
    // row before.
    bool visible;
  } cases[] = {{"1", true}, {"0", false}, {nullptr, false}};
  for (const Case& c : cases) {
    WritePrivateProfileString("Debug", "Enabled", c.enabled, "Fantel.Ini");
    {
      // The inner block ends the program before the next pass, so that the changed setting is met
      // by a new start.
      linetest::LineProgram kui("KUI");
      kui.Start(desk);
      HWND frame = StandbyFrame();
      ASSERT_NE(frame, 0);
      EXPECT_EQ(IsWindowVisible(frame) != 0, c.visible) << (c.enabled ? c.enabled : "no key");
      RECT r;
      GetWindowRect(frame, &r);
      EXPECT_EQ(r.left, 180);
      EXPECT_EQ(r.top, 380);
      EXPECT_EQ(r.right - r.left, 400);
      EXPECT_EQ(r.bottom - r.top, 50);
      EXPECT_FALSE(IsWindowVisible(HwClient()));
    }
    EXPECT_EQ(StandbyFrame(), 0);
  }
}

// What the waiting task receives, whether or not the backend is usable.
TEST_F(StandbyTest, ZetrinDoneIsPostedToTheWaitingTaskInEveryCase) {
  for (const char* dll : {"TestBackend.DLL", "TestBackendMissing.DLL"}) {
    UseBackend(dll);
    desk.RunInTask([&] {
      // Has to be set before the start, because this is the task the new program posts its message
      // to.
      WaitingTask = GetCurrentTask();
      // WinExec reports failure with values below 32.
      EXPECT_GE(WinExec("Zetka.exe", SW_HIDE), 32u);
      MSG m;
      bool done = false;
      // An empty queue ends the loop with done still false, so a message that did not come is
      // reported as a failure and does not hang the test.
      while (!done && PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message != ZetrinDoneMessage()) continue;
        done = true;
        // No window: the message is posted to the task itself, so DispatchMessage would not
        // deliver it to a window procedure.
        EXPECT_EQ(m.hwnd, 0);
        EXPECT_EQ(m.wParam, 0xFFFFu);
        EXPECT_EQ(m.lParam, 0);
      }
      EXPECT_TRUE(done) << dll;
      // There is no line layer object here whose destruction would close the program, so the frame
      // is closed by hand.
      SendMessage(StandbyFrame(), WM_CLOSE, 0, 0);
    });
    desk.RunUntilIdle();
    EXPECT_EQ(StandbyFrame(), 0) << dll;
  }
}

// One way for the backend to fail, with the beeps, the presence of the client window and the
// answers of RegisterMe and Open that must follow from it.
struct FailureCase {
  const char* dll;
  long long openAnswer;  // what DV_OPEN answers (the test backend only)
  int beeps;
  bool hwClient;
  int registerMe;
  int open;
};

// The first three rows fail while the library is bound: six beeps, no client, and registration
// refused. In the last row binding works, so the client exists and registration succeeds, but Open
// still answers -2 for want of a device.
const FailureCase kFailures[] = {
    {"NoSuchBackend.DLL", 0x1000, 6, false, -1, -2},
    {"TestBackendMissing.DLL", 0x1000, 6, false, -1, -2},       // no DV_USESSOUNDCARD
    {"TestBackendMissingFirst.DLL", 0x1000, 6, false, -1, -2},  // no DV_ISDEBUGENABLED
    {"TestBackend.DLL", -1, 0, true, 0, -2},                    // the open is refused
};

TEST_F(StandbyTest, ABackendThatCannotServeLeavesTheObjectsWithTheirFallbacks) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.dll);
    UseBackend(c.dll);
    // Reset comes first, so that the answer set next is not lost and nothing from the row before
    // remains.
    backend->Reset();
    backend->answers["DV_OPEN"] = c.openAnswer;
    desk.ClearObservations();
    ZorbClearSink();
    DWORD before = GetTickCount();
    {
      linetest::LineProgram kui("KUI");
      kui.Start(desk);
      linetest::LineProgram vemra("Vemra LL");
      vemra.Start(desk);
      // "ZetrinDone" came and the frame was found: only the binder's beeps.
      EXPECT_LT(GetTickCount() - before, 1000u);
      // Two objects were made, yet the beeps are those of a single attempt: the second object
      // joins the program that is already running.
      EXPECT_EQ(desk.Beeps(), c.beeps);
      for (UINT type : desk.BeepTypes()) EXPECT_EQ(type, static_cast<UINT>(-1));
      EXPECT_EQ(HwClient() != 0, c.hwClient);
      // One stand-by program serves the system, usable or not.
      EXPECT_EQ(CountWindows("Line Layer Dummy"), 1);
      // Each of the two objects writes the line for itself when it finds no client.
      EXPECT_EQ(Lines(KabloerTrace(), "Ooops! FantelClient==NULL"), c.hwClient ? 0 : 2);
      int reg = 0, open = 0, hookOff = 0;
      kui.Do([&] {
        reg = kui.layer->RegisterMe();
        open = kui.layer->Open();
        hookOff = kui.layer->HookOff();
      });
      EXPECT_EQ(reg, c.registerMe);
      EXPECT_EQ(open, c.open);
      EXPECT_EQ(hookOff, -1);
      EXPECT_EQ(TC_Kabloer::Owner, nullptr);
      if (FantelClient) {
        EXPECT_EQ(FantelClient->Device(), 0);
      }
      EXPECT_EQ(backend->Count("DV_HOOKOFF"), 0);
    }
    // The last object closed the one program.
    EXPECT_EQ(StandbyFrame(), 0);
    EXPECT_EQ(FantelDll, nullptr);
    // The same number as before the objects went, so closing adds no beep.
    EXPECT_EQ(desk.Beeps(), c.beeps);
  }
}

// An answer of 0 is treated differently from the -1 of the failure table: the failure is traced
// with "rc=0", but receiving is on and Open answers 0. HookOff then passes the device value 0 to
// the backend as its handle.
TEST_F(StandbyTest, AHandleThatIsNoHandleLeavesTheDeviceValueAtZero) {
  backend->answers["DV_OPEN"] = 0;
  auto& kui = Program("KUI");
  ASSERT_NE(FantelClient, nullptr);
  // The return code stands in the additional field of the trace line, which ClientTrace, giving
  // plain strings, does not carry.
  std::vector<TZorbLine> lines = ZorbSinkLines();
  auto it = std::find_if(lines.begin(), lines.end(), [](const TZorbLine& l) {
    return l.box == "FantelClient Output" && l.text == "StartReceiving failed, couldnt open...";
  });
  ASSERT_NE(it, lines.end());
  EXPECT_EQ(it->more, "rc=0");
  EXPECT_EQ(FantelClient->Device(), 0);
  EXPECT_EQ(FantelClient->Receiving(), 1);
  int open = 7;
  kui.Do([&] {
    open = kui.layer->Open();
    kui.layer->HookOff();
  });
  EXPECT_EQ(open, 0);
  EXPECT_EQ(backend->calls.back().args, (std::vector<long long>{0}));
}

// The object waits out its whole limit in the constructor. The 80 beeps over 20000 ms come to one
// for every 250 ms on average, and the upper bound leaves 100 ms of slack.
TEST_F(StandbyTest, AMissingProgramGivesTheFullWaitAndEightyBeeps) {
  ProgramFolder empty(desk.Home() + "/no-programs");
  desk.RunInTask([&] {
    DWORD before = GetTickCount();
    TLoggingKabloer kui("KUI");
    DWORD waited = GetTickCount() - before;
    EXPECT_GE(waited, 20000u);
    EXPECT_LT(waited, 20100u);
    EXPECT_EQ(desk.Beeps(), 80);
    EXPECT_EQ(Lines(KabloerTrace(), "Ooops! FantelClient==NULL"), 1);
    // The object is counted although nothing could be started, and its destruction takes the count
    // back to 0.
    EXPECT_EQ(TC_Kabloer::NumberOfKabloersInSystem, 1);
    EXPECT_EQ(kui.RegisterMe(), -1);
    EXPECT_EQ(kui.Open(), -2);
    EXPECT_EQ(kui.HookOff(), -1);
    EXPECT_EQ(kui.GetHookState(), -1);
  });
  EXPECT_EQ(TC_Kabloer::NumberOfKabloersInSystem, 0);
  EXPECT_EQ(desk.Beeps(), 80);
}

TEST_F(StandbyTest, TheBackendIsTakenFromTheProgramFolderOrAsGivenNeverFromTheCurrentOne) {
  namespace fs = std::filesystem;
  std::string bin = TELVA_BIN_DIR;
  std::string folder = desk.Home() + "/programs";
  fs::create_directories(folder);
  // The stand-by program is itself looked up in the program folder, so it has to be present there
  // for the cases to get as far as the backend.
  fs::create_symlink(bin + "/libZetka.so", folder + "/libZetka.so");
  // A link to the same file, so the loader yields the library that the fixture already holds, and
  // its opens show up in backend. The copy in the next line is a separate file, found under that
  // name in the current folder alone.
  fs::create_symlink(bin + "/libTestBackend.so", folder + "/libSimtek.so");
  fs::copy_file(bin + "/libTestBackend.so", desk.SuiteDir() + "/libCwdBackend.so");
  std::string absolute = bin + "/libTestBackendPlain.so";
  struct Case {
    const char* dllName;  // null: no section DLLs
    bool usable;
    int opensSeen;  // by the test backend (the program folder's "Simtek.DLL")
  } cases[] = {
      {nullptr, true, 1},                // "Simtek.DLL" of the program folder
      {"SIMTEK.DLL", true, 1},           // whatever its case
      {"CwdBackend.DLL", false, 0},      // only in the current folder
      {absolute.c_str(), true, 0},       // an absolute path, as given
  };
  ProgramFolder programs(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dllName ? c.dllName : "no section DLLs");
    if (c.dllName) {
      UseBackend(c.dllName);
    } else {
      // A null key removes the whole section, which leaves the default name in force.
      WritePrivateProfileString("DLLs", nullptr, nullptr, "Fantel.Ini");
    }
    backend->Reset();
    desk.ClearObservations();
    {
      linetest::LineProgram kui("KUI");
      kui.Start(desk);
      EXPECT_EQ(HwClient() != 0, c.usable);
      EXPECT_EQ(desk.Beeps(), c.usable ? 0 : 6);
    }
    EXPECT_EQ(backend->Count("DV_OPEN"), c.opensSeen);
  }
}

// The program goes away while KUI is still registered. Its object must notice the missing client
// on the next call: registering, unregistering and the state query all answer -1, even though the
// registration had succeeded before.
TEST_F(StandbyTest, AProgramClosedByHandLeavesTheObjectsWithoutABackend) {
  auto& kui = Program("KUI");
  kui.Do([&] { kui.layer->RegisterMe(); });
  desk.RunInTask([&] { SendMessage(StandbyFrame(), WM_CLOSE, 0, 0); });
  desk.RunUntilIdle();
  EXPECT_EQ(StandbyFrame(), 0);
  EXPECT_EQ(FantelClient, nullptr);
  EXPECT_EQ(backend->Count("DV_CLOSE"), 1);
  int reg = 0, hookState = 0, unreg = 0;
  kui.Do([&] {
    reg = kui.layer->RegisterMe();
    hookState = kui.layer->GetHookState();
    unreg = kui.layer->UnRegisterMe();
  });
  EXPECT_EQ(reg, -1);
  EXPECT_EQ(hookState, -1);
  EXPECT_EQ(unreg, -1);
  // The last object now leaves with no program to close, and this must pass without a beep.
  kui.Quit();
  EXPECT_EQ(desk.Beeps(), 0);
  // A new object finds no stand-by program and starts one.
  Program("Vemra LL");
  EXPECT_NE(HwClient(), 0);
  EXPECT_EQ(backend->Count("DV_OPEN"), 2);
}

// With no client to destroy, the call must return and make itself heard by a single beep.
TEST_F(StandbyTest, ClosingWithoutABinderBeepsOnce) {
  desk.RunInTask([] { DestroyFantelClient(); });
  EXPECT_EQ(desk.Beeps(), 1);
}

}  // namespace
