// The line layer test program against the simulated interface: each menu command's trace line or box, and the events it shows.
#include "backend/simtek.h"
#include "backend/simulation.h"
#include "backend/tests/simtest.h"
#include "line/fantel.h"
#include "linetest/vemra.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/owl/inputdialog.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/menu.h"
#include "platform/tests/wavebytes.h"
#include "platform/user/user.h"
#include "tones/tests/signal.h"
#include "trace/zorb.h"

#include <gtest/gtest.h>

#include "line/backend.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using namespace vemra;

// Runs the test program on a simulated desktop, posts menu commands to its frame and compares the
// trace lines and message boxes that follow. SetUp empties the trace, starts the program and finds
// its frame; TearDown closes the frame if a test has not done so. Choose is the main path: it
// posts one command, lets the desktop settle and returns the lines that command added. Tests that
// need a registered line call OpenLine first, while others leave the line closed to see the
// failures. The program's lines and the client window's lines are read from the same trace under
// different names.
class VemraTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The last argument 0 leaves a value already in the environment untouched, so a run can use
    // other directories.
    setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0);
    setenv("TELVA_SCREENSHOTS", TELVA_BIN_DIR "/../screenshots", 0);
  }

  void SetUp() override {
    WritePrivateProfileString("drivers", "wave", "null", "system.ini");
    ZorbClearSink();
    desk.Start("Vemra");
    desk.RunUntilIdle();
    frame = FindWindow(nullptr, "Line Layer Test");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test posts to a window
    // that does not exist.
    ASSERT_NE(frame, 0);
  }

  void TearDown() override {
    // The test that closes the program itself leaves no frame to close here.
    if (IsWindow(frame)) PostMessage(frame, WM_CLOSE, 0, 0);
    desk.RunUntilIdle();
  }

  // A command chosen from the menu; the lines it traced.
  Lines Choose(UINT id) {
    // Counting first lets the method return just the new lines: with 3 lines before and 5 after,
    // it returns the last two. The std::min below yields an empty list if the trace has become
    // shorter meanwhile.
    std::size_t before = Trace().size();
    PostMessage(frame, WM_COMMAND, id, 0);
    desk.RunUntilIdle();
    Lines all = Trace();
    return Lines(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
  }
  static Lines Trace() { return ZorbLinesOf("Kabloer-Test"); }
  static HWND InputDialog(const char* title) {
    HWND dialog = FindWindow(nullptr, title);
    // The title alone is not enough, as another window could carry it; the ID_INPUT control shows
    // that this is the input dialog.
    return dialog && GetDlgItem(dialog, ID_INPUT) ? dialog : 0;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : desk.Boxes()) out.push_back(b.text);
    return out;
  }

  // The assertion ends just this helper, so after a failed open the calling test still goes on.
  void OpenLine() { ASSERT_EQ(Choose(CM_OPEN), (Lines{"Line Open", "Layer registred", "Line is now Open"})); }

  telva::TestDesktop desk;
  HWND frame = 0;
};

TEST_F(VemraTest, TheFrameSitsAt0x180WithTheMenuAndStartsTheStandbyProgram) {
  RECT r;
  GetClientRect(frame, &r);
  EXPECT_EQ(r.right, 400);
  HMENU bar = GetMenu(frame);
  ASSERT_NE(bar, 0);
  char text[64];
  const char* popups[] = {"&Line", "&Wave", "Line &Settings", "Line S&tates"};
  // Popups are found by position, since they have no command id to look them up by.
  for (int i = 0; i < 4; ++i) {
    GetMenuString(bar, i, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, popups[i]);
  }
  // The stand-by program runs for the program's line layer object; it does not register by itself.
  EXPECT_NE(FindWindow(nullptr, "HwClient"), 0);
  // An empty trace shows that starting the program does not open the line; the "Layer registred"
  // line comes with CM_OPEN.
  EXPECT_TRUE(Trace().empty());
  desk.Screenshot(frame, "vemra-main");
}

TEST_F(VemraTest, EveryCommandOfTheOpenLineTracesOrShowsAsTheMenuSays) {
  OpenLine();
  desk.AnswerBoxesWith(IDYES);
  struct Case {
    UINT id;
    Lines trace;
    Lines boxes;
  };
  // The order of the rows matters, because they share one open line: GetHookState returns 2 after
  // the hook-off row and 1 after the hook-on row, and the other state queries read what an earlier
  // Yes has set. The vemra:: prefix picks the menu's command where the simulation has one of the
  // same name.
  const Case cases[] = {
      {vemra::CM_HOOKOFF, {"Hook Off", "Hooked Off"}, {}},
      {CM_GETHOOKSTATE, {"GetHookState returned:2"}, {}},
      {vemra::CM_HOOKON, {"Hook On", "Hooked On"}, {}},
      {CM_GETHOOKSTATE, {"GetHookState returned:1"}, {}},
      {CM_SETDIALMODE, {}, {"Use Touchtone ?"}},
      {CM_GETDIALMODE, {"GetDialMode returned:1"}, {}},
      {CM_ENABLEMUTE, {}, {"Enable Mute ?"}},
      {CM_GETMUTESTATE, {"GetMuteState returned:1"}, {}},
      {CM_ENABLESPEAKER, {}, {"Enable Speaker ?"}},
      {CM_GETSPEAKERSTATE, {"GetSpeakerState returned:1"}, {}},
      {CM_ENABLEBLASTERIN, {"BlasterIn Enable"}, {"Enable Blaster In ?"}},
      {CM_GETBLASTERSTATE, {"GetBlasterInState returned:1"}, {}},
      {CM_ENABLEBLASTEROUT, {"BlasterOut Enable"}, {"Enable Blaster Out ?"}},
      {CM_GETHANDSETHOOKSTATE, {"GetHandsetHookState returned:1"}, {}},
      {CM_GETFASTDIALING, {"GetFastDialing returned:-1"}, {}},
      {CM_ENABLEFASTDIALING, {}, {"EnableFastDialing obsolete"}},
      {CM_GETCANDETECT,
       {"Can Detect Busy", "Can Detect TouchTome", "Can Detect Eos", "Can Detect RingBack", "Can Detect Voice"},
       {}},
      {CM_HARDWARESETUP, {"Setup Ok"}, {"This simulation does not need a setup."}},
      {CM_RESET, {}, {}},
      {CM_PAUSERECORDING, {}, {}},
      {CM_ASRSTART, {"CmAsrStart"}, {}},
      {CM_ASRSTOP, {"CmAsrStop"}, {}},
  };
  for (const Case& c : cases) {
    // Boxes pile up on the desktop, so they are cleared to leave those of the current command; the
    // id printed with a failure tells which row it was.
    desk.ClearBoxes();
    EXPECT_EQ(Choose(c.id), c.trace) << c.id;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.id;
  }
}

TEST_F(VemraTest, EveryOwnerCommandOfALineNotOpenIsReportedAsFailed) {
  // No still leads to the call, with the setting switched off, so the failure of the closed line
  // shows up. Cancel would end the command before the call.
  desk.AnswerBoxesWith(IDNO);
  struct Case {
    UINT id;
    Lines trace;
    Lines boxes;
  };
  // Whether a failure is traced or shown in a box depends on the command: Reset uses a box,
  // EnableBlasterIn a trace line. Starting a recording or playback reports failure as id 0,
  // stopping one as -1.
  const Case cases[] = {
      {CM_CLOSE, {"Line Close", "Close failed"}, {}},
      {vemra::CM_HOOKOFF, {"Hook Off", "HookOff failed"}, {}},
      {vemra::CM_HOOKON, {"Hook On", "HookOn failed"}, {}},
      {CM_RESET, {}, {"Reset failed"}},
      {CM_SETDIALMODE, {}, {"Use Touchtone ?", "SetDialMode failed"}},
      {CM_ENABLEMUTE, {}, {"Enable Mute ?", "EnableMute failed"}},
      {CM_ENABLESPEAKER, {}, {"Enable Speaker ?", "EnableSpeaker failed"}},
      {CM_ENABLEBLASTERIN, {"BlasterIn Disable", "EnableBlasterIn failed"}, {"Enable Blaster In ?"}},
      {CM_ENABLEBLASTEROUT, {"BlasterOut Disable", "EnableBlasterOut failed"}, {"Enable Blaster Out ?"}},
      {CM_STARTRECORDING, {"Wave In Id: 0"}, {}},
      {CM_STOPRECORDING, {"StopRecording -1"}, {}},
      {CM_STARTPLAYING, {"Wave Out Id: 0"}, {}},
      {CM_STOPPLAYING, {"StopPlaying -1"}, {}},
      {CM_GETFASTDIALING, {"GetFastDialing returned:-1"}, {}},
  };
  for (const Case& c : cases) {
    desk.ClearBoxes();
    EXPECT_EQ(Choose(c.id), c.trace) << c.id;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.id;
  }
  // The question boxes have their captions; the failure boxes none.
  desk.ClearBoxes();
  Choose(CM_SETDIALMODE);
  // Asserted, since the checks below index both boxes: the question first, then the failure.
  ASSERT_EQ(desk.Boxes().size(), 2u);
  EXPECT_EQ(desk.Boxes()[0].caption, "DailMode");
  // The low four bits of the style hold the button set; the mask drops the icon and default-button
  // flags. A style of 0x23, for example, is reduced to 3, which is MB_YESNOCANCEL.
  EXPECT_EQ(desk.Boxes()[0].style & 0x0F, static_cast<UINT>(MB_YESNOCANCEL));
  EXPECT_EQ(desk.Boxes()[1].caption, "");
}

// The line stays closed on purpose: a call made in spite of the cancel would fail and give itself
// away by a trace line or a second box.
TEST_F(VemraTest, CancelledQuestionsCallNothingAndShowNothing) {
  desk.AnswerBoxesWith(IDCANCEL);
  for (UINT id : {CM_SETDIALMODE, CM_ENABLEMUTE, CM_ENABLESPEAKER, CM_ENABLEBLASTERIN, CM_ENABLEBLASTEROUT}) {
    desk.ClearBoxes();
    EXPECT_TRUE(Choose(id).empty()) << id;
    EXPECT_EQ(desk.Boxes().size(), 1u) << id;  // the question alone
  }
}

TEST_F(VemraTest, CloseAfterOpenUnregistersAndAReopenWorks) {
  OpenLine();
  EXPECT_EQ(Choose(CM_CLOSE), (Lines{"Line Close", "Line is now Closed"}));
  // OpenLine expects the full set of lines again, including the registration, so the close must
  // have undone the first one.
  OpenLine();
}

TEST_F(VemraTest, DialAsksForTheNumberAndACancelDialsTheBufferAsItWas) {
  OpenLine();
  // Posted without Choose because the command is not finished yet: its input dialog stays open for
  // the test to answer.
  PostMessage(frame, WM_COMMAND, CM_DIAL, 0);
  desk.RunUntilIdle();
  HWND input = InputDialog("Dial");
  ASSERT_NE(input, 0);
  EXPECT_EQ(telva::TestDesktop::Text(GetDlgItem(input, ID_INPUT)), "62");
  // Cancel does not stop the dialling; it leaves the preset "62" in the buffer, and that number is
  // dialled.
  desk.Press(input, IDCANCEL);
  desk.RunUntilIdle();
  // The simulation asks the person how the dial went; the number dialled was the buffer's "62".
  EXPECT_EQ(Trace().back(), "Line Dial");
  HWND result = simtest::FindSelBusy();
  ASSERT_NE(result, 0);
  bool dialled62 = false;
  // The number has to be looked for in the debug output, as the program's own trace says just
  // "Line Dial". The blank after 62 keeps a longer number such as 621 from matching.
  for (const std::string& line : desk.DebugLines())
    if (line.find("PhoneNumber : 62 ") != std::string::npos) dialled62 = true;
  EXPECT_TRUE(dialled62);
  // The dial stays pending until the simulation's window is answered, and "Dial completed" follows
  // that click.
  desk.Click(GetDlgItem(result, CM_SELBUSYANSWERED));
  desk.RunUntilIdle();
  EXPECT_EQ(Trace().back(), "Dial completed");
}

TEST_F(VemraTest, SendDtmfAndTheVolumeTakeWhatWasTypedAndKeepIt) {
  OpenLine();
  PostMessage(frame, WM_COMMAND, CM_SENDDTMF, 0);
  desk.RunUntilIdle();
  HWND input = InputDialog("SendDtmf");
  ASSERT_NE(input, 0);
  EXPECT_EQ(telva::TestDesktop::Text(GetDlgItem(input, ID_INPUT)), "65");
  // The typed key is added to the preset text, so "65" becomes "659"; the second opening of the
  // dialog below shows that the buffer kept it.
  desk.TypeInto(GetDlgItem(input, ID_INPUT), "9");
  desk.Press(input, IDOK);
  desk.RunUntilIdle();
  EXPECT_EQ(Trace().back(), "SendDtmf  completed");
  PostMessage(frame, WM_COMMAND, CM_SENDDTMF, 0);
  desk.RunUntilIdle();
  input = InputDialog("SendDtmf");
  ASSERT_NE(input, 0);
  EXPECT_EQ(telva::TestDesktop::Text(GetDlgItem(input, ID_INPUT)), "659");
  desk.Press(input, IDCANCEL);
  desk.RunUntilIdle();

  PostMessage(frame, WM_COMMAND, CM_SETSPEAKERVOLUME, 0);
  desk.RunUntilIdle();
  input = InputDialog("Speaker Volume");
  ASSERT_NE(input, 0);
  EXPECT_EQ(telva::TestDesktop::Text(GetDlgItem(input, ID_INPUT)), "51");
  // OK without typing sends the preset 51, which the query below must read back.
  desk.Press(input, IDOK);
  desk.RunUntilIdle();
  ZorbClearSink();
  EXPECT_EQ(Choose(CM_GETSPEAKERVOLUME), (Lines{"GetSpeakerVolume returned:51"}));
}

TEST_F(VemraTest, AnIncomingCallShowsTheCallerNumberInABox) {
  OpenLine();
  // The simulated device may have no window; the handle is then 0 and the assertion stops the test
  // before anything is clicked.
  HWND sim = Simtek().devices[0].window ? Simtek().devices[0].window->HWindow : 0;
  ASSERT_NE(sim, 0);
  desk.ClearBoxes();
  desk.Click(GetDlgItem(sim, CM_SIMULATECALL));
  desk.Advance(100);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  // The number comes from the simulation and travels through the stand-by program's client window
  // to the program, which shows it in a box.
  EXPECT_EQ(desk.Boxes()[0].text, "12345");
  EXPECT_EQ(desk.Boxes()[0].caption, "CallerId-Information");
}

TEST_F(VemraTest, TheSimulationsEventsShowInTheClientWindowsTraceBox) {
  OpenLine();
  HWND sim = Simtek().devices[0].window ? Simtek().devices[0].window->HWindow : 0;
  ASSERT_NE(sim, 0);
  struct Case {
    int command;
    const char* line;  // the client window's trace line for the event
  };
  // These are commands of the simulation's window, not of the program's menu, hence ::CM_HOOKOFF
  // here and vemra::CM_HOOKOFF elsewhere.
  const Case cases[] = {
      {CM_HANDSETHOOKOFF, "HandSetHookOff"},  {CM_HANDSETHOOKON, "HandSetHookOn"},
      {CM_DIALSTART, "Dialing started"},      {CM_DIALFINISH, "Dialing finished"},
      {::CM_HOOKOFF, "Hook off (Pick up)"},   {CM_RESETDONE, "Reset Done"},
      {CM_ICCRINGSTOPPED, "detected IccRingStopped"}, {CM_SPEAKERDETECTED, "detected speaker"},
      {CM_FAXTONE, "Faxtone detected"},
  };
  for (const Case& c : cases) {
    ZorbClearSink();
    SendMessage(sim, WM_COMMAND, c.command, 0);
    desk.Advance(10);
    Lines client = ZorbLinesOf("FantelClient Output");
    // Just the first line is compared, and a missing one counts as "", so an event that never
    // arrives fails the check instead of reading from an empty list.
    EXPECT_EQ(client.empty() ? "" : client.front(), c.line) << c.command;
  }
}

TEST_F(VemraTest, EveryBackendEventReachesTheClientWindowAndOnlyTheCallerNumberShowsInTheProgram) {
  OpenLine();
  HWND client = FindWindow(nullptr, "HwClient");
  ASSERT_NE(client, 0);
  static const char number[] = "777";
  for (const char* name : kDvEventNames) {
    if (std::string(name) == "dv_DeviceOpened" || std::string(name) == "dv_EnumberDevices") continue;
    ZorbClearSink();
    desk.ClearBoxes();
    // The caller number is the one event here whose lParam points to text; the others get 0.
    LPARAM l = std::string(name) == "dv_CallerId" ? reinterpret_cast<LPARAM>(number) : 0;
    // Posting straight to the client window leaves the simulation out, so events that it has no
    // button for can be covered too.
    PostMessage(client, RegisterWindowMessage(name), 0, l);
    desk.RunUntilIdle();
    EXPECT_FALSE(ZorbLinesOf("FantelClient Output").empty()) << name;
    // The trace was emptied at the start of the round, so a line found here would come from this
    // event.
    EXPECT_TRUE(Trace().empty()) << name;
    if (std::string(name) == "dv_CallerId") {
      ASSERT_EQ(desk.Boxes().size(), 1u);
      EXPECT_EQ(desk.Boxes()[0].text, "777");
    } else {
      EXPECT_TRUE(desk.Boxes().empty()) << name;
    }
  }
}

// The stand-by program opens the line at 8000 samples per second with the
// shipped detector settings; the file driver plays keys typed at the far end.
class VemraLineSoundTest : public VemraTest {
 protected:
  // The format and detector settings are in place before the base SetUp starts the programs. The
  // driver entry has to come after it, because the base writes "null" to the same key.
  void SetUp() override {
    WritePrivateProfileString("WaveFormat", "SamplesPerSec", "8000", "Fantel.Ini");
    // One channel of 8-bit samples takes one byte per sample, so the byte rate equals the sample
    // rate of 8000.
    WritePrivateProfileString("WaveFormat", "AvgBytesPerSec", "8000", "Fantel.Ini");
    // This form of copy_file throws if the source is missing or the target already exists, so it
    // relies on a Windows directory without a filter.ini.
    std::filesystem::copy_file(std::string(TELVA_BIN_DIR) + "/filter.ini", desk.WindowsDir() + "/filter.ini");
    std::vector<double> v = testsignal::DialledKeys("147*", testsignal::Dialling{-12}, 5, 100);
    // The keys within the first second, then three silent seconds.
    v.resize(4 * 8000, 0.0);
    std::vector<char> samples = testsignal::To8Bit(v);
    const std::string input = desk.SuiteDir() + "/far-end.wav";
    // The header must match the format set above, 8 bits at 8000 samples per second in one
    // channel; the 32000 samples then last four seconds.
    telva::TestDesktop::WriteFile(input, wavebytes::Wave(wavebytes::Pcm(8, 8000, 1), std::string(samples.begin(), samples.end())));
    std::filesystem::create_directories(std::filesystem::path(MapDosPath("C:\\temp")));
    VemraTest::SetUp();
    WritePrivateProfileString("drivers", "wave", "file", "system.ini");
    WritePrivateProfileString("wave.file", "Input", input.c_str(), "system.ini");
  }
};

TEST_F(VemraLineSoundTest, KeysAndSilenceInTheRecordedSoundReachTheClientWindowOnceEachAndTheProgramShowsNothing) {
  OpenLine();
  Choose(vemra::CM_HOOKOFF);
  // Cleared after the open and the hook-off, so that the checks at the end see just what the
  // recording brings.
  ZorbClearSink();
  desk.ClearBoxes();
  Lines started = Choose(CM_STARTRECORDING);
  ASSERT_EQ(started.size(), 1u);
  // Id 0 is what a failed start reports, so another value means that the recording runs.
  EXPECT_NE(started[0], "Wave In Id: 0");
  // Covers the four seconds of sound and leaves half a second for the last events to arrive.
  desk.Advance(4500);
  Lines events;
  for (const std::string& line : ZorbLinesOf("FantelClient Output"))
    if (line.rfind("DTMF", 0) == 0 || line.rfind("detected silence", 0) == 0) events.push_back(line);
  EXPECT_EQ(events, (Lines{"DTMF detected :1", "DTMF detected :4", "DTMF detected :7", "DTMF detected :*",
                           "detected silence for 1 secs", "detected silence for 1 secs", "detected silence for 1 secs"}));
  EXPECT_TRUE(desk.Boxes().empty());
  // "Wave In Id: " has 12 characters, so substr(12) is the id. A single line in the trace shows
  // that the program wrote nothing for the keys and silences.
  EXPECT_EQ(Trace(), (Lines{"Wave In Id: " + started[0].substr(12)}));
}

TEST_F(VemraTest, SpeechStatesAndResultsAreTraced) {
  UINT hwndMsg = RegisterWindowMessage("ID_ASRHWND");
  UINT stateMsg = RegisterWindowMessage("ID_ASRSTATE");
  UINT notifyMsg = RegisterWindowMessage("ID_ASRNOTIFY");
  // The speech messages go to the frame's first child window, and the line need not be open for
  // them.
  HWND line = GetWindow(frame, GW_CHILD);
  ASSERT_NE(line, 0);
  EXPECT_EQ(SendMessage(line, stateMsg, 2, 0), 0);
  // 10 stands for a state without a name of its own and must be traced as unknown.
  EXPECT_EQ(SendMessage(line, stateMsg, 10, 0), 0);
  UINT16 confidence = 6000;
  TSAsrResult result{0, 0, "hallo", &confidence};
  EXPECT_EQ(SendMessage(line, notifyMsg, 0, reinterpret_cast<LPARAM>(&result)), 0);
  // A result pointer of 0 is accepted and traced as an empty text.
  EXPECT_EQ(SendMessage(line, notifyMsg, 0, 0), 0);
  // This message is answered with 1, whereas the state and result messages are answered with 0.
  EXPECT_EQ(SendMessage(line, hwndMsg, 0x4321, 0), 1);
  EXPECT_EQ(Trace(), (Lines{"AsrState:ASRSTATE_EMTPY", "AsrState:ASRSTATE_UNKNOWN", "ASR:hallo", "ASR:",
                            "RmAsrReceiveServerHWnd"}));
}

TEST_F(VemraTest, ClosingTheProgramEndsTheStandbyProgramItStarted) {
  OpenLine();
  // The line is still open here, so the close itself has to release it and end the stand-by
  // program, without a CM_CLOSE before.
  PostMessage(frame, WM_CLOSE, 0, 0);
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(FindWindow(nullptr, "HwClient"), 0);
}

}  // namespace
