// Dialling through the dial-result dialog: the person answers busy, answered or not answered, by button or key, and the line hears it in order.
#include "backend/tests/simtest.h"

#include "lang/languagemanager.h"

namespace {

using simtest::FindSelBusy;
using simtest::HeardOf;
using simtest::SimTest;
using simtest::TextOf;

using Lines = std::vector<std::string>;

// Each test dials from the client's task, which stays inside DV_DIAL while the dial-result dialog
// is up, and plays the person from the test's own task through desk. The host opens device 0 and
// makes the hook changes; the line events gather in the shared list simtest::Heard(), which tests
// clear before the step they want to observe. Posted events and timer ticks arrive only when desk
// runs, so a check of events follows RunUntilIdle or Advance.
class DialTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ASSERT_EQ(host.Open(0), 0x1000);
    client.Start(desk);
    desk.RunUntilIdle();
    simtest::Heard().clear();
  }
  void TearDown() override {
    client.Quit();
    SimTest::TearDown();
  }

  // Dials from the client's task; the dialog then waits for the person.
  HWND Dial(const char* number = "0891234") {
    // Begin returns false because DV_DIAL has not come back: it waits in the modal dialog. The
    // lambda keeps only the pointer, so number must outlive the call, as a literal does.
    bool done = client.Begin([this, number] { answer = DV_DIAL(0x1000, number); });
    EXPECT_FALSE(done);
    return FindSelBusy();
  }

  simtest::THost client;
  // Starts at 1 so that a 0 can only come from a DV_DIAL that returned.
  INT16 answer = 1;
};

TEST_F(DialTest, TheLineHearsThePickUpAndTheDiallingBeforeThePersonChooses) {
  HWND dialog = Dial();
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(HeardOf(), (Lines{"dv_HookOff 0 0", "dv_DialingStarted 0 0", "dv_DialingFinished 0 0"}));
  // The dialog runs in the dialling task although its owner is the simulation window, which stays
  // disabled until the dialog ends.
  EXPECT_EQ(GetWindowTask(dialog), client.Task());
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), simtest::SimulationWindow(0));
  EXPECT_FALSE(IsWindowEnabled(simtest::SimulationWindow(0)));
  desk.Screenshot(dialog, "simtek-selbusy");
  desk.Click(GetDlgItem(dialog, CM_SELBUSYBUSY));
  desk.RunUntilIdle();
  EXPECT_TRUE(client.LastDone());
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(IsWindowEnabled(simtest::SimulationWindow(0)));
  std::vector<std::string> lines;
  for (const std::string& l : desk.DebugLines())
    if (l.rfind("FANTEL", 0) == 0) lines.push_back(l);
  // The trace shows the handle in decimal: 0x1000 is 4096.
  EXPECT_EQ(lines, (Lines{"FANTEL : dv_dial Started - PhoneNumber : 0891234 - DeviceNumber : 4096",
                          "FANTEL : dv_IsOpen passed", "FANTEL : dv_HookOff passed", "FANTEL : ShowWindow passed",
                          "FANTEL : PM Dialling started passed", "FANTEL : PM Dialling finished passed",
                          "FANTEL : Dialog Execute passed", "FANTEL : PM Result passed", "FANTEL : dv_dial End"}));
}

TEST_F(DialTest, EachAnswerOfThePersonIsTheLinesCallProgress) {
  struct Case {
    const char* what;
    std::function<void(HWND)> answer;
    Lines heard;  // after the dialling, within 350 ms
  };
  const Case cases[] = {
      {"Line busy", [this](HWND d) { desk.Click(GetDlgItem(d, CM_SELBUSYBUSY)); }, {"dv_BusyDetected 0 0"}},
      {"Call answered", [this](HWND d) { desk.Click(GetDlgItem(d, CM_SELBUSYANSWERED)); }, {"dv_SpeakerDetected 0 0"}},
      {"Call not answered", [this](HWND d) { desk.Click(GetDlgItem(d, CM_SELBUSYNOTANSWERED)); },
       {"dv_Ringback 0 1", "dv_Ringback 0 2", "dv_Ringback 0 3"}},
      {"Escape", [this](HWND d) { desk.PressKey(d, simtest::kKeyEscape); }, {"dv_SpeakerDetected 0 0"}},
      {"Enter", [this](HWND d) { desk.PressKey(d, simtest::kKeyReturn); }, {"dv_BusyDetected 0 0"}},
  };
  for (const Case& c : cases) {
    // The previous case left the line off hook. Hanging up makes the next dial pick up again and
    // ends the ring-back of "Call not answered", whose ticks would otherwise show up in the Escape
    // case.
    host.Do([] { DV_HOOKON(0); });
    HWND dialog = Dial();
    ASSERT_NE(dialog, 0) << c.what;
    simtest::Heard().clear();
    c.answer(dialog);
    desk.RunUntilIdle();
    EXPECT_TRUE(client.LastDone()) << c.what;
    EXPECT_FALSE(IsWindow(dialog)) << c.what;
    // Ring-back ticks come at 100, 200 and 300 ms; stopping at 350 leaves out the fourth and keeps
    // clear of a tick's edge.
    desk.Advance(350);
    EXPECT_EQ(HeardOf(), c.heard) << c.what;
  }
}

TEST_F(DialTest, DiallingWhileOffHookDoesNotPickUpAgain) {
  host.Do([] { DV_HOOKOFF(0); });
  simtest::Heard().clear();
  HWND dialog = Dial();
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(HeardOf(), (Lines{"dv_DialingStarted 0 0", "dv_DialingFinished 0 0"}));
  desk.Click(GetDlgItem(dialog, CM_SELBUSYANSWERED));
  desk.RunUntilIdle();
  // DebugLines holds the whole log, so the direct DV_HOOKOFF above must not write this line
  // either; it belongs to the pick-up inside a dial.
  for (const std::string& l : desk.DebugLines()) EXPECT_NE(l, "FANTEL : dv_HookOff passed");
}

TEST_F(DialTest, RingBackGoesOnUntilAKeyOrAHookChange) {
  HWND dialog = Dial();
  desk.Click(GetDlgItem(dialog, CM_SELBUSYNOTANSWERED));
  desk.RunUntilIdle();
  desk.Advance(1000);
  // One tick per 100 ms gives ten in 1000 ms, the one at exactly 1000 included.
  EXPECT_EQ(HeardOf({"dv_Ringback"}).size(), 10u);
  // CM_KEY1 + 4 is 305, the "5" key.
  host.Do([] { simtest::Command(0, CM_KEY1 + 4); });
  simtest::Heard().clear();
  desk.Advance(1000);
  EXPECT_TRUE(HeardOf({"dv_Ringback"}).empty());
}

TEST_F(DialTest, TheDialogSpeaksTheCurrentLanguage) {
  struct Case {
    short language;
    const char* busy;
    const char* answered;
    const char* notAnswered;
    const char* textStart;
  };
  const Case cases[] = {
      {0, "&Line busy", "Call &answered", "Call &not answered", "You have dialled."},
      {1, "&Leitung besetzt", "&Angerufener hebt ab", "Angerufener antwortet &nicht", "Sie haben gewählt."},
  };
  for (const Case& c : cases) {
    // Set before dialling, because the dialog already shows its texts when Dial returns.
    TC_LanguageManager::CurrentLanguage = c.language;
    host.Do([] { DV_HOOKON(0); });
    HWND dialog = Dial();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(TextOf(dialog), "Hardware Simulation");
    EXPECT_EQ(TextOf(GetDlgItem(dialog, CM_SELBUSYBUSY)), c.busy);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, CM_SELBUSYANSWERED)), c.answered);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, CM_SELBUSYNOTANSWERED)), c.notAnswered);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_SELBUSYTEXT)).rfind(c.textStart, 0), 0u) << c.language;
    if (c.language == 1) desk.Screenshot(dialog, "simtek-selbusy-de");
    desk.Click(GetDlgItem(dialog, CM_SELBUSYBUSY));
    desk.RunUntilIdle();
  }
  // CurrentLanguage is static and outlives the fixture, so later tests need it back at 0.
  TC_LanguageManager::CurrentLanguage = 0;
}

TEST_F(DialTest, ADeviceClosedWhileThePersonChoosesHearsNothingMore) {
  HWND dialog = Dial();
  ASSERT_NE(dialog, 0);
  HWND notify = host.notify;
  (void)notify;
  host.Do([] { DV_CLOSE(0); });
  simtest::Heard().clear();
  // Closing the device may already have taken the dialog away with its owner; the click is made
  // only if it is still there.
  if (IsWindow(dialog)) desk.Click(GetDlgItem(dialog, CM_SELBUSYNOTANSWERED));
  desk.RunUntilIdle();
  // Long enough for ten ring-back ticks, had a timer survived the close.
  desk.Advance(1000);
  EXPECT_TRUE(client.LastDone());
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(HeardOf().empty());
}

}  // namespace
