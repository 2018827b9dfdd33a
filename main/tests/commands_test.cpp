// The handset's call commands: what each does to the line, the handset's lamps and display, and the files, on the test backend.
#include "main/tests/kyotest.h"

#include "calllog/dblogfile.h"
#include "handset/davudview.h"
#include "numbers/phonenumber.h"
#include "queue/dialjob.h"
#include "queue/line.h"

#include <filesystem>

namespace {

using kyotest::KyoTest;
using kyotest::Lines;

// Sends commands to the controller's window and compares the calls that reach the test backend
// with what the handset shows. The usual path is to set the line's state in backend->state[0],
// clear backend->calls, send one command, then read the recorded calls, the lamps, the ini keys
// and the message boxes. The rows of a table share one running suite and one backend, so state
// left by a row is still there for the next unless it is set again.
class CommandsTest : public KyoTest {
 protected:
  void SetUp() override {
    KyoTest::SetUp();
    UseTestBackend();
    // The answer stands for the recording's handle: the pause test expects this 77 back as the
    // first part of "77:1".
    backend->answers["DV_STARTRECORDING"] = 77;
    StartKyo();
    ASSERT_NE(Controller(), nullptr);
    // Starting the suite makes backend calls of its own; they are dropped here so that counts
    // start at zero.
    backend->calls.clear();
  }

  // SendMessage returns only when the window has handled the command, and RunUntilIdle then
  // finishes whatever the command posted. A command that waits in a dialog for the person would
  // hold this up, so the number-dialog test posts its message instead.
  LRESULT Command(int code, LPARAM data = 0) {
    LRESULT answer = 0;
    desk.RunInTask([&] { answer = SendMessage(Controller()->HWindow, UM_HANDYCOMMAND, code, data); });
    desk.RunUntilIdle();
    return answer;
  }

  // Changes only the state the backend holds and sends no event. A test in which the controller
  // must notice a hang-up also sends DVE_HOOKON.
  void Hooks(int line, int handset) {
    backend->state[0].HookState = static_cast<INT16>(line);
    backend->state[0].HandSetHookState = static_cast<INT16>(handset);
  }

  // The calls the backend saw that change the line, with their text.
  Lines LineCalls() const {
    Lines out;
    for (const TestBackendCall& c : backend->calls) {
      if (c.name == "DV_GETSTATE" || c.name == "DV_ISOPEN" || c.name == "DV_OPEN" || c.name == "DV_CLOSE" ||
          c.name == "DV_ENABLEBLASTERIN" || c.name == "DV_ENABLEBLASTEROUT")
        continue;
      std::string line = c.name;
      // The first argument is left out and the second is kept: muting gives "DV_ENABLEMUTE 1",
      // while a call with fewer than two arguments, such as hanging up, stays "DV_HOOKON".
      if (c.args.size() > 1) line += " " + std::to_string(c.args[1]);
      if (!c.text.empty()) line += " " + c.text;
      out.push_back(line);
    }
    return out;
  }

  // A lamp is lit when its control is visible, which in Windows also needs the handset window
  // itself to be shown.
  bool Lamp(int id) const { return IsWindowVisible(GetDlgItem(Handset(), id)); }
};

TEST_F(CommandsTest, TouchToneDigitsGoOutOnlyWhileTheLineOrTheHandsetIsOffHook) {
  struct Case {
    const char* what;
    int line, handset;
    Lines calls;
  };
  const Case cases[] = {
      {"both on hook", DV_ONHOOK, DV_ONHOOK, {}},
      {"line off hook", DV_OFFHOOK, DV_ONHOOK, {"DV_SENDDTMF 5"}},
      {"handset lifted", DV_ONHOOK, DV_HANDSETLIFTED, {"DV_SENDDTMF 5"}},
  };
  for (const Case& c : cases) {
    Hooks(c.line, c.handset);
    backend->calls.clear();
    // The digits travel as a pointer in LPARAM, which the literal's lifetime allows.
    EXPECT_EQ(Command(HC_DIGITS, reinterpret_cast<LPARAM>("5")), 0) << c.what;
    Lines calls = LineCalls();
    // The digits' text is the call's text, not a number argument.
    for (std::string& l : calls) {
      // Takes the text of the last recorded call, so it relies on the digits being the last thing
      // the command sends to the backend.
      if (l.rfind("DV_SENDDTMF", 0) == 0) l = "DV_SENDDTMF " + backend->calls.back().text;
    }
    EXPECT_EQ(calls, c.calls) << c.what;
  }
  // A command without its text does nothing.
  Hooks(DV_OFFHOOK, DV_ONHOOK);
  // The line is off hook here, so the missing text is the only reason left for sending no digits.
  backend->calls.clear();
  EXPECT_EQ(Command(HC_DIGITS, 0), 0);
  EXPECT_EQ(backend->Count("DV_SENDDTMF"), 0);
}

TEST_F(CommandsTest, ToneOrPulseSwitchesTheModeTheLampAndTheIni) {
  struct Case {
    const char* what;
    int modeBefore;
    int setAnswer;
    const char* setMode;  // the mode asked for
    const char* pulseKey; // Dialing/Pulse afterwards
    bool toneLamp;
    Lines boxes;
  };
  // The order of the rows matters: the second leaves Dialing/Pulse at "1", and both refused rows
  // expect that "1" to be still there. Mode 1 is tone and 2 is pulse, so a row that starts at 2
  // must ask for 1.
  const Case cases[] = {
      {"pulse to tone", 2, 0, "1", "0", true, {}},
      {"tone to pulse", 1, 0, "2", "1", false, {}},
      {"pulse refused", 1, -1, "2", "1", false, {"Pulse-dialing not supported by hardware."}},
      {"tone refused", 2, -1, "1", "1", false, {"Tone-dialing not supported by hardware."}},
  };
  for (const Case& c : cases) {
    backend->state[0].DialMode = static_cast<INT16>(c.modeBefore);
    backend->answers["DV_SETDIALMODE"] = c.setAnswer;
    backend->calls.clear();
    desk.ClearBoxes();
    Command(HC_DTMFPULSE);
    // Exactly one call is required first; with none, the loop below would check nothing and still
    // pass.
    ASSERT_EQ(backend->Count("DV_SETDIALMODE"), 1) << c.what;
    for (const TestBackendCall& call : backend->calls) {
      if (call.name == "DV_SETDIALMODE") {
        EXPECT_EQ(std::to_string(call.args[1]), c.setMode) << c.what;
      }
    }
    EXPECT_EQ(Ini("Dialing", "Pulse"), c.pulseKey) << c.what;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.what;
    // The lamps are compared only after an accepted change, so the toneLamp value of a refused row
    // is not used.
    if (c.boxes.empty()) {
      EXPECT_EQ(Lamp(TCDavudView::IDC_TONELAMP), c.toneLamp) << c.what;
      EXPECT_EQ(Lamp(TCDavudView::IDC_PULSELAMP), !c.toneLamp) << c.what;
    }
  }
}

TEST_F(CommandsTest, RecordStartsANewUniqueWaveFileOnlyOffHookThenPausesAndResumes) {
  Hooks(DV_ONHOOK, DV_ONHOOK);
  Command(HC_REC);
  EXPECT_EQ(backend->Count("DV_STARTRECORDING"), 0);
  EXPECT_FALSE(Lamp(TCDavudView::IDC_RECORDLAMP));

  Hooks(DV_OFFHOOK, DV_ONHOOK);
  Command(HC_REC);
  ASSERT_EQ(backend->Count("DV_STARTRECORDING"), 1);
  std::string file;
  for (const TestBackendCall& c : backend->calls)
    if (c.name == "DV_STARTRECORDING") file = c.text;
  EXPECT_EQ(file, "AAAAAAA!.WAV");
  EXPECT_TRUE(desk.FileExists(SuiteFile(file)));
  EXPECT_TRUE(Lamp(TCDavudView::IDC_RECORDLAMP));
  EXPECT_EQ(Controller()->Recording(), 1);

  // The first extra press pauses and the second resumes: the last argument goes from 1 to 0 on the
  // same handle, and no second file is started. The lamp stays lit through both.
  Command(HC_REC);
  Command(HC_REC);
  Lines pauses;
  for (const TestBackendCall& c : backend->calls)
    if (c.name == "DV_PAUSERECORDING") pauses.push_back(std::to_string(c.args[1]) + ":" + std::to_string(c.args[2]));
  EXPECT_EQ(pauses, (Lines{"77:1", "77:0"}));
  EXPECT_TRUE(Lamp(TCDavudView::IDC_RECORDLAMP));

  // The line goes back on hook: the recording ends with the call.
  Hooks(DV_ONHOOK, DV_ONHOOK);
  // The changed hook state alone tells the controller nothing; this event is what ends the
  // recording.
  backend->Send(DVE_HOOKON, 0, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(backend->Count("DV_STOPRECORDING"), 1);
  EXPECT_FALSE(Lamp(TCDavudView::IDC_RECORDLAMP));
  EXPECT_EQ(Controller()->Recording(), 0);

  // The next call's recording takes the next free name.
  Hooks(DV_OFFHOOK, DV_ONHOOK);
  backend->calls.clear();
  Command(HC_REC);
  for (const TestBackendCall& c : backend->calls)
    if (c.name == "DV_STARTRECORDING") file = c.text;
  // The first file still exists, so the letter before the "!" moves from A to B. Had no recording
  // started, the variable would still hold the old name and this would fail.
  EXPECT_EQ(file, "AAAAAAB!.WAV");
}

TEST_F(CommandsTest, ARecordingTheLineDoesNotStartLightsNothingAndLeavesNoFile) {
  // Zero in place of the fixture's 77 means that no recording was started.
  backend->answers["DV_STARTRECORDING"] = 0;
  Hooks(DV_OFFHOOK, DV_ONHOOK);
  // Counted beforehand, so that beeps from the start of the suite do not matter.
  int beeps = desk.Beeps();
  Command(HC_REC);
  EXPECT_EQ(backend->Count("DV_STARTRECORDING"), 1);
  EXPECT_FALSE(Lamp(TCDavudView::IDC_RECORDLAMP));
  EXPECT_EQ(Controller()->Recording(), 0);
  EXPECT_EQ(desk.Beeps(), beeps + 1);
  EXPECT_FALSE(Trace("WaveInt->Start failed").empty());
  EXPECT_FALSE(desk.FileExists(SuiteFile("AAAAAAA!.WAV")));
}

TEST_F(CommandsTest, MuteHangUpAndSpeakerReachTheLine) {
  struct Case {
    const char* what;
    int command;
    int line, handset, mute, speaker;
    Lines calls;
  };
  // Mute and speaker are toggles: the argument sent is the opposite of the state the backend
  // reports, so Mute on gives "DV_ENABLEMUTE 0". The speaker rows keep the handset lifted, because
  // with only the line off hook the same command asks about hanging up.
  const Case cases[] = {
      {"mute while not muted", HC_MICMUTE, DV_OFFHOOK, DV_ONHOOK, DV_SWITCHOFF, DV_SWITCHOFF, {"DV_ENABLEMUTE 1"}},
      {"mute while muted", HC_MICMUTE, DV_OFFHOOK, DV_ONHOOK, DV_SWITCHON, DV_SWITCHOFF, {"DV_ENABLEMUTE 0"}},
      {"hang up", HC_HOOKON, DV_OFFHOOK, DV_ONHOOK, DV_SWITCHOFF, DV_SWITCHOFF, {"DV_HOOKON"}},
      {"speaker with the handset lifted", HC_SPEAKER, DV_ONHOOK, DV_HANDSETLIFTED, DV_SWITCHOFF, DV_SWITCHOFF,
       {"DV_ENABLESPEAKER 1"}},
      {"speaker off with the handset lifted", HC_SPEAKER, DV_ONHOOK, DV_HANDSETLIFTED, DV_SWITCHOFF, DV_SWITCHON,
       {"DV_ENABLESPEAKER 0"}},
  };
  for (const Case& c : cases) {
    Hooks(c.line, c.handset);
    backend->state[0].Mute = static_cast<INT16>(c.mute);
    backend->state[0].Speaker = static_cast<INT16>(c.speaker);
    backend->calls.clear();
    Command(c.command);
    EXPECT_EQ(LineCalls(), c.calls) << c.what;
  }
}

TEST_F(CommandsTest, SpeakerWhileOnlyTheLineIsOffHookAsksBeforeItHangsUp) {
  Hooks(DV_OFFHOOK, DV_ONHOOK);
  // The answer must be set before the command, since the box opens while the command runs.
  desk.AnswerBoxesWith(IDNO);
  Command(HC_SPEAKER);
  EXPECT_EQ(BoxTexts(), (Lines{"Do you want to Hangup ?"}));
  EXPECT_EQ(backend->Count("DV_HOOKON"), 0);
  desk.AnswerBoxesWith(IDYES);
  Command(HC_SPEAKER);
  // The calls are not cleared between the two answers, so a count of one belongs to the Yes alone.
  EXPECT_EQ(backend->Count("DV_HOOKON"), 1);
}

TEST_F(CommandsTest, RedialDialsTheLastNumberAndNothingWithoutOne) {
  Command(HC_DIALAGAIN);
  EXPECT_EQ(backend->Count("DV_DIAL"), 0);
  desk.RunInTask([&] { Controller()->SetLastNumber(TCPhoneNumber("49", "89", "4711", 0, 0)); });
  Command(HC_DIALAGAIN);
  ASSERT_EQ(backend->Count("DV_DIAL"), 1);
  // Looks for the digits anywhere in the text, as the dial string may carry other characters
  // around them.
  EXPECT_NE(backend->calls.back().text.find("4711"), std::string::npos);
}

TEST_F(CommandsTest, HookOffWithAnEmptyDisplayAsksForTheNumberAndACancelDialsNothing) {
  // Posted, not sent: the command opens a dialog and would not return until it closes. The first
  // run to idle brings the dialog up, the second lets the cancelled command finish.
  PostMessage(Controller()->HWindow, UM_HANDYCOMMAND, HC_HOOKOFF, 0);
  desk.RunUntilIdle();
  // The number dialog waits for the person: cancelled, nothing is dialled.
  CancelDialogs();
  desk.RunUntilIdle();
  EXPECT_EQ(backend->Count("DV_DIAL"), 0);
  // Shows that the command did arrive; otherwise the missing dial call would prove nothing.
  EXPECT_FALSE(Trace("HookOff pressed").empty());
  EXPECT_TRUE(Trace("!Icc, Dial").empty());
}

TEST_F(CommandsTest, ATypedNumberGetsTheProfilesCodesUnlessItBeginsWithZero) {
  WritePrivateProfileString("Profile", "Country", "49", "telva.ini");
  WritePrivateProfileString("Profile", "Area", "30", "telva.ini");
  WritePrivateProfileString("Profile", "LongDistance", "0", "telva.ini");
  WritePrivateProfileString("Profile", "International", "00", "telva.ini");
  // The suite is already running when the ini keys are written, so it has to be told to take them
  // up.
  desk.RunInTask([&] { SendMessage(Controller()->HWindow, UM_SETTINGSCHANGED, 0, 0); });
  struct Case {
    const char* typed;
    const char* country;
    const char* area;
  };
  // "0891234" begins with the long-distance 0 and brings its own area, 89; "555123" does not, so
  // it gets the profile's 30. Both get country 49.
  const Case cases[] = {{"0891234", "49", "89"}, {"555123", "49", "30"}};
  for (const Case& c : cases) {
    desk.TypeInto(GetDlgItem(Handset(), TCDavudView::IDC_NUMBER), c.typed);
    Command(HC_HOOKOFF);
    TC_DialJob* job = Controller()->Line()->GetCurrentDialJob();
    ASSERT_NE(job, nullptr) << c.typed;
    EXPECT_EQ(job->Number.CountryCode, c.country) << c.typed;
    EXPECT_EQ(job->Number.AreaCode, c.area) << c.typed;
    // The far end hangs up the attempt; the job is forgotten.
    desk.RunInTask([&] { SendMessage(Controller()->HWindow, UM_LINEALLOC, 2, 0); });
    desk.RunInTask([&] { job->Forget(); });
  }
}

}  // namespace
