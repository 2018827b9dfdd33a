// Start-up: the splash, the hardware ini of a first start, the single instance, and the refused end of the session.
#include "main/tests/kyotest.h"

#include "main/intro.h"

#include <filesystem>
#include <fstream>

namespace {

using kyotest::KyoTest;
using kyotest::Lines;

// Most tests here prepare the ini files or the test backend, call StartKyo and then look at
// windows, message boxes and the trace. The splash tests do without StartKyo: they call
// KuiStartIntro and KuiStopIntro themselves inside a task of their own. Between an action and the
// checks that depend on its messages stands desk.RunUntilIdle; without it the checks would run
// before the program has reacted.
class StartupTest : public KyoTest {};

TEST_F(StartupTest, AFreshStartShowsTheHandsetOnTheSimulatedInterface) {
  // Nothing configured: the shipped hardware ini names the simulation.
  ASSERT_FALSE(desk.FileExists(desk.WindowsDir() + "/Fantel.Ini"));
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_TRUE(desk.FileExists(desk.WindowsDir() + "/Fantel.Ini"));
  EXPECT_EQ(Ini("DLLs", "DllName", "Fantel.Ini"), "Simtek.DLL");
  EXPECT_EQ(Ini("WaveFormat", "SamplesPerSec", "Fantel.Ini"), "8000");
  EXPECT_EQ(Ini("WaveFormat", "Channels", "Fantel.Ini"), "1");
  ASSERT_NE(FantelDll, nullptr);
  EXPECT_EQ(FantelDll->Usable, 1);
  EXPECT_EQ(BoxTexts(), Lines{});
  EXPECT_EQ(CurrentIntro(), nullptr);
  ASSERT_NE(Handset(), 0);
  EXPECT_TRUE(IsWindowVisible(Handset()));
  HWND simulation = FindWindow(nullptr, "Hardware Simulation");
  ASSERT_NE(simulation, 0);
  EXPECT_TRUE(IsWindowVisible(simulation));
  // The hidden frame and controller never show.
  EXPECT_FALSE(IsWindowVisible(FindWindow(nullptr, "Telvarion - Kyo")));
  EXPECT_FALSE(IsWindowVisible(Controller()->HWindow));
  desk.Screenshot(Handset(), "kyo-handset-at-start");
}

TEST_F(StartupTest, ABrokenHardwareIniGivesTheDefaultBackendAndTheSuiteRuns) {
  // An ofstream creates a file but no directory, so the directory has to be there first.
  std::filesystem::create_directories(desk.WindowsDir());
  // A hex escape swallows every hex digit that follows it, so a letter from a to f placed directly
  // after one would change the byte.
  static constexpr char kBroken[] = "\x00\x01[DLLs\n=\xff\xfe\nDllName=\x02\x03junk\n[WaveFormat]\nSamplesPerSec=abc\n";
  // The text starts with a zero byte, so the length is given explicitly; as a plain C string it
  // would end there and the file would be empty. The temporary stream closes at the end of this
  // statement, before StartKyo reads the file.
  std::ofstream(desk.WindowsDir() + "/Fantel.Ini", std::ios::binary) << std::string(kBroken, sizeof kBroken - 1);
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  // Nothing of it reads as a key of section DLLs: the simulation serves the line.
  EXPECT_EQ(BoxTexts(), Lines{});
  ASSERT_NE(FantelDll, nullptr);
  EXPECT_EQ(FantelDll->Usable, 1);
  ASSERT_NE(Handset(), 0);
  EXPECT_TRUE(IsWindowVisible(Handset()));
  StopKyo();
  EXPECT_EQ(Controller(), nullptr);
}

TEST_F(StartupTest, ASecondStartBringsTheRunningHandsetForwardAndMakesNothing) {
  UseTestBackend();
  StartKyo();
  ASSERT_NE(Handset(), 0);
  // Both handles are kept from before the second start; equal handles afterwards show that no
  // window was replaced.
  HWND handset = Handset();
  HWND kui = Controller()->HWindow;
  ShowWindow(handset, SW_MINIMIZE);
  desk.RunUntilIdle();
  // With the sink emptied here, a "setup:" line found below could only come from the second start.
  ZorbClearSink();
  desk.Start("Kyo");
  desk.RunUntilIdle();
  EXPECT_EQ(Handset(), handset);
  EXPECT_EQ(Controller()->HWindow, kui);
  EXPECT_FALSE(IsIconic(handset));
  EXPECT_EQ(GetActiveWindow(), handset);
  EXPECT_TRUE(Trace("setup:").empty());
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(StartupTest, TheSplashShowsThePictureTheIniNames) {
  struct Case {
    const char* bitmapId;
    int shown, hidden;
  };
  // A null value deletes the key, so the first case tests the default picture 600. "700" selects
  // the other picture, and "4711", which names no picture, falls back to 600.
  const Case cases[] = {{nullptr, 600, 700}, {"700", 700, 600}, {"4711", 600, 700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitmapId ? c.bitmapId : "default");
    WritePrivateProfileString("misc", "BitmapID", c.bitmapId, "telva.ini");
    desk.RunInTask([&] {
      HINSTANCE knopi = LoadLibrary("Knopi.dll");
      KuiStartIntro();
      KuiStartIntro();  // one splash at a time
      // A failed ASSERT leaves only this lambda, so the loop still goes on to the next case.
      ASSERT_NE(CurrentIntro(), nullptr);
      // The handle is kept because CurrentIntro() is null after the stop, when IsWindow must still
      // be asked about it.
      HWND intro = CurrentIntro()->HWindow;
      EXPECT_TRUE(IsWindowVisible(intro));
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(intro, c.shown)));
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(intro, c.hidden)));
      char text[64];
      GetDlgItemText(intro, IDC_INTROSTATUS, text, sizeof text);
      EXPECT_STREQ(text, "initializing...");
      KuiStopIntro();
      EXPECT_EQ(CurrentIntro(), nullptr);
      EXPECT_FALSE(IsWindow(intro));
      // A stop without a splash must do no harm.
      KuiStopIntro();
      FreeLibrary(knopi);
    });
  }
}

TEST_F(StartupTest, TheSplashLooksAsItShould) {
  // A task that shows the splash and keeps it until it is told to quit.
  HTASK task = telva::StartTask("splash", [] {
    HINSTANCE knopi = LoadLibrary("Knopi.dll");
    KuiStartIntro();
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    KuiStopIntro();
    FreeLibrary(knopi);
    return 0;
  });
  desk.RunUntilIdle();
  ASSERT_NE(CurrentIntro(), nullptr);
  EXPECT_NE(desk.Screenshot(CurrentIntro()->HWindow, "kyo-splash"), "");
  // WM_QUIT makes GetMessage return 0, so the task leaves its loop and takes down the splash
  // itself.
  PostAppMessage(task, WM_QUIT, 0, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(CurrentIntro(), nullptr);
}

TEST_F(StartupTest, TheEndOfTheSessionIsRefusedWithANoticeEveryTime) {
  UseTestBackend();
  StartKyo();
  HWND frame = FindWindow(nullptr, "Telvarion - Kyo");
  ASSERT_NE(frame, 0);
  // The second round shows that the notice is not given only once.
  for (int round = 0; round < 2; ++round) {
    // Starts at 1, the answer that would allow the end, so the 0 checked below must come from the
    // frame.
    LRESULT answer = 1;
    bool done = false;
    // SendMessage returns only when the notice has been answered, so it waits in a task of its own
    // while the test goes on to press OK.
    telva::StartTask("session", [&] {
      answer = SendMessage(frame, WM_QUERYENDSESSION, 0, 0);
      done = true;
      return 0;
    });
    desk.RunUntilIdle();
    ASSERT_FALSE(done);
    HWND notice = FindWindow(nullptr, "Telvarion - Information");
    ASSERT_NE(notice, 0);
    char text[128];
    GetDlgItemText(notice, IDS_CLOSEFIRST, text, sizeof text);
    EXPECT_STREQ(text, "Please close Telvarion before leaving Windows");
    desk.Press(notice, IDOK);
    desk.RunUntilIdle();
    EXPECT_TRUE(done);
    EXPECT_EQ(answer, 0);
  }
  EXPECT_NE(Controller(), nullptr);
}

}  // namespace

namespace {

using kyotest::KyoTest;

class EndSessionTest : public KyoTest {};

TEST_F(EndSessionTest, ASessionThatEndsAllTheSameClosesTheProgramInItsOrder) {
  UseTestBackend();
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  // A call is on: the close test would refuse, the end of the session cannot be refused.
  backend->state[0].HookState = DV_OFFHOOK;
  // Leaves only the trace of the shutdown, in which "cleanup: done" must appear exactly once.
  ZorbClearSink();
  PostMessage(FindWindow(nullptr, "Telvarion - Kyo"), WM_ENDSESSION, TRUE, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(Controller(), nullptr);
  EXPECT_EQ(Trace("cleanup: done"), kyotest::Lines{"cleanup: done"});
  EXPECT_TRUE(desk.FileExists(SuiteFile("telva.dsk")));
  EXPECT_TRUE(desk.FileExists(SuiteFile("telva.lpn")));
  EXPECT_TRUE(desk.FileExists(SuiteFile("dial2.job")));
  EXPECT_EQ(Ini("other", "KuiHandle"), "0x0000");
  // The call that was on has been hung up on the way out.
  EXPECT_GE(backend->Count("DV_HOOKON"), 1);
}

TEST_F(EndSessionTest, AnEndThatDidNotHappenChangesNothing) {
  UseTestBackend();
  StartKyo();
  // FALSE in wParam says that the session does not end after all.
  PostMessage(FindWindow(nullptr, "Telvarion - Kyo"), WM_ENDSESSION, FALSE, 0);
  desk.RunUntilIdle();
  EXPECT_NE(Controller(), nullptr);
}

}  // namespace
