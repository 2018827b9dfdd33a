// The simulation window as a person uses it: its texts in both languages, the incoming call by button with the typed number, the keypad and "Current State".
#include "backend/tests/simtest.h"

#include "lang/languagemanager.h"
#include "platform/user/dialog.h"
#include "platform/owl/inputdialog.h"

namespace {

using simtest::HeardOf;
using simtest::SimTest;
using simtest::TextOf;

using Lines = std::vector<std::string>;

constexpr int kKeyA = 0x41;
constexpr int kKeyBackspace = 0x01000003;

// Opens device 0 and keeps its simulation window for the tests. Closing the device ends that
// window, so a test that opens the device again must look the window up anew.
class WindowTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ASSERT_EQ(host.Open(0), 0x1000);
    window = simtest::SimulationWindow(0);
    desk.RunUntilIdle();
    // Notifications from opening the device would otherwise stand in front of those a test
    // compares.
    simtest::Heard().clear();
  }
  HWND Item(int id) const { return GetDlgItem(window, id); }

  // Replaces the caller's number as a person types it.
  void TypeNumber(const std::string& number) {
    HWND edit = Item(IDC_CALLERNUMBER);
    desk.Click(edit);
    // The A key with the flag set selects the old text and Backspace deletes it. Without these two
    // steps the typed digits would join the old number, and an empty number would leave the edit
    // unchanged.
    desk.PressKey(edit, kKeyA, "", true);
    desk.PressKey(edit, kKeyBackspace, "\b");
    desk.Type(edit, number);
  }

  // The "Current State" dialogs shown, oldest first.
  static std::vector<HWND> StateDialogs() {
    std::vector<HWND> found;
    // The callback captures nothing, so the vector travels through the LPARAM. Returning TRUE
    // keeps the enumeration going past windows with other titles.
    EnumWindows(
        [](HWND h, LPARAM l) {
          if (TextOf(h) == "Current State") reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }

  HWND window = 0;
};

TEST_F(WindowTest, TheWindowShowsItsTextsInTheCurrentLanguage) {
  EXPECT_EQ(TextOf(window), "Hardware Simulation");
  EXPECT_EQ(TextOf(Item(IDC_PHONENUMBERLABEL)), "Phonenumber:");
  EXPECT_EQ(TextOf(Item(CM_SIMULATECALL)), "Simulate incoming call");
  EXPECT_EQ(TextOf(Item(CM_FINISHCALL)), "Finish incoming call");
  EXPECT_EQ(TextOf(Item(IDC_CALLERNUMBER)), "12345");
  EXPECT_EQ(TextOf(Item(CM_KEYHASH)), "#");
  desk.Screenshot(window, "simtek-simulation");

  // The texts are checked on a newly made window, so the device is closed, the language switched
  // and the device opened again. The old window handle is of no use after that.
  host.Do([] { DV_CLOSE(0); });
  TC_LanguageManager::CurrentLanguage = 1;
  ASSERT_EQ(host.Open(0), 0x1000);
  window = simtest::SimulationWindow(0);
  EXPECT_EQ(TextOf(window), "Hardware-Simulation");
  EXPECT_EQ(TextOf(Item(IDC_PHONENUMBERLABEL)), "Rufnummer des Teilnehmers:");
  EXPECT_EQ(TextOf(Item(CM_SIMULATECALL)), "Simuliere Anruf");
  EXPECT_EQ(TextOf(Item(CM_FINISHCALL)), "Anruf beenden");
  desk.Screenshot(window, "simtek-simulation-de");
  // The language is a static member shared by the whole program, so it goes back to 0 for the
  // tests that follow.
  TC_LanguageManager::CurrentLanguage = 0;
}

TEST_F(WindowTest, TheCallButtonsRingWithTheNumberInTheEditAndStopIt) {
  desk.Click(Item(CM_SIMULATECALL));
  // Within 4.1 seconds the caller's number arrives once, ahead of the first ring, and two rings
  // are counted.
  desk.Advance(4100);
  EXPECT_EQ(HeardOf(), (Lines{"dv_CallerId 0 12345", "dv_IccRing 0 1", "dv_IccRing 0 2"}));
  simtest::Heard().clear();
  desk.Click(Item(CM_FINISHCALL));
  // Eight seconds would be long enough for further rings, so the single notification shows that
  // the ringing has really ended.
  desk.Advance(8000);
  EXPECT_EQ(HeardOf(), (Lines{"dv_IccRingStopped 0 0"}));
}

TEST_F(WindowTest, TheNumberTheRingSendsIsCutTo48Characters) {
  struct Case {
    std::string typed;
    std::string held;  // the edit takes 49 characters
    std::string sent;
  };
  // With 50 digits typed, the edit keeps 49 and the ring sends 48, so both limits show in one
  // case. Exactly 48 digits pass whole, and an empty edit still posts dv_CallerId, with nothing
  // after the device number.
  const std::string fifty = "01234567890123456789012345678901234567890123456789";
  const Case cases[] = {
      {"0891234", "0891234", "0891234"},
      {fifty.substr(0, 48), fifty.substr(0, 48), fifty.substr(0, 48)},
      {fifty, fifty.substr(0, 49), fifty.substr(0, 48)},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    TypeNumber(c.typed);
    // Checked before the call, so that a wrong number in the edit is told apart from a wrong cut
    // in the ring.
    ASSERT_EQ(TextOf(Item(IDC_CALLERNUMBER)), c.held);
    simtest::Heard().clear();
    desk.Click(Item(CM_SIMULATECALL));
    desk.Advance(100);
    Lines heard = HeardOf({"dv_CallerId"});
    ASSERT_EQ(heard.size(), 1u) << c.typed;
    EXPECT_EQ(heard[0], "dv_CallerId 0 " + c.sent);
    // Ends the call so that the next case starts with no ringing under way.
    desk.Click(Item(CM_FINISHCALL));
    desk.RunUntilIdle();
  }
}

TEST_F(WindowTest, TheKeypadPlaysTouchTones) {
  // The casts give the list one element type, as CM_KEY1 + 9 is already an int. That tenth key is
  // "0": the expected codes 49, 48 and 35 are the characters "1", "0" and "#".
  for (int id : {int(CM_KEY1), CM_KEY1 + 9, int(CM_KEYHASH)}) desk.Click(Item(id));
  EXPECT_EQ(HeardOf(), (Lines{"dv_TouchToneDetected 0 49", "dv_TouchToneDetected 0 48", "dv_TouchToneDetected 0 35"}));
}

TEST_F(WindowTest, CurrentStateShowsTheRecordAsItWasWhenAsked) {
  struct Case {
    const char* what;
    std::function<void()> set;
    // Hook, microphone, speaker, sound-card input, sound-card output.
    std::array<const char*, 5> shown;
  };
  // Each row's five texts differ from those of the other rows, which lets the search below tell
  // the dialogs apart. The microphone's text runs against the switches: with all of them on it
  // reads "Off", and in the last row, where only the sound-card input is on, it reads "On".
  const Case cases[] = {
      {"after loading", [] {}, {"On", "On", "Off", "Off", "Off"}},
      {"all switched", [] { DV_SET(0, DV_OFFHOOK, DV_SWITCHON, DV_SWITCHON, DV_SWITCHON, DV_SWITCHON); },
       {"Off", "Off", "On", "On", "On"}},
      {"sound card only", [] { DV_SET(0, DV_ONHOOK, DV_SWITCHOFF, DV_SWITCHOFF, DV_SWITCHON, DV_SWITCHOFF); },
       {"On", "On", "Off", "On", "Off"}},
  };
  // The dialogs stay open from case to case, so each command must raise the count by exactly one.
  std::size_t before = StateDialogs().size();
  for (const Case& c : cases) {
    host.Do(c.set);
    host.Do([] { simtest::Command(0, CM_SHOWSTATE); });
    std::vector<HWND> dialogs = StateDialogs();
    ASSERT_EQ(dialogs.size(), ++before) << c.what;
    // The command returns no window, so the new dialog is found by its five texts. If none
    // matches, dialog stays 0 and the case fails.
    HWND dialog = 0;
    for (HWND d : dialogs)
      if (TextOf(GetDlgItem(d, IDC_STATEHOOK)) == c.shown[0] && TextOf(GetDlgItem(d, IDC_STATEMIC)) == c.shown[1] &&
          TextOf(GetDlgItem(d, IDC_STATESPEAKER)) == c.shown[2] &&
          TextOf(GetDlgItem(d, IDC_STATEBLASTERIN)) == c.shown[3] &&
          TextOf(GetDlgItem(d, IDC_STATEBLASTEROUT)) == c.shown[4])
        dialog = d;
    ASSERT_NE(dialog, 0) << c.what;
    // Windows destroys owned windows together with their owner; the check after DV_CLOSE at the
    // end relies on this.
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), window);
    if (std::string(c.what) == "all switched") desk.Screenshot(dialog, "simtek-current-state");
  }
  // Each closes by its button; the others stay.
  std::vector<HWND> dialogs = StateDialogs();
  // Closes the oldest dialog only. The count must then drop by one, not to zero.
  desk.Click(GetDlgItem(dialogs.front(), IDOK));
  EXPECT_FALSE(IsWindow(dialogs.front()));
  EXPECT_EQ(StateDialogs().size(), dialogs.size() - 1);
  // They go with the device's window.
  host.Do([] { DV_CLOSE(0); });
  EXPECT_TRUE(StateDialogs().empty());
}

TEST_F(WindowTest, TheTouchToneStringCommandPostsEveryCharacterTyped) {
  struct Case {
    const char* what;
    std::string typed;
    bool ok;
    Lines heard;
  };
  // 35 characters are more than the command takes: only the first 29 are posted, each as 55, the
  // code of "7".
  const std::string many(35, '7');
  const Case cases[] = {
      {"four keys", "12#*", true,
       {"dv_TouchToneDetected 0 49", "dv_TouchToneDetected 0 50", "dv_TouchToneDetected 0 35",
        "dv_TouchToneDetected 0 42"}},
      {"cancelled", "99", false, {}},
      {"nothing typed", "", true, {}},
      {"more than the buffer holds", many, true, Lines(29, "dv_TouchToneDetected 0 55")},
  };
  for (const Case& c : cases) {
    simtest::Heard().clear();
    // Begin answers false because the command is still waiting inside its input dialog. LastDone
    // becomes true once a button has ended that dialog and the command has returned.
    EXPECT_FALSE(host.Begin([] { simtest::Command(0, CM_DTMFSTRING); })) << c.what;
    HWND input = FindWindow(nullptr, "Simulate Touchtones");
    ASSERT_NE(input, 0) << c.what;
    EXPECT_EQ(TextOf(GetDlgItem(input, ID_INPUTPROMPT)), "DTMF:");
    EXPECT_EQ(TextOf(GetDlgItem(input, ID_INPUT)), "");
    desk.Click(GetDlgItem(input, ID_INPUT));
    desk.Type(GetDlgItem(input, ID_INPUT), c.typed);
    // One side is made a std::string so that the texts are compared and not the pointers.
    if (c.what == std::string("four keys")) desk.Screenshot(input, "simtek-input-dtmf");
    // Cancel must post nothing even though "99" was typed, while OK on an empty edit also posts
    // nothing.
    desk.Click(GetDlgItem(input, c.ok ? IDOK : IDCANCEL));
    EXPECT_TRUE(host.LastDone()) << c.what;
    EXPECT_EQ(HeardOf(), c.heard) << c.what;
  }
}

TEST_F(WindowTest, TheCallerIdCommandPostsTheNumberFromTheLibrarysBlock) {
  EXPECT_FALSE(host.Begin([] { simtest::Command(0, CM_CALLERID); }));
  HWND input = FindWindow(nullptr, "CallerId");
  ASSERT_NE(input, 0);
  EXPECT_EQ(TextOf(GetDlgItem(input, ID_INPUTPROMPT)), "CallerId:");
  desk.Click(GetDlgItem(input, ID_INPUT));
  desk.Type(GetDlgItem(input, ID_INPUT), "0891234");
  desk.Click(GetDlgItem(input, IDOK));
  EXPECT_EQ(HeardOf(), (Lines{"dv_CallerId 0 0891234"}));
  // The typed number remains in the library's block after it has been posted.
  EXPECT_STREQ(Simtek().callerBlock, "0891234");
  // Cancelled: the block is emptied all the same, and nothing is posted.
  simtest::Heard().clear();
  host.Begin([] { simtest::Command(0, CM_CALLERID); });
  desk.Click(GetDlgItem(FindWindow(nullptr, "CallerId"), IDCANCEL));
  EXPECT_TRUE(HeardOf().empty());
  EXPECT_STREQ(Simtek().callerBlock, "");
}

TEST_F(WindowTest, ADeviceClosedWhileAnInputDialogIsOpenEndsIt) {
  EXPECT_FALSE(host.Begin([] { simtest::Command(0, CM_DTMFSTRING); }));
  HWND input = FindWindow(nullptr, "Simulate Touchtones");
  ASSERT_NE(input, 0);
  desk.Type(GetDlgItem(input, ID_INPUT), "123");
  // Run directly in the task and not through host.Do, since the host's own command has not
  // returned from the dialog yet.
  desk.RunInTask([] { DV_CLOSE(0); });
  desk.RunUntilIdle();
  // Closing the device must let the waiting command return and take both windows away. The typed
  // "123" is dropped, as the dialog was not confirmed.
  EXPECT_TRUE(host.LastDone());
  EXPECT_FALSE(IsWindow(input));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(HeardOf({"dv_TouchToneDetected"}).empty());
}

}  // namespace
