// The simulation window on the virtual clock: the simulated incoming call and its rings, ring-back, the keypad and the other commands.
#include "backend/tests/simtest.h"

#include "platform/mm/mmsystem.h"

namespace {

using simtest::Command;
using simtest::HeardOf;
using simtest::SimTest;

using Lines = std::vector<std::string>;

// The player's window stands for a sound being played. It does not tell which sound, so a test has
// to know what it started.
bool RingSounds() { return FindWindow("TelvaSoundPlayer", nullptr) != 0; }

// Each test starts with device 0 open and on hook and with nothing heard yet. Commands and entry
// points run in the host's task through Do, which also fails the test if the call does not finish.
class SimulationTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The handle is 0x1000 plus the device number; device 2 gives 0x1002 further down. A failed
    // assertion here keeps the test body from running.
    ASSERT_EQ(host.Open(0), 0x1000);
    // Lets the events of the opening arrive first, so that the clearing below removes them all.
    desk.RunUntilIdle();
    simtest::Heard().clear();
  }
  TC_TifSimulation* Window() const { return Simtek().devices[0].window.get(); }
  void Do(std::function<void()> fn) { host.Do(std::move(fn)); }
};

TEST_F(SimulationTest, AnIncomingCallRingsAfter100MsWithTheNumberFirstThenEvery4000Ms) {
  Do([] { Command(0, CM_SIMULATECALL); });
  EXPECT_TRUE(Window()->Ringing());
  // Stopping 1 ms short and then taking that last millisecond pins the tick to exactly 100 ms. The
  // same is done for the second ring, at 4100 ms.
  desk.Advance(99);
  EXPECT_TRUE(HeardOf().empty());
  desk.Advance(1);
  ASSERT_EQ(HeardOf().size(), 2u);
  // Only the start of the line is compared, because the caller's number is not fixed here.
  EXPECT_EQ(HeardOf()[0].rfind("dv_CallerId 0 ", 0), 0u);
  EXPECT_EQ(HeardOf()[1], "dv_IccRing 0 1");
  EXPECT_TRUE(RingSounds());
  desk.Advance(3999);
  EXPECT_EQ(HeardOf().size(), 2u);
  desk.Advance(1);
  desk.Advance(4000);
  EXPECT_EQ(HeardOf({"dv_IccRing"}), (Lines{"dv_IccRing 0 1", "dv_IccRing 0 2", "dv_IccRing 0 3"}));
  EXPECT_EQ(HeardOf({"dv_CallerId"}).size(), 1u);
  EXPECT_EQ(Window()->RingCount(), 3);
}

TEST_F(SimulationTest, GoingOffHookSilencesTheRingAndTheNextTickEndsTheRinging) {
  Do([] { Command(0, CM_SIMULATECALL); });
  desk.Advance(100);
  ASSERT_TRUE(RingSounds());
  // The sound stops at once, but the ringing state is cleared by the timer's next tick. The twelve
  // seconds that follow span three ring periods and must bring no second ring.
  Do([] { EXPECT_EQ(DV_HOOKOFF(0), 0); });
  EXPECT_FALSE(RingSounds());
  desk.Advance(4000 * 3);
  EXPECT_EQ(HeardOf({"dv_IccRing"}), (Lines{"dv_IccRing 0 1"}));
  EXPECT_FALSE(Window()->Ringing());
  EXPECT_EQ(Window()->RingCount(), 0);
}


TEST_F(SimulationTest, FinishingTheCallTellsWhatTheLineHeard) {
  struct Case {
    const char* what;
    bool pickUp;
    std::uint64_t waitAfterPickUp;
    Lines heard;
  };
  // Finishing reports ringing stopped if the call still rings, and busy if the line is off hook.
  // After a pick-up both hold until the next tick; 4000 ms later the tick has already ended the
  // ringing, so only busy is left.
  const Case cases[] = {
      {"on hook after ringing", false, 0, {"dv_IccRingStopped 0 0"}},
      {"picked up, before the next tick", true, 0, {"dv_IccRingStopped 0 0", "dv_BusyDetected 0 0"}},
      {"picked up, after the next tick", true, 4000, {"dv_BusyDetected 0 0"}},
  };
  for (const Case& c : cases) {
    // Hangs up what the previous case picked up, since a call is refused while the line is in use.
    // The answer is not checked, because in the first round the line is already on hook.
    Do([] { DV_HOOKON(0); });
    Do([] { Command(0, CM_SIMULATECALL); });
    desk.Advance(100);
    if (c.pickUp) Do([] { DV_HOOKOFF(0); });
    desk.Advance(c.waitAfterPickUp);
    // Drops the events of the rings, the pick-up and the tick, so that the comparison sees only
    // what finishing the call posts.
    simtest::Heard().clear();
    Do([] { Command(0, CM_FINISHCALL); });
    desk.RunUntilIdle();
    EXPECT_EQ(HeardOf(), c.heard) << c.what;
    EXPECT_FALSE(Window()->Ringing()) << c.what;
    EXPECT_FALSE(RingSounds()) << c.what;
    // A finished call rings no more.
    desk.Advance(8000);
    EXPECT_TRUE(HeardOf({"dv_IccRing"}).empty()) << c.what;
  }
}

TEST_F(SimulationTest, ACallRightAfterAFinishedOneStartsAgainWithTheNumberAndRingOne) {
  Do([] { Command(0, CM_SIMULATECALL); });
  desk.Advance(100);
  Do([] { Command(0, CM_FINISHCALL); });
  // The first call had reached ring one. If finishing it left the count or the sent number behind,
  // the next call would start with ring two or without its dv_CallerId.
  desk.Advance(1000);
  simtest::Heard().clear();
  Do([] { Command(0, CM_SIMULATECALL); });
  desk.Advance(100);
  ASSERT_EQ(HeardOf().size(), 2u);
  EXPECT_EQ(HeardOf()[0].rfind("dv_CallerId 0 ", 0), 0u);
  EXPECT_EQ(HeardOf()[1], "dv_IccRing 0 1");
}

TEST_F(SimulationTest, ACallCannotRingWhileTheLineIsInUse) {
  Do([] { DV_HOOKOFF(0); });
  // Forgets the pick-up's own event, and the beeps and boxes so far, so that what is counted below
  // belongs to the refused call.
  simtest::Heard().clear();
  desk.ClearObservations();
  Do([] { Command(0, CM_SIMULATECALL); });
  // Long enough for both the first ring at 100 ms and a second one at 4100 ms, had the call
  // started.
  desk.Advance(5000);
  EXPECT_TRUE(HeardOf().empty());
  EXPECT_FALSE(Window()->Ringing());
  EXPECT_EQ(desk.Beeps(), 1);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "You are using the line. Please hang up!");
  EXPECT_EQ(desk.Boxes()[0].caption, "Information");
}

TEST_F(SimulationTest, ASecondSimulatedCallWhileRingingChangesNothing) {
  Do([] { Command(0, CM_SIMULATECALL); });
  desk.Advance(2000);
  Do([] { Command(0, CM_SIMULATECALL); });
  // The clock is now at 4100 ms, where the first call's second ring is due. Had the second command
  // restarted the timer, a fresh ring one would have come at 2100 ms and nothing at 4100.
  desk.Advance(2100);
  EXPECT_EQ(HeardOf({"dv_IccRing"}), (Lines{"dv_IccRing 0 1", "dv_IccRing 0 2"}));
}

TEST_F(SimulationTest, EveryKeypadKeyIsATouchToneOfTheWindowsDeviceAndStopsTheRingBack) {
  // A device other than 0 shows that the event names the window's own device and not a fixed one.
  ASSERT_EQ(host.Open(2), 0x1002);
  TC_TifSimulation* window = Simtek().devices[2].window.get();
  const char keys[] = "1234567890*#";
  for (int i = 0; i < 12; ++i) {
    Do([window] { window->StartRingBack(); });
    desk.Advance(100);
    simtest::Heard().clear();
    desk.ClearObservations();
    // Relies on the twelve key commands having consecutive ids in the order of `keys`, with 0
    // after 9, then * and #.
    Do([i] { Command(2, CM_KEY1 + i); });
    // Ten ring-back periods. The tone must be the only event heard, so a ring-back that went on
    // ticking would show here.
    desk.Advance(1000);
    EXPECT_EQ(HeardOf(), (Lines{"dv_TouchToneDetected 2 " + std::to_string(static_cast<int>(keys[i]))})) << keys[i];
    EXPECT_EQ(desk.Beeps(), 1) << keys[i];
    EXPECT_EQ(window->RingBackCount(), 0) << keys[i];
  }
}

TEST_F(SimulationTest, RingBackTicksUntilAHookChange) {
  Do([] { DV_HOOKOFF(0); });
  simtest::Heard().clear();
  Do([this] { Window()->StartRingBack(); });
  desk.Advance(99);
  EXPECT_TRUE(HeardOf().empty());
  // Brings the clock to 300 ms: ring-back ticks every 100 ms, unlike the incoming ring with its
  // 4000 ms period, and numbers its ticks from 1.
  desk.Advance(201);
  EXPECT_EQ(HeardOf(), (Lines{"dv_Ringback 0 1", "dv_Ringback 0 2", "dv_Ringback 0 3"}));
  simtest::Heard().clear();
  Do([] { DV_HOOKON(0); });
  desk.Advance(1000);
  EXPECT_EQ(HeardOf(), (Lines{"dv_HookOn 0 0"}));
  EXPECT_EQ(Window()->RingBackCount(), 0);
  // A pick-up stops it too.
  Do([this] { Window()->StartRingBack(); });
  desk.Advance(100);
  Do([] { DV_HOOKOFF(0); });
  // Clears the first tick and the pick-up event, so that a ring-back found below could only have
  // come after the pick-up.
  simtest::Heard().clear();
  desk.Advance(1000);
  EXPECT_TRUE(HeardOf({"dv_Ringback"}).empty());
}

TEST_F(SimulationTest, CountCommandsWithoutTheirCountEditSayWrongInputAndPostNothing) {
  for (int id : {CM_EOS, CM_RINGBACK, CM_ICCRING}) {
    // The boxes add up over the loop, so they are cleared for the count of one to hold for each
    // command.
    desk.ClearBoxes();
    Do([id] { Command(0, id); });
    EXPECT_TRUE(HeardOf().empty()) << id;
    ASSERT_EQ(desk.Boxes().size(), 1u) << id;
    EXPECT_EQ(desk.Boxes()[0].text, "Wrong input.");
  }
}

TEST_F(SimulationTest, OpenWillFailFollowsItsBox) {
  // Starting from 1 makes the change to 0 visible. The default of 7 in the reading below tells a
  // written 0 from a key that is missing.
  WritePrivateProfileString("Test", "OpenWillFail", "1", "Fantel.Ini");
  Do([] { Command(0, IDC_OPENWILLFAIL); });
  // The simulation window has no such box: it reads as cleared.
  EXPECT_EQ(GetPrivateProfileInt("Test", "OpenWillFail", 7, "Fantel.Ini"), 0u);
  EXPECT_EQ(Simtek().openWillFail, 0);
}

// --- What both builds do alike -------------------------------------------------------

class BuildSimulationTest : public simtest::BuildSimTest {
 protected:
  // Does the same as SimulationTest, but through the entry points of the build under test. The
  // base has to run first because it loads the library that Open calls into.
  void SetUp() override {
    BuildSimTest::SetUp();
    ASSERT_EQ(Open(0), 0x1000);
    desk.RunUntilIdle();
    simtest::Heard().clear();
  }
  void Do(std::function<void()> fn) { host.Do(std::move(fn)); }
};

// Runs each test of the suite once per entry of kBuilds and puts the module's name into the test's
// name.
INSTANTIATE_TEST_SUITE_P(Builds, BuildSimulationTest, ::testing::ValuesIn(simtest::kBuilds), simtest::BuildName);

TEST_P(BuildSimulationTest, APickUpThatIsRefusedStillSilencesTheRing) {
  Do([this] { Dv().dv_HookOff(0); });
  // Played by hand, because with the line already off hook no simulated call would ring. SND_ASYNC
  // returns at once and leaves the sound playing for the check.
  Do([] { sndPlaySound("RingIn", SND_ASYNC); });
  ASSERT_TRUE(RingSounds());
  // The second pick-up is refused since the line is not on hook, yet the sound must be gone.
  // Silencing therefore cannot depend on the pick-up succeeding.
  Do([this] { EXPECT_EQ(Dv().dv_HookOff(0), DVERR_NOTONHOOK); });
  EXPECT_FALSE(RingSounds());
}

TEST_P(BuildSimulationTest, TheCommandsThatPostAnEventPostItForTheWindowsDevice) {
  const std::pair<int, const char*> commands[] = {
      {CM_HANDSETHOOKON, "dv_HandSetHookOn 0 0"},   {CM_HANDSETHOOKOFF, "dv_HandSetHookOff 0 0"},
      {CM_DIALSTART, "dv_DialingStarted 0 0"},      {CM_DIALFINISH, "dv_DialingFinished 0 0"},
      {CM_HOOKOFF, "dv_HookOff 0 0"},               {CM_RESETDONE, "dv_ResetDone 0 0"},
      {CM_ICCRINGSTOPPED, "dv_IccRingStopped 0 0"}, {CM_SPEAKERDETECTED, "dv_SpeakerDetected 0 0"},
      {CM_FAXTONE, "dv_FaxToneDetected 0 0"},
  };
  for (auto [id, heard] : commands) {
    simtest::Heard().clear();
    // Command is the fixture's own member here and hides the one from simtest, so the click goes
    // to the window of the build under test. The id is copied into a capture of its own because it
    // is a structured binding.
    Do([this, id = id] { Command(0, id); });
    EXPECT_EQ(HeardOf(), (Lines{heard})) << id;
  }
  // "Hook Off" only tells: the record stays on hook.
  EXPECT_EQ(State().HookState, DV_ONHOOK);
}

TEST_P(BuildSimulationTest, HookOnHangsUpDeviceZeroAsTheEntryPointDoes) {
  Do([this] { Dv().dv_HookOff(0); });
  simtest::Heard().clear();
  Do([this] { Command(0, CM_HOOKON); });
  EXPECT_EQ(HeardOf(), (Lines{"dv_HookOn 0 0"}));
  EXPECT_EQ(State().HookState, DV_ONHOOK);
  simtest::Heard().clear();
  // Now the line is already on hook, so the same command changes nothing and must post no second
  // dv_HookOn.
  Do([this] { Command(0, CM_HOOKON); });
  EXPECT_TRUE(HeardOf().empty());
}

// Simtek tells the person that an on-hook line has no call to be busy; the older build posts all the same.
TEST_P(BuildSimulationTest, BusyNeedsAConnectionInSimtekOnly) {
  Do([this] { Command(0, CM_BUSY); });
  if (GetParam().olderBuild) {
    EXPECT_EQ(HeardOf(), (Lines{"dv_BusyDetected 0 0"}));
    EXPECT_TRUE(desk.Boxes().empty());
  } else {
    EXPECT_TRUE(HeardOf().empty());
    ASSERT_EQ(desk.Boxes().size(), 1u);
    EXPECT_EQ(desk.Boxes()[0].text, "There is no connection!");
    EXPECT_EQ(desk.Boxes()[0].caption, "Information");
  }
  // Off hook the builds agree again: both post the event. The clearing that follows removes the
  // pick-up's own event and, for the older build, the first busy.
  Do([this] { Dv().dv_HookOff(0); });
  simtest::Heard().clear();
  Do([this] { Command(0, CM_BUSY); });
  EXPECT_EQ(HeardOf(), (Lines{"dv_BusyDetected 0 0"}));
}

TEST_P(BuildSimulationTest, EnterEscapeAndClosingLeaveTheWindowToItsDevice) {
  HWND window = Window(0);
  ASSERT_NE(window, 0);
  // OK and Cancel would normally end a dialog; here they must leave the window visible.
  Do([window] {
    SendMessage(window, WM_COMMAND, IDOK, 0);
    SendMessage(window, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(IsWindowVisible(window));
  // Closing only hides the window. It has to survive because the device's record still names it,
  // and later commands are sent to the handle found there.
  Do([window] { SendMessage(window, WM_CLOSE, 0, 0); });
  ASSERT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(State().DeviceWindow, window);
  EXPECT_TRUE(HeardOf().empty());
}

}  // namespace
