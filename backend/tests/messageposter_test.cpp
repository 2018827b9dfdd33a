// The older build Fantel on its own: the message poster and its texts, the dial that only starts, the fixed format, and what its detectors write.
#include "backend/tests/simtest.h"

#include "lang/languagemanager.h"
#include "platform/owl/inputdialog.h"
#include "platform/tests/wavebytes.h"
#include "tones/tests/signal.h"

#include <algorithm>

namespace {

using simtest::HeardOf;
using simtest::TextOf;
using namespace wavebytes;

using Lines = std::vector<std::string>;

// Works on the build object through Dv() instead of the DV_ functions. Events are read with
// HeardOf and debug lines through DebugLinesFrom, so a test can check both traces of the same
// call.
class MessagePosterTest : public simtest::BuildSimTest {
 protected:
  // The control in the window of device 0, or 0 if the dialog has none with this id, which the
  // tests use to prove that a control is absent.
  HWND Item(int id) const { return GetDlgItem(Window(0), id); }
  void Do(std::function<void()> fn) { host.Do(std::move(fn)); }
  // Take the count of lines just before the action and pass it as first. The log must not be
  // cleared in between, because first may not lie beyond its end.
  std::vector<std::string> DebugLinesFrom(std::size_t first) const {
    return std::vector<std::string>(desk.DebugLines().begin() + static_cast<long>(first), desk.DebugLines().end());
  }
};

// Only the second entry of the build table is used, as the message poster belongs to the older
// build.
INSTANTIATE_TEST_SUITE_P(OlderBuild, MessagePosterTest, ::testing::Values(simtest::kBuilds[1]), simtest::BuildName);

TEST_P(MessagePosterTest, TheWindowIsDialog100WithTheTextsOfItsResourceInEveryLanguage) {
  // Opened once before the loop, so that the close at the start of the first round has a device to
  // close.
  ASSERT_EQ(Open(0), 0x1000);
  struct Case {
    int id;
    const char* text;
  };
  const Case cases[] = {
      {CM_HANDSETHOOKON, "Handset HookOn"}, {CM_HANDSETHOOKOFF, "Handset HookOff"},
      {CM_DIALSTART, "Dial Start"},         {CM_DIALFINISH, "Dial Finish"},
      {CM_HOOKON, "Hook On"},               {CM_HOOKOFF, "Hook Off"},
      {CM_RESETDONE, "Reset Done"},         {CM_BUSY, "Busy"},
      {CM_EOS, "Eos for 1 second"},         {CM_RINGBACK, "Ringback"},
      {CM_ICCRINGSTOPPED, "Icc Ring Stopped"}, {CM_ICCRING, "Icc Ring"},
      {CM_DTMFSTRING, "DTMF String"},       {CM_CALLERID, "CallerId"},
      {CM_SPEAKERDETECTED, "Speaker detected"}, {CM_FAXTONE, "FaxTone"},
      {CM_SHOWSTATE, "Show State"},         {IDC_OPENWILLFAIL, "Open will fail"},
      {IDC_ICCRINGCOUNT, "1"},              {IDC_RINGBACKCOUNT, "4"},
      {IDC_EOSCOUNT, "3"},                  {CM_KEY1, "1"},
      {CM_KEYHASH, "#"},
  };
  for (int language : {0, 1}) {
    TC_LanguageManager::CurrentLanguage = language;
    // The window is closed and opened again in each language, so that its texts are made anew
    // under that language. They have to come out the same in both.
    Do([this] { Dv().dv_Close(0); });
    ASSERT_EQ(Open(0), 0x1000);
    EXPECT_EQ(TextOf(Window(0)), "TifSim MessagePoster") << language;
    for (const Case& c : cases) EXPECT_EQ(TextOf(Item(c.id)), c.text) << c.id << " " << language;
    // No caller's number, no simulated call.
    for (int id : {IDC_CALLERNUMBER, CM_SIMULATECALL, CM_FINISHCALL, IDC_PHONENUMBERLABEL})
      EXPECT_EQ(Item(id), 0) << id;
    EXPECT_EQ(IsDlgButtonChecked(Window(0), IDC_OPENWILLFAIL), BST_UNCHECKED);
  }
  // The language is a static shared by the whole process, so it is set back for the tests that
  // follow.
  TC_LanguageManager::CurrentLanguage = 0;
  desk.Screenshot(Window(0), "fantel-messageposter");
}

TEST_P(MessagePosterTest, OpenWritesFantelIntoTheRecord) {
  ASSERT_EQ(Open(0), 0x1000);
  EXPECT_EQ(State().DeviceName, "Fantel");
  EXPECT_EQ(HeardOf(), (Lines{"dv_DeviceOpened 0 4096"}));
}

TEST_P(MessagePosterTest, ADialPostsThePickUpAndTheStartOnlyWithItsDebugLines) {
  ASSERT_EQ(Open(0), 0x1000);
  struct Case {
    const char* what;
    bool offHook;
    Lines heard;
    Lines debug;
  };
  // Dialling on hook picks up by itself, which adds the hook event and the "dv_HookOff passed"
  // line. Off hook, both are missing and the rest is the same. No row expects an event for the end
  // of dialling.
  const Case cases[] = {
      {"on hook", false, {"dv_HookOff 0 0", "dv_DialingStarted 0 0"},
       {"FANTEL : dv_dial Started - PhoneNumber : 0891234 - DeviceNumber : 0", "FANTEL : dv_IsOpen passed",
        "FANTEL : dv_HookOff passed", "FANTEL : ShowWindow passed", "FANTEL : PM Dialling started passed",
        "FANTEL : dv_dial End"}},
      {"off hook", true, {"dv_DialingStarted 0 0"},
       {"FANTEL : dv_dial Started - PhoneNumber : 0891234 - DeviceNumber : 0", "FANTEL : dv_IsOpen passed",
        "FANTEL : ShowWindow passed", "FANTEL : PM Dialling started passed", "FANTEL : dv_dial End"}},
  };
  for (const Case& c : cases) {
    // Brings the line to the state the row needs, because the row before leaves it off hook. The
    // answers are ignored, as hanging up a line that is already on hook may be refused.
    Do([this, &c] {
      Dv().dv_HookOn(0);
      if (c.offHook) Dv().dv_HookOff(0);
    });
    simtest::Heard().clear();
    // Taken after the hook was set, so that the debug lines of the preparation are not counted as
    // the dial's.
    std::size_t first = desk.DebugLines().size();
    INT16 answer = 1;
    // Nothing waits for the person: the dial is done at once.
    EXPECT_TRUE(host.Begin([this, &answer] { answer = Dv().dv_Dial(0, "0891234"); })) << c.what;
    EXPECT_EQ(answer, 0) << c.what;
    EXPECT_EQ(simtest::FindSelBusy(), 0) << c.what;
    // Five seconds pass so that a finish event sent late would be heard and break the exact
    // comparison.
    desk.Advance(5000);
    EXPECT_EQ(HeardOf(), c.heard) << c.what;
    EXPECT_EQ(DebugLinesFrom(first), c.debug) << c.what;
    EXPECT_EQ(State().HookState, DV_OFFHOOK) << c.what;
  }
}

TEST_P(MessagePosterTest, CountEditsPostTheirCountAndRefuseWhatIsNoCount) {
  ASSERT_EQ(Open(0), 0x1000);
  struct Case {
    const char* typed;
    bool refused;
    Lines heard;
  };
  // The count gives the number of events, and each carries its position: "3" sends 1, 2 and 3. "0"
  // is a valid count that sends nothing and shows no box, while empty text, letters and a negative
  // number bring up the box and send nothing.
  const Case cases[] = {
      {"3", false, {"dv_IccRing 0 1", "dv_IccRing 0 2", "dv_IccRing 0 3"}},
      {"0", false, {}},
      {"", true, {}},
      {"abc", true, {}},
      {"-1", true, {}},
  };
  for (const Case& c : cases) {
    simtest::Heard().clear();
    desk.ClearBoxes();
    SetDlgItemText(Window(0), IDC_ICCRINGCOUNT, c.typed);
    Do([this] { Command(0, CM_ICCRING); });
    EXPECT_EQ(HeardOf(), c.heard) << c.typed;
    ASSERT_EQ(desk.Boxes().size(), c.refused ? 1u : 0u) << c.typed;
    if (c.refused) {
      EXPECT_EQ(desk.Boxes()[0].text, "Wrong input.") << c.typed;
    }
  }
}

TEST_P(MessagePosterTest, TheOpenWillFailBoxWritesTheIniAndTheNextOpenFollowsIt) {
  ASSERT_EQ(Open(0), 0x1000);
  desk.Click(Item(IDC_OPENWILLFAIL));
  desk.RunUntilIdle();
  EXPECT_EQ(IsDlgButtonChecked(Window(0), IDC_OPENWILLFAIL), BST_CHECKED);
  // The default of 7 tells a key that is missing from one that was written as 0 or 1.
  EXPECT_EQ(GetPrivateProfileInt("Test", "OpenWillFail", 7, "Fantel.Ini"), 1u);
  simtest::Heard().clear();
  // The box was ticked in the window of device 0, but the setting lies in the ini file, so it
  // stops device 1 as well.
  EXPECT_EQ(Open(1), DVERR_FAILED);
  EXPECT_TRUE(HeardOf().empty());
  desk.Click(Item(IDC_OPENWILLFAIL));
  desk.RunUntilIdle();
  EXPECT_EQ(GetPrivateProfileInt("Test", "OpenWillFail", 7, "Fantel.Ini"), 0u);
  EXPECT_EQ(Open(1), 0x1001);
}

// --- The sound of the line, in both builds ------------------------------------------

class LineSoundTest : public simtest::BuildSimTest {
 protected:
  void SetUp() override {
    // A format no touch tone is found in; the older build does not read it.
    WritePrivateProfileString("WaveFormat", "SamplesPerSec", "11025", "Fantel.Ini");
    // With 8 bits and one channel a sample is one byte, so both rates have to carry the same
    // number.
    WritePrivateProfileString("WaveFormat", "AvgBytesPerSec", "11025", "Fantel.Ini");
    BuildSimTest::SetUp();
  }
};

INSTANTIATE_TEST_SUITE_P(Builds, LineSoundTest, ::testing::ValuesIn(simtest::kBuilds), simtest::BuildName);

TEST_P(LineSoundTest, TheOlderBuildRecordsAt8000SamplesPerSecondWhateverTheIniSays) {
  const bool older = GetParam().olderBuild;
  const PCMWAVEFORMAT line = older ? Pcm(8, 8000, 1) : Pcm(8, 11025, 1);
  // 770 and 1336 Hz together are the key 5, which the event reports as its character code, 53. The
  // tones are made at 8000 samples per second for both builds, which is the rate the older one
  // records at.
  std::string key = [] {
    std::vector<char> v = testsignal::To8Bit(testsignal::Tones({{770, 40}, {1336, 40}}, 8000));
    return std::string(v.begin(), v.end());
  }();
  // 128 is the middle of unsigned 8-bit sound and so means silence.
  std::string input = key + std::string(3 * 8000, static_cast<char>(128));
  telva::TestDesktop::WriteFile(desk.SuiteDir() + "/line-input.wav", Wave(line, input));
  simtest::UseWaveDriver("file", {{"Input", desk.SuiteDir() + "/line-input.wav"}});
  ASSERT_EQ(Open(0), 0x1000);
  // The touch-tone detector takes the older build's format: no beep.
  EXPECT_EQ(desk.Beeps(), older ? 0 : 1);
  simtest::Heard().clear();
  std::size_t first = desk.DebugLines().size();
  DWORD id = 0;
  static char name[] = "call.wav";
  desk.RunInTask([&] { id = Dv().dv_StartRecording(0, name); });
  ASSERT_NE(id, 0u);
  // Covers the second of tone and one and a half seconds of quiet, enough for exactly one silence
  // event.
  desk.Advance(2500);
  desk.RunInTask([&] { Dv().dv_StopRecording(0, id); });
  // The stop does not finish everything at once; the time lets the last buffer come back and the
  // file be completed.
  desk.Advance(3000);
  std::string file = telva::TestDesktop::ReadFile(desk.SuiteDir() + "/call.wav");
  ASSERT_GE(file.size(), 44u);
  // The format starts at byte 20, after the 12 bytes of the RIFF header and the 8 bytes that open
  // the format chunk.
  EXPECT_EQ(file.substr(20, 16), Fmt(line));
  if (older) {
    // The key is heard, and no debug line tells it.
    EXPECT_EQ(HeardOf({"dv_TouchToneDetected"}), (Lines{"dv_TouchToneDetected 0 53"}));
    EXPECT_EQ(HeardOf({"dv_SilenceFor1Sec"}).size(), 1u);
    Lines lines(desk.DebugLines().begin() + static_cast<long>(first), desk.DebugLines().end());
    // Searching backwards from position 0 can only match at the start, so this asks whether a line
    // begins with "DTMF".
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("DTMF", 0) == 0; }));
  } else {
    // The newer build follows the ini file to 11025 samples per second, where no touch tone is
    // found.
    EXPECT_TRUE(HeardOf({"dv_TouchToneDetected"}).empty());
  }
}

}  // namespace
