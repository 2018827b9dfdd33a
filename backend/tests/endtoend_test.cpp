// End to end through the line layer and either build of the simulated interface: a program's line layer object, the stand-by program it starts, the window the person plays.
#include "backend/tests/callerid.h"
#include "backend/tests/simtest.h"
#include "line/fantel.h"
#include "line/tests/linetest.h"
#include "numbers/phonenumber.h"
#include "platform/tests/wavebytes.h"
#include "tones/tests/signal.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

namespace {

using simtest::FindSelBusy;
using Lines = std::vector<std::string>;

// The callbacks the program's object heard, in order.
Lines Callbacks() {
  Lines out;
  for (const std::string& h : linetest::Heard())
    if (h.rfind("KUI cb", 0) == 0) out.push_back(h.substr(4));
  return out;
}

class EndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0);
    setenv("TELVA_SCREENSHOTS", TELVA_BIN_DIR "/../screenshots", 0);
  }

  void SetUp() override {
    // Fantel.Ini names no backend: the default, Simtek.
    SetUpDriver();
    linetest::Heard().clear();
    kui.Start(desk);
    ASSERT_NE(FantelClient, nullptr);
    kui.Do([this] {
      EXPECT_EQ(kui.layer->RegisterMe(), 0);
      EXPECT_EQ(kui.layer->Open(), 0);
    });
    desk.RunUntilIdle();
    window = simtest::SimulationWindow(*FantelDll, 0);
  }
  void TearDown() override { kui.Quit(); }

  virtual void SetUpDriver() { simtest::UseWaveDriver("null"); }

  // The program dials; the dial-result dialog then waits for the person.
  HWND Dial() {
    static TCPhoneNumber number("49", "89", "1234", 0, 0);
    EXPECT_FALSE(kui.Begin([this] { dialAnswer = kui.layer->Dial(&number, nullptr); }));
    return FindSelBusy();
  }

  telva::TestDesktop desk;
  linetest::LineProgram kui{"KUI"};
  HWND window = 0;
  int dialAnswer = 1;
};

// --- On the build the hardware ini names ---------------------------------------------

// The stand-by program loads Simtek when Fantel.Ini names no backend, and
// the older build when its key DllName says "Fantel.DLL".
class BuildEndToEndTest : public EndToEndTest, public ::testing::WithParamInterface<simtest::TBuild> {
 protected:
  void SetUp() override {
    if (GetParam().olderBuild) WritePrivateProfileString("DLLs", "DllName", GetParam().dllName, "Fantel.Ini");
    // The test's own hold on the build: its records stay readable after the stand-by program has gone.
    library = std::make_unique<TC_FantelDll>(GetParam().dllName);
    ASSERT_EQ(library->Usable, 1);
    EndToEndTest::SetUp();
  }
  void TearDown() override {
    EndToEndTest::TearDown();
    library.reset();
  }

  std::unique_ptr<TC_FantelDll> library;
};

INSTANTIATE_TEST_SUITE_P(Builds, BuildEndToEndTest, ::testing::ValuesIn(simtest::kBuilds), simtest::BuildName);

TEST_P(BuildEndToEndTest, TheStandbyProgramOpensTheBuildTheIniNamesAndThePersonSeesItsWindow) {
  if (!GetParam().olderBuild) {
    EXPECT_EQ(GetPrivateProfileInt("DLLs", "DllName", 0, "Fantel.Ini"), 0u);
  }
  ASSERT_NE(FantelDll, nullptr);
  EXPECT_EQ(FantelDll->Usable, 1);
  EXPECT_EQ(ModuleName(FantelDll->GetInstance()), GetParam().name);
  EXPECT_EQ(FantelDll->GetInstance(), library->GetInstance());
  auto logged = [this](const std::string& line) {
    return std::find(desk.DebugLines().begin(), desk.DebugLines().end(), line) != desk.DebugLines().end();
  };
  if (GetParam().olderBuild) {
    // The fixed 8000 samples per second suit the touch-tone detector; no format is read, none is written out.
    EXPECT_EQ(desk.Beeps(), 0);
    EXPECT_FALSE(logged("ieosfil: Unsupported format"));
    for (const std::string& line : desk.DebugLines()) EXPECT_EQ(line.rfind("fantel, dvOpen", 0), std::string::npos);
  } else {
    // The default 11025 samples per second are no format for touch tones: one beep says so, the open goes on.
    EXPECT_EQ(desk.Beeps(), 1);
    EXPECT_TRUE(logged("ieosfil: Unsupported format"));
    EXPECT_TRUE(logged("fantel, dvOpen: WaveFormat: {{1, 1, 11025L, 11025L, 1}, 8}"));
  }
  EXPECT_EQ(Callbacks(), (Lines{"cbDeviceOpened(4096)"}));
  ASSERT_NE(window, 0);
  EXPECT_TRUE(IsWindowVisible(window));
  // The stand-by program owns the window; the line layer's client window is its notify window.
  EXPECT_EQ(GetWindowTask(window), GetWindowTask(FantelClient->HWindow));
  TDvDeviceState record = simtest::StateOf(*library, 0);
  EXPECT_EQ(record.NotifyWindow, FantelClient->HWindow);
  EXPECT_EQ(record.DeviceName, GetParam().name);
  EXPECT_EQ(kui.layer->GetHookState(), DV_ONHOOK);
  std::string name = GetParam().name;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  desk.Screenshot(window, name + (GetParam().olderBuild ? "-endtoend-messageposter" : "-endtoend-simulation"));
}

// --- Simtek: the dial-result dialog and the simulated incoming call ---------------------

TEST_F(EndToEndTest, ADialHearsItsProgressInOrderAndThenThePersonsAnswer) {
  struct Case {
    const char* what;
    int button;
    Lines after;  // the callbacks after the dialling, within 250 ms
  };
  const Case cases[] = {
      {"busy", CM_SELBUSYBUSY, {"cbBusy(0)"}},
      {"speaker", CM_SELBUSYANSWERED, {"cbSpeakerDetected()"}},
      {"ring-back", CM_SELBUSYNOTANSWERED, {"cbRingback(1)", "cbRingback(2)"}},
  };
  for (const Case& c : cases) {
    kui.Do([this] { kui.layer->HookOn(); });
    linetest::Heard().clear();
    HWND dialog = Dial();
    ASSERT_NE(dialog, 0) << c.what;
    // The program hears the progress while the person still chooses.
    EXPECT_EQ(Callbacks(), (Lines{"cbHookOff()", "cbDialingStarted()", "cbDialingFinished()"})) << c.what;
    linetest::Heard().clear();
    desk.Click(GetDlgItem(dialog, c.button));
    desk.RunUntilIdle();
    EXPECT_TRUE(kui.LastDone()) << c.what;
    EXPECT_EQ(dialAnswer, 0) << c.what;
    desk.Advance(250);
    EXPECT_EQ(Callbacks(), c.after) << c.what;
    EXPECT_EQ(kui.layer->GetHookState(), DV_OFFHOOK) << c.what;
  }
  // Hanging up ends the ring-back.
  kui.Do([this] { EXPECT_EQ(kui.layer->HookOn(), 0); });
  linetest::Heard().clear();
  desk.Advance(1000);
  EXPECT_TRUE(Callbacks().empty());
}

TEST_F(EndToEndTest, AnIncomingCallSendsTheNumberBeforeTheFirstRingThenRingsEvery4000Ms) {
  linetest::Heard().clear();
  desk.Click(GetDlgItem(window, CM_SIMULATECALL));
  desk.Advance(99);
  EXPECT_TRUE(Callbacks().empty());
  desk.Advance(1);
  EXPECT_EQ(Callbacks(), (Lines{"cbCallerId(12345)", "cbIccRing(1)"}));
  desk.Advance(3999);
  EXPECT_EQ(Callbacks().size(), 2u);
  desk.Advance(1);
  desk.Advance(4000);
  EXPECT_EQ(Callbacks(), (Lines{"cbCallerId(12345)", "cbIccRing(1)", "cbIccRing(2)", "cbIccRing(3)"}));

  // Going off hook stops the ringing.
  linetest::Heard().clear();
  kui.Do([this] { EXPECT_EQ(kui.layer->HookOff(), 0); });
  desk.Advance(3 * 4000);
  EXPECT_EQ(Callbacks(), (Lines{"cbHookOff()"}));
  // The caller hangs up.
  linetest::Heard().clear();
  desk.Click(GetDlgItem(window, CM_FINISHCALL));
  desk.RunUntilIdle();
  EXPECT_EQ(Callbacks(), (Lines{"cbBusy(0)"}));
}

TEST_P(BuildEndToEndTest, TheOwnersHookRequestsAreRefusedInTheWrongState) {
  struct Case {
    const char* what;
    std::function<int(TC_Kabloer*)> run;
    int answer;
    Lines heard;
  };
  const Case cases[] = {
      {"hang up on hook", [](TC_Kabloer* l) { return l->HookOn(); }, DVERR_NOTOFFHOOK, {}},
      {"pick up", [](TC_Kabloer* l) { return l->HookOff(); }, 0, {"cbHookOff()"}},
      {"pick up off hook", [](TC_Kabloer* l) { return l->HookOff(); }, DVERR_NOTONHOOK, {}},
      {"hang up", [](TC_Kabloer* l) { return l->HookOn(); }, 0, {"cbHookOn()"}},
      {"stop a playback that is not there", [](TC_Kabloer* l) { return l->StopPlaying(77); }, DVERR_FAILED, {}},
  };
  for (const Case& c : cases) {
    linetest::Heard().clear();
    int answer = 1;
    kui.Do([&] { answer = c.run(kui.layer); });
    desk.RunUntilIdle();
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_EQ(Callbacks(), c.heard) << c.what;
  }
}

TEST_P(BuildEndToEndTest, TheLastObjectClosesTheDeviceAndTheSimulationGoes) {
  ASSERT_TRUE(IsWindow(window));
  kui.Quit();
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(library->dv_IsOpen(0), 0);
  // The record as the build enumerates it: closed, handle -1.
  simtest::Heard().clear();
  desk.RunInTask([this] {
    HWND records = simtest::MakeNotifyWindow();
    std::array<BYTE, kDvStateBytes> buffer{};
    library->dv_EnumberDevices(records, buffer.data());
    DestroyWindow(records);
  });
  ASSERT_EQ(simtest::HeardOf({"dv_EnumberDevices"}).size(), 3u);
  EXPECT_EQ(simtest::HeardOf({"dv_EnumberDevices"})[0], std::string("dv_EnumberDevices 0 0:-1:") + GetParam().name);
}

// Recording through the file driver, whose input plays the line's sound.
class EndToEndRecordingTest : public BuildEndToEndTest {
 protected:
  void SetUpDriver() override {
    WritePrivateProfileString("WaveFormat", "SamplesPerSec", "8000", "Fantel.Ini");
    WritePrivateProfileString("WaveFormat", "AvgBytesPerSec", "8000", "Fantel.Ini");
    std::vector<char> key = testsignal::To8Bit(testsignal::Tones({{941, 40}, {1477, 40}}, 8000));
    input = std::string(8000, static_cast<char>(128)) + std::string(key.begin(), key.end()) +
            std::string(3 * 8000, static_cast<char>(128));
    telva::TestDesktop::WriteFile(desk.SuiteDir() + "/line.wav", wavebytes::Wave(wavebytes::Pcm(8, 8000, 1), input));
    simtest::UseWaveDriver("file", {{"Input", desk.SuiteDir() + "/line.wav"}});
  }
  std::string input;
};

INSTANTIATE_TEST_SUITE_P(Builds, EndToEndRecordingTest, ::testing::ValuesIn(simtest::kBuilds), simtest::BuildName);

TEST_P(EndToEndRecordingTest, RecordingDuringACallWritesTheWaveFile) {
  kui.Do([this] { kui.layer->HookOff(); });
  linetest::Heard().clear();
  unsigned long id = 0;
  static char name[] = "call.wav";
  kui.Do([&] { id = kui.layer->StartRecording(name); });
  EXPECT_NE(id, 0u);
  kui.Do([this] { EXPECT_EQ(kui.layer->IsRecording(), 1); });
  desk.Advance(3500);
  kui.Do([&] { EXPECT_EQ(kui.layer->StopRecording(id), 0); });
  desk.Advance(3000);
  EXPECT_EQ(Callbacks(), (Lines{"cbSilenceFor1Sec(1)", "cbTouchTone(#,0)", "cbSilenceFor1Sec(1)", "cbWaveInDone()"}));
  std::string file = telva::TestDesktop::ReadFile(desk.SuiteDir() + "/call.wav");
  ASSERT_EQ(file.size(), 44u + 3 * 8000 + 4000);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(wavebytes::GetU32(file, 40), 3u * 8000 + 4000);
  EXPECT_TRUE(file.substr(44) == input.substr(0, 3 * 8000 + 4000));
}


// --- The older build: the person drives the call with the message poster's buttons ---

class OlderBuildEndToEndTest : public BuildEndToEndTest {
 protected:
  void SetUp() override {
    BuildEndToEndTest::SetUp();
    linetest::Heard().clear();
  }

  // A click of the button that shows this text, as the person makes it.
  void Press(int id, const char* text) {
    HWND button = GetDlgItem(window, id);
    ASSERT_NE(button, 0) << text;
    EXPECT_EQ(simtest::TextOf(button), text);
    desk.Click(button);
    desk.RunUntilIdle();
  }
};

INSTANTIATE_TEST_SUITE_P(OlderBuild, OlderBuildEndToEndTest, ::testing::Values(simtest::kBuilds[1]),
                         simtest::BuildName);

TEST_P(OlderBuildEndToEndTest, ADialPicksUpStartsDiallingAndWaitsForThePersonsButtons) {
  static TCPhoneNumber number("49", "89", "1234", 0, 0);
  // No dial-result dialog: the dial is done at once.
  EXPECT_TRUE(kui.Begin([this] { dialAnswer = kui.layer->Dial(&number, nullptr); }));
  EXPECT_EQ(dialAnswer, 0);
  EXPECT_EQ(FindSelBusy(), 0);
  desk.Advance(5000);
  EXPECT_EQ(Callbacks(), (Lines{"cbHookOff()", "cbDialingStarted()"}));
  EXPECT_EQ(kui.layer->GetHookState(), DV_OFFHOOK);
}

TEST_P(OlderBuildEndToEndTest, EachButtonIsItsLineEventForTheProgram) {
  struct Case {
    int id;
    const char* button;
    Lines heard;
  };
  // In the order of a call: dialled, its progress, hung up; then an incoming one.
  const Case cases[] = {
      {CM_HOOKOFF, "Hook Off", {"cbHookOff()"}},
      {CM_DIALSTART, "Dial Start", {"cbDialingStarted()"}},
      {CM_DIALFINISH, "Dial Finish", {"cbDialingFinished()"}},
      {CM_BUSY, "Busy", {"cbBusy(0)"}},
      {CM_RINGBACK, "Ringback", {"cbRingback(1)", "cbRingback(2)", "cbRingback(3)", "cbRingback(4)"}},
      {CM_SPEAKERDETECTED, "Speaker detected", {"cbSpeakerDetected()"}},
      {CM_EOS, "Eos for 1 second", {"cbSilenceFor1Sec(1)", "cbSilenceFor1Sec(2)", "cbSilenceFor1Sec(3)"}},
      {CM_KEY1 + 4, "5", {"cbTouchTone(5,0)"}},
      {CM_FAXTONE, "FaxTone", {"cbFaxToneDetected()"}},
      {CM_HOOKON, "Hook On", {}},  // the record never went off hook: nothing to hang up
      {CM_ICCRING, "Icc Ring", {"cbIccRing(1)"}},
      {CM_ICCRINGSTOPPED, "Icc Ring Stopped", {"cbIccRingStopped(0)"}},
      {CM_HANDSETHOOKOFF, "Handset HookOff", {"cbHandSetHookOff()"}},
      {CM_HANDSETHOOKON, "Handset HookOn", {"cbHandSetHookOn()"}},
      {CM_RESETDONE, "Reset Done", {"cbResetDone()"}},
      {CM_SHOWSTATE, "Show State", {}},
  };
  for (const Case& c : cases) {
    linetest::Heard().clear();
    Press(c.id, c.button);
    EXPECT_EQ(Callbacks(), c.heard) << c.button;
  }
  EXPECT_NE(FindWindow(nullptr, "Current State"), 0);
}

TEST_P(OlderBuildEndToEndTest, ACallThatIsDialledAndHungUpByThePerson) {
  static TCPhoneNumber number("49", "89", "1234", 0, 0);
  kui.Begin([this] { dialAnswer = kui.layer->Dial(&number, nullptr); });
  Press(CM_DIALFINISH, "Dial Finish");
  Press(CM_RINGBACK, "Ringback");
  Press(CM_SPEAKERDETECTED, "Speaker detected");
  EXPECT_EQ(Callbacks(), (Lines{"cbHookOff()", "cbDialingStarted()", "cbDialingFinished()", "cbRingback(1)",
                                "cbRingback(2)", "cbRingback(3)", "cbRingback(4)", "cbSpeakerDetected()"}));
  // The far end hangs up; then the person hangs up the line.
  linetest::Heard().clear();
  Press(CM_BUSY, "Busy");
  Press(CM_HOOKON, "Hook On");
  EXPECT_EQ(Callbacks(), (Lines{"cbBusy(0)", "cbHookOn()"}));
  EXPECT_EQ(kui.layer->GetHookState(), DV_ONHOOK);
}

// The number first, as a simulated call sends it before the first ring.
TEST_P(OlderBuildEndToEndTest, AnIncomingCallIsTheCallerIdTheRingAndTheRingStoppedButtons) {
  simtest::EnterCallerId(desk, GetDlgItem(window, CM_CALLERID), "0891234");
  SetDlgItemText(window, IDC_ICCRINGCOUNT, "2");
  Press(CM_ICCRING, "Icc Ring");
  Press(CM_ICCRINGSTOPPED, "Icc Ring Stopped");
  EXPECT_EQ(Callbacks(), (Lines{"cbCallerId(0891234)", "cbIccRing(1)", "cbIccRing(2)", "cbIccRingStopped(0)"}));
  // No ring timer runs in this build.
  linetest::Heard().clear();
  desk.Advance(3 * 4000);
  EXPECT_TRUE(Callbacks().empty());
}

}  // namespace

namespace {

// A person dials a sequence of keys on the far end of a call: the file
// driver plays it as the line's sound, followed by seconds of silence.
struct DialledCase {
  const char* what;
  testsignal::Dialling dialling;
};

constexpr char kDialled[] = "1234567890*#559";

class EndToEndTouchToneTest : public EndToEndTest, public ::testing::WithParamInterface<DialledCase> {
 protected:
  void SetUpDriver() override {
    WritePrivateProfileString("WaveFormat", "SamplesPerSec", "8000", "Fantel.Ini");
    WritePrivateProfileString("WaveFormat", "AvgBytesPerSec", "8000", "Fantel.Ini");
    std::filesystem::copy_file(std::string(TELVA_BIN_DIR) + "/filter.ini", desk.WindowsDir() + "/filter.ini");
    std::vector<double> v = testsignal::DialledKeys(kDialled, GetParam().dialling, 9, 350);
    // The rest of the last second with keys, then three seconds of silence.
    v.resize((v.size() + 7999) / 8000 * 8000 + 3 * 8000, 0.0);
    std::vector<char> samples = testsignal::To8Bit(v);
    telva::TestDesktop::WriteFile(desk.SuiteDir() + "/dialled.wav",
                                  wavebytes::Wave(wavebytes::Pcm(8, 8000, 1), std::string(samples.begin(), samples.end())));
    seconds = static_cast<int>(samples.size() / 8000);
    simtest::UseWaveDriver("file", {{"Input", desk.SuiteDir() + "/dialled.wav"}});
  }
  int seconds = 0;  // whole seconds of the line's sound
};

TEST_P(EndToEndTouchToneTest, EveryDialledKeyReachesTheProgramOnceInOrderAndThenTheSilence) {
  kui.Do([this] { kui.layer->HookOff(); });
  linetest::Heard().clear();
  unsigned long id = 0;
  static char name[] = "dialled-call.wav";
  kui.Do([&] { id = kui.layer->StartRecording(name); });
  ASSERT_NE(id, 0u);
  desk.Advance(1000 * seconds + 500);
  kui.Do([&] { EXPECT_EQ(kui.layer->StopRecording(id), 0); });
  desk.Advance(3000);
  Lines keys;
  Lines expected;
  for (char key : std::string(kDialled)) expected.push_back(std::string("cbTouchTone(") + key + ",0)");
  for (const std::string& line : Callbacks())
    if (line.rfind("cbTouchTone", 0) == 0) keys.push_back(line);
  EXPECT_EQ(keys, expected) << GetParam().what;
  EXPECT_EQ(Callbacks().back(), "cbWaveInDone()");
  // Each silent second after the keys is reported (a second with only quiet keys in it is silent too).
  Lines all = Callbacks();
  auto lastKey = std::find(all.rbegin(), all.rend(), expected.back());
  ASSERT_NE(lastKey, all.rend());
  EXPECT_GE(std::count(lastKey.base(), all.end(), "cbSilenceFor1Sec(1)"), 3) << GetParam().what;
  if (GetParam().dialling.rowDbfs >= -12 && GetParam().dialling.twistDb >= 0)
    EXPECT_EQ(std::count(all.begin(), all.end(), "cbSilenceFor1Sec(1)"), 3) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, EndToEndTouchToneTest,
    ::testing::Values(DialledCase{"-6 dBFS", {-6, 0, 0}}, DialledCase{"-24 dBFS", {-24, 0, 0}},
                      DialledCase{"-12 dBFS, +1.5 %", {-12, 0, 0.015}},
                      DialledCase{"-24 dBFS columns, -18 dBFS rows, -1.5 %", {-18, -6, -0.015}},
                      DialledCase{"-6 dBFS columns, -12 dBFS rows, +1.5 %", {-12, 6, 0.015}},
                      DialledCase{"slow: 200 ms on, 150 ms off", {-12, 0, 0, 200, 150}}));

}  // namespace
