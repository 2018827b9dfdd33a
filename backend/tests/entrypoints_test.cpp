// The simulated device's entry points: refusals of closed devices and wrong hook states, the record through open and close, settings, fixed answers and speech.
#include "backend/tests/simtest.h"

#include <sys/stat.h>

#include <functional>

namespace {

using simtest::HeardOf;
using simtest::SimTest;
using simtest::StateOf;

// One row of the refusal table that the closed-device test walks. The name only labels a failure,
// and the closure fixes every argument but the device. The answer is a long so that error codes
// and unsigned ids fit one column: starting a recording, a playback or recognition answers 0,
// because its result is an id or handle, while the other rows expect an error code.
struct Refusal {
  const char* call;
  std::function<long(INT16)> run;
  long answer;
};

// Every entry point that works on a device, and what it answers for a device that is not open.
std::vector<Refusal> ClosedDeviceRefusals() {
  // Static, so that the lambdas can use the file name and the record without capturing them, and
  // so that both still exist when the closures run after this function has returned.
  static char file[] = "refused.wav";
  static BYTE record[kDvStateBytes];
  return {
      {"DV_CLOSE", [](INT16 d) { return DV_CLOSE(d); }, DVERR_NOTOPEN},
      {"DV_RESET", [](INT16 d) { return DV_RESET(d); }, DVERR_NOTOPEN},
      {"DV_DIAL", [](INT16 d) { return DV_DIAL(d, "0123"); }, DVERR_NOTOPEN},
      {"DV_SENDDTMF", [](INT16 d) { return DV_SENDDTMF(d, "12"); }, DVERR_NOTOPEN},
      {"DV_SETDIALMODE", [](INT16 d) { return DV_SETDIALMODE(d, DV_PULSEDIAL); }, DVERR_NOTOPEN},
      {"DV_HOOKON", [](INT16 d) { return DV_HOOKON(d); }, DVERR_NOTOPEN},
      {"DV_HOOKOFF", [](INT16 d) { return DV_HOOKOFF(d); }, DVERR_NOTOPEN},
      {"DV_ENABLEMUTE", [](INT16 d) { return DV_ENABLEMUTE(d, 1); }, DVERR_NOTOPEN},
      {"DV_ENABLESPEAKER", [](INT16 d) { return DV_ENABLESPEAKER(d, 1); }, DVERR_NOTOPEN},
      {"DV_ENABLEBLASTERIN", [](INT16 d) { return DV_ENABLEBLASTERIN(d, 1); }, DVERR_NOTOPEN},
      {"DV_ENABLEBLASTEROUT", [](INT16 d) { return DV_ENABLEBLASTEROUT(d, 1); }, DVERR_NOTOPEN},
      {"DV_SETSPEAKERVOLUME", [](INT16 d) { return DV_SETSPEAKERVOLUME(d, 7); }, DVERR_NOTOPEN},
      {"DV_SET", [](INT16 d) { return DV_SET(d, 2, 1, 1, 1, 1); }, DVERR_NOTOPEN},
      {"DV_GETSTATE", [](INT16 d) { return DV_GETSTATE(d, record); }, DVERR_NOTOPEN},
      {"DV_SETUP", [](INT16 d) { return DV_SETUP(d, 0); }, DVERR_NOTOPEN},
      {"DV_STARTRECORDING", [](INT16 d) { return static_cast<long>(DV_STARTRECORDING(d, file)); }, 0},
      {"DV_PAUSERECORDING", [](INT16 d) { return DV_PAUSERECORDING(d, 1, 1); }, DVERR_NOTOPEN},
      {"DV_STOPRECORDING", [](INT16 d) { return DV_STOPRECORDING(d, 1); }, DVERR_NOTOPEN},
      {"DV_ISRECORDING", [](INT16 d) { return static_cast<long>(DV_ISRECORDING(d)); }, DVERR_NOTOPEN},
      {"DV_STARTPLAYING", [](INT16 d) { return static_cast<long>(DV_STARTPLAYING(d, file)); }, 0},
      {"DV_FORWARDPLAYING", [](INT16 d) { return DV_FORWARDPLAYING(d, 1, 100); }, DVERR_NOTOPEN},
      {"DV_STOPPLAYING", [](INT16 d) { return DV_STOPPLAYING(d, 1); }, DVERR_NOTOPEN},
      {"DV_ISPLAYING", [](INT16 d) { return static_cast<long>(DV_ISPLAYING(d)); }, DVERR_NOTOPEN},
      {"DV_ASRINIT", [](INT16 d) { return static_cast<long>(DV_ASRINIT(d, 0, 0, "RHX.INI")); }, 0},
      {"DV_ASRDONE", [](INT16 d) { return DV_ASRDONE(d, 0x53540001); }, DVERR_NOTOPEN},
      {"DV_ASRCLOSEACQ", [](INT16 d) { return DV_ASRCLOSEACQ(d, 0x53540001); }, DVERR_NOTOPEN},
      // The handle is looked at before the device.
      {"DV_ASROPENACQ", [](INT16 d) { return DV_ASROPENACQ(d, 0x53540001); }, DVERR_WRONGASRHANDLE},
  };
}

// Numbers and handles of devices that are closed (device 0 is open), and values outside the table.
constexpr INT16 kClosedDevices[] = {1, 2, 0x1001, 0x1002, 3, 0x1003, -1, 0x7FFF};

class EntryPointTest : public SimTest {
 protected:
  // Runs fn in a task of its own, as a line layer client calls the backend.
  void Client(std::function<void()> fn) { desk.RunInTask(std::move(fn)); }
};

// Runs the whole refusal table against each closed number, handle and out-of-range value. Device 0
// is opened first, so a call that wrongly fell through to it would show up as an event, a message
// box or a changed hook state.
TEST_F(EntryPointTest, EveryOperationOfADeviceThatIsNotOpenIsRefusedAndTouchesNothing) {
  ASSERT_EQ(host.Open(0), 0x1000);
  simtest::Heard().clear();
  std::array<BYTE, kDvStateBytes> before{};
  // Device 1 stands for the closed devices. Comparing the written-out bytes covers whatever
  // WriteDvState puts into a record, without naming the fields here.
  WriteDvState(Simtek().devices[1].record, before);
  for (INT16 device : kClosedDevices) {
    for (const Refusal& r : ClosedDeviceRefusals()) {
      long answer = 0;
      Client([&] { answer = r.run(device); });
      EXPECT_EQ(answer, r.answer) << r.call << "(" << device << ")";
    }
  }
  // Events may still be waiting in the queue, so it is run empty first. Otherwise an empty list
  // would prove nothing.
  desk.RunUntilIdle();
  EXPECT_TRUE(HeardOf().empty());
  EXPECT_TRUE(desk.Boxes().empty());
  std::array<BYTE, kDvStateBytes> after{};
  WriteDvState(Simtek().devices[1].record, after);
  EXPECT_EQ(before, after);
  EXPECT_EQ(StateOf(0).HookState, DV_ONHOOK);
}

// A hook call that would change nothing is refused with its own code and sends no event. DV_SET is
// more lenient: asked for the hook state the device already has, it answers 0 and leaves out only
// the hook event.
TEST_F(EntryPointTest, AnOpenDeviceRefusesAHookChangeToTheStateItIsIn) {
  ASSERT_EQ(host.Open(0), 0x1000);
  simtest::Heard().clear();
  struct Case {
    const char* what;
    std::function<INT16()> run;
    INT16 answer;
    INT16 hookAfter;
    std::vector<std::string> heard;
  };
  // The order of the rows matters, because the hook state carries over from one to the next: on
  // hook up to "pick up", off hook up to "hang up". The four 2s given to DV_SET switch everything
  // off, which is why both sound card events end in 0. Rows use the handle 0x1000 and the number 0
  // in turn for the same device.
  const Case cases[] = {
      {"hang up on hook", [] { return DV_HOOKON(0x1000); }, DVERR_NOTOFFHOOK, DV_ONHOOK, {}},
      {"set on hook, on hook", [] { return DV_SET(0x1000, DV_ONHOOK, 2, 2, 2, 2); }, 0, DV_ONHOOK,
       {"dv_BlasterInEnabled 0 0", "dv_BlasterOutEnabled 0 0"}},
      {"pick up", [] { return DV_HOOKOFF(0x1000); }, 0, DV_OFFHOOK, {"dv_HookOff 0 0"}},
      {"pick up off hook", [] { return DV_HOOKOFF(0); }, DVERR_NOTONHOOK, DV_OFFHOOK, {}},
      {"set off hook, off hook", [] { return DV_SET(0, DV_OFFHOOK, 2, 2, 2, 2); }, 0, DV_OFFHOOK,
       {"dv_BlasterInEnabled 0 0", "dv_BlasterOutEnabled 0 0"}},
      {"hang up", [] { return DV_HOOKON(0); }, 0, DV_ONHOOK, {"dv_HookOn 0 0"}},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so that the exact comparison below sees the events of this one call.
    simtest::Heard().clear();
    INT16 answer = 0;
    Client([&] { answer = c.run(); });
    desk.RunUntilIdle();
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_EQ(StateOf(0).HookState, c.hookAfter) << c.what;
    EXPECT_EQ(HeardOf(), c.heard) << c.what;
  }
}

TEST_F(EntryPointTest, NumbersOutsideTheTableAreNeitherOpenNorOpened) {
  // -1 and 3 lie just outside the numbers 0 to 2. 0x1000 is the handle device 0 gets when it is
  // opened, tried here while no device is open.
  for (INT16 n : {INT16(-1), INT16(3), INT16(0x1000), INT16(0x7FFF)}) {
    EXPECT_EQ(DV_ISOPEN(n), DVERR_OUTSIDETABLE) << n;
    INT16 answer = 0;
    host.Do([&] { answer = DV_OPEN(n, host.notify); });
    // DV_OPEN answers such a number with the already-open code, not with the outside-the-table
    // code of DV_ISOPEN. A client that needs to tell the two apart has to ask DV_ISOPEN.
    EXPECT_EQ(answer, DVERR_ALREADYOPEN) << n;
  }
  for (INT16 n : {0, 1, 2}) EXPECT_EQ(DV_ISOPEN(n), 0);
  desk.RunUntilIdle();
  EXPECT_TRUE(HeardOf().empty());
  // The refusals must come before a window is made, so none may be left behind for a real device
  // either.
  for (int n = 0; n < kSimDevices; ++n) EXPECT_EQ(simtest::SimulationWindow(n), 0);
}

TEST_F(EntryPointTest, OpenFillsTheRecordShowsTheWindowAndPostsTheHandle) {
  ASSERT_EQ(host.Open(0), 0x1000);
  desk.RunUntilIdle();
  // The event carries the device number and then the handle in decimal: 4096 is 0x1000.
  EXPECT_EQ(HeardOf(), (std::vector<std::string>{"dv_DeviceOpened 0 4096"}));
  EXPECT_EQ(DV_ISOPEN(0), 1);
  TDvDeviceState s = StateOf(0);
  // The expected record is the one after loading with three fields changed: the window to notify,
  // the name and the device window. The handle is not among them, because a loaded record already
  // holds it, as the enumeration test shows with 4096 for a device never opened.
  TDvDeviceState expected = DvStateAfterLoad(0);
  expected.NotifyWindow = host.notify;
  expected.DeviceName = "Simtek";
  expected.DeviceWindow = simtest::SimulationWindow(0);
  std::array<BYTE, kDvStateBytes> got{}, want{};
  // Both records go through the same writer, so a change to any field it writes fails the
  // comparison, not only a change to the three fields set above.
  WriteDvState(s, got);
  WriteDvState(expected, want);
  EXPECT_EQ(got, want);
  HWND window = simtest::SimulationWindow(0);
  ASSERT_NE(window, 0);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  // The simulation window belongs to the task that opened the device.
  EXPECT_EQ(GetWindowTask(window), host.Task());
  // Showing the simulation window must not leave the focus there; the client's window has it after
  // the open.
  EXPECT_EQ(GetFocus(), host.notify);
}

TEST_F(EntryPointTest, ASecondOpenOfTheSameDeviceIsRefused) {
  ASSERT_EQ(host.Open(0), 0x1000);
  // Kept to show that the refused second open neither replaces nor removes the window of the
  // first.
  HWND window = simtest::SimulationWindow(0);
  EXPECT_EQ(host.Open(0), DVERR_ALREADYOPEN);
  EXPECT_EQ(simtest::SimulationWindow(0), window);
  // The refusal concerns one device only: device 2 still opens, with 0x1000 plus its number as the
  // handle.
  EXPECT_EQ(host.Open(2), 0x1002);
}

TEST_F(EntryPointTest, AnOpenThatWillFailShowsTheWindowPostsNothingAndALaterOpenMakesANewWindow) {
  // The open reads this switch from the ini file, so it can be set from outside without touching
  // the simulation.
  WritePrivateProfileString("Test", "OpenWillFail", "1", "Fantel.Ini");
  EXPECT_EQ(host.Open(0), DVERR_FAILED);
  desk.RunUntilIdle();
  HWND refused = simtest::SimulationWindow(0);
  ASSERT_NE(refused, 0);
  EXPECT_TRUE(IsWindowVisible(refused));
  EXPECT_EQ(DV_ISOPEN(0), 0);
  EXPECT_TRUE(HeardOf().empty());
  EXPECT_EQ(Simtek().openWillFail, 1);
  TDvDeviceState s = Simtek().devices[0].record;
  // The window is on the screen, but the record does not know it: after a failed open the device
  // window is 0 and the name is still "Test", not the "Simtek" that a successful open writes.
  EXPECT_EQ(s.DeviceWindow, 0u);
  EXPECT_EQ(s.DeviceName, "Test");

  WritePrivateProfileString("Test", "OpenWillFail", "0", "Fantel.Ini");
  EXPECT_EQ(host.Open(0), 0x1000);
  // The window of the failed open stays until the next open, which destroys it and makes a new
  // one. Old window handles are therefore useless after a retry.
  EXPECT_FALSE(IsWindow(refused));
  EXPECT_NE(simtest::SimulationWindow(0), 0);
}

// Without a window to notify, the open fails before it makes a simulation window. The failure
// forced through the ini file differs here, as it leaves its window standing.
TEST_F(EntryPointTest, AnOpenForNoWindowIsRefused) {
  INT16 answer = 0;
  host.Do([&] { answer = DV_OPEN(0, 0); });
  EXPECT_EQ(answer, DVERR_FAILED);
  EXPECT_EQ(simtest::SimulationWindow(0), 0);
  EXPECT_EQ(DV_ISOPEN(0), 0);
}

TEST_F(EntryPointTest, CloseHangsUpAndLeavesTheRecordClosed) {
  ASSERT_EQ(host.Open(0), 0x1000);
  HWND window = simtest::SimulationWindow(0);
  // Off hook, so that closing has a line to hang up and the hang-up event can be checked.
  host.Do([] { DV_HOOKOFF(0); });
  simtest::Heard().clear();
  // Starts at 1, so that the 0 expected below can only come from the call itself.
  INT16 answer = 1;
  host.Do([&] { answer = DV_CLOSE(0x1000); });
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(IsWindow(window));
  // The record is read directly, because DV_GETSTATE refuses a closed device, as checked further
  // down.
  const TDvDeviceState& s = Simtek().devices[0].record;
  // A closed device has the handle -1, unlike one that was never opened, which keeps its handle
  // from loading.
  EXPECT_EQ(s.Handle, -1);
  EXPECT_EQ(s.NotifyWindow, 0);
  EXPECT_EQ(s.HookState, DV_ONHOOK);
  EXPECT_EQ(s.DeviceWindow, 0u);
  BYTE bytes[kDvStateBytes];
  EXPECT_EQ(DV_GETSTATE(0, bytes), DVERR_NOTOPEN);
  EXPECT_EQ(DV_ISOPEN(0), 0);
  // The hang-up went to the window the device was open for, before it closed.
  EXPECT_EQ(HeardOf(), (std::vector<std::string>{"dv_HookOn 0 0"}));
  // And it opens again.
  EXPECT_EQ(host.Open(0), 0x1000);
}

TEST_F(EntryPointTest, ResetHangsUpAndReportsTheReset) {
  ASSERT_EQ(host.Open(2), 0x1002);
  // Picked up first, because the reset reports a hang-up here only if the line was off hook to
  // begin with. The hang-up is heard before the reset is reported done.
  host.Do([] { DV_HOOKOFF(2); });
  simtest::Heard().clear();
  INT16 answer = 1;
  Client([&] { answer = DV_RESET(0x1002); });
  desk.RunUntilIdle();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(HeardOf(), (std::vector<std::string>{"dv_HookOn 2 0", "dv_ResetDone 2 0"}));
}

TEST_F(EntryPointTest, TheHandleAndTheNumberNameTheSameRecord) {
  ASSERT_EQ(host.Open(2), 0x1002);
  // Each setting is written under one name and read under the other, in both directions, so a
  // second copy of the record could not go unnoticed.
  Client([] { EXPECT_EQ(DV_SETSPEAKERVOLUME(0x1002, 51), 0); });
  EXPECT_EQ(StateOf(2).SpeakerVolume, 51);
  Client([] { EXPECT_EQ(DV_SETSPEAKERVOLUME(2, 52), 0); });
  EXPECT_EQ(StateOf(0x1002).SpeakerVolume, 52);
  Client([] { EXPECT_EQ(DV_SETDIALMODE(0x1002, DV_PULSEDIAL), 0); });
  EXPECT_EQ(StateOf(2).DialMode, DV_PULSEDIAL);
  // Device 0 keeps its 50, which shows that the writes for device 2 did not land in the first
  // record.
  EXPECT_EQ(Simtek().devices[0].record.SpeakerVolume, 50);
}

TEST_F(EntryPointTest, SwitchesAreOneForAnyFlagAndTheSoundCardOnesTellTheFlag) {
  ASSERT_EQ(host.Open(0), 0x1000);
  struct Case {
    const char* what;
    std::function<INT16()> run;
    // A pointer to a member lets one loop check a different field for each row.
    INT16 TDvDeviceState::*field;
    INT16 value;
    std::vector<std::string> heard;
  };
  // Any flag but 0 switches on, negative ones too, and the record keeps only DV_SWITCHON or
  // DV_SWITCHOFF. The sound card events pass on the flag as given: input with flag 5 stores
  // DV_SWITCHON but is heard as "dv_BlasterInEnabled 0 5". Mute and speaker send no event.
  const Case cases[] = {
      {"mute on", [] { return DV_ENABLEMUTE(0x1000, 3); }, &TDvDeviceState::Mute, DV_SWITCHON, {}},
      {"mute off", [] { return DV_ENABLEMUTE(0x1000, 0); }, &TDvDeviceState::Mute, DV_SWITCHOFF, {}},
      {"speaker on", [] { return DV_ENABLESPEAKER(0, -1); }, &TDvDeviceState::Speaker, DV_SWITCHON, {}},
      {"input on", [] { return DV_ENABLEBLASTERIN(0, 5); }, &TDvDeviceState::BlasterIn, DV_SWITCHON,
       {"dv_BlasterInEnabled 0 5"}},
      {"input off", [] { return DV_ENABLEBLASTERIN(0, 0); }, &TDvDeviceState::BlasterIn, DV_SWITCHOFF,
       {"dv_BlasterInEnabled 0 0"}},
      {"output on", [] { return DV_ENABLEBLASTEROUT(0x1000, 1); }, &TDvDeviceState::BlasterOut, DV_SWITCHON,
       {"dv_BlasterOutEnabled 0 1"}},
  };
  for (const Case& c : cases) {
    simtest::Heard().clear();
    INT16 answer = 1;
    Client([&] { answer = c.run(); });
    desk.RunUntilIdle();
    EXPECT_EQ(answer, 0) << c.what;
    EXPECT_EQ(StateOf(0).*c.field, c.value) << c.what;
    EXPECT_EQ(HeardOf(), c.heard) << c.what;
  }
}

TEST_F(EntryPointTest, SetSetsAllFiveAndTheSoundCardEventsCarryOneOrZero) {
  ASSERT_EQ(host.Open(0), 0x1000);
  simtest::Heard().clear();
  INT16 answer = 1;
  // The order is hook, mute, speaker, sound card input, sound card output. On and off alternate,
  // so two neighbours mixed up would show. The events carry 1 for on and 0 for off, not the 2
  // passed in, and the hook event comes after both of them.
  Client([&] { answer = DV_SET(0x1000, DV_OFFHOOK, 1, 2, 1, 2); });
  desk.RunUntilIdle();
  EXPECT_EQ(answer, 0);
  TDvDeviceState s = StateOf(0);
  EXPECT_EQ(s.HookState, DV_OFFHOOK);
  EXPECT_EQ(s.Mute, DV_SWITCHON);
  EXPECT_EQ(s.Speaker, DV_SWITCHOFF);
  EXPECT_EQ(s.BlasterIn, DV_SWITCHON);
  EXPECT_EQ(s.BlasterOut, DV_SWITCHOFF);
  EXPECT_EQ(HeardOf(), (std::vector<std::string>{"dv_BlasterInEnabled 0 1", "dv_BlasterOutEnabled 0 0",
                                                  "dv_HookOff 0 0"}));
}

TEST_F(EntryPointTest, EnumerationSendsEveryRecordAlsoWhenNoDeviceIsOpen) {
  // Room for one record, although three different records are heard. The events are delivered
  // while the call runs, reusing the buffer, so a client has to read each record inside its
  // handler.
  std::array<BYTE, kDvStateBytes> buffer{};
  host.Do([&] { EXPECT_EQ(DV_ENUMBERDEVICES(host.notify, buffer.data()), 0); });
  EXPECT_EQ(HeardOf(), (std::vector<std::string>{"dv_EnumberDevices 0 0:4096:Test",
                                                  "dv_EnumberDevices 1 1:4097:Test",
                                                  "dv_EnumberDevices 2 2:4098:Test"}));
  // Opened and closed again to show what stays in the record: the handle becomes -1, but the name
  // "Simtek" remains.
  ASSERT_EQ(host.Open(1), 0x1001);
  host.Do([] { DV_CLOSE(1); });
  simtest::Heard().clear();
  host.Do([&] { DV_ENUMBERDEVICES(host.notify, buffer.data()); });
  // The events come in device order, so index 1 is device 1.
  EXPECT_EQ(HeardOf({"dv_EnumberDevices"})[1], "dv_EnumberDevices 1 1:-1:Simtek");
  // No buffer, no record to hand out.
  simtest::Heard().clear();
  host.Do([&] { EXPECT_EQ(DV_ENUMBERDEVICES(host.notify, nullptr), 0); });
  EXPECT_TRUE(HeardOf().empty());
}

TEST_F(EntryPointTest, FixedAnswers) {
  EXPECT_EQ(DV_ISDEBUGENABLED(), 1);
  EXPECT_EQ(DV_GETNUMBEROFDEVICES(), 3);
  EXPECT_EQ(DV_APIVERSION(), 99);
  EXPECT_EQ(DV_GETNUMBEROFNEWAPIFUNCTION(1, 2, 3, 4), -1);
  EXPECT_EQ(DV_GETRESPONSESTRING(1, 2, 3, 4), -1);
  EXPECT_EQ(DV_NEWAPICALL(1, 2, 3), -1);
  // Kinds 1 to 5 can be detected; 0, 6 and -1 are the values just outside that range.
  const std::pair<INT16, INT16> detect[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 0}, {-1, 0}};
  for (auto [kind, answer] : detect) EXPECT_EQ(DV_CANDETECT(kind), answer) << kind;
  // The device is not checked: 3 and -1 get the same answer as 0 and 2.
  for (INT16 device : {0, 2, 3, -1}) EXPECT_EQ(DV_USESSOUNDCARD(device), 1) << device;
}

TEST_F(EntryPointTest, WhatTheSimulationDoesNotDoSaysSo) {
  // Forward playing reaches its "not implemented" answer only on an open device; on a closed one
  // it is refused as not open.
  ASSERT_EQ(host.Open(0), 0x1000);
  struct Case {
    const char* what;
    std::function<long()> run;
    long answer;
  };
  const Case cases[] = {
      {"reset all", [] { return DV_RESETALL(); }, DVERR_NOTIMPLEMENTED},
      {"forward playing", [] { return DV_FORWARDPLAYING(0, 1, 1000); }, DVERR_NOTIMPLEMENTED},
      // No device test.
      {"signal info", [] { return DV_ENABLESIGNALINFO(2, 1); }, DVERR_FAILED},
  };
  for (const Case& c : cases) {
    // Boxes pile up over the rows, so they are cleared for the count of one to belong to this
    // call.
    desk.ClearBoxes();
    long answer = 0;
    Client([&] { answer = c.run(); });
    EXPECT_EQ(answer, c.answer) << c.what;
    ASSERT_EQ(desk.Boxes().size(), 1u) << c.what;
    EXPECT_EQ(desk.Boxes()[0].text, "Not yet implemented");
    EXPECT_EQ(desk.Boxes()[0].caption, "Warning");
  }
}

// Setup of an open device succeeds, and the box is its whole effect. For a closed device the call
// is refused without a box.
TEST_F(EntryPointTest, SetupSaysTheSimulationNeedsNone) {
  ASSERT_EQ(host.Open(0), 0x1000);
  INT16 answer = 1;
  host.Do([&] { answer = DV_SETUP(0x1000, host.notify); });
  EXPECT_EQ(answer, 0);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "This simulation does not need a setup.");
  EXPECT_EQ(desk.Boxes()[0].caption, "Information");
}

TEST_F(EntryPointTest, TouchTonesOnAnOpenLineAreTakenSilently) {
  ASSERT_EQ(host.Open(0), 0x1000);
  simtest::Heard().clear();
  INT16 answer = 1;
  Client([&] { answer = DV_SENDDTMF(0x1000, "123#"); });
  // Run until idle, so that an event posted late for the tones would still be caught.
  desk.RunUntilIdle();
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(HeardOf().empty());
}

TEST_F(EntryPointTest, WithoutASpeechFrontEndRecognitionDoesNotStartAndNoHandleIsValid) {
  ASSERT_EQ(host.Open(0), 0x1000);
  // A program folder without the front-end.
  const std::string binDir = std::getenv("TELVA_BIN_DIR") ? std::getenv("TELVA_BIN_DIR") : "";
  const std::string empty = desk.Home() + "/nofrontend";
  ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
  // The front-end is looked for in this folder, so pointing the variable at a new, empty one makes
  // it impossible to find.
  setenv("TELVA_BIN_DIR", empty.c_str(), 1);
  DWORD handle = 1;
  Client([&] { handle = DV_ASRINIT(0x1000, host.notify, 1, "RHX.INI"); });
  // Put back straight after the call, because the environment belongs to the whole process and
  // later tests rely on it.
  setenv("TELVA_BIN_DIR", binDir.c_str(), 1);
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(Simtek().speechHandle, 0u);
  // 0 matters most here: with no recognition running the stored speech handle is also 0, so a
  // plain comparison would accept it. All three calls must refuse it all the same.
  for (DWORD h : {DWORD(0), DWORD(0x53540000), DWORD(0x53540001)}) {
    Client([&] {
      EXPECT_EQ(DV_ASROPENACQ(0, h), DVERR_WRONGASRHANDLE) << h;
      EXPECT_EQ(DV_ASRCLOSEACQ(0, h), DVERR_WRONGASRHANDLE) << h;
      EXPECT_EQ(DV_ASRDONE(0, h), DVERR_WRONGASRHANDLE) << h;
    });
  }
  EXPECT_EQ(Simtek().speechFeed, 0);
  Client([] { EXPECT_EQ(DV_ISRECORDING(0), 0); });
}

}  // namespace
